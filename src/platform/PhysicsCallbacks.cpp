/*
 * Receives Box2D's contact callbacks and turns them into what bodies' listeners hear. Begins and
 * ends are only recorded in the world, while pre-collision listeners are asked on the spot, since
 * their answer decides whether the contact acts in this step. The code relies on the user data of
 * bodies, fixtures and joints holding the Body, the fixture's number and the PivotJoint.
 * Exceptions are caught and logged here so that none unwinds through Box2D's step.
 */
#include "platform/PhysicsCallbacks.hpp"

#include <exception>

#include <SDL_log.h>

#include "platform/PhysicsWorld.hpp"

namespace iq::platform {

namespace {

// Null when the body carries no user data, so callers check before use.
Body* bodyOf(b2Fixture* f) { return reinterpret_cast<Body*>(f->GetBody()->GetUserData().pointer); }
// The pointer field holds a plain number here, not an address.
int fixtureIndex(b2Fixture* f) { return static_cast<int>(f->GetUserData().pointer); }

// Where two fixtures touch, in content points: the manifold's points when there are any
// (sensors have none), else half-way between the bodies.
Point contactPoint(b2Contact* c) {
    b2WorldManifold wm;
    c->GetWorldManifold(&wm);
    int n = c->GetManifold()->pointCount;
    b2Vec2 p(0, 0);
    // Two points at x = 2 and x = 4 metres average to 3, which is returned as 90.
    if (n > 0) {
        for (int i = 0; i < n; ++i) p += wm.points[i];
        p *= 1.0f / float(n);
    } else {
        p = 0.5f * (c->GetFixtureA()->GetBody()->GetWorldCenter() +
                    c->GetFixtureB()->GetBody()->GetWorldCenter());
    }
    return {p.x * POINTS_PER_METRE, p.y * POINTS_PER_METRE};
}

}  // namespace

// The two texts are joined without a space, so a text followed by a detail ends in its own colon
// and space.
void physicsWarn(const char* what, const char* detail) {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "physics: %s%s", what, detail);
}

void WorldCallbacks::BeginContact(b2Contact* c) { record(c, ContactPhase::Began); }
void WorldCallbacks::EndContact(b2Contact* c) { record(c, ContactPhase::Ended); }

void WorldCallbacks::PreSolve(b2Contact* c, const b2Manifold*) {
    try {
        Body* a = bodyOf(c->GetFixtureA());
        Body* b = bodyOf(c->GetFixtureB());
        if (!a || !b) return;
        // Box2D enables a contact again at each update, so it has to be disabled anew for as long
        // as the flag waits.
        if (a->pendingSensor_ || b->pendingSensor_) {
            c->SetEnabled(false);
            return;
        }
        if (!a->preCollision_ && !b->preCollision_) return;
        Point p = contactPoint(c);
        At at{p.x, p.y};
        int fa = fixtureIndex(c->GetFixtureA()), fb = fixtureIndex(c->GetFixtureB());
        bool keep = ask(*a, *b, fa, fb, at);
        // ask() stands left of the && so that the second body's listener is heard even when the
        // first has refused. The pending flags are read again below because either listener may
        // just have called setSensor().
        keep = ask(*b, *a, fb, fa, at) && keep;
        if (!keep || a->pendingSensor_ || b->pendingSensor_) c->SetEnabled(false);
    } catch (const std::exception& e) {
        physicsWarn("pre-collision listener failed: ", e.what());
    } catch (...) {
        physicsWarn("pre-collision listener failed");
    }
}

// Box2D calls this when a joint goes along with one of its bodies. Clearing both pointers keeps
// the PivotJoint from reaching a freed joint.
void WorldCallbacks::SayGoodbye(b2Joint* j) {
    auto* pj = reinterpret_cast<PivotJoint*>(j->GetUserData().pointer);
    if (pj) {
        pj->joint_ = nullptr;
        pj->world_ = nullptr;
    }
}

bool WorldCallbacks::ask(Body& self, Body& other, int selfFix, int otherFix, At at) {
    if (!self.preCollision_) return true;
    PreCollision pc;
    pc.self = self.object();
    pc.other = other.object();
    pc.selfBody = self.weak_from_this().lock();
    pc.otherBody = other.weak_from_this().lock();
    // Objects already gone or removed take no part; their bodies go before the next step.
    if (!pc.self || !pc.other || pc.self->removed() || !pc.selfBody || !pc.otherBody) return true;
    pc.selfFixture = selfFix;
    pc.otherFixture = otherFix;
    pc.x = at.x;
    pc.y = at.y;
    auto fn = self.preCollision_;  // the listener may replace itself
    try {
        fn(pc);
    } catch (const std::exception& e) {
        physicsWarn("pre-collision listener failed: ", e.what());
    } catch (...) {
        physicsWarn("pre-collision listener failed");
    }
    // A listener that throws keeps whatever it had set before; if it set nothing, the contact
    // stays enabled.
    return pc.enabled();
}

void WorldCallbacks::record(b2Contact* c, ContactPhase phase) {
    try {
        Body* a = bodyOf(c->GetFixtureA());
        Body* b = bodyOf(c->GetFixtureB());
        if (!a || !b) return;
        // The record shares ownership, so both handles outlive a removal before delivery. A body
        // already being destroyed gives null and is not recorded.
        BodyPtr pa = a->weak_from_this().lock(), pb = b->weak_from_this().lock();
        if (!pa || !pb) return;
        Point at = contactPoint(c);
        // Read before the moves below, which leave pa and pb empty.
        std::uint64_t ga = pa->generation_, gb = pb->generation_;
        w_.records_.push_back({phase, std::move(pa), std::move(pb), fixtureIndex(c->GetFixtureA()),
                               fixtureIndex(c->GetFixtureB()), at.x, at.y, ga, gb});
    } catch (...) {
        physicsWarn("contact not recorded");
    }
}

}  // namespace iq::platform
