// Input of the game: the mouse (or a finger) as touches, hardware keys and the application's
// lifecycle events. Window events, SIGTERM and injected input (tests, input files) all go
// through one queue that is dispatched at step 1 of a frame.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/DisplayObject.hpp"
#include "platform/ListenerList.hpp"

union SDL_Event;

namespace iq::platform {

class Engine;

enum class TouchPhase { Began, Moved, Ended, Cancelled };
const char* touchPhaseName(TouchPhase p);  // "began", "moved", "ended", "cancelled"

struct TouchEvent {
    TouchPhase phase = TouchPhase::Began;
    double x = 0, y = 0;            // content coordinates
    double xStart = 0, yStart = 0;  // where this touch began
    int id = 0;                     // one per finger; the mouse is touch 1
    double timeMs = 0;              // the frame's time
    DisplayPtr target{};            // the object it is delivered to (none for global ones)
};

enum class KeyPhase { Down, Up };
const char* keyPhaseName(KeyPhase p);  // "down", "up"

struct KeyEvent {
    std::string keyName{};  // "back", "volumeUp", "volumeDown", else the key's own name
    KeyPhase phase = KeyPhase::Down;
    double timeMs = 0;
};

enum class Lifecycle { Start, Suspend, Resume, Exit };
// "applicationStart", "applicationSuspend", "applicationResume", "applicationExit"
const char* lifecycleName(Lifecycle l);

struct SystemEvent {
    Lifecycle type = Lifecycle::Start;
    std::string name{};  // lifecycleName(type)
};

class Input {
public:
    using ListenerId = platform::ListenerId;
    using TouchListener = std::function<bool(const TouchEvent&)>;
    using KeyListener = std::function<bool(const KeyEvent&)>;
    using SystemListener = std::function<void(const SystemEvent&)>;

    // Key listeners of a higher priority hear a key first (a modal dialog over the game).
    static constexpr int PRIORITY_GAME = 0;
    static constexpr int PRIORITY_MODAL = 100;

    static constexpr int MOUSE_TOUCH_ID = 1;

    explicit Input(Engine& e);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // --- listeners -----------------------------------------------------------------------
    // Global touch listeners hear every touch that no object took, all of them, in the
    // order they were added; their answer does not stop the others.
    ListenerId addTouchListener(TouchListener l);
    void removeTouchListener(ListenerId id);
    // Key listeners are asked from the highest priority, then the latest added, until one
    // answers true (the key is consumed).
    ListenerId addKeyListener(KeyListener l, int priority = PRIORITY_GAME);
    void removeKeyListener(ListenerId id);
    // Lifecycle listeners all hear every lifecycle event, in the order they were added.
    ListenerId addSystemListener(SystemListener l);
    void removeSystemListener(ListenerId id);

    // --- stage focus ---------------------------------------------------------------------
    // The focused object receives every touch (of one id, or of all touches) until the
    // focus is cleared or the object leaves the stage. setFocus(nullptr) clears it all.
    void setFocus(const DisplayPtr& obj);
    void setFocus(const DisplayPtr& obj, int touchId);
    DisplayPtr focus(int touchId = MOUSE_TOUCH_ID) const;

    // --- queueing ------------------------------------------------------------------------
    // Queued input is dispatched at step 1 of the next frame that runs, in queue order.
    void queueTouch(TouchPhase phase, double x, double y, int id = MOUSE_TOUCH_ID);
    void queueKey(const std::string& keyName, KeyPhase phase);
    void queueLifecycle(Lifecycle l);
    // Input that waits for a given frame (input files); dispatched at that frame's step 1,
    // or at the next frame when that one has already run.
    void scheduleTouch(std::int64_t frame, TouchPhase phase, double x, double y,
                       int id = MOUSE_TOUCH_ID);
    void scheduleKey(std::int64_t frame, const std::string& keyName, KeyPhase phase);
    void scheduleLifecycle(std::int64_t frame, Lifecycle l);

    // Window events (mouse, keys, focus, close); pixel positions become content points.
    void handleSdlEvent(const SDL_Event& ev);

    // Dispatches the input queued for this frame. A pending SIGTERM or SIGINT becomes
    // "applicationExit" here; after that event has been heard the engine quits.
    void dispatchFrame();

    // Dispatches at once (tests and the developer tools post events this way).
    bool dispatchTouch(const TouchEvent& e);
    bool dispatchKey(const KeyEvent& e);
    void dispatchSystem(Lifecycle l);

    bool suspended() const { return suspended_; }
    bool exited() const { return exited_; }
    bool touchDown(int id = MOUSE_TOUCH_ID) const { return active_.count(id) != 0; }

    // Turns SIGTERM and SIGINT into a pending exit (async-signal-safe flag, polled by
    // dispatchFrame). A second signal after the first ends the program at once.
    static void installSignalHandlers();
    static bool terminationRequested();

private:
    struct Queued {
        enum class Kind { Touch, Key, System } kind = Kind::Touch;
        TouchPhase phase = TouchPhase::Began;
        double x = 0, y = 0;
        int id = 0;
        std::string keyName;
        KeyPhase keyPhase = KeyPhase::Down;
        Lifecycle life = Lifecycle::Start;
    };
    struct ActiveTouch {
        double xStart, yStart;
        double x, y;
    };

    static Queued touchItem(TouchPhase phase, double x, double y, int id);
    static Queued keyItem(const std::string& keyName, KeyPhase phase);
    static Queued systemItem(Lifecycle l);
    void dispatchQueued(const Queued& q);
    void deliverTouch(TouchPhase phase, double x, double y, int id);
    DisplayPtr liveFocus(int touchId);
    std::vector<DisplayPtr> objectsAt(double x, double y) const;
    void cancelActiveTouches();

    Engine& engine_;
    std::vector<Queued> queue_;
    std::multimap<std::int64_t, Queued> scheduled_;
    ListenerList<TouchListener> touchListeners_;
    ListenerList<KeyListener> keyListeners_;
    ListenerList<SystemListener> systemListeners_;
    WeakDisplay focusAll_;
    std::map<int, WeakDisplay> focusById_;
    std::map<int, ActiveTouch> active_;
    bool started_ = false;
    bool suspended_ = false;
    bool exited_ = false;
    bool mouseDown_ = false;
};

}  // namespace iq::platform
