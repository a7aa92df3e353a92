#include "Soundtrack.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace iq::story {

namespace {

// The whole file as mono samples (channels averaged).
std::vector<float> decode(const std::string& path, int rate) {
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0)
        throw std::runtime_error(path + ": cannot be read");
    struct Closer {
        AVFormatContext*& f;
        AVCodecContext* c = nullptr;
        AVFrame* frame = av_frame_alloc();
        AVPacket* packet = av_packet_alloc();
        ~Closer() {
            av_frame_free(&frame);
            av_packet_free(&packet);
            avcodec_free_context(&c);
            avformat_close_input(&f);
        }
    } guard{fmt};
    if (avformat_find_stream_info(fmt, nullptr) < 0) throw std::runtime_error(path + ": no streams");
    const AVCodec* dec = nullptr;
    const int stream = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, &dec, 0);
    if (stream < 0 || !dec) throw std::runtime_error(path + ": no sound");
    guard.c = avcodec_alloc_context3(dec);
    if (!guard.c || avcodec_parameters_to_context(guard.c, fmt->streams[stream]->codecpar) < 0 ||
        avcodec_open2(guard.c, dec, nullptr) < 0)
        throw std::runtime_error(path + ": no decoder");
    if (guard.c->sample_rate != rate) throw std::runtime_error(path + ": not at the story's rate");
    std::vector<float> out;
    auto take = [&] {
        while (avcodec_receive_frame(guard.c, guard.frame) == 0) {
            const AVFrame* f = guard.frame;
            const int ch = f->ch_layout.nb_channels;
            for (int i = 0; i < f->nb_samples; ++i) {
                float sum = 0;
                for (int c = 0; c < ch; ++c) {
                    switch (f->format) {
                        case AV_SAMPLE_FMT_FLTP: sum += reinterpret_cast<const float*>(f->extended_data[c])[i]; break;
                        case AV_SAMPLE_FMT_FLT: sum += reinterpret_cast<const float*>(f->data[0])[i * ch + c]; break;
                        case AV_SAMPLE_FMT_S16P: sum += reinterpret_cast<const int16_t*>(f->extended_data[c])[i] / 32768.0f; break;
                        case AV_SAMPLE_FMT_S16: sum += reinterpret_cast<const int16_t*>(f->data[0])[i * ch + c] / 32768.0f; break;
                        default: throw std::runtime_error(path + ": unexpected sample format");
                    }
                }
                out.push_back(sum / static_cast<float>(std::max(1, ch)));
            }
        }
    };
    while (av_read_frame(fmt, guard.packet) >= 0) {
        if (guard.packet->stream_index == stream && avcodec_send_packet(guard.c, guard.packet) >= 0) take();
        av_packet_unref(guard.packet);
    }
    avcodec_send_packet(guard.c, nullptr);
    take();
    return out;
}

}  // namespace

std::vector<float> mixSoundtrack(const std::string& resourceDir, const std::vector<Cue>& cues,
                                 double seconds, int rate) {
    std::vector<float> mix(static_cast<std::size_t>(seconds * rate), 0.0f);
    std::map<std::string, std::vector<float>> sounds;
    for (const Cue& cue : cues) {
        auto it = sounds.find(cue.sound);
        if (it == sounds.end()) it = sounds.emplace(cue.sound, decode(resourceDir + "/" + cue.sound, rate)).first;
        const std::vector<float>& s = it->second;
        const auto start = static_cast<std::size_t>(cue.at * rate);
        std::size_t n = s.size();
        if (cue.length > 0) n = std::min(n, static_cast<std::size_t>(cue.length * rate));
        const std::size_t fade = std::min<std::size_t>(n, rate / 2);
        for (std::size_t i = 0; i < n && start + i < mix.size(); ++i) {
            float g = static_cast<float>(cue.gain);
            if (cue.length > 0 && i + fade > n) g *= static_cast<float>(n - i) / static_cast<float>(fade);
            mix[start + i] += g * s[i];
        }
    }
    // The last second fades with the picture; nothing ever clips.
    for (std::size_t i = 0; i < mix.size(); ++i) {
        const double left = static_cast<double>(mix.size() - i) / rate;
        float v = mix[i] * static_cast<float>(std::min(1.0, left));
        mix[i] = std::clamp(v, -0.98f, 0.98f);
    }
    return mix;
}

}  // namespace iq::story
