/*
 * Loads episode tables lazily and keeps them. A request passes the range check, then finds its
 * table in the cache or has the layout file read, parsed and joined with the goal. Failures
 * surface as AppError, so a returned table comes from a file parsed without faults.
 */
#include "model/Episodes.hpp"

#include "framework/core/AppError.hpp"
#include "framework/u.hpp"
#include "model/LevelFile.hpp"
#include "platform/Engine.hpp"
#include "platform/Files.hpp"

namespace iq {

namespace {

// Score goals of the episodes, in points.
constexpr std::array<int, LAST_EPISODE + 1> GOALS = {300000, 83000, 140000, 120000, 130000};

// Runs before n indexes GOALS or the cache, as neither access checks its bounds.
void checkEpisode(int n) {
    if (n < FIRST_EPISODE || n > LAST_EPISODE)
        throw AppError("There is no episode " + std::to_string(n));
}

}  // namespace

Episodes::Episodes(App& app) : Episodes(app.engine().files().resourceDir()) {}

Episodes::Episodes(std::filesystem::path resourceDir) : resourceDir_(std::move(resourceDir)) {}

std::string Episodes::moduleName(int n) { return "Episode" + std::to_string(n); }

std::string Episodes::fileName(int n) { return "levels/episode" + std::to_string(n) + ".txt"; }

int Episodes::goal(int n) {
    checkEpisode(n);
    return GOALS[n];
}

EpisodeTable Episodes::read(const std::filesystem::path& resourceDir, int n) {
    checkEpisode(n);
    const std::filesystem::path file = resourceDir / fileName(n);
    auto text = platform::Files::readFile(file);
    if (!text) throw AppError(moduleName(n) + ": cannot read the layout file " + file.string());
    LevelFileResult parsed = parseLevelFile(*text, file.string());
    if (!parsed.ok()) throw AppError(moduleName(n) + ": broken layout file\n" + parsed.message());
    return EpisodeTable(n, ScoreSheet{GOALS[n]}, std::move(parsed.rounds));
}

const EpisodeTable& Episodes::episode(int n) {
    checkEpisode(n);
    // If read throws, the slot stays empty, so a later call tries the file again. Once filled, the
    // slot is not replaced, and the returned reference lasts as long as this object.
    if (!tables_[n]) tables_[n].emplace(read(resourceDir_, n));
    return *tables_[n];
}

void Episodes::loadAll() {
    for (int n = FIRST_EPISODE; n <= LAST_EPISODE; ++n) episode(n);
}

}  // namespace iq
