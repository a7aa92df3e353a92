// A plain display object for tests that need no pictures: a w x h rectangle centred on its
// origin that draws nothing.
#pragma once

#include <memory>

#include "platform/DisplayObject.hpp"

namespace iq::test {

class Box : public platform::DisplayObject {
public:
    Box(double w = 10, double h = 10) : w_(w), h_(h) {}
    static std::shared_ptr<Box> make(double w = 10, double h = 10) {
        return std::make_shared<Box>(w, h);
    }
    platform::Rect localBounds() const override { return {-w_ / 2, -h_ / 2, w_, h_}; }
    void setWidth(double w) override { w_ = w; }
    void setHeight(double h) override { h_ = h; }
    void draw(platform::Renderer&, const platform::Affine&, double) override {}

private:
    double w_, h_;
};

}  // namespace iq::test
