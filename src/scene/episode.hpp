// The play field's scene: the four walls around the field and the episode's backdrop. It
// hands what it built to the round controller, which owns it from then on.
#pragma once

#include "helpers/Scene.hpp"

namespace iq {

class EpisodeScene : public Scene {
public:
    static constexpr const char* NAME = "episode";
    explicit EpisodeScene(App& app) : Scene(app, NAME) {}

    // Top, left, right and bottom walls (list positions 1 to 4), then the backdrop (5).
    SceneLayout layout() override;

protected:
    void build(const TablePtr& collection) override;
};

void registerEpisodeScene(View& view);

}  // namespace iq
