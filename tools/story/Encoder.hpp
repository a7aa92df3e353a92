// Writes frames of premultiplied BGRA pixels (cairo's ARGB32) as an H.264 video in an MP4
// file, with the FFmpeg libraries. Output is the same bytes for the same frames.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace iq::story {

class Encoder {
public:
    // Throws std::runtime_error naming the file when the file or the encoder cannot be opened.
    Encoder(const std::string& path, int width, int height, int fps);
    ~Encoder();
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    void write(const std::uint8_t* bgra, int stride);
    // Drains the encoder and closes the file.
    void finish();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace iq::story
