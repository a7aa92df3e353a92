/*
 * Arms the first set of the model that still has open objectives and counts bus events against
 * their patterns until each reaches its goal. The data load event leads to arm, which hooks the
 * listeners of each open record: its start patterns if it has some, otherwise its triggers. The
 * handlers compare an event with the patterns and move the count or the chain position, and
 * complete stores the flag, saves and reports. When the whole set is done a list event goes out,
 * and nextList arms what follows. Progress lives in the stored data under LIST_KEY and SET_KEY,
 * with sets and positions counted from 1.
 */
#include "plugin/Objectives/Objectives.hpp"

#include <SDL_log.h>

#include <algorithm>

#include "events.hpp"
#include "framework/core/Comm.hpp"
#include "framework/core/Data.hpp"
#include "framework/core/Math.hpp"
#include "framework/core/State.hpp"
#include "framework/events/Events.hpp"
#include "model/Translations.hpp"
#include "platform/Engine.hpp"
#include "platform/Files.hpp"
#include "plugin/Objectives/ObjectivesBanner.hpp"

namespace iq {

// One objective of the current set while it is armed: counts, chain position and the
// listener identities it hooks on the bus. Counts live in memory only.
struct Objectives::Armed {
    // A copy, so the record stays whole when readModel replaces the model while it is armed.
    ObjectiveRecord rec;
    int set = 1;       // from 1
    int position = 1;  // from 1
    int count = 0;
    int currentTrigger = 1;  // from 1
    // Handlers test this first, so a finished or reset record ignores events that still reach it.
    bool done = false;
    bool chainResets = false;  // a chained record armed without start patterns
    // Each is one identity that may be hooked under several event names, and is taken off again
    // name by name.
    ListenerRef trigger, start, stop, chain;
};

namespace {

constexpr std::uint64_t MAX_MODEL_BYTES = 4 * 1024 * 1024;

double number(const Value& v) { return v.asNumber(); }

// One comparison of a state condition. Numbers compare by value; "==" also compares texts
// and booleans by equality; the ordering operators on anything but numbers fail.
bool compareBy(const std::string& op, const Value& entry, const Value& wanted) {
    if (op == "==") return patternValueEquals(entry, wanted);
    // This comes before the operators are told apart, so an unknown operator passes with two
    // numbers but fails with a text.
    if (!entry.isNumber() || !wanted.isNumber()) return false;
    double a = number(entry), b = number(wanted);
    if (op == ">=") return a >= b;
    if (op == "<=") return a <= b;
    if (op == ">") return a > b;
    if (op == "<") return a < b;
    return true;  // any other operator compares nothing
}

}  // namespace

const EventNameTable& Objectives::eventTable() {
    static const EventNameTable table = IQ_EVENT_TABLE(IQ_OBJECTIVE_EVENTS);
    return table;
}

Objectives::Objectives(App& app, Params params) : app_(app), params_(std::move(params)) {
    // Must exist before the first readModel, which hands it the model and the caption.
    banner_ = std::make_shared<ObjectivesBanner>(app_);
    onTranslations_ = Manager::listener([this](const AppEvent&) {
        // The listener takes itself off first; readModel then hooks it again if translations are
        // named, so names and caption follow each later change of language texts too.
        app_.manager().removeEventListener(TRANSLATIONS, onTranslations_);
        readModel();
    });
    readModel();
    TablePtr defaults = app_.data().defaultsTable();
    // The stored flags are reshaped to the model when they are armed, so a progress file
    // written for an older model (more or fewer objectives) keeps every flag it holds; the
    // default therefore takes a list of any shape.
    defaults->set(LIST_KEY, Value(Table::make()));
    defaults->set(SET_KEY, Value(1));
    onData_ = app_.manager().addEventListener(DATA, [this](const AppEvent& e) { onData(e); });
}

Objectives::~Objectives() {
    // The event manager may be gone already at shutdown; then there is nothing left to unhook
    // from.
    auto bus = std::dynamic_pointer_cast<Manager>(app_.depends("Manager"));
    if (!bus) return;
    // All these listeners hold a raw this, so none may stay on the bus.
    for (const auto& a : armed_) unhookAll(*bus, a);
    bus->removeEventListener(DATA, onData_);
    bus->removeEventListener(TRANSLATIONS, onTranslations_);
}

void Objectives::log(const std::string& line) { app_.comm().alert(line); }

// Runs in the constructor, on new translations, on every arm and on getModel, so it has to bear
// being repeated: listeners, error reports and missing names are each guarded against doubling.
void Objectives::readModel() {
    ObjectiveNamer namer;
    if (!params_.translations.empty()) {
        // Registering the same identity again changes nothing: one listener in all.
        app_.manager().addEventListener(TRANSLATIONS, onTranslations_);
        Translations& table = Translations::of(app_);
        caption_ = table.text("Objective Complete");
        namer = [&table](const std::string& key) -> std::optional<std::string> {
            if (!table.has(key)) return std::nullopt;
            return table.text(key);
        };
    } else {
        caption_ = "Objective Complete";
    }

    ObjectivesRead read;
    // A source function wins over the file and needs no json flag; only without one is the model's
    // name read as a JSON resource.
    if (params_.source) {
        if (auto text = params_.source())
            read = readObjectivesModel(*text, namer);
        else
            read.error = "Objectives: no model";
    } else if (!params_.json) {
        read.error = "Objectives: the model " + params_.model + " must be a JSON file";
    } else {
        auto got = app_.engine().files().readIn(params_.model + ".json",
                                                platform::BaseDir::Resource, MAX_MODEL_BYTES);
        if (!got.ok())
            read.error = "Objectives: " + got.error;
        else
            read = readObjectivesModel(got.text, namer);
    }
    if (!read.error.empty()) {
        // A broken model is a fault of the game's own content: say so once, and play on
        // without objectives.
        if (read.error != error_)
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s; the game runs without objectives",
                         read.error.c_str());
        // Kept so that the same fault is not logged at each new read. A good read clears it, so a
        // fault that comes back is logged again.
        error_ = read.error;
        // With no sets the loops below do nothing, so nothing is armed and no flag is stored.
        model_.clear();
    } else {
        error_.clear();
        model_ = std::move(read.model);
    }
    for (const auto& key : read.missingNames) {
        if (std::find(reportedMissing_.begin(), reportedMissing_.end(), key) !=
            reportedMissing_.end())
            continue;
        // Remembered for the life of the object, so each missing name is logged once however often
        // the model is read.
        reportedMissing_.push_back(key);
        log("Translation model contains no \"" + key + "\" field!");
    }
    banner_->setModel(model_);
    banner_->setTranslatedObjectiveComplete(caption_);
}

const ObjectivesModel& Objectives::getModel() {
    // The reference returned points at the plug-in's own model, whose contents the next read
    // replaces.
    readModel();
    return model_;
}

void Objectives::onData(const AppEvent& e) {
    if (e.is(DATA.load)) {
        // A second load while a set is armed is ignored, which keeps the counts in memory. reset
        // and nextList clear the flag.
        if (!loaded_) arm();
    } else if (e.is(DATA.reset)) {
        reset();
    }
}

// Keys start at 1. A model with sets of two and three objectives gives {false, false} under 1 and
// {false, false, false} under 2.
TablePtr Objectives::freshList() const {
    TablePtr list = Table::make();
    for (std::size_t s = 0; s < model_.size(); ++s) {
        TablePtr flags = Table::make();
        for (std::size_t p = 0; p < model_[s].size(); ++p) flags->push(Value(false));
        list->set(static_cast<int>(s + 1), Value(flags));
    }
    return list;
}

// Returns the stored table itself, filled up to the shape of the model. Flags that are there stay,
// even past the model's end: a stored {true} for a set that now has three objectives becomes
// {true, false, false}.
TablePtr Objectives::doneList() {
    TablePtr list = app_.data().get(LIST_KEY).asTable();
    if (!list) {
        list = freshList();
        app_.data().set(LIST_KEY, Value(list));
        return list;
    }
    bool changed = false;
    for (std::size_t s = 0; s < model_.size(); ++s) {
        int set = static_cast<int>(s + 1);
        TablePtr flags = list->get(set).asTable();
        if (!flags) {
            flags = Table::make();
            list->set(set, Value(flags));
            changed = true;
        }
        for (std::size_t p = 0; p < model_[s].size(); ++p) {
            int pos = static_cast<int>(p + 1);
            // A missing flag and a value of another type are both treated as not done.
            if (!flags->get(pos).isBool()) {
                flags->set(pos, Value(false));
                changed = true;
            }
        }
    }
    if (changed) app_.data().set(LIST_KEY, Value(list));
    return list;
}

int Objectives::currentSet() const {
    Value v = app_.data().get(SET_KEY);
    // A missing value or one that is no number counts as the first set.
    return v.isNumber() ? storedCount(v.asNumber(), 1, MAX_SETS, 1) : 1;
}

bool Objectives::isDone(int set, int position) const {
    TablePtr list = app_.data().get(LIST_KEY).asTable();
    // A missing list or set reads as not done, so this can be asked before any data has been
    // shaped.
    if (!list) return false;
    TablePtr flags = list->get(set).asTable();
    return flags && flags->get(position).asBool();
}

bool Objectives::isSetDone(int set) const {
    if (set < 1 || set > setCount()) return false;
    const ObjectiveSet& records = model_[static_cast<std::size_t>(set - 1)];
    // A set without objectives has nothing open and counts as done.
    for (std::size_t p = 0; p < records.size(); ++p)
        if (!isDone(set, static_cast<int>(p + 1))) return false;
    return true;
}

void Objectives::arm() {
    // Read before the flags are shaped, since doneList takes its sizes from the model.
    readModel();
    loaded_ = true;
    log("Data Loaded");
    // The old listeners must come off before the list is cleared: afterwards nothing would hold
    // the identities needed to remove them.
    for (const auto& a : armed_) unhookAll(app_.manager(), a);
    armed_.clear();
    undone_ = 0;
    TablePtr list = doneList();
    // Takes the first set with an open objective and stops there. With flags {true, true} and
    // {true, false, false}, set 2 is armed with positions 2 and 3 and undone_ becomes 2.
    for (std::size_t s = 0; s < model_.size(); ++s) {
        int set = static_cast<int>(s + 1);
        bool anyUndone = false;
        for (std::size_t p = 0; p < model_[s].size(); ++p) {
            int pos = static_cast<int>(p + 1);
            TablePtr flags = list->get(set).asTable();
            if (flags && flags->get(pos).asBool()) continue;
            anyUndone = true;
            auto a = std::make_shared<Armed>();
            a->rec = model_[s][p];
            a->set = set;
            a->position = pos;
            armed_.push_back(a);
            ++undone_;
            armRecord(a);
        }
        if (anyUndone) {
            // The stored set number follows the set just armed. When every set is done the loop
            // runs out, nothing is armed and the number stays.
            app_.data().set(SET_KEY, Value(set), true);
            app_.data().save();
            return;
        }
    }
}

void Objectives::nextList() {
    log("List Completed!");
    // Cleared before arm sets it again. No set number is passed on: arm finds the next set because
    // the finished one has all its flags true.
    loaded_ = false;
    arm();
}

void Objectives::armRecord(const ArmedPtr& a) {
    // The record owns its listeners, so a strong pointer inside them would be a cycle that keeps
    // both alive. With a weak one, an event for a dropped record finds nothing and is ignored.
    std::weak_ptr<Armed> weak = a;
    a->count = 0;
    a->trigger = Manager::listener([this, weak](const AppEvent& e) {
        if (auto s = weak.lock()) onTrigger(s, e);
    });
    a->start = Manager::listener([this, weak](const AppEvent& e) {
        if (auto s = weak.lock()) onStart(s, e);
    });
    a->stop = Manager::listener([this, weak](const AppEvent& e) {
        if (auto s = weak.lock()) onStop(s, e);
    });
    a->chain = Manager::listener([this, weak](const AppEvent&) {
        if (auto s = weak.lock()) resetChain(s);
    });
    Manager& bus = app_.manager();
    // A record with start patterns hears only those at first. Its triggers are hooked by onStart,
    // and chainResets stays false for it.
    if (!a->rec.start.empty()) {
        for (const auto& p : a->rec.start) bus.addEventListener(p.name, a->start);
        return;
    }
    log("Objective " + a->rec.name + " is now active");
    // Conditions that already hold count at once, but completion is tested only in onTrigger, so a
    // matching trigger event is still needed.
    if (!a->rec.state.empty() && conditionsHold(*a)) a->count = 1;
    a->chainResets = a->rec.chained;
    hookTriggers(a);
}

void Objectives::hookTriggers(const ArmedPtr& a) {
    Manager& bus = app_.manager();
    // A chain listens for one step at a time, beginning with the first, so a chained record needs
    // at least one trigger.
    if (a->rec.chained) {
        a->currentTrigger = 1;
        bus.addEventListener(a->rec.trigger.front().name, a->trigger);
    } else {
        // Patterns that share an event name add the same listener again, which the bus takes as
        // one.
        for (const auto& p : a->rec.trigger) bus.addEventListener(p.name, a->trigger);
    }
}

// Tries all four listeners under every name in the three lists, so it need not know which of them
// are hooked at the moment. The bus is passed in because the destructor looks up its own.
void Objectives::unhookAll(Manager& bus, const ArmedPtr& a) {
    for (const auto* list : {&a->rec.trigger, &a->rec.start, &a->rec.stop})
        for (const auto& p : *list)
            for (const auto* l : {&a->trigger, &a->start, &a->stop, &a->chain})
                bus.removeEventListener(p.name, *l);
}

// Any pattern that bears the event's name and carries at least one field decides for
// itself: the list matches when one of them matches in every field. With `consecutive`, an
// event of a pattern's category that no pattern matches sets the count back to 0.
bool Objectives::compare(const ArmedPtr& a, const std::vector<EventPattern>& list,
                         const AppEvent& e) {
    // The two flags part "no pattern has this name" from "the name fits but the fields do not";
    // only the second breaks a run.
    bool bears = false, matched = false;
    for (const auto& p : list) {
        if (p.name != e.name) continue;
        bears = true;
        if (p.fields.empty()) continue;
        bool all = std::all_of(p.fields.begin(), p.fields.end(), [&](const PatternField& f) {
            return patternValueEquals(e.get(f.first), f.second);
        });
        if (all) matched = true;
    }
    // With a goal of 3, two matches and then a miss bring the count back to 0. Start and stop
    // patterns come through here too, so a miss on those also ends the run.
    if (bears && !matched && a->rec.consecutive) a->count = 0;
    return matched;
}

bool Objectives::conditionsHold(const Armed& a) {
    State& state = app_.state();
    // All conditions must hold, and the first that fails ends the test.
    for (const auto& c : a.rec.state) {
        Value entry = state.get(c.key);
        // A stored false counts like a missing entry, so a condition cannot be met by an entry
        // that is false.
        if (entry.isNil() || (entry.isBool() && !entry.asBool())) {
            log("The state table: " + c.key + " does not exist");
            return false;
        }
        // A condition without fields asks only that the entry is there.
        for (const auto& [field, wanted] : c.fields) {
            // A record compares its field; a plain value (a number such as `lives`) stands
            // for every field.
            Value have = entry.isTable() ? entry.asTable()->get(field) : entry;
            if (!compareBy(c.op, have, wanted)) return false;
        }
    }
    return true;
}

void Objectives::onTrigger(const ArmedPtr& a, const AppEvent& e) {
    if (a->done) return;
    const auto& triggers = a->rec.trigger;
    bool matched;
    if (a->rec.chained) {
        // The position counts from 1 and the index from 0.
        std::size_t i = static_cast<std::size_t>(a->currentTrigger - 1);
        if (i >= triggers.size()) return;
        // Only the current step is compared, so an event of a later step does not advance the
        // chain.
        matched = compare(a, {triggers[i]}, e);
    } else {
        matched = compare(a, triggers, e);
    }
    if (!matched) return;
    Manager& bus = app_.manager();
    // State conditions come before the chain: a chained record that has them does not move its
    // position here.
    if (!a->rec.state.empty()) {
        // The count is set and not raised, so repeated matches while the conditions hold do not
        // add up.
        if (conditionsHold(*a)) a->count = 1;
    } else if (a->rec.chained) {
        const std::string& category = triggers[static_cast<std::size_t>(a->currentTrigger - 1)].name;
        bus.removeEventListener(category, a->trigger);
        // From now on this step's event means a fall back. In a chain A, B, C, after A the trigger
        // waits for B, and another A sends the record to resetChain.
        if (a->chainResets) bus.addEventListener(category, a->chain);
        if (a->currentTrigger == static_cast<int>(triggers.size())) {
            // One full pass counts as one, so a chain of three steps with a goal of 2 needs six
            // matches.
            ++a->count;
            a->currentTrigger = 1;
        } else {
            ++a->currentTrigger;
        }
    } else {
        ++a->count;
    }
    if (a->count >= a->rec.goal) {
        complete(a);
    } else if (a->rec.chained) {
        // Hooks the step that is current now: the next one, or the first after a full pass.
        bus.addEventListener(triggers[static_cast<std::size_t>(a->currentTrigger - 1)].name,
                             a->trigger);
    }
}

void Objectives::resetChain(const ArmedPtr& a) {
    if (a->done) return;
    Manager& bus = app_.manager();
    // Listeners may be hooked under several steps by now, so both kinds come off every name before
    // the first step is hooked again. The count of full passes is kept; only the position goes
    // back.
    for (const auto& p : a->rec.trigger) {
        bus.removeEventListener(p.name, a->trigger);
        bus.removeEventListener(p.name, a->chain);
    }
    a->currentTrigger = 1;
    bus.addEventListener(a->rec.trigger.front().name, a->trigger);
}

void Objectives::onStart(const ArmedPtr& a, const AppEvent& e) {
    if (a->done || !compare(a, a->rec.start, e)) return;
    log("Objective " + a->rec.name + " is now active");
    Manager& bus = app_.manager();
    // Start and stop listeners take turns: while the record is active it hears its stop patterns
    // and not its start patterns.
    for (const auto& p : a->rec.start) bus.removeEventListener(p.name, a->start);
    for (const auto& p : a->rec.stop) bus.addEventListener(p.name, a->stop);
    // The count is not touched, so a record that persisted goes on from where it was, but a chain
    // begins at its first step again.
    hookTriggers(a);
}

void Objectives::onStop(const ArmedPtr& a, const AppEvent& e) {
    if (a->done || !compare(a, a->rec.stop, e)) return;
    log("Objective " + a->rec.name + " has been deactivated");
    Manager& bus = app_.manager();
    for (const auto& p : a->rec.start) bus.addEventListener(p.name, a->start);
    // With persist a count of 2 out of 3 survives the pause; without it the next start begins at
    // 0.
    if (!a->rec.persist) a->count = 0;
    for (const auto& p : a->rec.stop) bus.removeEventListener(p.name, a->stop);
    // The chain listener has to go as well, or an event during the pause could hook the first
    // trigger again through resetChain.
    for (const auto& p : a->rec.trigger) {
        bus.removeEventListener(p.name, a->trigger);
        bus.removeEventListener(p.name, a->chain);
    }
}

void Objectives::complete(const ArmedPtr& a) {
    // Set before the event goes out, so that events sent by its listeners cannot count or complete
    // this record a second time.
    a->done = true;
    // The flag is stored further down, so a listener that asks isDone while this event is being
    // handled still gets the old answer.
    app_.manager().dispatchEvent(AppEvent(OBJECTIVE.complete)
                                     .with(FIELD.rank, Value(a->set))
                                     .with(FIELD.target, Value(a->position)));
    log("Objective " + a->rec.name + " has been completed");
    unhookAll(app_.manager(), a);
    // Lets the end of the set be seen from a number, without checking every flag after each
    // completion.
    if (undone_ > 0) --undone_;
    // The list was shaped to the model when the set was armed: a burst of completions sets
    // flags in the stored list itself, without walking the whole list again for each.
    TablePtr list = app_.data().get(LIST_KEY).asTable();
    // Used only when the stored list has vanished since the set was armed.
    if (!list) list = doneList();
    TablePtr flags = list->get(a->set).asTable();
    if (!flags) {
        flags = Table::make();
        list->set(a->set, Value(flags));
    }
    flags->set(a->position, Value(true));
    if (app_.data().get(LIST_KEY).asTable() != list) app_.data().set(LIST_KEY, Value(list));
    // Asked for before the list event, whose listeners may go on to the next set.
    saveProgress();
    // Only the last completion of the armed set can finish it.
    if (undone_ == 0 && isSetDone(a->set)) app_.manager().dispatchEvent(OBJECTIVE.list);
}

void Objectives::saveProgress() {
    const std::int64_t frame = app_.engine().clock().frame();
    // The first completion in a frame saves at once and later ones share a single delayed save.
    // Five in one frame thus cost two saves: the first directly, the second sets the timer, and
    // the other three find it active.
    if (frame != savedFrame_) {
        savedFrame_ = frame;
        app_.data().save();
        return;
    }
    if (pendingSave_->isActive()) return;
    pendingSave_ = app_.engine().timers().performWithDelay(0, [this](const platform::TimerEvent&) {
        // The delayed save counts as this frame's save, so a completion later in the same frame
        // waits in turn.
        savedFrame_ = app_.engine().clock().frame();
        app_.data().save();
    });
}

void Objectives::reset() {
    log("Resetting Objectives");
    // Lets the next data load arm the first set again.
    loaded_ = false;
    for (const auto& a : armed_) {
        if (a->set == currentSet()) log("Objective " + a->rec.name + " has been deactivated");
        unhookAll(app_.manager(), a);
        // A handler that is running now may still hold the record after armed_ is cleared; this
        // stops it from counting further.
        a->done = true;
    }
    armed_.clear();
    undone_ = 0;
    // Readers that still hold the stored list see no objectives any more.
    if (TablePtr list = app_.data().get(LIST_KEY).asTable()) {
        // The tables are emptied in place and not replaced, because other holders share these same
        // tables.
        list->forEach([](const Table::Key&, const Value& v) {
            if (TablePtr flags = v.asTable()) flags->clear();
        });
        list->clear();
    }
    TablePtr defaults = app_.data().defaultsTable();
    // A new table is made here, so the defaults do not share the list that was just emptied.
    defaults->set(LIST_KEY, Value(Table::make()));
    defaults->set(SET_KEY, Value(1));
    // Saved directly and not through saveProgress, so a reset is never put off to a later timer.
    app_.data().save();
}

PluginSource objectivesPlugin() {
    PluginSource source;
    source.main = [](App& app, const Value& params) -> std::optional<PluginDescriptor> {
        Objectives::Params p;
        // Parameters that are no table, and model or translations values that are no text, leave
        // the defaults in place.
        if (TablePtr t = params.asTable()) {
            if (t->get("model").isText()) p.model = t->get("model").asText();
            // No source function is set on this path, so unless json is true readModel reports an
            // error and the game runs without objectives.
            p.json = t->get("json").asBool();
            if (t->get("translations").isText()) p.translations = t->get("translations").asText();
        }
        return PluginDescriptor{Objectives::GLOBAL_NAME,
                                Value(std::make_shared<Objectives>(app, std::move(p))), true};
    };
    source.events = Objectives::eventTable();
    return source;
}

}  // namespace iq
