// The words the local stand-ins of the outside services (the game network's lists, the store
// page's panel) show the player: the language table in the store's language, the game's own
// names of the leaderboards and achievements, and scores with thousands separators.
#pragma once

#include <string>

namespace iq {

class App;

// The game's name of a leaderboard or achievement title of the settings: "Episode1" is
// "Episode 1" as the episode cards write it, "Episode 2 Complete" the episode followed by
// "Complete!", a rank title its translation; any other title stays as it is.
std::string serviceTitle(App& app, const std::string& title);

// Hands the wording above to the engine's services.
void installServiceWording(App& app);

}  // namespace iq
