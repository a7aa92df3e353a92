#include "Autopilot.hpp"

#include <algorithm>
#include <cmath>

#include "controller/Ball.hpp"
#include "controller/BallManager.hpp"
#include "controller/Game.hpp"
#include "controller/Lines.hpp"
#include "events.hpp"
#include "framework/events/Manager.hpp"
#include "framework/core/Data.hpp"
#include "framework/display/Display.hpp"
#include "platform/Engine.hpp"
#include "platform/Group.hpp"
#include "platform/Stage.hpp"
#include "plugin/Objectives/ObjectivesPullDown.hpp"
#include "view/WindowShadeView.hpp"

namespace iq {

namespace {

// The topmost object of that name on the stage that takes touches.
platform::DisplayPtr findButton(const platform::GroupPtr& root, const std::string& name) {
    const auto& kids = root->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        const auto& c = *it;
        if (c->removed() || !c->isVisible || c->alpha <= 0) continue;
        if (c->name == name && c->hasTouchListeners()) return c;
        if (auto g = std::dynamic_pointer_cast<platform::Group>(c))
            if (auto found = findButton(g, name)) return found;
    }
    return nullptr;
}

// The handle of an objectives shade that stands down in front of a screen and can be closed
// (a rank-up over round complete or game over, once its animation is over).
platform::DisplayPtr downShadeHandle(const platform::GroupPtr& root) {
    for (const auto& c : root->children()) {
        auto shade = std::dynamic_pointer_cast<ObjectivesPullDown>(c);
        if (!shade || shade->removed() || !shade->down() || !shade->hasTouchListeners()) continue;
        if (shade->backdrop() && shade->backdrop()->handle()) return shade->backdrop()->handle();
    }
    return nullptr;
}

platform::Point centreOf(const platform::DisplayObject& o) {
    const platform::Rect r = o.contentBounds();
    return {r.x + r.w / 2, r.y + r.h / 2};
}

// Where a ball going down crosses the height y, the side walls folding its path back.
double crossing(double x, double y, double vx, double vy, double lineY, double left, double right) {
    if (vy <= 0) return x;
    double px = x + vx * (lineY - y) / vy;
    const double w = right - left;
    if (w <= 0) return px;
    double t = std::fmod(px - left, 2 * w);
    if (t < 0) t += 2 * w;
    return left + (t <= w ? t : 2 * w - t);
}

}  // namespace

Autopilot::Autopilot(App& app, AutopilotOptions options) : app_(app), options_(options) {
    listener_ = app.engine().addFrameListener([this](const platform::FrameEvent&) { frame(); });
    app.manager().listen(scope_, TUTORIAL, [this](const AppEvent& e) {
        if (e.is(TUTORIAL.draw)) {
            tutorial_ = true;
            tutorialFrames_ = 0;
        } else if (e.is(TUTORIAL.ended)) {
            tutorial_ = false;
        }
    });
}

Autopilot::~Autopilot() { app_.engine().removeFrameListener(listener_); }

void Autopilot::queueTap(platform::Point p) {
    touches_.push_back({platform::TouchPhase::Began, p});
    touches_.push_back({platform::TouchPhase::Ended, p});
}

void Autopilot::queueStroke(platform::Point from, platform::Point to) {
    touches_.push_back({platform::TouchPhase::Began, from});
    for (int i = 1; i <= 3; ++i)
        touches_.push_back({platform::TouchPhase::Moved,
                            {from.x + (to.x - from.x) * i / 3, from.y + (to.y - from.y) * i / 3}});
    touches_.push_back({platform::TouchPhase::Ended, to});
}

void Autopilot::frame() {
    // One touch event a frame, as a finger would.
    if (!touches_.empty()) {
        const Touch t = touches_.front();
        touches_.pop_front();
        app_.engine().input().queueTouch(t.phase, t.at.x, t.at.y);
        return;
    }
    if (cooldown_ > 0) --cooldown_;
    if (pressButtons()) return;
    Game& game = Game::of(app_);
    if (!game.running() || !game.active()) return;
    if (tutorial_) {
        followTutorial();
        return;
    }
    launchBall();
    if (options_.drawLines && cooldown_ == 0) drawLines();
}

bool Autopilot::pressButtons() {
    if (!options_.goOn) return false;
    const auto& root = Display::of(app_).stage().root();
    // An explanation card first, then a shade left down in front of the screen (closed with
    // a tap on its handle, as a player does), then the screen's own button.
    platform::DisplayPtr target = findButton(root, "OK");
    if (!target) target = downShadeHandle(root);
    for (const char* name : {"Next", "Replay"})
        if (!target) target = findButton(root, name);
    if (!target) {
        screenFrames_ = 0;
        return false;
    }
    if (++screenFrames_ < options_.buttonFrames) return true;
    screenFrames_ = 0;
    queueTap(centreOf(*target));
    ++presses_;
    return true;
}

void Autopilot::followTutorial() {
    if (++tutorialFrames_ < options_.buttonFrames || !Lines::of(app_).started()) return;
    tutorialFrames_ = 0;
    // Along the dashes the lesson shows, under the ball.
    const ScreenMetrics& m = Display::of(app_).metrics();
    const auto& balls = BallManager::of(app_).balls();
    const double bx = balls.empty() ? m.centerX : balls.front()->x;
    const double x1 = std::clamp(bx - 50, 35.0, m.screenWidth - 110 + 2 * m.screenLeft);
    queueStroke({x1, m.centerY + 60}, {x1 + 100, m.centerY + 30});
    ++strokes_;
}

void Autopilot::launchBall() {
    BallManager& balls = BallManager::of(app_);
    if (!balls.aiming() || balls.launched() || balls.balls().empty()) {
        readyFrames_ = 0;
        return;
    }
    if (++readyFrames_ < options_.aimFrames) return;
    readyFrames_ = 0;
    const ScreenMetrics& m = Display::of(app_).metrics();
    // Aim up and a little to one side, turn about, so that the balls spread over the grid.
    const double side = launches_ % 2 == 0 ? -1 : 1;
    const auto& ball = balls.balls().front();
    queueTap({std::clamp(ball->x + side * (40 + 10 * (launches_ % 5)), m.screenLeft + 20,
                         m.screenRight - 20),
              ball->y - 200});
    ++launches_;
}

void Autopilot::drawLines() {
    Lines& lines = Lines::of(app_);
    if (!lines.started()) return;
    const ScreenMetrics& m = Display::of(app_).metrics();
    const double left = m.screenLeft + 10, right = m.screenRight - 10;
    // A line stays until the next one is drawn (or a life is lost): only the newest works,
    // and a ball whose way down it already stands across needs no other.
    const Line* newest = lines.lines().empty() ? nullptr : lines.lines().back().get();
    auto caught = [&](const Ball& ball, const platform::Point& v) {
        if (!newest || newest->y < ball.y + 8) return false;
        const double at = crossing(ball.x, ball.y, v.x, v.y, newest->y, left, right);
        return std::abs(at - newest->x) < newest->length / 2 - 6;
    };
    for (const auto& ball : BallManager::of(app_).balls()) {
        if (!ball->launched || !ball->alive) continue;
        const platform::Point v = ball->velocity();
        if (v.y <= 40 || ball->y < 240 || ball->y > LINE_LOW - 20) continue;
        if (caught(*ball, v)) continue;
        const double y = std::min(ball->y + LINE_GAP, LINE_LOW);
        const double x = std::clamp(crossing(ball->x, ball->y, v.x, v.y, y, left, right),
            m.screenLeft + LINE_HALF + 4, m.screenRight - LINE_HALF - 4);
        // Tilted against the ball's drift, so that it goes back up over the grid.
        const double tilt = v.x > 0 ? 10 : -10;
        queueStroke({x - LINE_HALF, y - tilt}, {x + LINE_HALF, y + tilt});
        ++strokes_;
        cooldown_ = 10;
        return;
    }
}

}  // namespace iq
