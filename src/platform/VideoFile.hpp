// One video file read with FFmpeg (libavformat, libavcodec, libswscale): its picture size,
// its length, the picture showing at a moment (decoded forward only as time goes on), and
// its sound track, decoded whole when the file opens into a 16-bit WAV.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace iq::platform {

class VideoFile {
public:
    static constexpr int MAX_SIDE = 4096;  // larger pictures are refused
    static constexpr double MAX_SOUND_S = 600;  // a longer sound track is cut there

    // Null, with the reason in why, when the file cannot be read as a video.
    static std::unique_ptr<VideoFile> open(const std::filesystem::path& path, std::string& why);
    ~VideoFile();
    VideoFile(const VideoFile&) = delete;
    VideoFile& operator=(const VideoFile&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    double lengthMs() const { return lengthMs_; }

    // Decodes on to the last picture whose time is at or before ms and returns it (RGBA
    // bytes, width x 4 a row); empty before the first picture. A moment earlier than one
    // asked before gives the picture already shown. number() tells pictures apart.
    const std::vector<std::uint8_t>& pictureAt(double ms);
    // The size and byte order of the pictures pictureAt gives (the file's own size and RGBA
    // unless set): a player that shows them at a screen's size has them scaled once here.
    // The picture showing is converted again at the next pictureAt.
    enum class Order { Rgba, Bgra };
    void setOutput(int width, int height, Order order);
    int outputWidth() const { return outW_; }
    // Counts the pictures converted so far: a new count means new pixels.
    std::int64_t conversions() const { return conversions_; }
    int outputHeight() const { return outH_; }
    std::int64_t number() const { return shown_; }
    // The sound track as a WAV file's bytes; empty when there is none this build can read.
    const std::string& sound() const { return wav_; }

private:
    VideoFile() = default;
    bool decodeNext();

    struct Av;
    std::unique_ptr<Av> av_;
    int width_ = 0, height_ = 0;
    int outW_ = 0, outH_ = 0;
    Order order_ = Order::Rgba;
    bool reconvert_ = false;
    std::int64_t conversions_ = 0;
    double lengthMs_ = 0;
    std::vector<std::uint8_t> rgba_;
    std::string wav_;
    std::int64_t shown_ = 0;  // pictures shown so far; 0 before the first
    bool ended_ = false;
};

}  // namespace iq::platform
