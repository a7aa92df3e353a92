#include "Render.hpp"

#include <algorithm>
#include <cmath>

namespace iq::sound {

Pcm render(const Sound& sound) {
    Pcm pcm;
    pcm.stereo = sound.stereo;
    double end = 0.0;
    for (const Layer& l : sound.layers) end = std::max(end, l.end());
    end += sound.echo.tail();
    if (sound.length > 0 && !sound.loop) end = sound.length;
    const auto frames = static_cast<std::size_t>(std::ceil(end * SAMPLE_RATE));
    pcm.left.assign(frames, 0.0f);
    pcm.right.assign(frames, 0.0f);
    for (const Layer& l : sound.layers) renderLayer(l, pcm.left, pcm.right);
    applyEcho(pcm.left, sound.echo);
    applyEcho(pcm.right, sound.echo);

    if (sound.loop) {
        // The layers hold two passes. The second pass already carries the tails and echoes of
        // the first, exactly as it will when the player loops it, so it alone is the loop.
        const auto length = static_cast<std::size_t>(std::llround(sound.loopLength * SAMPLE_RATE));
        auto wrap = [&](std::vector<float>& ch) {
            std::vector<float> out(length, 0.0f);
            for (std::size_t i = 0; i < length && length + i < ch.size(); ++i)
                out[i] = ch[length + i];
            ch = std::move(out);
        };
        wrap(pcm.left);
        wrap(pcm.right);
    } else {
        pcm.left.resize(frames);
        pcm.right.resize(frames);
        // A few milliseconds of fade at the end, so a cut tail never clicks.
        const std::size_t fade = std::min<std::size_t>(frames, SAMPLE_RATE / 200);
        for (std::size_t i = 0; i < fade; ++i) {
            const float g = static_cast<float>(i) / static_cast<float>(fade);
            pcm.left[frames - 1 - i] *= g;
            pcm.right[frames - 1 - i] *= g;
        }
    }

    if (!sound.stereo) {
        for (std::size_t i = 0; i < pcm.left.size(); ++i) {
            pcm.left[i] = 0.5f * (pcm.left[i] + pcm.right[i]);
        }
        pcm.right = pcm.left;
    }
    float peak = 0.0f;
    for (std::size_t i = 0; i < pcm.left.size(); ++i) {
        peak = std::max({peak, std::fabs(pcm.left[i]), std::fabs(pcm.right[i])});
    }
    if (peak > 1e-6f) {
        float g = static_cast<float>(sound.peak) / peak;
        if (sound.rms > 0) {
            // Music is matched by loudness, so the title and every episode sit at one level.
            double sum = 0.0;
            for (std::size_t i = 0; i < pcm.left.size(); ++i) {
                sum += double(pcm.left[i]) * pcm.left[i] + double(pcm.right[i]) * pcm.right[i];
            }
            const double rms = std::sqrt(sum / std::max<std::size_t>(1, 2 * pcm.left.size()));
            if (rms > 1e-9) g = std::min(static_cast<float>(sound.rms / rms), 0.98f / peak);
        }
        for (auto& s : pcm.left) s *= g;
        for (auto& s : pcm.right) s *= g;
    }
    return pcm;
}

}  // namespace iq::sound
