#include "platform/PictureFile.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace iq::platform {

namespace {

using Bytes = std::string_view;

unsigned byte(Bytes b, std::size_t i) { return static_cast<unsigned char>(b[i]); }
std::uint32_t be32(Bytes b, std::size_t i) {
    return (std::uint32_t(byte(b, i)) << 24) | (std::uint32_t(byte(b, i + 1)) << 16) |
           (std::uint32_t(byte(b, i + 2)) << 8) | byte(b, i + 3);
}
unsigned be16(Bytes b, std::size_t i) { return (byte(b, i) << 8) | byte(b, i + 1); }
unsigned le16(Bytes b, std::size_t i) { return byte(b, i) | (byte(b, i + 1) << 8); }

PictureFile picture(PictureFile::Format f, std::uint64_t w, std::uint64_t h) {
    PictureFile p;
    p.format = f;
    p.width = static_cast<int>(w);
    p.height = static_cast<int>(h);
    p.largestSide = static_cast<int>(std::max(w, h));
    p.largestPixels = w * h;
    return p;
}

// The signature, then IHDR as the first chunk: the decoder takes the header wherever it
// stands, so a file with anything before it is not read.
std::optional<PictureFile> png(Bytes b) {
    static constexpr char SIG[] = "\x89PNG\r\n\x1a\n";
    if (b.size() < 33 || b.substr(0, 8) != Bytes(SIG, 8)) return std::nullopt;
    if (be32(b, 8) != 13 || b.substr(12, 4) != "IHDR") return std::nullopt;
    const std::uint32_t w = be32(b, 16), h = be32(b, 20);
    if (w == 0 || h == 0 || w > INT_MAX || h > INT_MAX) return std::nullopt;
    return picture(PictureFile::Format::Png, w, h);
}

// The markers from the start of the image to the first frame header, as the decoder walks
// them; bytes between markers (which the decoder would skip) and markers it does not know
// end the walk without a picture.
std::optional<PictureFile> jpeg(Bytes b) {
    if (b.size() < 4 || byte(b, 0) != 0xFF || byte(b, 1) != 0xD8) return std::nullopt;
    std::size_t i = 2;
    while (i < b.size()) {
        if (byte(b, i) != 0xFF) return std::nullopt;
        while (i < b.size() && byte(b, i) == 0xFF) ++i;  // fill bytes
        if (i >= b.size()) return std::nullopt;
        const unsigned m = byte(b, i++);
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) continue;  // markers without a length
        if (i + 2 > b.size()) return std::nullopt;
        const std::size_t length = be16(b, i);
        if (length < 2 || i + length > b.size()) return std::nullopt;
        const bool frame = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
        if (frame) {
            if (length < 8) return std::nullopt;
            const unsigned h = be16(b, i + 3), w = be16(b, i + 5), components = byte(b, i + 7);
            // A height of 0 is given later in the data: the size is not known here.
            if (w == 0 || h == 0 || components == 0 || components > 4) return std::nullopt;
            return picture(PictureFile::Format::Jpeg, w, h);
        }
        const bool known = m == 0xC4 || m == 0xCC || m == 0xDB || m == 0xDD ||
                           (m >= 0xE0 && m <= 0xEF) || m == 0xFE;
        if (!known) return std::nullopt;  // another start, a scan before the frame, or junk
        i += length;
    }
    return std::nullopt;
}

// Skips a run of data sub-blocks; false when it is cut short.
bool skipBlocks(Bytes b, std::size_t& i) {
    for (;;) {
        if (i >= b.size()) return false;
        const std::size_t n = byte(b, i++);
        if (n == 0) return true;
        if (i + n > b.size()) return false;
        i += n;
    }
}

// The screen, then every extension and frame up to the trailer. The decoder makes the
// first frame at the frame's own size, whatever the screen says; every frame counts.
std::optional<PictureFile> gif(Bytes b) {
    if (b.size() < 13 || (b.substr(0, 6) != "GIF87a" && b.substr(0, 6) != "GIF89a"))
        return std::nullopt;
    const std::uint64_t sw = le16(b, 6), sh = le16(b, 8);
    const unsigned flags = byte(b, 10);
    std::size_t i = 13;
    if (flags & 0x80) i += 3u * (2u << (flags & 7));
    std::optional<PictureFile> out;
    int largestSide = static_cast<int>(std::max(sw, sh));
    std::uint64_t largestPixels = sw * sh;
    for (;;) {
        if (i >= b.size()) return std::nullopt;
        const char c = b[i++];
        if (c == ';') break;
        if (c == '!') {
            if (i >= b.size()) return std::nullopt;
            ++i;  // the label
            if (!skipBlocks(b, i)) return std::nullopt;
        } else if (c == ',') {
            if (i + 9 > b.size()) return std::nullopt;
            const std::uint64_t w = le16(b, i + 4), h = le16(b, i + 6);
            const unsigned f = byte(b, i + 8);
            i += 9;
            if (f & 0x80) i += 3u * (2u << (f & 7));
            if (i >= b.size()) return std::nullopt;
            const unsigned codeSize = byte(b, i++);
            if (codeSize > 12 || !skipBlocks(b, i)) return std::nullopt;
            if (w == 0 || h == 0) return std::nullopt;
            if (!out) out = picture(PictureFile::Format::Gif, w, h);
            largestSide = std::max(largestSide, static_cast<int>(std::max(w, h)));
            largestPixels = std::max(largestPixels, w * h);
        } else {
            return std::nullopt;  // the decoder would skip it and read on
        }
    }
    if (!out) return std::nullopt;
    out->largestSide = largestSide;
    out->largestPixels = largestPixels;
    return out;
}

}  // namespace

std::optional<PictureFile> PictureFile::inspect(std::string_view bytes) {
    if (auto p = png(bytes)) return p;
    if (auto p = jpeg(bytes)) return p;
    return gif(bytes);
}

TexturePtr PictureFile::decode(Renderer& r, std::string_view bytes) const {
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return nullptr;
    SDL_Surface* s = nullptr;
    switch (format) {
        case Format::Png: s = IMG_LoadPNG_RW(rw); break;
        case Format::Jpeg: s = IMG_LoadJPG_RW(rw); break;
        case Format::Gif: s = IMG_LoadGIF_RW(rw); break;
    }
    SDL_RWclose(rw);
    if (!s) return nullptr;
    TexturePtr t;
    if (s->w == width && s->h == height) t = r.textureFromSurface(s);
    SDL_FreeSurface(s);
    return t;
}

}  // namespace iq::platform
