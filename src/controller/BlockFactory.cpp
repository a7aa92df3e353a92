/*
 * Turns a block name into a built, parked block through a table of makers keyed by name. The
 * constructor fills the table with the plain and monster kinds, while power-up names go to one
 * separate maker. A name without a maker still yields a generic block.
 */
#include "controller/BlockFactory.hpp"

#include "controller/PlainBlocks.hpp"
#include "controller/monsters/Register.hpp"
#include "model/LevelNames.hpp"

namespace iq {

BlockFactory::BlockFactory(App& app, std::string key) : Module(app, std::move(key)) {
    for (const char* kind : {"Brick", "Brown", "FaceMask", "Splitter", "SplitterSingle"})
        add(kind, [](App& a, const std::string& name) { return makePlainBlock(a, name); });
    registerMonsterKinds(*this);
}

BlockFactory& BlockFactory::of(App& app) {
    return app.getOrMake<BlockFactory>("BlockFactory");
}

// Adding a name again replaces its earlier maker.
void BlockFactory::add(const std::string& name, Maker maker) { makers_[name] = std::move(maker); }

void BlockFactory::addPowerups(Maker maker) { powerups_ = std::move(maker); }

bool BlockFactory::isPowerupName(std::string_view name) { return iq::isPowerupName(name); }

std::string BlockFactory::eventTypeOf(std::string_view name) {
    if (name == "Ghost") return "ghost";
    if (name == "Uno") return "uno";
    if (name == "Zombie") return "zombie";
    return std::string(name);
}

// Builds a block from default settings, with only the name and event type filled in.
BlockPtr BlockFactory::standIn(const std::string& name) {
    BlockDef def;
    def.kind = name;
    def.eventType = eventTypeOf(name);
    // Neither a zombie nor a power-up can be infected.
    if (name == "Zombie" || isPowerupName(name)) return Block::create<Block>(app(), std::move(def));
    return Block::create<InfectableBlock>(app(), std::move(def));
}

// Power-up names are tested first, so a maker added under such a name is never used.
BlockPtr BlockFactory::make(const std::string& name) {
    BlockPtr b;
    if (isPowerupName(name)) {
        b = powerups_ ? powerups_(app(), name) : standIn(name);
        b->blockType = "Powerup";
        // A type the maker has already set is kept; otherwise it comes from the name without its
        // five-letter "Timed" prefix.
        if (!b->powerupType) {
            std::string_view held = name;
            if (held.starts_with("Timed")) held.remove_prefix(5);
            b->powerupType = powerupTypeOf(held);
        }
        return b;
    }
    if (auto it = makers_.find(name); it != makers_.end())
        b = it->second(app(), name);
    else
        b = standIn(name);
    b->blockType = name;
    return b;
}

}  // namespace iq
