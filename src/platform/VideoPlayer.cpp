#include "platform/VideoPlayer.hpp"

#include <SDL.h>
#include <SDL_log.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "platform/Engine.hpp"
#include "platform/Files.hpp"
#include "platform/Input.hpp"
#include "platform/NativePanels.hpp"
#include "platform/Renderer.hpp"
#include "platform/Shapes.hpp"
#include "platform/Stage.hpp"
#include "platform/Text.hpp"
#include "platform/VideoFile.hpp"

namespace iq::platform {

namespace {

constexpr double BAR_H = 44;
constexpr double BUTTON = 34;
const Color FACE{40, 40, 40, 255};
const Color FACE_DOWN{90, 90, 90, 255};
const Color TRACK{110, 110, 110, 255};
const Color FILL{255, 255, 255, 255};

// The picture of the video at the player's play time, fitted into a box. Drawn straight
// (unturned), the pictures are converted at the box's size on the screen and drawn pixel for
// pixel; the texture is kept and its pixels replaced only when another picture is due, and
// only when something draws it.
class VideoPicture : public DisplayObject {
public:
    VideoPicture(std::shared_ptr<VideoFile> file, const Ticks& position, Rect box)
        : file_(std::move(file)), position_(position), box_(box) {}
    Rect localBounds() const override { return box_; }
    void draw(Renderer& r, const Affine& parentTransform, double parentAlpha) override {
        if (!isVisible || removed()) return;
        const Affine t = parentTransform * localTransform();
        int w = file_->width(), h = file_->height();
        if (std::abs(t.b) < 1e-9 && std::abs(t.c) < 1e-9 && t.a > 0 && t.d > 0) {
            const Rect d = t.mapRect(box_);
            w = std::max(1, static_cast<int>(d.w));
            h = std::max(1, static_cast<int>(d.h));
        }
        file_->setOutput(w, h, VideoFile::Order::Bgra);
        const auto& argb = file_->pictureAt(ticksToMs(position_));
        const int ow = file_->outputWidth(), oh = file_->outputHeight();
        if (argb.size() < static_cast<std::size_t>(ow) * oh * 4) return;
        if (!tex_ || !tex_->validFor(r) || tex_->width() != ow || tex_->height() != oh) {
            tex_ = r.pixelTexture(ow, oh, true);
            conversion_ = -1;
        }
        if (!tex_) return;
        if (conversion_ != file_->conversions()) {
            r.updatePixels(*tex_, argb.data(), ow * 4);
            conversion_ = file_->conversions();
        }
        r.drawTexture(*tex_, nullptr, t, box_, parentAlpha * alpha, blendMode);
    }

private:
    std::shared_ptr<VideoFile> file_;
    const Ticks& position_;  // the player's, which outlives its pictures' drawing
    Rect box_;
    TexturePtr tex_;
    std::int64_t conversion_ = -1;
};

// A round button that acts when the finger lifts over it; it takes every phase, so nothing
// beneath hears the touch.
GroupPtr button(double cx, double cy, std::function<void()> onTap) {
    auto g = Group::make();
    auto face = Circle::make(cx, cy, BUTTON / 2);
    face->setFillColor(FACE);
    face->alpha = 0.85;
    Shape* raw = face.get();
    g->insert(face);
    g->addTouchListener([raw, onTap = std::move(onTap)](const TouchEvent& e) {
        raw->setFillColor(e.phase == TouchPhase::Began || e.phase == TouchPhase::Moved ? FACE_DOWN : FACE);
        if (e.phase == TouchPhase::Ended && onTap) onTap();
        return true;
    });
    return g;
}

std::shared_ptr<Line> stroke(double x1, double y1, double x2, double y2, double width) {
    auto l = Line::make(x1, y1, x2, y2);
    l->setStrokeColor(FILL);
    l->strokeWidth = width;
    return l;
}

std::string clockText(double ms) {
    const int s = static_cast<int>(std::max(0.0, ms) / 1000);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d:%02d", s / 60, s % 60);
    return buf;
}

}  // namespace

VideoPlayer::VideoPlayer(Engine& e) : engine_(e) {
    // The back key closes the video, as a player's own back does; other keys stay the game's.
    keyListener_ = e.input().addKeyListener(
        [this](const KeyEvent& k) {
            if (!playing() || k.keyName != "back") return false;
            if (k.phase == KeyPhase::Down) close();
            return true;
        },
        Input::PRIORITY_MODAL - 1);
}

VideoPlayer::~VideoPlayer() {
    engine_.input().removeKeyListener(keyListener_);
    if (group_) group_->removeSelf();
}

double VideoPlayer::lengthMs() const { return file_ ? file_->lengthMs() : 0; }

bool VideoPlayer::controlsShown() const { return controls_ && controls_->isVisible; }

bool VideoPlayer::play(const std::string& path, bool showControls, std::function<void()> onComplete) {
    if (playing()) close();
    std::string why;
    auto file = VideoFile::open(engine_.files().resourceDir() / path, why);
    if (!file) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "video %s %s", path.c_str(), why.c_str());
        // The caller's wait ends all the same, at the next frame.
        pending_.post(std::move(onComplete));
        return false;
    }
    file_ = std::shared_ptr<VideoFile>(std::move(file));
    onComplete_ = std::move(onComplete);
    withControls_ = showControls;
    paused_ = false;
    position_ = 0;
    last_ = engine_.clock().now();
    wallLast_ = std::chrono::steady_clock::now();
    build();
    this->showControls();
    keepOnTop();
    if (!file_->sound().empty()) {
        Audio& audio = engine_.audio();
        sound_ = audio.loadSoundBytes(path, file_->sound());
        channel_ = sound_ ? audio.play(sound_) : 0;
        holdOtherSounds();
    }
    return true;
}

void VideoPlayer::build() {
    if (group_) group_->removeSelf();
    const Stage& st = engine_.stage();
    const double w = st.contentWidth(), h = st.contentHeight();
    group_ = Group::make();
    group_->name = "videoPlayer";
    // The black around the picture covers the letterbox margins too and takes every touch;
    // a tap on it brings the controls back.
    auto veil = Rectangle::make(-w, -h, 3 * w, 3 * h);
    veil->setFillColor({0, 0, 0, 255});
    veil->addTouchListener([this](const TouchEvent& e) {
        if (e.phase == TouchPhase::Ended) showControls();
        return true;
    });
    group_->insert(veil);
    // Fitted into the content area, centred, its proportions kept.
    const double k = std::min(w / file_->width(), h / file_->height());
    const double pw = file_->width() * k, ph = file_->height() * k;
    group_->insert(std::make_shared<VideoPicture>(file_, position_, Rect{(w - pw) / 2, (h - ph) / 2, pw, ph}));

    closeButton_.reset();
    pauseButton_.reset();
    controls_.reset();
    if (!withControls_) return;
    controls_ = Group::make();
    auto bar = Rectangle::make(0, h - BAR_H, w, BAR_H);
    bar->setFillColor({0, 0, 0, 255});
    bar->alpha = 0.6;
    bar->addTouchListener([](const TouchEvent&) { return true; });
    controls_->insert(bar);

    const double cy = h - BAR_H / 2;
    auto pause = button(28, cy, [this] { setPaused(!paused_); });
    auto bars = Group::make();
    bars->insert(stroke(23, cy - 8, 23, cy + 8, 4));
    bars->insert(stroke(33, cy - 8, 33, cy + 8, 4));
    auto play = Group::make();
    play->insert(stroke(24, cy - 8, 35, cy, 3));
    play->insert(stroke(35, cy, 24, cy + 8, 3));
    play->insert(stroke(24, cy + 8, 24, cy - 8, 3));
    pause->insert(bars);
    pause->insert(play);
    pauseBars_ = bars;
    playMark_ = play;
    pauseButton_ = pause;
    controls_->insert(pause);

    auto track = Rectangle::make(54, cy - 2, w - 54 - 58, 4);
    track->setFillColor(TRACK);
    controls_->insert(track);
    progress_ = Rectangle::make(54, cy - 2, 0, 4);
    progress_->setFillColor(FILL);
    controls_->insert(progress_);
    std::error_code ec;
    if (std::filesystem::exists(NativePanels::FONT, ec)) {
        TextStyle style;
        style.fontPath = NativePanels::FONT;
        style.size = 11;
        time_ = Text::make(engine_.renderer(), clockText(0), style);
        time_->setTextColor(FILL);
        time_->x = w - 30;
        time_->y = cy;
        controls_->insert(time_);
    }

    auto close = button(w - 28, 28, [this] { this->close(); });
    close->insert(stroke(w - 34, 22, w - 22, 34, 3));
    close->insert(stroke(w - 22, 22, w - 34, 34, 3));
    closeButton_ = close;
    controls_->insert(close);
    group_->insert(controls_);
    refreshControls();
}

void VideoPlayer::showControls() {
    if (!controls_) return;
    controls_->isVisible = true;
    controlsUntil_ = position_ + msToTicks(CONTROLS_HIDE_MS);
}

void VideoPlayer::setPaused(bool p) {
    if (!playing() || paused_ == p) return;
    paused_ = p;
    last_ = engine_.clock().now();
    wallLast_ = std::chrono::steady_clock::now();
    if (channel_) p ? engine_.audio().pause(channel_) : engine_.audio().resume(channel_);
    showControls();
    refreshControls();
}

void VideoPlayer::refreshControls() {
    if (!controls_ || !file_) return;
    pauseBars_->isVisible = !paused_;
    playMark_->isVisible = paused_;
    const double length = file_->lengthMs();
    const double u = length > 0 ? std::clamp(positionMs() / length, 0.0, 1.0) : 0;
    // The fill grows from the track's left end and reaches its right end with the video.
    const double fill = std::max(0.01, u * (engine_.stage().contentWidth() - 54 - 58));
    progress_->setWidth(fill);
    progress_->x = 54 + fill / 2;
    if (time_) time_->setText(clockText(positionMs()));
    // Hidden after a while of play; a paused video keeps them.
    if (!paused_ && position_ >= controlsUntil_) controls_->isVisible = false;
}

DisplayPtr VideoPlayer::progressBar() const { return progress_; }

void VideoPlayer::close() {
    if (playing()) finish();
}

void VideoPlayer::holdOtherSounds() {
    if (!channel_) return;
    Audio& audio = engine_.audio();
    for (int ch = 1; ch <= audio.channelCount(); ++ch)
        if (ch != channel_ && audio.isChannelPlaying(ch) && audio.pause(ch)) held_.push_back(ch);
}

void VideoPlayer::finish() {
    if (channel_) {
        Audio& audio = engine_.audio();
        audio.stop(channel_);
        audio.dispose(sound_);
        for (int ch : held_)
            if (audio.isChannelPaused(ch)) audio.resume(ch);
    }
    channel_ = 0;
    sound_.reset();
    held_.clear();
    auto done = std::move(onComplete_);
    onComplete_ = nullptr;
    if (group_) group_->removeSelf();
    // The parts stay alive to the end of the frame: the touch that closed the video may
    // still be running a listener of theirs.
    engine_.releaseLater(group_);
    group_.reset();
    controls_.reset();
    closeButton_.reset();
    pauseButton_.reset();
    file_.reset();
    if (done) done();
}

Ticks VideoPlayer::elapsed(Ticks now) {
    Ticks d = now - last_;
    last_ = now;
    if (engine_.headless()) return d;
    // In a window the video keeps the wall clock, as its sound does, however long the
    // frames take: a picture whose time has passed is never shown.
    const auto wall = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(wall - wallLast_).count();
    wallLast_ = wall;
    return msToTicks(std::max(0.0, ms));
}

void VideoPlayer::update(Ticks now) {
    pending_.run();
    if (!playing()) return;
    const Ticks d = elapsed(now);
    if (!paused_) position_ += d;
    // A sound the game starts while the video speaks waits for it too.
    holdOtherSounds();
    // Compared in whole ticks, so the end falls on the frame the clock says.
    if (file_->lengthMs() > 0 && position_ >= msToTicks(file_->lengthMs())) {
        finish();
        return;
    }
    refreshControls();
}

void VideoPlayer::keepOnTop() {
    if (!group_) return;
    auto root = engine_.stage().root();
    if (!root) return;
    // The game cleared the stage: the player comes back with its picture and controls.
    if (group_->removed()) build();
    if (root->child(root->numChildren()) != group_) root->insert(group_);
}

}  // namespace iq::platform
