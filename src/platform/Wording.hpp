// How the local stand-ins of the outside services word what they show the player. The game
// hands in its language table, the names it gives leaderboards and achievements and its way
// of writing numbers; until then they show the keys, the titles and plain digits.
#pragma once

#include <functional>
#include <string>

namespace iq::platform {

struct Wording {
    std::function<std::string(const std::string& key)> text;     // a fixed text by its key
    std::function<std::string(const std::string& title)> title;  // a board's or award's title
    std::function<std::string(double)> number;                   // a score

    std::string say(const std::string& key) const { return text ? text(key) : key; }
    std::string name(const std::string& t) const { return title ? title(t) : t; }
    std::string digits(double n) const;
};

}  // namespace iq::platform
