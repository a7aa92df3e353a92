/*
 * Finds a playing time by arithmetic on header fields. soundLengthMs looks at the first four bytes
 * and hands RIFF data to wavLengthMs and everything else to mp3LengthMs. The MP3 path first
 * settles on a believable frame through parseHeader, then uses its version, channel mode and rate
 * to look for a stored frame count, and walks the frames only when none is found. Failures leave
 * through fail with a reason, and nothing is kept between calls.
 */
#include "platform/SoundLength.hpp"

#include <algorithm>
#include <cstdint>

namespace iq::platform {

namespace {

// Least significant byte first, as RIFF stores its numbers. There is no bounds check, so the
// caller makes sure that four bytes exist at this place. The cast to unsigned char keeps bytes of
// 0x80 and above from turning negative.
std::uint32_t le32(std::string_view b, size_t at) {
    auto u = [&](size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i]));
    };
    return u(0) | u(1) << 8 | u(2) << 16 | u(3) << 24;
}
std::uint16_t le16(std::string_view b, size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      static_cast<unsigned char>(b[at + 1]) << 8);
}
std::uint32_t be32(std::string_view b, size_t at) {
    auto u = [&](size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i]));
    };
    return u(0) << 24 | u(1) << 16 | u(2) << 8 | u(3);
}
unsigned byteAt(std::string_view b, size_t at) { return static_cast<unsigned char>(b[at]); }

// The reason is optional: a null pointer just drops the text.
std::optional<double> fail(std::string* why, const char* text) {
    if (why) *why = text;
    return std::nullopt;
}

// What one MPEG audio frame header says; size counts the whole frame in bytes, header included, so
// adding it to a frame's position gives the next frame.
struct FrameHeader {
    int version = 0;  // 1 = MPEG-1, 2 = MPEG-2, 25 = MPEG-2.5
    int layer = 0;
    int sampleRate = 0;
    int samplesPerFrame = 0;
    size_t size = 0;
    bool mono = false;
};

// Decodes the four header bytes at a position, or returns nothing when they cannot start a frame.
// For example FF FB 90 00 gives version bits 3 (MPEG-1), layer bits 1 (layer 3), bitrate index 9
// (128 kbit/s) and rate index 0 (44100 Hz), so the size is 144 * 128000 / 44100 = 417 bytes.
std::optional<FrameHeader> parseHeader(std::string_view b, size_t at) {
    if (at + 4 > b.size()) return std::nullopt;
    std::uint32_t h = be32(b, at);
    if ((h & 0xFFE00000u) != 0xFFE00000u) return std::nullopt;
    unsigned ver = (h >> 19) & 3, lay = (h >> 17) & 3, bri = (h >> 12) & 15, sri = (h >> 10) & 3;
    unsigned pad = (h >> 9) & 1, mode = (h >> 6) & 3;
    // Refuses the reserved values and bitrate index 0, which names no bitrate to compute a size
    // from. This also keeps the table lookups below in range.
    if (ver == 1 || lay == 0 || bri == 0 || bri == 15 || sri == 3) return std::nullopt;
    static const int rates[3] = {44100, 48000, 32000};
    static const int kbps[2][3][15] = {
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    FrameHeader f;
    f.version = ver == 3 ? 1 : ver == 2 ? 2 : 25;
    f.layer = 4 - static_cast<int>(lay);
    f.sampleRate = rates[sri] / (f.version == 1 ? 1 : f.version == 2 ? 2 : 4);
    int bitrate = kbps[f.version == 1 ? 0 : 1][f.layer - 1][bri] * 1000;
    f.mono = mode == 3;
    if (f.layer == 1) {
        f.samplesPerFrame = 384;
        f.size = static_cast<size_t>((12 * bitrate / f.sampleRate + static_cast<int>(pad)) * 4);
    } else {
        // Layer 3 of MPEG-2 and 2.5 carries half the samples per frame, so its size factor is
        // halved as well.
        bool half = f.layer == 3 && f.version != 1;
        f.samplesPerFrame = half ? 576 : 1152;
        f.size =
            static_cast<size_t>((half ? 72 : 144) * bitrate / f.sampleRate + static_cast<int>(pad));
    }
    if (f.size < 4) return std::nullopt;
    return f;
}

}  // namespace

std::optional<double> wavLengthMs(std::string_view b, std::string* why) {
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE")
        return fail(why, "not a RIFF/WAVE file");
    size_t at = 12;
    unsigned blockAlign = 0, rate = 0;
    while (at + 8 <= b.size()) {
        std::string_view id = b.substr(at, 4);
        size_t size = le32(b, at + 4);
        size_t body = at + 8;
        if (id == "fmt ") {
            if (size < 16 || body + 16 > b.size()) return fail(why, "short fmt chunk");
            rate = le32(b, body + 4);
            blockAlign = le16(b, body + 12);
        } else if (id == "data") {
            // The byte count means nothing without the format, so fmt has to come before data.
            if (blockAlign == 0 || rate == 0) return fail(why, "data before a usable fmt chunk");
            size_t bytes = std::min(size, b.size() - body);  // a streamed header may overstate it
            // The integer division drops an incomplete last sample frame. With 176400 bytes, 4
            // bytes per frame and 44100 Hz this gives 1000 ms.
            return 1000.0 * static_cast<double>(bytes / blockAlign) / rate;
        }
        // Chunks start at even offsets, so an odd size is followed by one padding byte that the
        // size does not count.
        at = body + size + (size & 1);
    }
    return fail(why, "no data chunk");
}

std::optional<double> mp3LengthMs(std::string_view b, std::string* why) {
    size_t at = 0;
    if (b.size() >= 10 && b.substr(0, 3) == "ID3") {
        // The tag length holds seven bits per byte: 00 00 02 01 means 2 * 128 + 1 = 257. The ten
        // header bytes are not part of it, nor is the footer that flag 0x10 announces.
        size_t tag = (byteAt(b, 6) & 0x7F) << 21 | (byteAt(b, 7) & 0x7F) << 14 |
                     (byteAt(b, 8) & 0x7F) << 7 | (byteAt(b, 9) & 0x7F);
        at = 10 + tag + ((byteAt(b, 5) & 0x10) ? 10 : 0);
    }
    // The first frame, allowing for a little junk before it.
    std::optional<FrameHeader> first;
    for (size_t limit = std::min(b.size(), at + 4096); at < limit; ++at) {
        first = parseHeader(b, at);
        // A sync pattern can turn up by chance, so a candidate counts only if it ends exactly at
        // the end of the data or another valid header follows it.
        if (first && (at + first->size == b.size() || parseHeader(b, at + first->size))) break;
        first.reset();
    }
    if (!first) return fail(why, "no MPEG audio frame");
    const FrameHeader& f = *first;

    // The Xing or Info mark comes after the side information, whose length depends on version and
    // channels; in an MPEG-1 stereo frame it is 4 + 32 = 36 bytes in.
    size_t side = f.version == 1 ? (f.mono ? 17 : 32) : (f.mono ? 9 : 17);
    size_t xing = at + 4 + side;
    if (xing + 8 <= b.size() && (b.substr(xing, 4) == "Xing" || b.substr(xing, 4) == "Info")) {
        std::uint32_t flags = be32(b, xing + 4);
        size_t p = xing + 8;
        // Without a frame count the tag is no help, and the search goes on below.
        if ((flags & 1) && p + 4 <= b.size()) {
            double samples = static_cast<double>(be32(b, p)) * f.samplesPerFrame;
            p += 4;
            // Steps over the optional byte count, seek table and quality fields, which are present
            // only when their flags are set.
            if (flags & 2) p += 4;
            if (flags & 4) p += 100;
            if (flags & 8) p += 4;
            // LAME extension: the encoder delay and padding, 12 bits each, 21 bytes in.
            if (p + 24 <= b.size() && (b.substr(p, 4) == "LAME" || b.substr(p, 4) == "Lavf" ||
                                       b.substr(p, 4) == "Lavc")) {
                // Two 12-bit numbers share three bytes: 24 04 B0 gives a delay of 0x240 = 576 and
                // a padding of 0x4B0 = 1200 samples.
                unsigned d0 = byteAt(b, p + 21), d1 = byteAt(b, p + 22), d2 = byteAt(b, p + 23);
                unsigned delay = d0 << 4 | d1 >> 4, padding = (d1 & 0x0F) << 8 | d2;
                samples = std::max(0.0, samples - delay - padding);
            }
            return 1000.0 * samples / f.sampleRate;
        }
    }
    // Unlike Xing, the VBRI mark sits at a fixed 32 bytes after the header, whatever the channel
    // mode.
    size_t vbri = at + 4 + 32;
    if (vbri + 18 <= b.size() && b.substr(vbri, 4) == "VBRI")
        return 1000.0 * static_cast<double>(be32(b, vbri + 14)) * f.samplesPerFrame / f.sampleRate;

    double samples = 0;
    // The walk ends at the first bytes that are no header, such as a trailing tag, or at a frame
    // cut off by the end of the data, which is not counted.
    while (auto h = parseHeader(b, at)) {
        if (at + h->size > b.size()) break;
        samples += h->samplesPerFrame;
        at += h->size;
    }
    return 1000.0 * samples / f.sampleRate;
}

std::optional<double> soundLengthMs(std::string_view b, std::string* why) {
    if (b.size() >= 4 && b.substr(0, 4) == "RIFF") return wavLengthMs(b, why);
    return mp3LengthMs(b, why);
}

}  // namespace iq::platform
