// A frame animation made from a list of image files: one picture shown at a
// time, one frame per game frame once started, for `loop` passes (0: without
// end).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/u.hpp"
#include "framework/util/Loop.hpp"
#include "platform/Group.hpp"
#include "platform/Image.hpp"

namespace iq {

class FrameAnimation : public platform::Group {
public:
    // Null when one of the files cannot be read (the display layer prints the
    // apology).
    static std::shared_ptr<FrameAnimation> make(App& app, const std::vector<std::string>& files);
    // Made through make() only (the token cannot be named outside).
    struct Token {
    private:
        friend class FrameAnimation;
        Token() = default;
    };
    FrameAnimation(Token, App& app) : app_(&app) {}
    ~FrameAnimation() override;

    int loop = 0;  // passes to play; 0 plays without end

    // Starts from the first frame (again, when it already runs).
    void play();
    void stop();
    bool isPlaying() const { return op_ != nullptr; }
    int currentFrame() const { return current_; }  // 1-based
    int frameCount() const { return static_cast<int>(frames_.size()); }
    int passes() const { return passes_; }

private:
    void show(int frame);
    void advance();

    App* app_;
    std::vector<std::shared_ptr<platform::Image>> frames_;
    int current_ = 1;
    int passes_ = 0;
    LoopOp op_;
};

}  // namespace iq
