/*
 * Builds a ball by looking up its kind and stacking up to three stills, all from the one sheet
 * opened in the constructor, each registered as a named part.
 */
#include "view/BallView.hpp"

#include <string>

#include "framework/core/AppError.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "model/BallKinds.hpp"
#include "view/PictureParts.hpp"

namespace iq {

BallView::BallView(App& app, std::string key)
    : Module(app, std::move(key)), sheet_(Atlas::of(app).open("img/spritesGlobal")) {}

BallView& BallView::of(App& app) {
    return app.getOrMake<BallView>("BallView");
}

PicturePtr BallView::make(std::string_view kind) const {
    const BallKind* k = findBallKind(kind);
    if (!k) throw AppError("Not a ball kind: " + std::string(kind));
    auto p = std::make_shared<Picture>();
    DisplayMethods::of(app()).set(p);
    // A frame the sheet does not have gives null and registers no part, so the result is tested
    // before use.
    auto add = [&](const char* part, std::string_view frame, double width) {
        auto still = sheet_.still(frame);
        if (!still) return platform::DisplayPtr{};
        picture::fitWidth(*still, width);
        p->insert(still);
        p->setPart(part, still);
        return platform::DisplayPtr(still);
    };
    add("ball", k->name, k->width);
    if (k->dot) add("dot", "bombBallRed", 8);
    // Added last so that it lies over the ball, which shows through while alpha is 0.
    if (k->overlay)
        if (auto plain = add("normalBall", "ball", 36)) plain->alpha = 0;
    return p;
}

}  // namespace iq
