/*
 * Prints the bounds of the block and effect pictures, one line for each kind, to be read by eye;
 * it holds no expectations, so the numbers are never checked.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "ViewFixture.hpp"
namespace iq {
TEST(Probe, Bounds) {
    testing::ViewFixture f;
    for (const char* k : {"Brick","Brown","FaceMask","Splitter","Green","Orange","Red","Ogre","Skull","Robot","Uno","Spider","Ghost","Sleeper","Mouth","Zombie","Bouncer","BombPowerup","LifePowerup","BrickBurnt","GreenBurnt"}) {
        auto p = f.blocks().make(k);
        auto b = p->localBounds();
        std::printf("%-12s pic %6.2f %6.2f %6.2f %6.2f ref %5.2f %5.2f", k, b.x, b.y, b.w, b.h, p->xReference, p->yReference);
        // Part bounds are mapped into the picture's coordinates, so they can be compared with the
        // pic numbers; parts a picture lacks are left out.
        for (const char* n : {"block","explosion","smoke","shimmer","fire","burnt"}) if (auto q = p->part(n)) { auto r = q->localTransform().mapRect(q->localBounds()); std::printf(" | %s %5.1f %5.1f %5.1f %5.1f", n, r.x, r.y, r.w, r.h);} 
        std::printf("\n");
    }
    for (const char* k : {"shock","warn","acidify","zombify","skullBeam","ogreBeam","blueCloud","redCloud"}) {
        auto p = f.particles().make(k); auto b = p->localBounds();
        std::printf("%-10s %6.2f %6.2f %6.2f %6.2f\n", k, b.x,b.y,b.w,b.h);
    }
}
}
