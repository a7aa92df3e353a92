/*
 * Plays a stack of pictures by switching their visibility, with every picture loaded and inserted
 * up front. While playing it owns one loop operation, which calls advance each frame; stop removes
 * that operation, and its handle doubles as the playing flag.
 */
#include "helpers/FrameAnimation.hpp"

#include "framework/display/Display.hpp"

namespace iq {

std::shared_ptr<FrameAnimation> FrameAnimation::make(App& app,
                                                     const std::vector<std::string>& files) {
    auto a = std::make_shared<FrameAnimation>(Token{}, app);
    Display& d = app.get<Display>();
    for (const auto& f : files) {
        auto img = d.newImage(nullptr, f, 0, 0, "c");
        if (!img) return nullptr;
        img->x = 0;
        img->y = 0;
        a->insert(img);
        a->frames_.push_back(std::move(img));
    }
    a->show(1);
    return a;
}

FrameAnimation::~FrameAnimation() { stop(); }

void FrameAnimation::show(int frame) {
    current_ = frame;
    for (std::size_t i = 0; i < frames_.size(); ++i)
        frames_[i]->isVisible = static_cast<int>(i) + 1 == frame;
}

void FrameAnimation::play() {
    // Without this a second play would leave the old operation in the loop and advance twice per
    // frame.
    stop();
    passes_ = 0;
    show(1);
    if (frames_.empty()) return;
    std::weak_ptr<platform::DisplayObject> self = weak_from_this();
    op_ = app_->loop().add([self](const platform::FrameEvent&) {
        if (auto s = std::static_pointer_cast<FrameAnimation>(self.lock())) s->advance();
    });
}

void FrameAnimation::stop() {
    if (!op_) return;
    // The loop may already be unloaded during shutdown.
    if (app_->isLoaded("Loop")) app_->loop().remove(op_);
    op_.reset();
}

void FrameAnimation::advance() {
    if (removed()) {
        stop();
        return;
    }
    if (current_ < frameCount()) {
        show(current_ + 1);
        return;
    }
    // Three pictures with `loop` 2 show 1, 2, 3, 1, 2, 3 and then stop with picture 3 still
    // visible.
    ++passes_;
    if (loop > 0 && passes_ >= loop) {
        stop();
        return;
    }
    show(1);
}

}  // namespace iq
