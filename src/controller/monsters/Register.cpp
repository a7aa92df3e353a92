/*
 * Gives the block factory the maker function for each monster kind under its level name; no block
 * is built here.
 */
#include "controller/monsters/Register.hpp"

#include "controller/BlockFactory.hpp"
#include "controller/monsters/Beam.hpp"
#include "controller/monsters/Bouncer.hpp"
#include "controller/monsters/Cloud.hpp"
#include "controller/monsters/Eyed.hpp"
#include "controller/monsters/Mouth.hpp"
#include "controller/monsters/MovingKinds.hpp"
#include "controller/monsters/Powerup.hpp"
#include "controller/monsters/Robot.hpp"
#include "controller/monsters/Sleeper.hpp"
#include "controller/monsters/Zombie.hpp"

namespace iq {

// The makers share one signature, taking the app and the name, so a new kind needs only its header
// above and a line here.
void registerMonsterKinds(BlockFactory& factory) {
    // One line per kind module: factory.add("Name", &makeName); the power-up block through
    // factory.addPowerups(...).
    factory.add("Bouncer", &makeBouncer);
    factory.add("Spider", &makeSpider);
    factory.add("Ghost", &makeGhost);
    factory.add("Sleeper", &makeSleeper);
    factory.add("Mouth", &makeMouth);
    factory.add("Zombie", &makeZombie);
    factory.add("Red", &makeRed);
    factory.add("Uno", &makeUno);
    factory.add("Ogre", &makeOgre);
    factory.add("Skull", &makeSkull);
    factory.add("Robot", &makeRobot);
    factory.add("Green", &makeGreen);
    factory.add("Orange", &makeOrange);
    // Power-ups share a single maker instead of one entry per name, because the name it receives
    // decides the picture, the timer and the effect.
    factory.addPowerups(&makePowerup);
}

}  // namespace iq
