/*
 * Turns window events, signals and injected input into touches, keys and lifecycle events, and
 * hands them to display objects and listeners. Everything queued waits for dispatchFrame, which
 * adds the scheduled input that is due and delivers the batch in order. Touches go to a focused
 * object first, then to the objects under the point, then to the global listeners. The started,
 * suspended and exited flags filter repeated lifecycle changes, and the exit ends delivery from
 * the queue.
 */
#include "platform/Input.hpp"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <csignal>

#include "platform/Engine.hpp"
#include "platform/Renderer.hpp"
#include "platform/Stage.hpp"

namespace iq::platform {

namespace {

// The one piece of state a signal handler may touch; it lives outside any engine because
// signals know no engine. Written only by the handler, read by dispatchFrame.
volatile std::sig_atomic_t terminationFlag = 0;

// Does nothing but store the flag: queueing from here could allocate memory while the interrupted
// code is inside the allocator.
extern "C" void onTerminationSignal(int) { terminationFlag = 1; }

// Several keys share the name "back", so a listener needs to test only one. Other keys get SDL's
// name in lower case: "Left Shift" becomes "left shift".
std::string keyNameOf(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK: return "back";
        case SDLK_VOLUMEUP: return "volumeUp";
        case SDLK_VOLUMEDOWN: return "volumeDown";
        default: break;
    }
    std::string name = SDL_GetKeyName(k);
    // The unsigned char parameter matters, as tolower is undefined for negative values and key
    // names may hold non-ASCII bytes.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

}  // namespace

const char* touchPhaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began: return "began";
        case TouchPhase::Moved: return "moved";
        case TouchPhase::Ended: return "ended";
        case TouchPhase::Cancelled: return "cancelled";
    }
    // Reached only by a value outside the enum.
    return "";
}

const char* keyPhaseName(KeyPhase p) { return p == KeyPhase::Down ? "down" : "up"; }

const char* lifecycleName(Lifecycle l) {
    switch (l) {
        case Lifecycle::Start: return "applicationStart";
        case Lifecycle::Suspend: return "applicationSuspend";
        case Lifecycle::Resume: return "applicationResume";
        case Lifecycle::Exit: return "applicationExit";
    }
    return "";
}

Input::Input(Engine& e) : engine_(e) {
    // The first frame tells the game that it has started.
    queueLifecycle(Lifecycle::Start);
}

Input::~Input() = default;

// --- listeners ----------------------------------------------------------------------------

Input::ListenerId Input::addTouchListener(TouchListener l) {
    return touchListeners_.add(std::move(l));
}

void Input::removeTouchListener(ListenerId id) {
    touchListeners_.remove(id);
}

Input::ListenerId Input::addKeyListener(KeyListener l, int priority) {
    return keyListeners_.add(std::move(l), priority);
}

void Input::removeKeyListener(ListenerId id) {
    keyListeners_.remove(id);
}

Input::ListenerId Input::addSystemListener(SystemListener l) {
    return systemListeners_.add(std::move(l));
}

void Input::removeSystemListener(ListenerId id) {
    systemListeners_.remove(id);
}

// --- focus --------------------------------------------------------------------------------

void Input::setFocus(const DisplayPtr& obj) {
    // A focus for all touches replaces those of single ids, so passing null here clears both
    // kinds.
    focusById_.clear();
    focusAll_ = obj;
}

void Input::setFocus(const DisplayPtr& obj, int touchId) {
    // Null drops only this id's focus; the touch then falls back to the focus for all touches, if
    // there is one.
    if (obj)
        focusById_[touchId] = obj;
    else
        focusById_.erase(touchId);
}

// Finds who takes a touch: the focus of its own id wins over the one for all touches. Dead or
// removed holders are forgotten on the way.
DisplayPtr Input::liveFocus(int touchId) {
    // A removed object loses the focus it held.
    if (auto it = focusById_.find(touchId); it != focusById_.end()) {
        DisplayPtr o = it->second.lock();
        if (o && !o->removed()) return o;
        // After this the search goes on with the focus for all touches.
        focusById_.erase(it);
    }
    DisplayPtr o = focusAll_.lock();
    if (o && !o->removed()) return o;
    focusAll_.reset();
    return nullptr;
}

// Looks in the same order as liveFocus but changes nothing; clearing out old entries is left to
// that method.
DisplayPtr Input::focus(int touchId) const {
    if (auto it = focusById_.find(touchId); it != focusById_.end())
        if (auto o = it->second.lock()) return o;
    return focusAll_.lock();
}

// --- queueing -----------------------------------------------------------------------------

Input::Queued Input::touchItem(TouchPhase phase, double x, double y, int id) {
    Queued q;
    q.kind = Queued::Kind::Touch;
    q.phase = phase;
    q.x = x;
    q.y = y;
    q.id = id;
    return q;
}

Input::Queued Input::keyItem(const std::string& keyName, KeyPhase phase) {
    Queued q;
    q.kind = Queued::Kind::Key;
    q.keyName = keyName;
    q.keyPhase = phase;
    return q;
}

Input::Queued Input::systemItem(Lifecycle l) {
    Queued q;
    q.kind = Queued::Kind::System;
    q.life = l;
    return q;
}

void Input::queueTouch(TouchPhase phase, double x, double y, int id) {
    queue_.push_back(touchItem(phase, x, y, id));
}

void Input::queueKey(const std::string& keyName, KeyPhase phase) {
    queue_.push_back(keyItem(keyName, phase));
}

void Input::queueLifecycle(Lifecycle l) { queue_.push_back(systemItem(l)); }

void Input::scheduleTouch(std::int64_t frame, TouchPhase phase, double x, double y, int id) {
    // A multimap keeps entries of equal key in insertion order, so a press and a release scheduled
    // for one frame stay in that order.
    scheduled_.emplace(frame, touchItem(phase, x, y, id));
}

void Input::scheduleKey(std::int64_t frame, const std::string& keyName, KeyPhase phase) {
    scheduled_.emplace(frame, keyItem(keyName, phase));
}

void Input::scheduleLifecycle(std::int64_t frame, Lifecycle l) {
    scheduled_.emplace(frame, systemItem(l));
}

// Only translates and queues, so no listener runs while window events are being read. The mouse
// counts as a touch only while its left button is held.
void Input::handleSdlEvent(const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (ev.button.button != SDL_BUTTON_LEFT) break;
            {
                mouseDown_ = true;
                Point p = engine_.renderer().windowToContent(ev.button.x, ev.button.y);
                queueTouch(TouchPhase::Began, p.x, p.y);
            }
            break;
        case SDL_MOUSEMOTION:
            // Movement without the button held is no touch and is dropped.
            if (mouseDown_) {
                Point p = engine_.renderer().windowToContent(ev.motion.x, ev.motion.y);
                queueTouch(TouchPhase::Moved, p.x, p.y);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            // A release without a known press is ignored, for instance after focus loss has
            // already ended the press.
            if (ev.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
            {
                mouseDown_ = false;
                Point p = engine_.renderer().windowToContent(ev.button.x, ev.button.y);
                queueTouch(TouchPhase::Ended, p.x, p.y);
            }
            break;
        case SDL_KEYDOWN:
            // Repeats of a held key are dropped, so one press gives one "down".
            if (!ev.key.repeat) queueKey(keyNameOf(ev.key.keysym.sym), KeyPhase::Down);
            break;
        case SDL_KEYUP: queueKey(keyNameOf(ev.key.keysym.sym), KeyPhase::Up); break;
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    // The release may happen outside the window. Forgetting the press here stops
                    // later motion from continuing a touch that the suspend cancels.
                    mouseDown_ = false;
                    queueLifecycle(Lifecycle::Suspend);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED: queueLifecycle(Lifecycle::Resume); break;
                case SDL_WINDOWEVENT_CLOSE: queueLifecycle(Lifecycle::Exit); break;
                default: break;
            }
            break;
        case SDL_QUIT: queueLifecycle(Lifecycle::Exit); break;
        default: break;
    }
}

// --- dispatch -----------------------------------------------------------------------------

void Input::dispatchFrame() {
    // The flag stays set, so this repeats each frame; dispatchSystem ignores it after the first
    // exit. The exit goes behind input already queued but ahead of this frame's scheduled input,
    // which is then not delivered.
    if (terminationFlag) queueLifecycle(Lifecycle::Exit);
    const std::int64_t frame = engine_.clock().frame();
    // Takes all frames up to and including this one: at frame 10, entries for 8 and 10 go and one
    // for 11 stays.
    auto end = scheduled_.upper_bound(frame);
    for (auto it = scheduled_.begin(); it != end; ++it) queue_.push_back(std::move(it->second));
    scheduled_.erase(scheduled_.begin(), end);

    // Listeners may queue more input; that waits for the next frame.
    auto batch = std::move(queue_);
    queue_.clear();
    // The batch is separate from queue_, so a listener that queues input cannot disturb this loop.
    for (const auto& q : batch) dispatchQueued(q);
}

void Input::dispatchQueued(const Queued& q) {
    // Tested for each item because the exit may come in the middle of a batch.
    if (exited_) return;  // nothing is delivered after the exit
    switch (q.kind) {
        case Queued::Kind::Touch: deliverTouch(q.phase, q.x, q.y, q.id); break;
        case Queued::Kind::Key:
            dispatchKey(KeyEvent{q.keyName, q.keyPhase, engine_.clock().nowMs()});
            break;
        case Queued::Kind::System: dispatchSystem(q.life); break;
    }
}

// Keeps the record of a touch from beginning to end and fills in where it began: began at (10, 20)
// and moved to (15, 20), the second event still has start (10, 20).
void Input::deliverTouch(TouchPhase phase, double x, double y, int id) {
    // cancelActiveTouches also comes here, and a listener it reaches may have brought about the
    // exit.
    if (exited_) return;
    TouchEvent e;
    e.phase = phase;
    e.x = x;
    e.y = y;
    e.id = id;
    e.timeMs = engine_.clock().nowMs();
    // A touch first seen in another phase starts at its current point, and a second Began for the
    // same id starts over.
    if (phase == TouchPhase::Began || !active_.count(id)) active_[id] = {x, y, x, y};
    auto& a = active_[id];
    a.x = x;
    a.y = y;
    e.xStart = a.xStart;
    e.yStart = a.yStart;
    // The record goes before delivery, so touchDown() is already false for listeners of the end.
    // The reference a is invalid from here on; its start values were copied above.
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) active_.erase(id);
    dispatchTouch(e);
}

// Offers the touch to one group after another and returns whether anyone took it. It leaves
// active_ alone, so a direct call does not change touchDown().
bool Input::dispatchTouch(const TouchEvent& base) {
    TouchEvent e = base;
    // The focused object takes every touch, whatever it answers, until it is removed.
    if (DisplayPtr f = liveFocus(e.id)) {
        // f is a strong reference, so the object outlives its own handler even if that handler
        // lets go of it.
        e.target = f;
        f->dispatchTouch(e);
        return true;
    }
    // The list is a copy holding strong references, so handlers may change the stage during the
    // loop.
    for (const DisplayPtr& o : objectsAt(e.x, e.y)) {
        if (o->removed()) continue;  // a listener before it removed it
        e.target = o;
        if (o->dispatchTouch(e)) return true;
    }
    // Clears the last object that declined, since global listeners get no target.
    e.target = nullptr;
    bool taken = false;
    touchListeners_.dispatch(ListenerList<TouchListener>::Order::Added,
                             [&](const TouchListener& fn) {
                                 if (fn(e)) taken = true;
                                 return false;  // every global listener hears it
                             });
    return taken;
}

std::vector<DisplayPtr> Input::objectsAt(double x, double y) const {
    return engine_.stage().objectsAt(x, y);
}

bool Input::dispatchKey(const KeyEvent& e) {
    // Highest priority first, then the latest added, until one takes the key.
    return keyListeners_.dispatch(ListenerList<KeyListener>::Order::Newest,
                                  [&](const KeyListener& fn) { return fn(e); });
}

void Input::cancelActiveTouches() {
    // Works on a copy because deliverTouch erases each touch from active_, which would break the
    // iteration. Each touch is cancelled at its last known position.
    auto touches = active_;
    for (const auto& [id, a] : touches) deliverTouch(TouchPhase::Cancelled, a.x, a.y, id);
}

void Input::dispatchSystem(Lifecycle l) {
    // Each change of state is told once: focus loss and minimising both suspend, and the
    // window and a signal may both ask for the exit.
    if (exited_) return;
    switch (l) {
        case Lifecycle::Start:
            if (started_) return;
            started_ = true;
            break;
        case Lifecycle::Suspend:
            if (suspended_) return;
            suspended_ = true;
            // Runs before the listeners hear of the suspend, so they find no touch from before it
            // still open. The flag is set first, so a handler that asks for another suspend is
            // ignored.
            cancelActiveTouches();
            break;
        case Lifecycle::Resume:
            // Gaining focus without an earlier suspend, as when the window first opens, is not
            // reported.
            if (!suspended_) return;
            suspended_ = false;
            break;
        case Lifecycle::Exit: break;
    }
    SystemEvent e{l, lifecycleName(l)};
    systemListeners_.dispatch(ListenerList<SystemListener>::Order::Added,
                              [&](const SystemListener& fn) {
                                  fn(e);
                                  // False keeps the dispatch going, so one listener cannot hide
                                  // the event from the rest.
                                  return false;
                              });
    if (l == Lifecycle::Exit) {
        // Set only after the listeners have run, so they can still save or clean up before the
        // engine is told to quit.
        exited_ = true;
        engine_.quit();
    }
}

void Input::installSignalHandlers() {
    struct sigaction sa {};
    sa.sa_handler = onTerminationSignal;
    // No further signals are blocked while the handler runs.
    sigemptyset(&sa.sa_mask);
    // After the first signal the default action is back, so a second one still ends a
    // program that is stuck.
    sa.sa_flags = SA_RESETHAND;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

// Stays true once a signal has arrived, as nothing clears the flag.
bool Input::terminationRequested() { return terminationFlag != 0; }

}  // namespace iq::platform
