/*
 * Looks up a round's length and row timer in a fixed table by episode and round. The readers go
 * through settings(), which gives nothing outside the table, and then choose their own fallback: a
 * formula, or none for a row brought in early.
 */
#include "model/Rounds.hpp"

namespace iq {

const Rounds& Rounds::game() {
    // goal / timer for rounds 1 to 9.
    static const Rounds table({
        {0, {{{20, 300}, {28, 295}, {34, 290}, {40, 285}, {44, 200}, {48, 275}, {52, 270},
              {60, 265}, {50, 150}}}},
        {1, {{{20, 400}, {30, 400}, {32, 375}, {32, 350}, {34, 350}, {34, 300}, {36, 300},
              {36, 250}, {38, 200}}}},
        {2, {{{30, 350}, {30, 350}, {34, 350}, {34, 300}, {40, 300}, {42, 300}, {44, 250},
              {46, 250}, {48, 250}}}},
        {3, {{{40, 265}, {40, 265}, {44, 250}, {44, 250}, {48, 200}, {48, 250}, {48, 250},
              {52, 240}, {52, 240}}}},
        {4, {{{48, 265}, {48, 250}, {50, 250}, {50, 240}, {52, 240}, {52, 230}, {54, 230},
              {56, 220}, {60, 200}}}},
    });
    return table;
}

std::optional<RoundSettings> Rounds::settings(int episode, int round) const {
    auto it = table_.find(episode);
    // Rounds count from 1 and the array from 0, so this range test is what keeps round - 1 inside
    // the array.
    if (it == table_.end() || round < 1 || round > ROUNDS_PER_EPISODE) return std::nullopt;
    return it->second[round - 1];
}

int Rounds::roundTimeFrames(int episode, int round) const {
    if (auto s = settings(episode, round)) return s->goal * FRAMES_PER_SECOND;
    return (30 + 2 * round) * FRAMES_PER_SECOND;
}

int Rounds::rowTimer(int episode, int round) const {
    if (auto s = settings(episode, round)) return s->timer;
    // Also reached for a round past the ninth of a listed episode: round 10 gives 300 - 50 = 250.
    return 300 - 5 * round;
}

std::optional<int> Rounds::earlyRowTimer(int episode, int round) const {
    if (auto s = settings(episode, round)) return s->timer;
    return std::nullopt;
}

}  // namespace iq
