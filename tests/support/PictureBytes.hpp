// Picture files made in memory for tests: PNG and JPEG through SDL_image, GIFs by hand (any
// screen and frame sizes, whatever their pixels), and PNG chunks to splice into a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace iq::test {

// A PNG of one colour (0xRRGGBB) with a lighter band across it.
std::string pngBytes(int w, int h, std::uint32_t rgb);
// A JPEG of one colour.
std::string jpegBytes(int w, int h);

struct GifFrame {
    int w, h;
};
// A GIF of a logical screen with two colours and frames of the given sizes, each with a few
// bytes of picture data; `beforeFrames` goes between the colours and the first frame
// (extensions, or stray bytes).
std::string gifBytes(int screenW, int screenH, const std::vector<GifFrame>& frames,
                     const std::string& beforeFrames = "");

// Four bytes, most significant first.
std::string be32(std::uint32_t v);
// A PNG chunk with its length and checksum.
std::string pngChunk(const std::string& type, const std::string& data);
// A PNG with a chunk put in right after the signature, before its header.
std::string pngWithLeadingChunk(const std::string& png, const std::string& chunk);
// A small PNG padded to about `bytes` with a private chunk after its header.
std::string paddedPng(std::size_t bytes);

}  // namespace iq::test
