/*
 * Draws any moment of the story from the time alone and lists the sounds that go with it. The
 * constructor rasterises all pictures once; draw() then paints the layers back to front through
 * picture(), and nothing is remembered between frames, so moments can be drawn in any order.
 * hits() fixes when each monster is struck, and ballPath() is built from it. The monsters, the
 * ball, the star burst and cues() read these same tables, which keeps picture and sound together.
 */
#include "Storyboard.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace iq::story {

namespace {

constexpr double PI = 3.14159265358979323846;
// The grid's size sets the number of hits, drops and sounds; KINDS must have a name for each cell.
constexpr int ROWS = 3, COLS = 7;
// Seven columns share 320 units, about 45.7 each. Positions are in story units, not pixels.
constexpr double CELL = 320.0 / COLS;
constexpr double MONSTER_SIZE = 40;
constexpr double MASCOT_X = 160, MASCOT_Y = 405;
// Height of the line the ball bounces off, between the grid and the mascot.
constexpr double LINE_Y = 362;

// The monsters of the three rows, left to right.
constexpr std::array<std::array<const char*, COLS>, ROWS> KINDS{{
    {"spritesBlocks/ogre", "spritesBlocks/green", "spritesBlocks/skull", "spritesBlocks/uno0001",
     "spritesBlocks/skull", "spritesBlocks/orange", "spritesBlocks/ogre"},
    {"spritesBlocks/orange", "spritesBlocks/sleeper", "spritesBlocks/red0001", "spritesBlocks/robot0001",
     "spritesBlocks/red0001", "spritesBlocks/ghost", "spritesBlocks/green"},
    {"spritesBlocks/green", "spritesBlocks/zombie", "spritesBlocks/orange", "spritesBlocks/bouncer",
     "spritesBlocks/spider0001", "spritesBlocks/mouth0001", "spritesBlocks/orange"},
}};

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
// 0 before a, 1 after b, linear between.
double ramp(double t, double a, double b) { return clamp01((t - a) / (b - a)); }
// Fast at first, then slowing: 0.5 gives 0.75.
double outQuad(double u) { return 1 - (1 - u) * (1 - u); }
// Slow at both ends: 0.25 gives 0.125 and 0.75 gives 0.875.
double inOutQuad(double u) { return u < 0.5 ? 2 * u * u : 1 - std::pow(-2 * u + 2, 2) / 2; }
double outBack(double u) {
    const double c1 = 1.70158, c3 = c1 + 1;
    return 1 + c3 * std::pow(u - 1, 3) + c1 * std::pow(u - 1, 2);
}
// A falling body that bounces: the value first reaches 1 at u = 1/2.75, then three ever smaller
// arcs dip below 1 and return. In each arc `v` is the distance from the arc's middle and `lift`
// its lowest value. For u = 0.5, v is about -0.045 and the result about 0.766.
double outBounce(double u) {
    const double n = 7.5625, d = 2.75;
    if (u < 1 / d) return n * u * u;
    double v = 0, lift = 0;
    if (u < 2 / d) v = u - 1.5 / d, lift = 0.75;
    else if (u < 2.5 / d) v = u - 2.25 / d, lift = 0.9375;
    else v = u - 2.625 / d, lift = 0.984375;
    return n * v * v + lift;
}

// The grid's downward march: three steps of 35 points.
double gridShift(double t) {
    double s = 0;
    // Each step takes 0.3 s and adds to the ones before: 35 at t = 13, 52.5 at 13.65 while the
    // second step is half done, and 105 from 14.8 on. cues() repeats these three times for the
    // belt sound, so change both together.
    for (double at : {12.5, 13.5, 14.5}) s += 35 * inOutQuad(ramp(t, at, at + 0.3));
    return s;
}
double cellX(int c) { return CELL * (c + 0.5); }
// The front row, r = 2, starts at 160 and stands at 265 after the march.
double cellY(int r, double t) { return 70 + 45 * r + gridShift(t); }

// Monsters fall one by one, row by row from the top left: the first at 6 s, the last of the 21 at
// 10 s.
double dropStart(int r, int c) { return 6 + 0.2 * (r * COLS + c); }

// The order in which the ball smashes the monsters: the front row first, each row from
// alternating ends, so the ball zigzags upwards.
struct Hit {
    int r, c;
    double at;
};
// Built on the first call and then shared. The first hit, at 16.8 s, comes after the grid has
// stopped, so the struck cells no longer move.
const std::vector<Hit>& hits() {
    static const std::vector<Hit> list = [] {
        std::vector<Hit> h;
        double at = 16.8;
        for (int r = ROWS - 1; r >= 0; --r)
            for (int i = 0; i < COLS; ++i) {
                // Even rows run left to right and odd rows right to left, so consecutive hits are
                // always neighbours.
                const int c = (r % 2 == 0) ? i : COLS - 1 - i;
                h.push_back({r, c, at});
                // Every third hit the ball comes back down to the bounce line first.
                at += (h.size() % 3 == 0) ? 0.62 : 0.3;
            }
        return h;
    }();
    return list;
}
double hitTime(int r, int c) {
    for (const Hit& h : hits())
        if (h.r == r && h.c == c) return h.at;
    // A time beyond the story, meaning a cell that is never hit.
    return 1e9;
}

// A place the ball passes at time `t`; `bounce` marks those on the bounce line, which get a drawn
// line and sounds.
struct Waypoint {
    double t, x, y;
    bool bounce;
};
// Waypoints must stay in order of time, because ball() searches them from the front and moves
// straight from one to the next.
const std::vector<Waypoint>& ballPath() {
    static const std::vector<Waypoint> path = [] {
        std::vector<Waypoint> w{{16.0, MASCOT_X, MASCOT_Y - 40, false}};
        const auto& h = hits();
        for (std::size_t i = 0; i < h.size(); ++i) {
            // 18 units below the cell's centre, so the ball strikes the monster from underneath.
            w.push_back({h[i].at, cellX(h[i].c), cellY(h[i].r, h[i].at) + 18, false});
            // Puts a bounce in the longer gap after each third hit, halfway in time and across:
            // between the hits at 17.4 and 18.02 it falls at 17.71. The size test leaves out the
            // final hit, which has no successor to bounce towards.
            if ((i + 1) % 3 == 0 && i + 1 < h.size()) {
                const double mid = (h[i].at + h[i + 1].at) / 2;
                const double x = (cellX(h[i].c) + cellX(h[i + 1].c)) / 2;
                w.push_back({mid, x, LINE_Y - 9, true});
            }
        }
        // After the last monster the ball drops back into the mascot's arms.
        w.push_back({h.back().at + 0.8, MASCOT_X, MASCOT_Y - 40, false});
        return w;
    }();
    return path;
}

}  // namespace

std::vector<Cue> Storyboard::cues() {
    // The three pieces of music have set lengths, so they fade out over their last half second,
    // and each starts before the one before has ended: the second at 6 s while the first fades
    // until 6.5. The effects have length 0 and play whole.
    std::vector<Cue> c{{0, "theme.mp3", 0.55, 6.5},
                       {6, "episode1.mp3", 0.5, 18.5},
                       {24.3, "theme.mp3", 0.55, 5.7},
                       {2.0, "sfx/cat-1.mp3", 0.8, 0},
                       {7.2, "sfx/cat-3.mp3", 0.8, 0},
                       {12.6, "sfx/cat-5.mp3", 0.8, 0},
                       {16.0, "sfx/launch.mp3", 0.8, 0}};
    // Only every third monster has a landing sound, numbered 1 to 7. The delay of 0.2 s puts it
    // close to the first touch of the ground, which outBounce reaches after 0.6 / 2.75, about 0.22
    // s.
    for (int i = 0; i < ROWS * COLS; i += 3)
        c.push_back({dropStart(i / COLS, i % COLS) + 0.2,
                     "sfx/monstersStart" + std::to_string(i / 3 + 1) + ".mp3", 0.6, 0});
    for (double at : {12.5, 13.5, 14.5}) c.push_back({at, "sfx/blockBelt.mp3", 0.7, 0});
    int k = 0;
    // Sounds alternate, beginning with explode.
    for (const Hit& h : hits()) c.push_back({h.at, k++ % 2 ? "sfx/blast.mp3" : "sfx/explode.mp3", 0.45, 0});
    k = 0;
    for (const Waypoint& w : ballPath()) {
        if (!w.bounce) continue;
        // The line's sound starts 0.35 s before the bounce, the same lead with which ball() begins
        // to draw it.
        c.push_back({w.t - 0.35, "sfx/line.mp3", 0.6, 0});
        // Five bounce sounds take turns; the sixth bounce starts again with the first.
        c.push_back({w.t, "sfx/bounce" + std::to_string(k++ % 5 + 1) + ".mp3", 0.8, 0});
    }
    // finale() computes the star burst with the same 0.4 s; the two must agree.
    const double burst = hits().back().at + 0.4;
    c.push_back({burst, "sfx/achievement.mp3", 0.8, 0});
    c.push_back({burst + 0.3, "sfx/cat-7.mp3", 0.8, 0});
    return c;
}

// Loads all pictures up front, so a frame costs only lookups and painting. Any picture that the
// drawing methods name has to be listed here.
Storyboard::Storyboard(const std::string& artDir, double scale) : scale_(scale) {
    std::vector<std::string> names = {
        "img/bgTitle.jpg", "img/bgWorld1.jpg", "img/logo", "spritesGlobal/redezBody",
        "spritesGlobal/redezEar", "spritesGlobal/redezEyes", "spritesGlobal/redezEyesClosed",
        "spritesGlobal/redezMouth", "spritesGlobal/redezMouthOpen", "spritesGlobal/redezMouthFrown",
        "spritesGlobal/ball", "spritesGlobal/star1Particle", "spritesGlobal/star2Particle",
        "spritesGlobal/star3Particle", "spritesGlobal/star4Particle"};
    for (const auto& row : KINDS)
        for (const char* k : row) names.emplace_back(k);
    for (int i = 1; i <= 13; ++i) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "spritesBlocks/explosion%04d", i);
        names.emplace_back(buf);
    }
    // Several monsters appear more than once in KINDS; each picture is rasterised only the first
    // time.
    for (const auto& n : names)
        if (!pictures_.count(n)) pictures_.emplace(n, art::rasterise(artDir + "/" + n + ".svg", scale));
}

void Storyboard::picture(cairo_t* cr, const std::string& name, const Pose& p) const {
    auto it = pictures_.find(name);
    // Tested before the alpha, so a wrong name is reported even while the picture would be
    // invisible.
    if (it == pictures_.end()) throw std::runtime_error("the story has no picture " + name);
    if (p.alpha <= 0) return;
    const art::Raster& r = it->second;
    cairo_save(cr);
    cairo_translate(cr, p.x, p.y);
    cairo_rotate(cr, p.rotation * PI / 180);
    // The raster already holds `scale_` pixels per story unit, so this divides it out again: at
    // scale 1.5 a raster 60 pixels wide covers 40 units. Drawing from minus half its size centres
    // it on the pose's point, which makes rotation and scaling turn about the middle.
    cairo_scale(cr, p.scale / scale_, p.scale / scale_);
    cairo_set_source_surface(cr, r.surface.get(), -r.width / 2.0, -r.height / 2.0);
    cairo_paint_with_alpha(cr, clamp01(p.alpha));
    cairo_restore(cr);
}

void Storyboard::mascot(cairo_t* cr, double t) const {
    const double w = 80, h = 76;
    double x = MASCOT_X, y = MASCOT_Y;
    // Quiet bobbing, trembling while the monsters march, jumping for joy at the end.
    if (t < 12) y += 2 * std::sin(t * 2.4);
    else if (t < 24) x += 1.5 * std::sin(t * 55);
    else y -= 28 * std::fabs(std::sin((t - 24) * PI / 0.7)) * (t < 27.5 ? 1 : 0);
    // Ears (pinned at their bottoms), body, eyes, mouth.
    for (int side : {-1, 1}) {
        cairo_save(cr);
        // Moves the origin to the pin before turning, so the ear, drawn 13 units above it, swings
        // about its bottom. The negative x scale mirrors the picture for the right ear, and the
        // sign in the angle tilts the two ears apart.
        cairo_translate(cr, x + side * 0.2 * w, y - 0.29 * h);
        cairo_rotate(cr, side * 20 * PI / 180);
        cairo_scale(cr, -side, 1);
        picture(cr, "spritesGlobal/redezEar", {0, -13, 1, 0, 1});
        cairo_restore(cr);
    }
    picture(cr, "spritesGlobal/redezBody", {x, y, 1, 0, 1});
    // Eyes close for 0.15 s every 3.7 s, but not once the march begins at 12 s.
    const bool blink = std::fmod(t, 3.7) < 0.15 && t < 12;
    picture(cr, blink ? "spritesGlobal/redezEyesClosed" : "spritesGlobal/redezEyes",
            {x - 0.013 * w, y - 0.05 * h, 1, 0, 1});
    const char* mouth = "spritesGlobal/redezMouth";
    if (t >= 7 && t < 12) mouth = "spritesGlobal/redezMouthFrown";
    if (t >= 12 && t < 23.8) mouth = "spritesGlobal/redezMouthOpen";
    picture(cr, mouth, {x + 0.01 * w, y + 0.28 * h, 1, 0, 1});
}

// A monster goes through three states by time alone: absent before its start, falling or standing
// until its hit, then exploding where it stood until the frames run out.
void Storyboard::monsters(cairo_t* cr, double t) const {
    for (int r = 0; r < ROWS; ++r)
        for (int c = 0; c < COLS; ++c) {
            const double start = dropStart(r, c), hit = hitTime(r, c);
            if (t < start) continue;
            const double x = cellX(c), y = cellY(r, t);
            if (t < hit) {
                const double u = ramp(t, start, start + 0.6);
                // Height still to fall. At the start it is y + 50, which puts the monster 50 units
                // above the top edge; when the bounce has settled it is 0.
                const double dy = (1 - outBounce(u)) * (y + 50);
                // A nervous shuffle while the grid waits to move.
                const double wobble = (t > 11 && t < 16) ? 4 * std::sin(t * 9 + c) : 0;
                picture(cr, KINDS[r][c], {x, y - dy, 1, wobble, 1});
                continue;
            }
            // Each frame lasts 0.035 s, so the 13 frames take about 0.46 s. A monster hit 0.1 s
            // ago shows frame 3: 0.1 / 0.035 is cut to 2, plus 1.
            const int frame = static_cast<int>((t - hit) / 0.035) + 1;
            if (frame > 13) continue;
            char name[64];
            std::snprintf(name, sizeof name, "spritesBlocks/explosion%04d", frame);
            picture(cr, name, {x, y, 1.2, 0, 1});
        }
}

void Storyboard::ball(cairo_t* cr, double t) const {
    const auto& path = ballPath();
    // The ball exists only from the launch until it is back with the mascot; outside that time
    // there is no stretch of path to place it on.
    if (t < path.front().t || t > path.back().t) return;
    // The bounce lines: drawn just before the ball arrives, fading out after it left.
    for (const Waypoint& w : path) {
        if (!w.bounce || t < w.t - 0.35 || t > w.t + 0.6) continue;
        // The line reaches its full width 0.2 s before the ball arrives and begins to fade 0.1 s
        // after it has left.
        const double grow = outQuad(ramp(t, w.t - 0.35, w.t - 0.2));
        const double fade = 1 - ramp(t, w.t + 0.1, w.t + 0.6);
        cairo_save(cr);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (int pass = 0; pass < 2; ++pass) {
            // A wide dark stroke first, then a narrower white one on top, which leaves a dark
            // outline.
            cairo_set_line_width(cr, pass == 0 ? 7 : 3.5);
            if (pass == 0) cairo_set_source_rgba(cr, 0.16, 0.13, 0.19, fade);
            else cairo_set_source_rgba(cr, 1, 1, 1, fade);
            cairo_move_to(cr, w.x - 40 * grow, LINE_Y + 4);
            cairo_line_to(cr, w.x + 40 * grow, LINE_Y - 4);
            cairo_stroke(cr);
        }
        cairo_restore(cr);
    }
    // Finds the first waypoint not yet passed, starting at 1 so that there is always one before
    // it. At t = 17.0 this is the hit at 17.1, after the one at 16.8, so the ball is two thirds of
    // the way between them.
    std::size_t i = 1;
    while (i + 1 < path.size() && path[i].t < t) ++i;
    const Waypoint& a = path[i - 1];
    const Waypoint& b = path[i];
    const double u = ramp(t, a.t, b.t);
    const double x = a.x + (b.x - a.x) * u, y = a.y + (b.y - a.y) * u;
    picture(cr, "spritesGlobal/ball", {x, y, 0.5, t * 400, 1});
}

void Storyboard::finale(cairo_t* cr, double t) const {
    // A burst of stars from the mascot when the last monster is gone.
    const double burst = hits().back().at + 0.4;
    if (t > burst && t < burst + 2) {
        const double u = ramp(t, burst, burst + 2);
        // Sixteen stars spread evenly in a circle, flattened to 0.8 in height. Over two seconds
        // each flies from 30 to 200 units away, quickly at first, while it shrinks, makes one turn
        // and fades to nothing.
        for (int i = 0; i < 16; ++i) {
            const double a = i * 2 * PI / 16 + 0.3;
            const double d = 30 + 170 * outQuad(u);
            char name[48];
            std::snprintf(name, sizeof name, "spritesGlobal/star%dParticle", i % 4 + 1);
            picture(cr, name, {MASCOT_X + d * std::cos(a), MASCOT_Y - 40 + d * std::sin(a) * 0.8,
                               1.2 - 0.5 * u, u * 360, 1 - u});
        }
    }
}

// Paint order is depth: the ball passes in front of the mascot and the monsters. The opaque black
// at the start wipes the previous frame, as the surface is used again.
void Storyboard::draw(cairo_t* cr, double t) const {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    // The town by day, the monsters' dusk while they come, the day again after.
    const double dusk = ramp(t, 5.5, 6.5) * (1 - ramp(t, 24.5, 25.5));
    picture(cr, "img/bgTitle.jpg", {WIDTH / 2, HEIGHT / 2, 1, 0, 1});
    picture(cr, "img/bgWorld1.jpg", {WIDTH / 2, HEIGHT / 2, 1, 0, dusk});

    // The logo opens the story and closes it.
    const double open = outBack(ramp(t, 0.8, 1.6)) * (1 - ramp(t, 5, 5.8));
    if (open > 0) picture(cr, "img/logo", {WIDTH / 2, 170, open, 0, std::min(1.0, open * 2)});
    const double close = outBack(ramp(t, 25.5, 26.4));
    if (close > 0) picture(cr, "img/logo", {WIDTH / 2, 170, close, 0, std::min(1.0, close * 2)});

    monsters(cr, t);
    finale(cr, t);
    mascot(cr, t);
    ball(cr, t);

    // Fades from and to black.
    const double black = std::max(1 - ramp(t, 0, 0.8), ramp(t, LENGTH_S - 1, LENGTH_S));
    if (black > 0) {
        cairo_set_source_rgba(cr, 0, 0, 0, black);
        cairo_paint(cr);
    }
}

}  // namespace iq::story
