/*
 * Converts pictures to YUV, compresses them and interleaves the packets with an optional AAC track
 * in an MP4 file. The constructor sets up the encoders, opens the file and writes its header; each
 * write() then sends one picture through drain(), which moves whatever packets are ready into the
 * file. finish() must come last: it flushes the video, encodes the whole sound and writes the
 * trailer. The FFmpeg objects live in Impl, whose destructor releases them after success and
 * failure alike.
 */
#include "Encoder.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <stdexcept>

namespace iq::story {

// Owns the FFmpeg objects. The pointers start as null and the free calls accept null, so a
// constructor that throws halfway is still cleaned up.
struct Encoder::Impl {
    std::string path;
    AVFormatContext* fmt = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* audioStream = nullptr;
    SwsContext* sws = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    // Timestamp of the next picture, counted in frames because the codec's time base is 1/fps.
    std::int64_t next = 0;
    // True from the written header until the trailer is written.
    bool open = false;

    // Adds FFmpeg's own text only for a negative code; the default 0 leaves just `what`. It always
    // throws, so callers need no return after it.
    void fail(const std::string& what, int err = 0) const {
        std::string msg = path + ": " + what;
        if (err < 0) {
            char buf[AV_ERROR_MAX_STRING_SIZE] = {};
            av_strerror(err, buf, sizeof buf);
            msg += std::string(" (") + buf + ")";
        }
        throw std::runtime_error(msg);
    }

    void drain(AVFrame* f) { drain(codec, stream, f); }
    // Sends one frame and writes each packet the encoder has ready, which may be none or several.
    // A null frame tells the encoder that no more input follows and makes it give up the frames it
    // held back.
    void drain(AVCodecContext* c, AVStream* st, AVFrame* f) {
        int err = avcodec_send_frame(c, f);
        if (err < 0) fail("the encoder refused a frame", err);
        for (;;) {
            err = avcodec_receive_packet(c, packet);
            // EAGAIN means the encoder wants another frame first; EOF means a flush is complete.
            // Both end the loop normally.
            if (err == AVERROR(EAGAIN) || err == AVERROR_EOF) return;
            if (err < 0) fail("encoding failed", err);
            // The muxer may have replaced the stream's time base when the header was written, so
            // timestamps are converted. With 15 frames a second, frame 30 is at 2 s; in a stream
            // base of 1/15360 that becomes 30720.
            av_packet_rescale_ts(packet, c->time_base, st->time_base);
            packet->stream_index = st->index;
            // This call takes over the packet's data and leaves the packet blank, so the same one
            // can be filled again without an unref.
            err = av_interleaved_write_frame(fmt, packet);
            if (err < 0) fail("writing failed", err);
        }
    }

    // The file is closed before `fmt` is freed, since `pb` is reached through it. No trailer is
    // written here, so a file dropped without finish() has no index.
    ~Impl() {
        if (fmt && fmt->pb && !(fmt->oformat->flags & AVFMT_NOFILE)) avio_closep(&fmt->pb);
        avformat_free_context(fmt);
        avcodec_free_context(&codec);
        avcodec_free_context(&audio);
        sws_freeContext(sws);
        av_frame_free(&frame);
        av_packet_free(&packet);
    }
};

Encoder::Encoder(const std::string& path, int width, int height, int fps, int audioRate)
    : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    m.path = path;
    int err = avformat_alloc_output_context2(&m.fmt, nullptr, "mp4", path.c_str());
    if (err < 0 || !m.fmt) m.fail("no MP4 writer", err);
    m.fmt->flags |= AVFMT_FLAG_BITEXACT;
    // Prefers libx264 and falls back to FFmpeg's MPEG-4 encoder when the library was built without
    // it.
    const AVCodec* h264 = avcodec_find_encoder_by_name("libx264");
    if (!h264) h264 = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!h264) m.fail("no H.264 or MPEG-4 encoder in this FFmpeg");
    m.stream = avformat_new_stream(m.fmt, nullptr);
    m.codec = avcodec_alloc_context3(h264);
    if (!m.stream || !m.codec) m.fail("out of memory");
    m.codec->width = width;
    m.codec->height = height;
    m.codec->time_base = AVRational{1, fps};
    m.codec->framerate = AVRational{fps, 1};
    m.codec->pix_fmt = AV_PIX_FMT_YUV420P;
    // At most two seconds between key frames, which limits how far a player must decode after a
    // seek.
    m.codec->gop_size = fps * 2;
    m.codec->max_b_frames = 2;
    // One thread and bit-exact flags: the same frames always give the same file.
    m.codec->thread_count = 1;
    m.codec->flags |= AV_CODEC_FLAG_BITEXACT;
    // MP4 keeps the codec's setup data in the file header instead of in the stream. The flag must
    // be set before avcodec_open2, which produces that data.
    if (m.fmt->oformat->flags & AVFMT_GLOBALHEADER) m.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // These three options exist only in libx264; the fallback encoder is steered by a bit rate
    // instead.
    if (std::string(h264->name) == "libx264") {
        av_opt_set(m.codec->priv_data, "preset", "veryfast", 0);
        av_opt_set(m.codec->priv_data, "crf", "27", 0);
        av_opt_set(m.codec->priv_data, "tune", "animation", 0);
    } else {
        m.codec->bit_rate = 600000;
    }
    err = avcodec_open2(m.codec, h264, nullptr);
    if (err < 0) m.fail("the encoder cannot be opened", err);
    // Copied after opening, because only then does the codec context hold its final setup data.
    err = avcodec_parameters_from_context(m.stream->codecpar, m.codec);
    if (err < 0) m.fail("bad encoder parameters", err);
    m.stream->time_base = m.codec->time_base;

    if (audioRate > 0) {
        const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!aac) m.fail("no AAC encoder in this FFmpeg");
        m.audioStream = avformat_new_stream(m.fmt, nullptr);
        m.audio = avcodec_alloc_context3(aac);
        if (!m.audioStream || !m.audio) m.fail("out of memory");
        m.audio->sample_rate = audioRate;
        m.audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
        av_channel_layout_default(&m.audio->ch_layout, 1);
        m.audio->bit_rate = 48000;
        // One tick is one sample, so sound timestamps are plain sample counts.
        m.audio->time_base = AVRational{1, audioRate};
        m.audio->flags |= AV_CODEC_FLAG_BITEXACT;
        if (m.fmt->oformat->flags & AVFMT_GLOBALHEADER) m.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        err = avcodec_open2(m.audio, aac, nullptr);
        if (err < 0) m.fail("the sound encoder cannot be opened", err);
        err = avcodec_parameters_from_context(m.audioStream->codecpar, m.audio);
        if (err < 0) m.fail("bad sound encoder parameters", err);
        m.audioStream->time_base = m.audio->time_base;
    }
    // The file is opened only after the encoders accepted their settings, so bad settings don't
    // empty an existing file. The header follows once all streams exist, as it describes them.
    err = avio_open(&m.fmt->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (err < 0) m.fail("cannot be written", err);
    err = avformat_write_header(m.fmt, nullptr);
    if (err < 0) m.fail("cannot write the header", err);
    m.open = true;

    m.frame = av_frame_alloc();
    m.packet = av_packet_alloc();
    if (!m.frame || !m.packet) m.fail("out of memory");
    m.frame->format = AV_PIX_FMT_YUV420P;
    m.frame->width = width;
    m.frame->height = height;
    if (av_frame_get_buffer(m.frame, 0) < 0) m.fail("out of memory");
    // Source and target have the same size, so this only converts the pixel format.
    m.sws = sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height, AV_PIX_FMT_YUV420P,
                           SWS_BILINEAR | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr);
    if (!m.sws) m.fail("no colour converter");
}

Encoder::~Encoder() = default;

void Encoder::write(const std::uint8_t* bgra, int stride) {
    Impl& m = *impl_;
    // The encoder may still hold a reference to the previous picture's buffer, for instance while
    // it orders B-frames. This gives the frame a fresh buffer in that case, so the new pixels
    // don't overwrite a waiting picture.
    if (av_frame_make_writable(m.frame) < 0) m.fail("out of memory");
    const std::uint8_t* src[1] = {bgra};
    const int srcStride[1] = {stride};
    sws_scale(m.sws, src, srcStride, 0, m.codec->height, m.frame->data, m.frame->linesize);
    m.frame->pts = m.next++;
    m.drain(m.frame);
}

// A second call returns at once. After the first, the video encoder has been flushed and takes no
// more pictures.
void Encoder::finish(const std::vector<float>& sound) {
    Impl& m = *impl_;
    if (!m.open) return;
    m.drain(nullptr);
    if (m.audio) {
        AVFrame* f = av_frame_alloc();
        if (!f) m.fail("out of memory");
        // The encoder dictates how many samples a frame holds; 1024 stands in when it names no
        // size.
        const int size = m.audio->frame_size > 0 ? m.audio->frame_size : 1024;
        std::int64_t pts = 0;
        for (std::size_t at = 0; at < sound.size(); at += static_cast<std::size_t>(size)) {
            f->format = AV_SAMPLE_FMT_FLTP;
            f->sample_rate = m.audio->sample_rate;
            f->nb_samples = size;
            // The unref at the end of each round clears these fields, so they are set anew for
            // every frame.
            av_channel_layout_copy(&f->ch_layout, &m.audio->ch_layout);
            if (av_frame_get_buffer(f, 0) < 0) m.fail("out of memory");
            auto* dst = reinterpret_cast<float*>(f->data[0]);
            for (int i = 0; i < size; ++i) {
                const std::size_t k = at + static_cast<std::size_t>(i);
                // The last frame is filled up with silence. With 2500 samples and a size of 1024,
                // the third frame holds 452 samples and 572 zeros.
                dst[i] = k < sound.size() ? sound[k] : 0.0f;
            }
            f->pts = pts;
            pts += size;
            m.drain(m.audio, m.audioStream, f);
            av_frame_unref(f);
        }
        av_frame_free(&f);
        m.drain(m.audio, m.audioStream, nullptr);
    }
    // Writes the index that players need, and must follow both flushes so that it covers the last
    // packets.
    const int err = av_write_trailer(m.fmt);
    if (err < 0) m.fail("cannot write the index", err);
    m.open = false;
}

}  // namespace iq::story
