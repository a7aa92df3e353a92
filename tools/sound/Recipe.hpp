// Reads sound recipes (JSON) into ready-to-render sounds; "from"/"to" ranges expand one
// recipe into numbered variants ("sfx/bounce{n}.mp3").
#pragma once

#include "Layer.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace iq::sound {

struct Sound {
    std::string out;  // path under the resource folder
    bool stereo = false;
    int kbps = 80;
    double peak = 0.89;   // the loudest sample after normalising
    double rms = 0.0;     // when set, normalise to this loudness instead (peak kept below 1)
    double length = 0.0;  // 0: until the last layer and the echo have died away
    bool loop = false;    // the end leads seamlessly back into the start
    double loopLength = 0.0;
    Echo echo;
    std::vector<Layer> layers;
};

// All sounds of one recipe document ({"sounds": [...]}); `origin` names it in errors.
std::vector<Sound> parseRecipes(const nlohmann::json& doc, const std::string& origin);
// Every *.json below `dir`, in name order.
std::vector<Sound> loadRecipes(const std::filesystem::path& dir);

}  // namespace iq::sound
