// The built sound effects, voices and music: every name the game plays exists, each file is a
// well-formed MP3 with its LAME tag, music loops are exactly their bars long, and rendering
// is repeatable byte for byte.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const fs::path RESOURCES = IQ_RESOURCE_DIR;
const fs::path RECIPES = fs::path(IQ_SOURCE_DIR) / "assets" / "sound";
// Pictures and the splash sound live below this base folder of the resource folder.
const fs::path ASSET_BASE = "android";

// Every sound the game plays by a fixed name, as paths in the resource folder.
const std::vector<std::string> NAMED_SOUNDS = {
    // music
    "theme.mp3",
    "sfx/dramaticFall.mp3",
    // start-up
    "android/splash/mp3_zumoraDing.mp3",
    // balls, lines, walls and fixtures
    "sfx/launch.mp3",
    "sfx/bounceNormal.mp3",
    "sfx/bounceWall.mp3",
    "sfx/bounceZombie.mp3",
    "sfx/bounceFacemask.mp3",
    "sfx/bounceBouncer.mp3",
    "sfx/line.mp3",
    "sfx/bumper.mp3",
    // blocks and their effects
    "sfx/explode.mp3",
    "sfx/strong.mp3",
    "sfx/bomb.mp3",
    "sfx/burn.mp3",
    "sfx/shocks.mp3",
    "sfx/blast.mp3",
    "sfx/warning.mp3",
    "sfx/splitter.mp3",
    "sfx/spider.mp3",
    "sfx/zombify.mp3",
    "sfx/spit.mp3",
    "sfx/brickBurn.mp3",
    "sfx/brownBurn.mp3",
    // monster voices
    "sfx/green1.mp3",
    "sfx/green2.mp3",
    "sfx/green3.mp3",
    "sfx/green4.mp3",
    "sfx/greenBurn.mp3",
    "sfx/orange1.mp3",
    "sfx/orange2.mp3",
    "sfx/orange3.mp3",
    "sfx/orange4.mp3",
    "sfx/orangeBurn.mp3",
    "sfx/red1.mp3",
    "sfx/red2.mp3",
    "sfx/red3.mp3",
    "sfx/redBurn.mp3",
    "sfx/unoBurn.mp3",
    "sfx/ogre1.mp3",
    "sfx/ogre2.mp3",
    "sfx/ogre3.mp3",
    "sfx/ogreBurn.mp3",
    "sfx/sleeper1.mp3",
    "sfx/sleeperBurn.mp3",
    "sfx/mouth1.mp3",
    "sfx/mouth2.mp3",
    "sfx/mouthBurn.mp3",
    "sfx/zombie1.mp3",
    "sfx/zombie2.mp3",
    "sfx/zombieBurn.mp3",
    // power-ups and round events
    "sfx/powerup.mp3",
    "sfx/pointsBallPowerup.mp3",
    "sfx/slowmo.mp3",
    "sfx/fever.mp3",
    "sfx/rumble.mp3",
    // menus, scores and objectives
    "sfx/buttonPress.mp3",
    "sfx/count.mp3",
    "sfx/pulldown.mp3",
    "sfx/achievement.mp3",
    "sfx/squareOne.mp3",
    "sfx/blockBelt.mp3",
};

// Sounds whose names the game builds from parts: prefix, a whole number, ".mp3".
struct NumberedSound {
    const char* prefix;
    int first;
    int last;
    const char* where;
};
const NumberedSound NUMBERED_SOUNDS[] = {
    {"episode", 0, 4, "episode music, by the episode counter"},
    {"sfx/prof-episode", 0, 4, "voice-over of the episode intro"},
    {"sfx/brick", 1, 3, "a Brick hit, by its crack frame"},
    {"sfx/brown", 1, 3, "a Brown hit, drawn at random"},
    {"sfx/facemask", 1, 3, "a FaceMask killed, drawn at random"},
    {"sfx/splitter", 1, 3, "a Splitter hit, drawn at random"},
    {"sfx/acid", 1, 3, "the acid ball on a line or wall"},
    {"sfx/bounce", 1, 5, "a ball on any other body"},
    {"sfx/monstersStart", 1, 16, "the grid's start voices"},
    {"sfx/ghost", 1, 4, "a Ghost that flees a hit"},
    {"sfx/sleeper", 2, 4, "a Sleeper woken by a hit"},
    {"sfx/monsters", 1, 4, "the monster gallery opening"},
    {"sfx/objectiveUnlock", 1, 4, "a rank up from 3 to 9"},
    {"sfx/areYouSure", 1, 3, "the confirmation alerts"},
    {"sfx/cat-", 1, 8, "the mascot's meow"},
    {"sfx/underwear", 1, 3, "the episode carousel's boxers"},
    {"sfx/roundComplete", 1, 46, "the round complete voice line"},
    {"sfx/gameOver", 1, 8, "the game over voice line"},
};

std::vector<std::string> allGameSounds() {
    std::vector<std::string> names = NAMED_SOUNDS;
    for (const auto& n : NUMBERED_SOUNDS) {
        for (int i = n.first; i <= n.last; ++i) {
            names.push_back(std::string(n.prefix) + std::to_string(i) + ".mp3");
        }
    }
    return names;
}

bool isMusic(const std::string& name) {
    return name.find('/') == std::string::npos || name == "sfx/dramaticFall.mp3";
}

std::vector<std::uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

json readJson(const fs::path& path) {
    std::ifstream in(path);
    return json::parse(in);
}

std::vector<fs::path> recipeFiles() {
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(RECIPES)) {
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string replaceAll(std::string text, const std::string& key, const std::string& value) {
    for (auto p = text.find(key); p != std::string::npos; p = text.find(key, p + value.size())) {
        text.replace(p, key.size(), value);
    }
    return text;
}

// Output name → recipe, with numbered ("from"/"to", "{n}") and named ("names", "{name}")
// recipes expanded the way the sound maker expands them.
std::map<std::string, json> recipesByName() {
    std::map<std::string, json> out;
    for (const auto& file : recipeFiles()) {
        const json doc = readJson(file);
        for (const auto& r : doc.at("sounds")) {
            const std::string pattern = r.at("out");
            std::vector<std::string> labels;
            if (r.contains("names")) {
                for (const auto& n : r["names"]) labels.push_back(n);
            } else if (r.contains("from")) {
                for (int n = r["from"].get<int>(); n <= r.value("to", r["from"].get<int>()); ++n) {
                    labels.push_back(std::to_string(n));
                }
            } else {
                labels.push_back("");
            }
            for (const auto& l : labels)
                out[replaceAll(replaceAll(pattern, "{n}", l), "{name}", l)] = r;
        }
    }
    return out;
}

// What the frame headers and the LAME tag of an MP3 file say.
struct Mp3Info {
    int frames = 0;  // audio frames, the tag frame not counted
    int sampleRate = 0;
    bool mono = false;
    bool lameTag = false;
    int delay = 0;  // encoder delay and end padding from the LAME tag, in samples
    int padding = 0;
    long samples() const { return frames * 1152L - delay - padding; }
    double seconds() const { return sampleRate ? double(samples()) / sampleRate : 0.0; }
};

// Walks MPEG-1 Layer III frames from the start to the end; nothing when a header is broken.
std::optional<Mp3Info> scanMp3(const std::vector<std::uint8_t>& b) {
    static constexpr int KBPS[16] = {0,   32,  40,  48,  56,  64,  80,  96,
                                     112, 128, 160, 192, 224, 256, 320, 0};
    static constexpr int RATES[4] = {44100, 48000, 32000, 0};
    Mp3Info info;
    std::size_t pos = 0;
    bool first = true;
    while (pos + 4 <= b.size()) {
        if (b.size() - pos == 128 && b[pos] == 'T' && b[pos + 1] == 'A' && b[pos + 2] == 'G') break;
        const bool sync = b[pos] == 0xFF && (b[pos + 1] & 0xFE) == 0xFA;  // MPEG-1, Layer III
        const int kbps = KBPS[b[pos + 2] >> 4];
        const int rate = RATES[(b[pos + 2] >> 2) & 3];
        if (!sync || kbps == 0 || rate == 0) return std::nullopt;
        const bool mono = (b[pos + 3] >> 6) == 3;
        const std::size_t length = 144000u * kbps / rate + ((b[pos + 2] >> 1) & 1);
        if (pos + length > b.size()) return std::nullopt;
        if (first) {
            info.sampleRate = rate;
            info.mono = mono;
            const std::size_t tag = pos + 4 + (mono ? 17 : 32);
            const std::string id(b.begin() + tag, b.begin() + tag + 4);
            if (id == "Info" || id == "Xing") {
                const std::uint32_t flags = b[tag + 7];
                std::size_t lame = tag + 8;
                if (flags & 1) lame += 4;
                if (flags & 2) lame += 4;
                if (flags & 4) lame += 100;
                if (flags & 8) lame += 4;
                info.lameTag = std::string(b.begin() + lame, b.begin() + lame + 4) == "LAME";
                if (info.lameTag) {
                    info.delay = (b[lame + 21] << 4) | (b[lame + 22] >> 4);
                    info.padding = ((b[lame + 22] & 0x0F) << 8) | b[lame + 23];
                }
            } else {
                ++info.frames;
            }
            first = false;
        } else {
            if (info.sampleRate != rate || info.mono != mono) return std::nullopt;
            ++info.frames;
        }
        pos += length;
    }
    if (pos != b.size() && b.size() - pos != 128) return std::nullopt;
    return info;
}

// String literals in the game's sources that name an MP3 file (not a bare ".mp3" suffix).
std::set<std::string> soundLiteralsInSources() {
    std::set<std::string> found;
    const fs::path src = fs::path(IQ_SOURCE_DIR) / "src";
    for (const auto& e : fs::recursive_directory_iterator(src)) {
        const auto ext = e.path().extension();
        if (!e.is_regular_file() || (ext != ".cpp" && ext != ".hpp" && ext != ".h")) continue;
        std::ifstream in(e.path());
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        // Each ".mp3" followed by a closing quote; its literal starts at the quote before it
        // on the same line.
        for (auto end = text.find(".mp3\""); end != std::string::npos;
             end = text.find(".mp3\"", end + 1)) {
            const auto open = text.find_last_of("\"\n", end);
            if (open == std::string::npos || text[open] != '"') continue;
            const std::string name = text.substr(open + 1, end + 4 - open - 1);
            // Format patterns ("sfx/bounce%d.mp3") are built names, listed in the table.
            if (name.empty() || name.front() == '.' ||
                name.find_first_of("%{\\") != std::string::npos) {
                continue;
            }
            found.insert(name);
        }
    }
    return found;
}

// Loop length in frames that a song recipe asks for.
long songFrames(const json& song) {
    const double beats = song.at("bars").get<double>() * song.value("beats", 4);
    return std::lround(beats * 60.0 / song.at("tempo").get<double>() * 44100.0);
}

}  // namespace

TEST(Sounds, EveryGameSoundHasARecipeAndWasBuilt) {
    const auto recipes = recipesByName();
    for (const auto& name : allGameSounds()) {
        EXPECT_TRUE(recipes.count(name)) << "no recipe makes " << name;
        EXPECT_TRUE(fs::is_regular_file(RESOURCES / name)) << "not built: " << name;
    }
}

TEST(Sounds, EverySoundNamedInTheSourcesExists) {
    for (const auto& name : soundLiteralsInSources()) {
        // A name is relative to the resource folder, or (the splash sound) to the asset base.
        const bool found = fs::is_regular_file(RESOURCES / name) ||
                           fs::is_regular_file(RESOURCES / ASSET_BASE / name);
        EXPECT_TRUE(found) << "the game names " << name << " but no such file was built";
    }
}

TEST(Sounds, EveryRecipeOutputIsAWellFormedMp3WithItsLameTag) {
    const auto recipes = recipesByName();
    ASSERT_FALSE(recipes.empty());
    for (const auto& [name, recipe] : recipes) {
        SCOPED_TRACE(name);
        const auto bytes = readBytes(RESOURCES / name);
        ASSERT_FALSE(bytes.empty()) << "missing or empty";
        const auto info = scanMp3(bytes);
        ASSERT_TRUE(info.has_value()) << "frames do not follow one another to the end";
        EXPECT_EQ(info->sampleRate, 44100);
        EXPECT_TRUE(info->lameTag) << "no LAME tag: players cannot trim the encoder delay";
        EXPECT_GT(info->delay, 0);
        EXPECT_LT(info->padding, 1152 + 1152);
        const bool music = recipe.contains("song");
        EXPECT_EQ(info->mono, !music) << "effects are mono, music is stereo";
        EXPECT_EQ(music, isMusic(name));
        if (music && name != "sfx/dramaticFall.mp3") {
            EXPECT_GE(info->seconds(), 20.0);
            EXPECT_LE(info->seconds(), 40.0);
        } else if (music) {
            EXPECT_GE(info->seconds(), 2.5);
        } else {
            EXPECT_GE(info->seconds(), 0.04);
            EXPECT_LE(info->seconds(), 8.0);
        }
    }
}

TEST(Sounds, MusicLoopsAreExactlyTheirBarsLong) {
    // The LAME tag's delay and padding must leave exactly the song's bars, to the sample;
    // anything else is a gap or a jump at every turn of the loop.
    for (const auto& [name, recipe] : recipesByName()) {
        if (!recipe.contains("song")) continue;
        SCOPED_TRACE(name);
        const long expected = songFrames(recipe["song"]);
        const auto info = scanMp3(readBytes(RESOURCES / name));
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->samples(), expected);
    }
}

TEST(Sounds, TheGamesDecoderLoadsEveryFileAndTrimsMusicToItsBars) {
    // Decoded the way the game decodes them (SDL_mixer), on the silent dummy driver.
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        SDL_Quit();
        GTEST_SKIP() << "no audio device: " << Mix_GetError();
    }
    for (const auto& [name, recipe] : recipesByName()) {
        SCOPED_TRACE(name);
        Mix_Chunk* chunk = Mix_LoadWAV((RESOURCES / name).c_str());
        ASSERT_NE(chunk, nullptr) << Mix_GetError();
        const long frames = static_cast<long>(chunk->alen / 4);  // 16-bit stereo
        if (recipe.contains("song")) {
            EXPECT_EQ(frames, songFrames(recipe["song"])) << "the loop would gap or jump";
        } else {
            EXPECT_GT(frames, 44100 / 50);
        }
        Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_Quit();
}

TEST(Sounds, TheTotalSizeStaysReasonable) {
    std::uintmax_t bytes = 0;
    for (const auto& [name, recipe] : recipesByName()) bytes += fs::file_size(RESOURCES / name);
    EXPECT_LT(bytes, 8u * 1024 * 1024);
}

TEST(Sounds, RenderingAgainGivesTheSameBytes) {
    const fs::path maker = fs::path(IQ_BINARY_DIR) / "iq_soundmaker";
    ASSERT_TRUE(fs::is_regular_file(maker));
    const fs::path out =
        fs::temp_directory_path() / ("iq_sounds_again_" + std::to_string(::getpid()));
    fs::remove_all(out);
    // A handful of each kind: effects with noise, a babbled voice, and a whole song.
    for (const char* only : {"sfx/b", "sfx/roundComplete1", "episode0.mp3"}) {
        const std::string cmd = "\"" + maker.string() + "\" --recipes \"" + RECIPES.string() +
                                "\" --out \"" + out.string() + "\" --jobs 2 --only " + only +
                                " > /dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    int compared = 0;
    for (const auto& e : fs::recursive_directory_iterator(out)) {
        if (!e.is_regular_file()) continue;
        const auto rel = fs::relative(e.path(), out);
        EXPECT_EQ(readBytes(e.path()), readBytes(RESOURCES / rel)) << rel << " differs";
        ++compared;
    }
    EXPECT_GT(compared, 0) << "nothing was rendered again";
    fs::remove_all(out);
}
