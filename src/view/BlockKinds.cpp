/*
 * Assembles a block's picture: the lower-cased kind name selects a function from a table, and that
 * function adds stills and clips to the target's inner group through a Builder. base() places the
 * main part and records its position and size in bx, by, W and H. Parts laid out from these
 * numbers can be placed only after it has run. Parts that show another state, such as closed
 * eyelids, are created along with the rest and start hidden.
 */
#include "view/BlockKinds.hpp"

#include <functional>
#include <map>
#include <string>

#include "platform/Geometry.hpp"
#include "view/BlockView.hpp"
#include "view/PictureParts.hpp"

namespace iq::blockkinds {

using picture::contentHeight;
using picture::contentWidth;
using picture::fitWidth;
using picture::placeTopLeft;
using platform::DisplayPtr;

namespace {

// Adds parts to the inner group and records them by name; W and H are the base's size.
class Builder {
public:
    explicit Builder(const KindTarget& t) : t_(t) {}

    DisplayPtr still(const std::string& part, std::string_view frame,
                     std::string_view anchor = "c") {
        return add(part, t_.blocks.still(frame, anchor));
    }
    std::shared_ptr<platform::Sprite> clip(const std::string& part, std::string_view frame,
                                           const ClipOptions& o = {},
                                           std::string_view anchor = "c") {
        auto c = t_.blocks.clip(frame, o, anchor);
        add(part, c);
        return c;
    }
    // Takes the base's position and content size as the frame of the other parts.
    void base(const DisplayPtr& b, double left, double top) {
        // Without a base the four numbers are left at 0, so parts placed from them gather at the
        // origin.
        if (!b) return;
        placeTopLeft(*b, left, top);
        bx = b->x;
        by = b->y;
        W = contentWidth(*b);
        H = contentHeight(*b);
    }
    // W and H taken as the inner group's extent from its origin (the base alone in it).
    void extentFromOrigin() {
        // These are the right and bottom edges, not the size, so the base's offset is included: a
        // base 36 wide placed at 0.25 gives W = 36.25, where base() gave 36. Another part inserted
        // earlier could widen the bounds and shift everything placed from them.
        const platform::Rect r = t_.block.localBounds();
        W = r.right();
        H = r.bottom();
    }
    // Copies the current x and y, so it has to be called after the part has been placed.
    void keepOrigin(const DisplayPtr& o) {
        if (!o) return;
        o->props.set("origX", o->x);
        o->props.set("origY", o->y);
    }

    double bx = 0, by = 0, W = 0, H = 0;
    double scale() const { return t_.contentScale; }

private:
    // Parts are drawn in the order they are added, later ones on top. A part with an empty name is
    // drawn but not registered, and a null object is neither.
    DisplayPtr add(const std::string& part, DisplayPtr o) {
        if (!o) return nullptr;
        t_.block.insert(o);
        if (!part.empty()) t_.picture.setPart(part, o);
        return o;
    }
    const KindTarget& t_;
};

// The coordinates are for the part's own anchor: its centre by default, the middle of its top edge
// for "tc".
void at(const DisplayPtr& o, double x, double y) {
    if (!o) return;
    o->x = x;
    o->y = y;
}

void hide(const DisplayPtr& o) {
    if (o) o->isVisible = false;
}

void brown(Builder& b) {
    b.base(b.still("base", "Brown"), 0, 0);
    b.extentFromOrigin();
    auto lid = b.still("eyelidClosed", "brownEyelidClosed", "tc");
    at(lid, 0.5 * b.W, 0.195 * b.H);
    hide(lid);
}

void faceMask(Builder& b) {
    auto base = b.still("base", "facemask");
    if (base) fitWidth(*base, 43);
    b.base(base, 0.25, 0.25);
    auto lid = b.still("eyelidClosed", "facemaskEyelidClosed", "tc");
    if (!lid) return;
    fitWidth(*lid, 43);
    hide(lid);
    // The closed eyelid is drawn for the mask's 43-point width; these terms take up the
    // rounding of its frame size in each sheet resolution.
    const double s = b.scale(), e = contentWidth(*lid), f = contentHeight(*lid);
    // With s = 0.5 and a lid 43 wide and 16 high, x is bx and y is 6 - 0.5 / 0.5 = 5; with s = 1
    // it is 5.5 + 1.5 = 7. Below 0.3 the y is worked out afresh instead of adjusted: s = 0.25
    // gives 6.8 - 1 / 0.25 = 2.8. Since s is a divisor, the content scale must not be 0.
    double x = b.bx - (43 - e) / s;
    double y = 6 - (16.5 - f) / s;
    if (s == 1) y += 1.5;
    if (s < 0.3) {
        x -= 1.3;
        y = 6.8 - (17 - f) / s;
    }
    at(lid, x, y);
}

// The only kind whose clip is started while the block is being built.
void splitter(Builder& b, std::string_view frame) {
    auto c = b.clip("clip", frame);
    b.base(c, 1, 0);
    c->play();
}

void green(Builder& b) {
    b.base(b.still("base", "Green"), 0.25, 0.25);
    b.extentFromOrigin();
    // The pupil goes in before the eyelid, so the lid covers it where they overlap.
    at(b.still("pupil", "greenPupil", "tc"), 0.4 * b.W, 0.37 * b.H);
    at(b.still("eyelid", "greenEyelid"), 0.405 * b.W, 0.31 * b.H);
    auto closed = b.still("eyelidClosed", "greenEyelidClosed", "tc");
    at(closed, 0.41 * b.W, 0.13 * b.H);
    hide(closed);
}

// Holds a normal and a red version of the body, eyelid and closed eyelid, each red part at its
// normal partner's position and hidden. Changing between them therefore needs only visibility, not
// movement. The pupil exists once and serves both.
void orange(Builder& b) {
    b.base(b.still("orange", "Orange"), 0.5, 0.5);
    auto red = b.still("red", "orangeRed");
    at(red, b.bx, b.by);
    hide(red);
    at(b.still("pupil", "orangePupil", "tc"), b.bx + 0.25 * b.W, b.by - 0.2 * b.H);
    auto lid = b.still("eyelid", "orangeEyelid");
    at(lid, b.bx + 0.24 * b.W, b.by - 0.26 * b.H);
    auto redLid = b.still("redEyelid", "orangeRedEyelid");
    if (lid) at(redLid, lid->x, lid->y);
    hide(redLid);
    auto closed = b.still("eyelidClosed", "orangeEyelidClosed", "tc");
    at(closed, b.bx - 0.195 * b.W, b.by - 0.335 * b.H);
    hide(closed);
    auto redClosed = b.still("redEyelidClosed", "orangeRedEyelidClosed", "tc");
    if (closed) at(redClosed, closed->x, closed->y);
    hide(redClosed);
}

void red(Builder& b) {
    b.base(b.clip("clip", "red"), 0, 0);
    auto upper = b.still("upperEyes", "redUpperEyes");
    at(upper, b.bx + 0.1 * b.W, b.by - 0.13 * b.H);
    b.keepOrigin(upper);
    auto lower = b.still("lowerEyes", "redLowerEyes");
    at(lower, b.bx, b.by + 0.05 * b.H);
    b.keepOrigin(lower);
}

void ogre(Builder& b) {
    b.base(b.still("base", "Ogre"), 0.5, 0);
    b.extentFromOrigin();
    // Added straight after the base, so the glow lies over the body but under the pupil, eyelid
    // and highlight.
    at(b.clip("glow", "ogreGlow", {}, "tc"), 0.5 * b.W, 0.2 * b.H);
    at(b.still("pupil", "ogrePupil", "tc"), 0.5 * b.W, 0.3 * b.H);
    at(b.still("eyelid", "ogreEyelid", "tc"), 0.5 * b.W, 0);
    at(b.still("highlight", "ogreHighlight", "tc"), 0.5 * b.W, 0.02 * b.H);
}

// Both skulls get the same width and the same top left corner, so showing one and hiding the other
// swaps them in place. Nothing else is placed from them, so base() is not needed.
void skull(Builder& b) {
    for (auto [part, frame, shown] :
         {std::tuple{"skull", "skull", true}, std::tuple{"red", "skullRed", false}}) {
        auto s = b.still(part, frame);
        if (!s) continue;
        fitWidth(*s, BlockView::BLOCK_WIDTH);
        placeTopLeft(*s, 0.5, 0.5);
        s->isVisible = shown;
    }
}

void robot(Builder& b) {
    // One run goes forward and comes back: two bounce passes of 600 ms each.
    b.base(b.clip("clip", "robot",
                  {.time = 600, .loopCount = 2, .loopDirection = platform::LoopDirection::Bounce}),
           0.5, 0.5);
}

void uno(Builder& b) {
    // The body is drawn over the eye, which shows through its window.
    auto eye = b.still("eye", "unoEye");
    auto pupil = b.still("pupil", "unoPupil");
    // The eye and pupil are inserted earlier but placed only below, because their position depends
    // on the numbers this call records.
    b.base(b.clip("clip", "uno"), 0.25, 0.25);
    at(eye, b.bx + 0.1 * b.W, b.by - 0.05 * b.W);
    at(pupil, b.bx + 6, b.by);
}

void mouth(Builder& b) {
    // The chewing run stands at fixed sheet frames 43 to 58.
    b.base(b.clip("clip", "mouth", {.start = 43, .count = 16, .time = 800, .loopCount = 1}), 1, 0);
}

void zombie(Builder& b) {
    b.base(b.clip("clip", "zombie"), 0, 0);
    // The offsets are fractions of the base's size, measured from its centre. For a base of 40 by
    // 40 centred at 20, 20 the left eye lands at 28.4, 13.4, so it stands right of centre in the
    // picture.
    for (auto [part, frame, fx, fy] : {std::tuple{"leftEye", "zombieLeftEye", 0.21, -0.165},
                                       std::tuple{"rightEye", "zombieRightEye", -0.22, -0.15}}) {
        auto eye = b.still(part, frame);
        at(eye, b.bx + fx * b.W, b.by + fy * b.H);
        // Taken from the eye's present xScale, so it would have to be set again if the eye were
        // resized afterwards.
        if (eye) eye->props.set("xs", eye->xScale - 0.05);
    }
    for (auto [part, frame, fx, fy] : {std::tuple{"tooth1", "zombieTeethInnerLeft", -0.08, 0.25},
                                       std::tuple{"tooth2", "zombieTeethOuter", 0.01, 0.265},
                                       std::tuple{"tooth3", "zombieTeethInnerright", 0.09, 0.25}}) {
        auto tooth = b.clip(part, frame, {}, "tc");
        at(tooth, b.bx + fx * b.W, b.by + fy * b.H);
        b.keepOrigin(tooth);
    }
}

void bouncer(Builder& b) {
    auto base = b.still("base", "bouncer");
    if (base) fitWidth(*base, 29);
    b.base(base, 4, -3.5);
    struct Corner {
        const char* part;
        const char* frame;
        double width;
        const char* anchor;
        double fu, fv;
    };
    // Each highlight is anchored by the corner that faces the middle of the block, so it extends
    // outwards from there. The offset is a fraction of the highlight's own size, which is why
    // fitWidth() comes first: h1, 16 wide, moves 0.13 * 16 = 2.08 to the right of bx.
    for (const Corner& c : {Corner{"h1", "bouncerHighlightTl", 16, "br", 0.13, 0.13},
                            Corner{"h2", "bouncerHighlightTr", 15, "bl", 0.02, 0.13},
                            Corner{"h3", "bouncerHighlightBl", 16, "tr", 0.13, 0.01},
                            Corner{"h4", "bouncerHighlightBr", 15, "tl", 0.02, 0.02}}) {
        auto h = b.still(c.part, c.frame, c.anchor);
        if (!h) continue;
        fitWidth(*h, c.width);
        at(h, b.bx + c.fu * contentWidth(*h), b.by + c.fv * contentHeight(*h));
        hide(h);
    }
}

// Both states share one centre, so waking is a matter of visibility alone.
void sleeper(Builder& b) {
    b.base(b.still("asleep", "Sleeper"), 1, 0.25);
    auto awake = b.still("awake", "SleeperAwake");
    at(awake, b.bx, b.by);
    hide(awake);
}

// Changes only the letters A to Z, whose codes lie 32 below their small forms: S, 83, becomes s,
// 115. Other bytes pass through, whatever the locale.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

}  // namespace

void addKindParts(const KindTarget& t, std::string_view name) {
    using Kind = std::function<void(Builder&)>;
    // Built once, on the first call. The keys must be in lower case, since the name is lowered
    // before the search: "splitterSingle" is found as "splittersingle". A name that is not in the
    // table keeps its own capitals when it is used as a frame name below.
    static const std::map<std::string, Kind, std::less<>> KINDS{
        {"brick", [](Builder& b) { b.base(b.clip("clip", "brick"), 0, 0); }},
        {"brown", brown},
        {"facemask", faceMask},
        {"splitter", [](Builder& b) { splitter(b, "splitter"); }},
        {"splittersingle", [](Builder& b) { splitter(b, "splitterSingle"); }},
        {"green", green},
        {"orange", orange},
        {"red", red},
        {"ogre", ogre},
        {"skull", skull},
        {"robot", robot},
        {"uno", uno},
        {"spider", [](Builder& b) { b.base(b.clip("clip", "spider"), 0.5, 0); }},
        {"sleeper", sleeper},
        {"mouth", mouth},
        {"zombie", zombie},
        {"bouncer", bouncer},
    };
    Builder b(t);
    if (auto it = KINDS.find(lower(name)); it != KINDS.end()) {
        it->second(b);
        return;
    }
    // Ghost and any other kind: the still of its own name.
    b.base(b.still("base", name), 0.25, 0.25);
}

}  // namespace iq::blockkinds
