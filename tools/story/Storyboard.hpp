// The story, shot by shot: the mascot's quiet town, the monsters dropping in and marching
// down on him, the ball and its bounce line smashing them one by one, and the happy end
// with the logo. draw() paints the picture at a moment of the story in content points
// (320 x 480) onto a cairo context already scaled to the video's size.
#pragma once

#include <cairo.h>

#include <map>
#include <string>
#include <vector>

#include "Raster.hpp"
#include "Soundtrack.hpp"

namespace iq::story {

class Storyboard {
public:
    static constexpr double WIDTH = 320, HEIGHT = 480;  // content points
    static constexpr double LENGTH_S = 30;

    // Pictures are read from the art folder at `scale` pixels a point; throws naming a
    // picture that cannot be read.
    Storyboard(const std::string& artDir, double scale);

    void draw(cairo_t* cr, double t) const;
    // The sounds of the story and when they start: the title music, the episode music while
    // the monsters come, the mascot's meows, the drops, the march, the launch, the bounce
    // lines, every smash and the cheer at the end.
    static std::vector<Cue> cues();

private:
    struct Pose {
        double x = 0, y = 0, scale = 1, rotation = 0, alpha = 1;
    };
    void picture(cairo_t* cr, const std::string& name, const Pose& p) const;
    void mascot(cairo_t* cr, double t) const;
    void monsters(cairo_t* cr, double t) const;
    void ball(cairo_t* cr, double t) const;
    void finale(cairo_t* cr, double t) const;

    double scale_;
    std::map<std::string, art::Raster> pictures_;
};

}  // namespace iq::story
