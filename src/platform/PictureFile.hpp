// Downloaded pictures: what a PNG, JPEG or GIF file holds, read from its bytes without
// decoding it, and its decoding with the decoder of that format alone, so that the size
// checked is the size decoded. Any other format, and any file whose structure a decoder
// would read differently (stray bytes it skips, a chunk before a PNG's header), is refused.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/Renderer.hpp"

namespace iq::platform {

struct PictureFile {
    enum class Format { Png, Jpeg, Gif };
    Format format = Format::Png;
    // The picture the decoder makes (a GIF's first frame).
    int width = 0, height = 0;
    // The longest side and the most pixels of anything the file describes (a GIF's screen
    // and each of its frames): what decoding it may allocate for.
    int largestSide = 0;
    std::uint64_t largestPixels = 0;

    // A PNG whose first chunk is its header; a JPEG's markers up to its first frame header;
    // a GIF's screen, and every block and frame up to its trailer. Nothing for other bytes,
    // for a structure that is broken or cut short, or for a picture without pixels.
    static std::optional<PictureFile> inspect(std::string_view bytes);

    // Decodes the bytes inspect read with the decoder of their format only; null when that
    // fails or makes a picture of another size than inspect found.
    TexturePtr decode(Renderer& r, std::string_view bytes) const;
};

}  // namespace iq::platform
