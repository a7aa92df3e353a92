#include "controller/monsters/Register.hpp"

#include "controller/BlockFactory.hpp"

namespace iq {

void registerMonsterKinds(BlockFactory& factory) {
    // One line per kind module: factory.add("Name", &makeName); the power-up block through
    // factory.addPowerups(...).
    (void)factory;
}

}  // namespace iq
