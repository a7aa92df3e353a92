// The look of the cube-shaped cat mascot: body, two ears in one of three poses behind it,
// open and closed eyes, and a mouth that can open or frown. Anchored at its bottom centre.
#pragma once

#include <memory>

#include "framework/u.hpp"
#include "platform/Group.hpp"
#include "platform/Image.hpp"

namespace iq {

class MrRedezView : public platform::Group {
public:
    // A fresh view with a random ear pose (1 to 3).
    static std::shared_ptr<MrRedezView> make(App& app);
    static std::shared_ptr<MrRedezView> make(App& app, int earPose);

    int earPose() const { return earPose_; }
    std::shared_ptr<platform::Image> body, rightEar, leftEar, eyes, eyesClosed, mouth, mouthOpen,
        frown;

private:
    int earPose_ = 1;
};

using MrRedezViewPtr = std::shared_ptr<MrRedezView>;

}  // namespace iq
