// Encodes PCM to MP3 with libmp3lame, writing the LAME tag over the first frame so that
// players can drop the encoder delay and padding and loop without a gap.
#pragma once

#include "Render.hpp"

#include <cstdint>
#include <vector>

namespace iq::sound {

// Call once before encoding on several threads: LAME fills shared tables on first use.
void prepareEncoder();
std::vector<std::uint8_t> encodeMp3(const Pcm& pcm, int kbps);
std::vector<std::uint8_t> encodeWav(const Pcm& pcm);

}  // namespace iq::sound
