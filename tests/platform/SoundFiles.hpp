// Small sound files made at test time (nothing binary is committed): PCM WAV tones and MP3
// streams of silent MPEG-1 layer III frames, optionally with an Info/LAME frame in front.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

namespace iq::test {

inline void putLe(std::string& s, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
inline void putBe(std::string& s, std::uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A quiet 16-bit tone; extra chunks before the data exercise the chunk walk.
inline std::string wavTone(double ms, int rate = 22050, int channels = 1, bool extraChunk = false) {
    const auto frames = static_cast<std::uint32_t>(std::llround(ms * rate / 1000.0));
    const std::uint32_t dataBytes = frames * 2 * static_cast<std::uint32_t>(channels);
    std::string body;
    body += "WAVE";
    body += "fmt ";
    putLe(body, 16, 4);
    putLe(body, 1, 2);  // PCM
    putLe(body, static_cast<std::uint32_t>(channels), 2);
    putLe(body, static_cast<std::uint32_t>(rate), 4);
    putLe(body, static_cast<std::uint32_t>(rate * channels * 2), 4);
    putLe(body, static_cast<std::uint32_t>(channels * 2), 2);
    putLe(body, 16, 2);
    if (extraChunk) {
        body += "LIST";
        putLe(body, 3, 4);
        body += "abc";
        body.push_back('\0');  // odd chunks are padded to an even size
    }
    body += "data";
    putLe(body, dataBytes, 4);
    for (std::uint32_t i = 0; i < frames; ++i) {
        auto v = static_cast<std::int16_t>(800 * std::sin(i * 0.125));
        for (int c = 0; c < channels; ++c) putLe(body, static_cast<std::uint16_t>(v), 2);
    }
    std::string out = "RIFF";
    putLe(out, static_cast<std::uint32_t>(body.size()), 4);
    return out + body;
}

// 128 kbit/s, 44.1 kHz stereo frames of 417 bytes, 1152 samples each.
inline constexpr int MP3_FRAME_BYTES = 417;
inline constexpr int MP3_FRAME_SAMPLES = 1152;

inline std::string mp3Frame() {
    std::string f("\xFF\xFB\x90\x00", 4);
    f.resize(MP3_FRAME_BYTES, '\0');  // empty side info: every granule decodes to silence
    return f;
}

// frames audio frames; with an Info frame carrying the LAME encoder delay and padding when
// lame is set; with an ID3v2 tag in front when id3 is set.
inline std::string mp3Silence(int frames, bool lame, int delay = 576, int padding = 1000,
                              bool id3 = false) {
    std::string out;
    if (id3) {
        out += "ID3";
        out += std::string("\x03\x00\x00", 3);
        out += std::string("\x00\x00\x00\x14", 4);  // 20 bytes, sync-safe
        out += std::string(20, '\0');
    }
    if (lame) {
        std::string f("\xFF\xFB\x90\x00", 4);
        f += std::string(32, '\0');
        f += "Info";
        putBe(f, 0x0F, 4);  // frames, bytes, table of contents, quality
        putBe(f, static_cast<std::uint32_t>(frames), 4);
        putBe(f, static_cast<std::uint32_t>(frames * MP3_FRAME_BYTES), 4);
        for (int i = 0; i < 100; ++i) f.push_back(static_cast<char>(i * 255 / 100));
        putBe(f, 50, 4);
        f += "LAME3.100";
        f += std::string(12, '\0');
        putBe(f, static_cast<std::uint32_t>(delay) << 12 | static_cast<std::uint32_t>(padding), 3);
        f.resize(MP3_FRAME_BYTES, '\0');
        out += f;
    }
    for (int i = 0; i < frames; ++i) out += mp3Frame();
    return out;
}

}  // namespace iq::test
