// Reading the sound track of a media file with libavformat and libavcodec: the best audio
// stream opened for decoding, its decoded frames handed over in order, and the file, the
// decoder, the frame and the packet closed again when the reader goes. Header-only, so the
// build-time story maker shares it without linking the platform library.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstdint>
#include <string>

namespace iq::platform {

class AvSoundReader {
public:
    enum class Opened { Ok, NoMemory, Unreadable, NoStreams, NoSound, NoDecoder };

    AvSoundReader() = default;
    ~AvSoundReader() {
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avcodec_free_context(&codec_);
        avformat_close_input(&fmt_);
    }
    AvSoundReader(const AvSoundReader&) = delete;
    AvSoundReader& operator=(const AvSoundReader&) = delete;

    // Opens the file and the decoder of its best sound track; once only.
    Opened open(const std::string& path) {
        frame_ = av_frame_alloc();
        packet_ = av_packet_alloc();
        if (!frame_ || !packet_) return Opened::NoMemory;
        if (avformat_open_input(&fmt_, path.c_str(), nullptr, nullptr) < 0)
            return Opened::Unreadable;
        if (avformat_find_stream_info(fmt_, nullptr) < 0) return Opened::NoStreams;
        const AVCodec* dec = nullptr;
        stream_ = av_find_best_stream(fmt_, AVMEDIA_TYPE_AUDIO, -1, -1, &dec, 0);
        if (stream_ < 0 || !dec) return Opened::NoSound;
        codec_ = avcodec_alloc_context3(dec);
        if (!codec_ || avcodec_parameters_to_context(codec_, fmt_->streams[stream_]->codecpar) < 0 ||
            avcodec_open2(codec_, dec, nullptr) < 0)
            return Opened::NoDecoder;
        return Opened::Ok;
    }

    // The opened decoder (its sample rate and channel layout).
    const AVCodecContext& codec() const { return *codec_; }

    // Decodes the whole sound track of an opened file, the decoder flushed at the end: `take`
    // gets every decoded frame and answers false to stop reading.
    template <class Take>
    void decode(Take take) {
        const auto drain = [&] {
            while (avcodec_receive_frame(codec_, frame_) == 0)
                if (!take(static_cast<const AVFrame&>(*frame_))) return false;
            return true;
        };
        while (av_read_frame(fmt_, packet_) >= 0) {
            const bool ours = packet_->stream_index == stream_ &&
                              avcodec_send_packet(codec_, packet_) >= 0;
            av_packet_unref(packet_);
            if (ours && !drain()) return;
        }
        avcodec_send_packet(codec_, nullptr);
        drain();
    }

private:
    AVFormatContext* fmt_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    int stream_ = -1;
};

// The sample formats `sampleAt` reads: float and signed 16-bit, interleaved or planar.
inline bool plainSampleFormat(int format) {
    return format == AV_SAMPLE_FMT_FLTP || format == AV_SAMPLE_FMT_FLT ||
           format == AV_SAMPLE_FMT_S16P || format == AV_SAMPLE_FMT_S16;
}

// Sample `i` of `channel` of a decoded frame, about -1 to 1; 0 in a format that is not plain.
inline float sampleAt(const AVFrame& f, int channel, int i) {
    const int channels = f.ch_layout.nb_channels;
    switch (f.format) {
        case AV_SAMPLE_FMT_FLTP: return reinterpret_cast<const float*>(f.extended_data[channel])[i];
        case AV_SAMPLE_FMT_FLT: return reinterpret_cast<const float*>(f.data[0])[i * channels + channel];
        case AV_SAMPLE_FMT_S16P:
            return reinterpret_cast<const std::int16_t*>(f.extended_data[channel])[i] / 32768.0f;
        case AV_SAMPLE_FMT_S16:
            return reinterpret_cast<const std::int16_t*>(f.data[0])[i * channels + channel] /
                   32768.0f;
        default: return 0;
    }
}

}  // namespace iq::platform
