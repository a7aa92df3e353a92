// Mixes a sound's layers into finished PCM: echo, loop wrap-round, edge fades, normalising.
#pragma once

#include "Recipe.hpp"

#include <vector>

namespace iq::sound {

struct Pcm {
    std::vector<float> left;
    std::vector<float> right;  // equal to left for mono sounds
    bool stereo = false;
    std::size_t frames() const { return left.size(); }
};

Pcm render(const Sound& sound);

}  // namespace iq::sound
