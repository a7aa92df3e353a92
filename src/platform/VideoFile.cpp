/*
 * Reads one video file through FFmpeg and hands out its pictures as packed four-byte pixels. The
 * open step sets up the demuxer, decoder and converter and reads the sound track whole; pictureAt
 * then pulls pictures through decodeNext until the next one lies in the future, and converts only
 * the last one due. Both work on the shared Av state, where one frame waits and another is on
 * show. Decoding only runs forward, so callers should ask for rising times. A setOutput call takes
 * effect at the next pictureAt.
 */
#include "platform/VideoFile.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <string>

#include "platform/AvSound.hpp"

namespace iq::platform {

// Owns every FFmpeg object of one open file. The two frames trade places when a picture falls due,
// so the one on show survives while the decoder fills the other.
struct VideoFile::Av {
    AVFormatContext* fmt = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* sws = nullptr;
    AVFrame* frame = nullptr;  // the decoder's target
    AVFrame* shown = nullptr;  // the picture shown
    AVPacket* packet = nullptr;
    // Packets of other streams are dropped by comparing with this index.
    int stream = -1;
    double msPerTick = 0;
    // First timestamp of the track in its own ticks, subtracted so that play begins at 0 ms.
    std::int64_t start = 0;
    bool pending = false;  // frame holds a decoded picture not shown yet
    double pendingMs = 0;
    // Set once reading packets ends; from then on the decoder only gives up the pictures it still
    // holds.
    bool flushing = false;

    // Also runs when open gives up halfway; these calls accept members that are still null.
    ~Av() {
        sws_freeContext(sws);
        av_frame_free(&frame);
        av_frame_free(&shown);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&fmt);
    }
};

namespace {

std::string avError(int err) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(err, buf, sizeof buf);
    return buf;
}

// Low byte first, as WAV wants on any machine: 0x1234 is stored as 34 12.
void put16(std::string& s, std::uint16_t v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>(v >> 8);
}
void put32(std::string& s, std::uint32_t v) {
    put16(s, static_cast<std::uint16_t>(v & 0xffff));
    put16(s, static_cast<std::uint16_t>(v >> 16));
}

// The sound track of the file as a 16-bit WAV (its own rate, one or two channels); empty
// when there is none, or in a sample format this reader does not take.
std::string readSound(const std::string& path) {
    AvSoundReader reader;
    if (reader.open(path) != AvSoundReader::Opened::Ok) return {};
    const int rate = reader.codec().sample_rate;
    // Of a track with more than two channels only the first two are kept.
    const int channels = std::min(2, reader.codec().ch_layout.nb_channels);
    if (rate < 8000 || rate > 192000 || channels < 1) return {};
    // Counted in samples over all channels: 48000 Hz stereo allows 600 * 48000 * 2 = 57,600,000.
    const std::size_t cap = static_cast<std::size_t>(VideoFile::MAX_SOUND_S * rate) * channels;
    std::string pcm;
    bool usable = true;
    reader.decode([&](const AVFrame& f) {
        if (f.ch_layout.nb_channels < channels) return true;
        if (!plainSampleFormat(f.format)) {
            usable = false;
            return false;
        }
        for (int i = 0; i < f.nb_samples && pcm.size() / 2 < cap; ++i)
            for (int c = 0; c < channels; ++c) {
                // Clamping keeps loud samples from wrapping around: 1.3 becomes 1.0 and is stored
                // as 32767.
                const float v = std::clamp(sampleAt(f, c, i), -1.0f, 1.0f);
                put16(pcm, static_cast<std::uint16_t>(static_cast<std::int16_t>(v * 32767)));
            }
        return true;
    });
    if (!usable || pcm.empty()) return {};
    std::string wav = "RIFF";
    // The size counts all that follows this field: 4 bytes of WAVE, 24 of the format chunk, 8 of
    // the data header, then the samples.
    put32(wav, static_cast<std::uint32_t>(36 + pcm.size()));
    wav += "WAVEfmt ";
    put32(wav, 16);
    put16(wav, 1);  // PCM
    put16(wav, static_cast<std::uint16_t>(channels));
    put32(wav, static_cast<std::uint32_t>(rate));
    put32(wav, static_cast<std::uint32_t>(rate * channels * 2));
    put16(wav, static_cast<std::uint16_t>(channels * 2));
    put16(wav, 16);
    wav += "data";
    put32(wav, static_cast<std::uint32_t>(pcm.size()));
    return wav + pcm;
}

}  // namespace

VideoFile::~VideoFile() = default;

// Each early return destroys v, and with it whatever Av holds by then.
std::unique_ptr<VideoFile> VideoFile::open(const std::filesystem::path& path, std::string& why) {
    av_log_set_level(AV_LOG_ERROR);
    std::unique_ptr<VideoFile> v(new VideoFile);
    v->av_ = std::make_unique<Av>();
    Av& a = *v->av_;
    const std::string name = path.string();
    int err = avformat_open_input(&a.fmt, name.c_str(), nullptr, nullptr);
    if (err < 0) {
        why = "cannot be opened: " + avError(err);
        return nullptr;
    }
    if ((err = avformat_find_stream_info(a.fmt, nullptr)) < 0) {
        why = "no stream information: " + avError(err);
        return nullptr;
    }
    const AVCodec* decoder = nullptr;
    a.stream = av_find_best_stream(a.fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (a.stream < 0 || !decoder) {
        why = "holds no video track this build can decode";
        return nullptr;
    }
    AVStream* s = a.fmt->streams[a.stream];
    a.codec = avcodec_alloc_context3(decoder);
    if (!a.codec || avcodec_parameters_to_context(a.codec, s->codecpar) < 0 ||
        (err = avcodec_open2(a.codec, decoder, nullptr)) < 0) {
        why = "the decoder cannot be opened";
        return nullptr;
    }
    v->width_ = v->outW_ = a.codec->width;
    v->height_ = v->outH_ = a.codec->height;
    if (v->width_ <= 0 || v->height_ <= 0 || v->width_ > MAX_SIDE || v->height_ > MAX_SIDE) {
        why = "has a picture size out of range";
        return nullptr;
    }
    // With a time base of 1/12800 a tick is 0.078125 ms, so a picture 12800 ticks after the start
    // is due at 1000 ms.
    a.msPerTick = 1000.0 * av_q2d(s->time_base);
    a.start = s->start_time == AV_NOPTS_VALUE ? 0 : s->start_time;
    // The track's own length comes first. The container's is in microseconds, so 2,500,000 gives
    // 2500 ms; with neither, the length stays 0.
    if (s->duration != AV_NOPTS_VALUE && s->duration > 0)
        v->lengthMs_ = static_cast<double>(s->duration) * a.msPerTick;
    else if (a.fmt->duration != AV_NOPTS_VALUE && a.fmt->duration > 0)
        v->lengthMs_ = static_cast<double>(a.fmt->duration) / 1000.0;
    a.sws = sws_getContext(v->width_, v->height_, a.codec->pix_fmt, v->width_, v->height_,
                           AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    a.frame = av_frame_alloc();
    a.shown = av_frame_alloc();
    a.packet = av_packet_alloc();
    if (!a.sws || !a.frame || !a.shown || !a.packet) {
        why = "out of memory";
        return nullptr;
    }
    // Uses a reader of its own, so the video's reading position does not move. A file without
    // usable sound still opens.
    v->wav_ = readSound(name);
    return v;
}

// Leaves the next picture in frame with its time in pendingMs. It asks the decoder first and feeds
// it only when it wants more, since one packet need not yield exactly one picture. False means the
// end or a decoding error.
bool VideoFile::decodeNext() {
    Av& a = *av_;
    for (;;) {
        const int got = avcodec_receive_frame(a.codec, a.frame);
        if (got == 0) {
            std::int64_t pts = a.frame->best_effort_timestamp;
            if (pts == AV_NOPTS_VALUE) pts = a.start;
            a.pendingMs = static_cast<double>(pts - a.start) * a.msPerTick;
            a.pending = true;
            return true;
        }
        if (got == AVERROR_EOF) return false;
        if (got != AVERROR(EAGAIN)) return false;
        if (a.flushing) return false;
        // The decoder wants more: the next packet of the video track, or the end.
        for (;;) {
            const int read = av_read_frame(a.fmt, a.packet);
            if (read < 0) {
                a.flushing = true;
                // A null packet tells the decoder to hand out its delayed pictures.
                avcodec_send_packet(a.codec, nullptr);
                break;
            }
            const bool ours = a.packet->stream_index == a.stream;
            const int sent = ours ? avcodec_send_packet(a.codec, a.packet) : 0;
            av_packet_unref(a.packet);
            if (ours && sent != AVERROR(EAGAIN)) break;
        }
    }
}

const std::vector<std::uint8_t>& VideoFile::pictureAt(double ms) {
    Av& a = *av_;
    bool due = false;
    for (;;) {
        if (!a.pending && (ended_ || !decodeNext())) {
            ended_ = true;
            break;
        }
        // This picture stays pending for a later call. With pictures at 0, 40 and 80 ms, asking
        // for 50 shows the one at 40 and keeps the one at 80.
        if (a.pendingMs > ms) break;
        // The decoded picture is due: it becomes the one shown (pictures passed over are
        // never converted).
        std::swap(a.frame, a.shown);
        a.pending = false;
        due = true;
        ++shown_;
    }
    // A picture whose size changed mid-file is not shown (the converter was made for one).
    const bool converted = shown_ > 0 && (due || reconvert_);
    if (converted && a.shown->width == width_ && a.shown->height == height_) {
        rgba_.resize(static_cast<std::size_t>(outW_) * outH_ * 4);
        std::uint8_t* dst[4] = {rgba_.data(), nullptr, nullptr, nullptr};
        int dstStride[4] = {outW_ * 4, 0, 0, 0};
        sws_scale(a.sws, a.shown->data, a.shown->linesize, 0, height_, dst, dstStride);
        reconvert_ = false;
        ++conversions_;
    }
    return rgba_;
}

// Cheap to call before every draw, as an unchanged request returns at once.
void VideoFile::setOutput(int width, int height, Order order) {
    width = std::clamp(width, 1, MAX_SIDE);
    height = std::clamp(height, 1, MAX_SIDE);
    if (width == outW_ && height == outH_ && order == order_) return;
    Av& a = *av_;
    SwsContext* sws = sws_getContext(width_, height_, a.codec->pix_fmt, width, height,
                                     order == Order::Bgra ? AV_PIX_FMT_BGRA : AV_PIX_FMT_RGBA,
                                     SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!sws) return;  // the pictures keep their present size
    // Freed only after the new converter exists, so a failure leaves the old one working.
    sws_freeContext(a.sws);
    a.sws = sws;
    outW_ = width;
    outH_ = height;
    order_ = order;
    reconvert_ = true;
    // Pixels of the old size must not be read with the new dimensions.
    rgba_.clear();
}

}  // namespace iq::platform
