/*
 * Assembles a cat figure from stills of one atlas sheet, placing the parts by fractions of the
 * body's size. make without a pose draws one at random and passes it on to the other make, which
 * does the building. The alternative eyes share one spot and so do the mouths, so an expression
 * changes by switching isVisible.
 */
#include "view/MrRedezView.hpp"

#include <algorithm>

#include "framework/core/AppError.hpp"
#include "framework/display/Atlas.hpp"
#include "platform/Engine.hpp"
#include "platform/Random.hpp"
#include "view/menu/MenuText.hpp"

namespace iq {

namespace {

// fx and fy are fractions of the body's scaled width and height: for a body of 100 by 80, (-0.22,
// -0.30) gives (-22, -24).
struct EarPlace {
    double fx, fy, rotation;
};
struct EarPose {
    EarPlace right, left;
};

constexpr EarPose EAR_POSES[3] = {
    {{-0.22, -0.30, -40}, {0.12, -0.28, 0}},
    {{-0.18, -0.28, 0}, {0.22, -0.30, 40}},
    {{-0.18, -0.30, -30}, {0.18, -0.30, 30}},
};

}  // namespace

std::shared_ptr<MrRedezView> MrRedezView::make(App& app) {
    return make(app, static_cast<int>(app.engine().random().range(1, 3)));
}

std::shared_ptr<MrRedezView> MrRedezView::make(App& app, int earPose) {
    AtlasSheet sheet = Atlas::of(app).open("img/spritesGlobal");
    auto v = std::make_shared<MrRedezView>();
    // Keeps the table index within 0 to 2: a pose of 0 becomes 1, and 7 becomes 3.
    v->earPose_ = std::clamp(earPose, 1, 3);
    v->body = requireStill(sheet, "redezBody");
    const double w = v->body->width() * v->body->xScale, h = v->body->height() * v->body->yScale;
    const EarPose& pose = EAR_POSES[v->earPose_ - 1];

    // Each ear turns about the middle of its edge that faces the body's centre line (the
    // picture's left edge; mirrored for the right ear, so that it sticks out to the left).
    v->rightEar = requireStill(sheet, "redezEar");
    v->rightEar->setReferencePoint(platform::Anchor::CenterLeft);
    v->rightEar->xScale = -v->rightEar->xScale;
    v->leftEar = requireStill(sheet, "redezEar");
    v->leftEar->setReferencePoint(platform::Anchor::CenterLeft);
    for (auto [ear, place] : {std::pair{v->rightEar, pose.right}, std::pair{v->leftEar, pose.left}}) {
        ear->x = place.fx * w;
        ear->y = place.fy * h;
        ear->rotation = place.rotation;
    }

    v->eyes = requireStill(sheet, "redezEyes");
    v->eyesClosed = requireStill(sheet, "redezEyesClosed");
    for (const auto& e : {v->eyes, v->eyesClosed}) {
        e->x = -0.013 * w;
        e->y = -0.05 * h;
    }
    v->eyesClosed->isVisible = false;
    v->mouth = requireStill(sheet, "redezMouth");
    v->mouthOpen = requireStill(sheet, "redezMouthOpen");
    v->frown = requireStill(sheet, "redezMouthFrown");
    for (const auto& m : {v->mouth, v->mouthOpen, v->frown}) {
        // Anchoring at the top lets mouths of different heights hang from the same line.
        m->setReferencePoint(platform::Anchor::TopCenter);
        m->x = 0.01 * w;
        m->y = 0.28 * h;
    }
    v->mouthOpen->isVisible = false;
    v->frown->isVisible = false;

    // The ears go in before the body, so it covers their inner ends; the face follows on top.
    for (const auto& part : {v->rightEar, v->leftEar, v->body, v->eyes, v->eyesClosed, v->mouth,
                             v->mouthOpen, v->frown})
        v->insert(part);
    v->setReferencePoint(platform::Anchor::BottomCenter);
    return v;
}

}  // namespace iq
