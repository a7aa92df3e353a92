/*
 * Turns finished PCM into the bytes of an MP3 or WAV file, held in memory. The MP3 path configures
 * an encoder, feeds it the samples in chunks, flushes it and then writes the tag over the start of
 * the output; that order matters, since the tag describes the completed stream. The WAV path needs
 * no library and writes header and samples by hand. LAME failures are thrown as
 * std::runtime_error.
 */
#include "Mp3.hpp"

#include <lame/lame.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace iq::sound {
namespace {

// Lets LamePtr close the encoder on every way out, including the throws halfway through encoding.
struct LameDeleter {
    void operator()(lame_global_flags* g) const { lame_close(g); }
};
using LamePtr = std::unique_ptr<lame_global_flags, LameDeleter>;

LamePtr openEncoder(bool stereo, int kbps) {
    LamePtr gfp(lame_init());
    if (!gfp) throw std::runtime_error("lame_init failed");
    lame_set_num_channels(gfp.get(), stereo ? 2 : 1);
    lame_set_in_samplerate(gfp.get(), SAMPLE_RATE);
    lame_set_out_samplerate(gfp.get(), SAMPLE_RATE);
    lame_set_mode(gfp.get(), stereo ? JOINT_STEREO : MONO);
    lame_set_VBR(gfp.get(), vbr_off);
    lame_set_brate(gfp.get(), kbps);
    lame_set_quality(gfp.get(), 5);
    // Makes LAME reserve the frame at the start that encodeMp3 later overwrites.
    lame_set_bWriteVbrTag(gfp.get(), 1);
    lame_set_findReplayGain(gfp.get(), 0);
    if (lame_init_params(gfp.get()) < 0) throw std::runtime_error("lame_init_params failed");
    return gfp;
}

// Lowest byte first, as RIFF wants: 0x01020304 goes out as 04 03 02 01.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

}  // namespace

void prepareEncoder() { openEncoder(false, 64); }

std::vector<std::uint8_t> encodeMp3(const Pcm& pcm, int kbps) {
    LamePtr gfp = openEncoder(pcm.stereo, kbps);
    std::vector<std::uint8_t> out;
    constexpr int CHUNK = 8192;
    // LAME's documented worst case is 1.25 bytes per sample plus 7200, here 17440 bytes.
    std::vector<unsigned char> buf(CHUNK * 5 / 4 + 7200);
    const auto frames = pcm.frames();
    for (std::size_t pos = 0; pos < frames; pos += CHUNK) {
        const int n = static_cast<int>(std::min<std::size_t>(CHUNK, frames - pos));
        const int got =
            lame_encode_buffer_ieee_float(gfp.get(), pcm.left.data() + pos, pcm.right.data() + pos,
                                          n, buf.data(), static_cast<int>(buf.size()));
        if (got < 0) throw std::runtime_error("lame_encode_buffer failed");
        out.insert(out.end(), buf.begin(), buf.begin() + got);
    }
    const int tail = lame_encode_flush(gfp.get(), buf.data(), static_cast<int>(buf.size()));
    if (tail < 0) throw std::runtime_error("lame_encode_flush failed");
    out.insert(out.end(), buf.begin(), buf.begin() + tail);

    std::vector<unsigned char> tag(2880);
    const std::size_t tagSize = lame_get_lametag_frame(gfp.get(), tag.data(), tag.size());
    // LAME returns 0 when it has no tag and the needed size when the buffer is too small; the
    // check against out keeps the copy inside the encoded data.
    if (tagSize == 0 || tagSize > tag.size() || tagSize > out.size()) {
        throw std::runtime_error("no LAME tag frame");
    }
    // LAME left an empty frame at the very start for the tag; fill it in now.
    std::memcpy(out.data(), tag.data(), tagSize);
    return out;
}

std::vector<std::uint8_t> encodeWav(const Pcm& pcm) {
    const std::uint16_t channels = pcm.stereo ? 2 : 1;
    const auto frames = static_cast<std::uint32_t>(pcm.frames());
    const std::uint32_t bytes = frames * channels * 2;
    std::vector<std::uint8_t> out;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: a 44-byte header less 8 is 36.
    put32(out, 36 + bytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    put16(out, 1);
    put16(out, channels);
    put32(out, SAMPLE_RATE);
    put32(out, SAMPLE_RATE * channels * 2);
    put16(out, static_cast<std::uint16_t>(channels * 2));
    put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, bytes);
    auto sample = [&](float s) {
        // Clamp before the cast, because a louder sample would not fit 16 bits; 1.0 becomes 32767
        // and -1.0 becomes -32767.
        const auto v = static_cast<std::int16_t>(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        put16(out, static_cast<std::uint16_t>(v));
    };
    for (std::uint32_t i = 0; i < frames; ++i) {
        sample(pcm.left[i]);
        if (pcm.stereo) sample(pcm.right[i]);
    }
    return out;
}

}  // namespace iq::sound
