// Writes frames of premultiplied BGRA pixels (cairo's ARGB32) as an H.264 video in an MP4
// file, with a mono AAC sound track, with the FFmpeg libraries. Output is the same bytes
// for the same frames and samples.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace iq::story {

class Encoder {
public:
    // Throws std::runtime_error naming the file when the file or the encoder cannot be opened.
    // audioRate 0: no sound track.
    Encoder(const std::string& path, int width, int height, int fps, int audioRate);
    ~Encoder();
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    void write(const std::uint8_t* bgra, int stride);
    // Drains the encoder, writes the sound track (mono samples at audioRate) and closes the file.
    void finish(const std::vector<float>& sound);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace iq::story
