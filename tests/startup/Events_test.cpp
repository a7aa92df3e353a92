// The game's payload fields: each is the key the bus, the objectives files and the --events
// record know, and an event built with the named records carries what it was given.
#include <gtest/gtest.h>

#include <string>

#include "events.hpp"
#include "framework/events/AppEvent.hpp"

namespace iq {
namespace {

TEST(EventFields, AreTheKeysTheBusKnows) {
    const std::pair<EventField, const char*> cases[] = {
        {FIELD.type, "type"},     {FIELD.value, "value"},   {FIELD.target, "target"},
        {FIELD.collection, "collection"}, {FIELD.blockType, "blockType"},
        {FIELD.source, "source"}, {FIELD.x, "x"},           {FIELD.y, "y"},
        {FIELD.index, "index"},   {FIELD.change, "change"}, {FIELD.rank, "rank"},
        {FIELD.timed, "timed"},   {FIELD.success, "success"}, {FIELD.episode, "episode"},
        {FIELD.stars, "stars"},
    };
    for (const auto& [field, key] : cases) EXPECT_EQ(std::string(field), key);
}

TEST(EventFields, AnEventOfNamedRecordsCarriesItsFields) {
    AppEvent e = AppEvent(MENU_BLOCK).with(FIELD.type, Value("Back")).with(FIELD.index, 2);
    EXPECT_EQ(e.name, "menuBlock");
    EXPECT_FALSE(e.hasPhase());
    EXPECT_EQ(e.fields.get("type"), Value("Back"));
    EXPECT_EQ(e.get(FIELD.index), Value(2));

    // the target is the event's own member, not a payload field
    AppEvent dead(BLOCK.dead, Value("block 1"));
    dead.with(FIELD.blockType, Value("Green"));
    EXPECT_TRUE(dead.is(BLOCK.dead));
    EXPECT_EQ(dead.target, Value("block 1"));
    EXPECT_EQ(dead.get(FIELD.target), Value("block 1"));
    EXPECT_FALSE(dead.fields.has("target"));
    AppEvent aimed = AppEvent(TRANSLATION_BUTTON).with(FIELD.target, Value("flag"));
    EXPECT_EQ(aimed.target, Value("flag"));
    EXPECT_FALSE(aimed.fields.has("target"));
}

}  // namespace
}  // namespace iq
