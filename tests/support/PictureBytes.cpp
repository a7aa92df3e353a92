/*
 * Builds small picture files as byte strings. PNG and JPEG pictures are painted on an SDL surface
 * and handed to encode(), which saves them into a memory buffer and frees the surface. GIFs and
 * PNG chunks are put together byte by byte, with le16() for GIF's little-endian sizes and be32()
 * and crc32() for PNG's fields.
 */
#include "support/PictureBytes.hpp"

#include <SDL.h>
#include <SDL_image.h>

namespace iq::test {

namespace {

// Encoded in memory: a file of a fixed name would be shared by copies of a test running at
// once.
template <class Save>
std::string encode(SDL_Surface* s, std::size_t room, Save save) {
    // The memory stream cannot grow, so room has to be an upper bound on the encoded size; the
    // string is cut to the bytes written, or to nothing on failure.
    std::string out(room, '\0');
    SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
    const bool ok = rw && save(s, rw);
    out.resize(ok ? static_cast<std::size_t>(SDL_RWtell(rw)) : 0);
    if (rw) SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return out;
}

std::string le16(int v) {
    return {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff)};
}

std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t c = 0xffffffffu;
    for (unsigned char b : bytes) {
        c ^= b;
        // The subtraction gives an all-ones mask when the low bit is set and zero otherwise, so
        // the polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return ~c;
}

}  // namespace

std::string pngBytes(int w, int h, std::uint32_t rgb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, rgb >> 16, (rgb >> 8) & 0xff, rgb & 0xff));
    SDL_Rect band{0, h / 3, w, h / 3};
    const auto lighter = [](std::uint32_t c) { return static_cast<Uint8>((c + 255) / 2); };
    SDL_FillRect(s, &band, SDL_MapRGB(s->format, lighter(rgb >> 16), lighter((rgb >> 8) & 0xff),
                                      lighter(rgb & 0xff)));
    return encode(s, static_cast<std::size_t>(w) * h * 8 + 4096,
                  [](SDL_Surface* p, SDL_RWops* rw) { return IMG_SavePNG_RW(p, rw, 0) == 0; });
}

std::string jpegBytes(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 40, 120, 200));
    return encode(s, static_cast<std::size_t>(w) * h * 4 + 4096,
                  [](SDL_Surface* p, SDL_RWops* rw) { return IMG_SaveJPG_RW(p, rw, 0, 90) == 0; });
}

std::string gifBytes(int screenW, int screenH, const std::vector<GifFrame>& frames,
                     const std::string& beforeFrames) {
    std::string g = "GIF89a" + le16(screenW) + le16(screenH);
    // Explicit lengths here and below, since a plain literal would end at its first zero byte.
    g += std::string("\x80\x00\x00", 3);              // two colours, no background
    g += std::string("\x00\x00\x00\xff\xff\xff", 6);  // black and white
    g += beforeFrames;
    for (const GifFrame& f : frames) {
        g += "," + le16(0) + le16(0) + le16(f.w) + le16(f.h) + std::string(1, '\0');
        g += std::string("\x02\x02\x44\x01\x00", 5);  // code size 2, one data block
    }
    return g + ";";
}

std::string be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>((v >> 16) & 0xff),
            static_cast<char>((v >> 8) & 0xff), static_cast<char>(v & 0xff)};
}

std::string pngChunk(const std::string& type, const std::string& data) {
    // The length counts the data alone, while the checksum covers type and data. An empty chunk is
    // therefore 12 bytes.
    return be32(static_cast<std::uint32_t>(data.size())) + type + data + be32(crc32(type + data));
}

std::string pngWithLeadingChunk(const std::string& png, const std::string& chunk) {
    return png.substr(0, 8) + chunk + png.substr(8);
}

std::string paddedPng(std::size_t bytes) {
    const std::string png = pngBytes(64, 64, 0x6bbf3a);
    // 12 is the chunk's own length, type and checksum. For a 300-byte PNG and a target of 1000,
    // pad is 688 and the total exactly 1000; a target too small gets an empty chunk.
    const std::size_t pad = bytes > png.size() + 12 ? bytes - png.size() - 12 : 0;
    // 33 is the 8-byte signature plus the 25-byte IHDR chunk, which must stay first. The lowercase
    // p marks the chunk as ancillary, so decoders may skip it.
    return png.substr(0, 33) + pngChunk("prVt", std::string(pad, '\0')) + png.substr(33);
}

}  // namespace iq::test
