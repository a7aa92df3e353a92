// The developer tools' frame-rate and memory bar at the top of the screen, and the print
// window that shows the tools' messages on the device and can be dragged up and down.
#include <cmath>

#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/display/TextObject.hpp"
#include "framework/display/Transition.hpp"
#include "framework/util/Beta.hpp"
#include "platform/Engine.hpp"
#include "platform/Stage.hpp"

namespace iq {

namespace {

constexpr double BAR_HEIGHT = 50;
constexpr double SLIDE_MS = 200;
constexpr double LINE_STEP = 12;
constexpr double SNAP_MS = 100;

// Sets Y alone, so a slide leaves the group's horizontal place untouched.
platform::TweenParams slideTo(double y, double ms) {
    platform::TweenParams p;
    p.set(platform::Prop::Y, y);
    p.time = ms;
    return p;
}

}  // namespace

std::string Beta::memoryText(double bytes) {
    // Counts in steps of 10,000 bytes, rounded up: 1,234,567 bytes is 123.46 steps, which becomes
    // 124 and prints as 1.24. A megabyte is therefore 1,000,000 bytes here.
    double mb = std::ceil(bytes * 0.0001) * 0.01;
    char buf[48];
    std::snprintf(buf, sizeof buf, "Mem: %.2f mb", mb);
    return buf;
}

int Beta::frameRate(double msSincePrevious) {
    // Written as a negated test so that NaN is caught along with zero and negative times. For
    // ordinary input, 16.7 ms gives 59.88 and reads 59.
    if (!(msSincePrevious > 0)) return 0;
    // A hair of slack, so that exactly 30 frames a second reads 30 and not 29.
    return static_cast<int>(std::floor(1000 / msSincePrevious + 1e-9));
}

std::string Beta::fpsText() const {
    // Takes only the filled part of the ring. The untouched slots hold 0 and would make the
    // minimum read 0 during the first 30 samples.
    std::vector<double> last(samples_.begin(), samples_.begin() + sampleCount_);
    return "FPS: " + std::to_string(lastFps_) + " (min: " + Value(minElement(last)).toString() +
           ")";
}

void Beta::buildOverlay() {
    Display& d = app().get<Display>();
    const ScreenMetrics& m = d.metrics();
    overlay_ = d.newGroup();
    overlay_->alpha = 0.5;
    d.newRect(overlay_, m.screenLeft, 0, m.screenWidth, BAR_HEIGHT)->setFillColor({0, 0, 0, 255});
    memText_ = d.newText(overlay_, "0/10", m.centerX, 0, Value("helvetica"), 13, "tc");
    // The second line sits 5 below the first; if the first text could not be made, its font size
    // of 13 stands in for the height, giving 18.
    double below = (memText_ ? memText_->height() : 13) + 5;
    fpsText_ = d.newText(overlay_, "0", m.centerX, below, Value("Helvetica"), 16, "tc");
    // Placed one bar height above the screen's top edge, so the slide below brings it into view.
    overlay_->y = m.screenTop - BAR_HEIGHT;
    app().engine().stage().root()->insert(overlay_);
    app().get<Transition>().to(overlay_, slideTo(m.screenTop, SLIDE_MS));
    // Stays on until the Beta is destroyed. Hiding the bar only slides it away, so the samples go
    // on being collected.
    frameListener_ = app().engine().addFrameListener(
        [this](const platform::FrameEvent& e) { onFrame(e.timeMs); });
}

// The first frame has no predecessor, marked by lastFrameMs_ being negative, so it only records
// its time. After that the ring overwrites its oldest sample: index 29 is followed by 0, and the
// count stops at 30.
void Beta::onFrame(double timeMs) {
    if (lastFrameMs_ >= 0) {
        lastFps_ = frameRate(timeMs - lastFrameMs_);
        samples_[sampleAt_] = lastFps_;
        sampleAt_ = (sampleAt_ + 1) % FPS_SAMPLES;
        sampleCount_ = std::min(sampleCount_ + 1, FPS_SAMPLES);
    }
    lastFrameMs_ = timeMs;
    // This renderer keeps no count of texture memory; the bar shows what it can.
    if (memText_) memText_->setText(memoryText(0));
    if (fpsText_) fpsText_->setText(fpsText());
}

// The first call builds the bar and slides it in. Later calls flip the flag and slide to the
// matching place, inserting the group again to bring it above whatever was added since.
void Beta::toggleOverlay() {
    const ScreenMetrics& m = app().get<Display>().metrics();
    if (!overlay_) {
        buildOverlay();
        overlayShown_ = true;
        return;
    }
    overlayShown_ = !overlayShown_;
    app().engine().stage().root()->insert(overlay_);
    app().get<Transition>().to(
        overlay_, slideTo(overlayShown_ ? m.screenTop : m.screenTop - BAR_HEIGHT, SLIDE_MS));
}

void Beta::buildPrintWindow() {
    Display& d = app().get<Display>();
    const ScreenMetrics& m = d.metrics();
    printYpos_ = m.screenTop + 20;
    printWindow_ = d.newGroup();
    printWindow_->x = m.screenLeft + 10;
    printWindow_->y = printYpos_;
    printWindow_->isHitTestable = true;
    printWindow_->addTouchListener([this](const platform::TouchEvent& e) {
        using platform::TouchPhase;
        auto& methods = app().get<DisplayMethods>();
        const ScreenMetrics& sm = app().get<Display>().metrics();
        if (e.phase == TouchPhase::Began) {
            methods.setStageFocus(printWindow_);
            dragStartY_ = printWindow_->y;
        } else if (e.phase == TouchPhase::Moved) {
            // Measured from the position at the start of the drag, so moves do not add up: from
            // 100, a finger going from 300 to 340 puts the window at 140.
            printWindow_->y = dragStartY_ + (e.y - e.yStart);
        } else {
            methods.removeStageFocus();
            double h = printWindow_->contentBounds().h;
            double y = printWindow_->y;
            // Keeps part of the window within reach after a drag. With the screen's top at 0, a
            // window 60 high left at -50 ends at 10, less than 20, so it slides to -40.
            if (y + h < sm.screenTop + 20)
                app().get<Transition>().to(printWindow_, slideTo(sm.screenTop + 20 - h, SNAP_MS));
            else if (y > sm.screenBottom - 100)
                app().get<Transition>().to(printWindow_, slideTo(sm.screenBottom - 100, SNAP_MS));
        }
        return true;
    });
    app().engine().stage().root()->insert(printWindow_);
    app().registry().set("printWindow", Value(printWindow_));
    app().get<DisplayMethods>().fadeIn(printWindow_);
    // Must be set before the say below, which adds its line only to a window marked as shown.
    printShown_ = true;
    say(":: PRINT ::");
}

void Beta::addPrintLine(const std::string& text) {
    // The window grows downwards from its anchor and moves up by a line, so the newest
    // line stays where the last one was.
    double lineY = static_cast<double>(printWindow_->numChildren()) * LINE_STEP;
    auto line = app().get<Display>().newText(printWindow_, text, 0, lineY, Value(), 10, "bl");
    if (line) line->setTextColor(255, 255, 255);
    // With the window at 20, the first line goes in at 0 and the window moves to 8; the second
    // goes in at 12 and the window moves to -4. Both land at 8 on the screen.
    printWindow_->y -= LINE_STEP;
}

// Hiding keeps the window, its lines and its dragged position. Showing it again also inserts it
// again, to put it in front.
void Beta::togglePrintWindow() {
    if (!printWindow_) {
        buildPrintWindow();
        return;
    }
    printShown_ = !printShown_;
    printWindow_->isVisible = printShown_;
    if (printShown_) app().engine().stage().root()->insert(printWindow_);
}

}  // namespace iq
