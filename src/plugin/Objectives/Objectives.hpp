// The objectives plug-in: arms the undone objectives of the player's current set (their
// rank), listens on the bus for the events their patterns name, counts matches and completes
// an objective at its goal, persisting the done flags in the store ("objectivesList",
// "objectivesSet") and announcing objective/complete and objective/list.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/events/EventVocabulary.hpp"
#include "framework/events/Manager.hpp"
#include "framework/u.hpp"
#include "platform/Timers.hpp"
#include "plugin/Objectives/ObjectivesModel.hpp"

namespace iq {

#define IQ_OBJECTIVE_EVENTS(X) X(OBJECTIVE, ObjectiveEvents, "objective", (complete, list), ())
IQ_EVENT_RECORDS(IQ_OBJECTIVE_EVENTS)

class ObjectivesBanner;

class Objectives : public Object {
public:
    static constexpr const char* GLOBAL_NAME = "Objectives";
    static constexpr const char* LIST_KEY = "objectivesList";
    static constexpr const char* SET_KEY = "objectivesSet";
    // The most sets a model may hold (the set keys are read as numbers of six digits).
    static constexpr int MAX_SETS = 999999;

    struct Params {
        std::string model = "model/objectives";  // resource path without ".json"
        bool json = true;
        std::string translations;  // the language table's module name; empty: keys as names
        // Test harnesses hand the model's text here instead of a file.
        std::function<std::optional<std::string>()> source{};
    };

    Objectives(App& app, Params params);
    ~Objectives() override;
    Objectives(const Objectives&) = delete;
    Objectives& operator=(const Objectives&) = delete;

    // Reads the model afresh (names in the current language) and hands it to the banner.
    // The records returned are new ones; the armed records keep their counts.
    const ObjectivesModel& getModel();
    // At a rank-up: arms the next set that holds an undone objective. The store is not read
    // again, so values set since the last save stay.
    void nextList();

    // The model of the latest read (empty when the file could not be read).
    const ObjectivesModel& model() const { return model_; }
    // Empty when the model file was read cleanly; otherwise why the game has no objectives.
    const std::string& error() const { return error_; }
    int setCount() const { return static_cast<int>(model_.size()); }
    // The stored set number, which is the player's rank.
    int currentSet() const;
    // Flag of set s (from 1), position p (from 1); false where the stored list ends.
    bool isDone(int set, int position) const;
    // Every objective of set s in the model is done.
    bool isSetDone(int set) const;
    const std::string& caption() const { return caption_; }
    ObjectivesBanner& banner() { return *banner_; }

    // The plug-in's event table, for the loader.
    static const EventNameTable& eventTable();

private:
    struct Armed;
    using ArmedPtr = std::shared_ptr<Armed>;

    void readModel();
    void onData(const AppEvent& e);
    void arm();
    void armRecord(const ArmedPtr& a);
    void hookTriggers(const ArmedPtr& a);
    static void unhookAll(Manager& bus, const ArmedPtr& a);
    bool compare(const ArmedPtr& a, const std::vector<EventPattern>& list, const AppEvent& e);
    bool conditionsHold(const Armed& a);
    void onTrigger(const ArmedPtr& a, const AppEvent& e);
    void resetChain(const ArmedPtr& a);
    void onStart(const ArmedPtr& a, const AppEvent& e);
    void onStop(const ArmedPtr& a, const AppEvent& e);
    void complete(const ArmedPtr& a);
    void reset();
    // The stored done list, shaped to the model: every set and position of the model has a
    // boolean; flags past the model's end are kept.
    TablePtr doneList();
    TablePtr freshList() const;
    // Saves the store after a completion: at once for the first of a frame, then once more
    // at the next frame for all the others of a burst.
    void saveProgress();
    void log(const std::string& line);

    App& app_;
    Params params_;
    ObjectivesModel model_;
    std::string caption_ = "Objective Complete";
    std::string error_;
    bool loaded_ = false;
    std::vector<ArmedPtr> armed_;
    std::size_t undone_ = 0;  // armed objectives not completed yet
    std::int64_t savedFrame_ = -1;
    platform::ScopedTimer pendingSave_;
    std::shared_ptr<ObjectivesBanner> banner_;
    ListenerRef onData_;
    ListenerRef onTranslations_;  // one however often the model is read
    std::vector<std::string> reportedMissing_;
};

PluginSource objectivesPlugin();

}  // namespace iq
