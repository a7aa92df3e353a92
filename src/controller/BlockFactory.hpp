// Makes the block of a level-data name: a kind with a maker of its own (registered by the
// kind modules), a plain kind, or, for a kind whose module is not there, a plain block of
// that kind's picture, so that every layout builds and plays.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "controller/Block.hpp"
#include "framework/u.hpp"

namespace iq {

class BlockFactory : public Module {
public:
    using Maker = std::function<BlockPtr(App&, const std::string& name)>;

    BlockFactory(App& app, std::string key);
    // One per App, made on first use and kept in the App's registry.
    static BlockFactory& of(App& app);

    // A maker for one level-data name (a monster kind).
    void add(const std::string& name, Maker maker);
    // The maker of every name that contains "Powerup".
    void addPowerups(Maker maker);

    // A new block for the name, parked, with its `blockType` set for the grid: the name
    // itself, or "Powerup" for every power-up.
    BlockPtr make(const std::string& name);

    static bool isPowerupName(std::string_view name);
    // The `blockType` of a monster's events where it differs from its name.
    static std::string eventTypeOf(std::string_view name);

private:
    BlockPtr standIn(const std::string& name);

    std::map<std::string, Maker, std::less<>> makers_;
    Maker powerups_;
};

}  // namespace iq
