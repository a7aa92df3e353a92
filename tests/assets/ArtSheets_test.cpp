// Checks the built sprite sheets and pictures in the resource folder: the frame tables keep
// the order callers rely on, the three resolutions agree, and every frame the game asks for
// is there.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Root of the paths below: sheets are sought in img under it, loose pictures in img, splash or the
// root itself. IQ_RESOURCE_DIR has to come from the build.
const fs::path BASE = fs::path(IQ_RESOURCE_DIR) / "android";
const char* const SHEETS[] = {"spritesGlobal", "spritesBlocks", "spritesExplosion",
                              "spritesTimed"};
// Read in step with SCALES: index 0, 1 or 2 is the res that the tests pass to sheet(), so a new
// resolution needs an entry in both arrays and a higher limit in the loops over res.
const char* const SUFFIXES[] = {"", "@1_5", "@2"};
constexpr double SCALES[] = {1.0, 1.5, 2.0};

struct Rect {
    int x, y, w, h;
};
// One entry of a sheet's table: texture is its rectangle in the sheet image, color the visible
// part within the picture, and sourceW and sourceH the size of that picture.
struct Frame {
    std::string name;
    Rect texture, color;
    int sourceW, sourceH;
};
// The size stays 0 x 0 when the image cannot be read, so then no frame passes the bounds check.
struct Sheet {
    std::vector<Frame> frames;
    int imageW = 0, imageH = 0;
};

Rect readRect(const nlohmann::json& j) {
    return {j.at("x").get<int>(), j.at("y").get<int>(), j.at("width").get<int>(),
            j.at("height").get<int>()};
}

// Width and height from a PNG's header, without decoding it.
std::optional<std::pair<int, int>> pngSize(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    // The first 24 bytes are enough: 8 of signature, 8 of chunk length and type, then width and
    // height, 4 bytes each. A shorter or absent file gives no size.
    unsigned char h[24] = {};
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return std::nullopt;
    if (h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return std::nullopt;
    // PNG numbers are big-endian: bytes 0, 0, 4, 0 make 4 << 8 = 1024.
    auto be = [&](int o) { return (h[o] << 24) | (h[o + 1] << 16) | (h[o + 2] << 8) | h[o + 3]; };
    return std::make_pair(be(16), be(20));
}

// Reads one sheet's table and image size. It uses EXPECT because gtest's ASSERT macros need a
// function returning void; a table that cannot be opened is therefore reported and yields a sheet
// with no frames.
Sheet loadSheet(const std::string& name, const std::string& suffix) {
    Sheet s;
    const fs::path base = BASE / "img" / (name + suffix);
    std::ifstream in(base.string() + ".json");
    EXPECT_TRUE(in) << base << ".json is missing";
    if (!in) return s;
    const auto table = nlohmann::json::parse(in);
    for (const auto& f : table.at("frames")) {
        // The size comparisons in the tests take frames as upright, so a rotated one is reported
        // here.
        EXPECT_FALSE(f.at("textureRotated").get<bool>()) << f.at("name");
        s.frames.push_back({f.at("name").get<std::string>(), readRect(f.at("textureRect")),
                            readRect(f.at("spriteColorRect")),
                            f.at("spriteSourceSize").at("width").get<int>(),
                            f.at("spriteSourceSize").at("height").get<int>()});
    }
    const auto size = pngSize(base.string() + ".png");
    EXPECT_TRUE(size) << base << ".png is missing or not a PNG";
    if (size) std::tie(s.imageW, s.imageH) = *size;
    return s;
}

// Loads a sheet on first use and keeps it. The references stay valid while more sheets are added,
// since std::map does not move its elements; the resolution test holds two at a time. A sheet that
// could not be opened is kept too, so that failure is reported in the first test that asks for it
// and not again.
const Sheet& sheet(const std::string& name, int res) {
    static std::map<std::string, Sheet> cache;
    const std::string key = name + SUFFIXES[res];
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, loadSheet(name, SUFFIXES[res])).first;
    return it->second;
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// How the game reads a frame name: a base name (before "@" or the extension) that ends in a
// run number when every digit of the base stands at its end.
struct NameParts {
    std::string run;   // lower-cased base without its number (or the whole base)
    int number = 0;    // 0 for a plain frame
};
// mouth12.png gives run mouth and number 12. star1Particle.png has its digit in the middle, so it
// keeps its whole base, star1particle, with number 0.
NameParts splitName(const std::string& name) {
    std::string base = name.substr(0, name.find('@'));
    // No @ was found, as the base is still the whole name, so it is cut at its last dot instead; a
    // name without a dot stays whole.
    if (base.size() == name.size()) base = name.substr(0, name.rfind('.'));
    const auto digits = std::count_if(base.begin(), base.end(),
                                      [](unsigned char c) { return std::isdigit(c); });
    // Digits that all stand at the end fill exactly that many last places, so checking from here
    // on suffices: for star1Particle, 13 characters with one digit, only the final e is tested,
    // and it fails.
    const auto tail = base.size() - static_cast<std::size_t>(digits);
    if (digits > 0 && std::all_of(base.begin() + static_cast<long>(tail), base.end(),
                                  [](unsigned char c) { return std::isdigit(c); })) {
        return {lower(base.substr(0, tail)), std::stoi(base.substr(tail))};
    }
    return {lower(base), 0};
}

// The lookup names of a sheet: plain names and run names, with the run lengths.
std::map<std::string, int> runLengths(const Sheet& s) {
    std::map<std::string, int> runs;
    for (const Frame& f : s.frames) {
        const NameParts p = splitName(f.name);
        // A numbered frame adds one to its run, which starts from 0 on first mention; a plain
        // frame sets its entry to 1. Frames mouth1 to mouth16 thus give 16 under mouth.
        runs[p.run] = p.number == 0 ? 1 : runs[p.run] + 1;
    }
    return runs;
}

// One pixel of play allows for rounding: 33 x 1.5 = 49.5 accepts 49 and 50 but not 48 or 51.
bool near(int actual, double expected) { return std::abs(actual - expected) <= 1.0; }

} // namespace

// Names are compared character by character, where mouth10 comes before mouth2. Sorted order and
// unbroken counting can therefore hold together past 9 only if the numbers are padded with zeros.
TEST(ArtSheets, FramesAreSortedUniqueAndRunsCountUpFromOne) {
    for (const char* name : SHEETS) {
        for (int res = 0; res < 3; ++res) {
            const Sheet& s = sheet(name, res);
            ASSERT_FALSE(s.frames.empty()) << name << SUFFIXES[res];
            // Strictly less, so a repeated name fails as well as a misplaced one.
            for (std::size_t i = 1; i < s.frames.size(); ++i)
                EXPECT_LT(s.frames[i - 1].name, s.frames[i].name) << name << SUFFIXES[res];
            // every numbered frame follows its predecessor in the same run, from 1
            for (std::size_t i = 0; i < s.frames.size(); ++i) {
                const NameParts p = splitName(s.frames[i].name);
                if (p.number <= 1) continue;
                // A run cannot open the sheet at 2 or higher; stopping here also keeps i - 1 in
                // range.
                ASSERT_GT(i, 0u);
                const NameParts prev = splitName(s.frames[i - 1].name);
                EXPECT_EQ(prev.run, p.run) << s.frames[i].name << " is cut off from its run";
                EXPECT_EQ(prev.number, p.number - 1) << s.frames[i].name;
            }
        }
    }
}

// Frames are matched by index, not looked up by name, so a frame number means the same picture in
// all three resolutions. Only the source sizes are compared; places in the sheet may differ.
TEST(ArtSheets, ResolutionsListTheSameFramesAtOneAndAHalfAndTwiceTheSize) {
    for (const char* name : SHEETS) {
        const Sheet& one = sheet(name, 0);
        for (int res = 1; res < 3; ++res) {
            const Sheet& s = sheet(name, res);
            // Must stop the test on a mismatch, as the loop indexes both lists with one counter.
            ASSERT_EQ(s.frames.size(), one.frames.size()) << name << SUFFIXES[res];
            for (std::size_t i = 0; i < s.frames.size(); ++i) {
                const Frame& a = one.frames[i];
                const Frame& b = s.frames[i];
                ASSERT_EQ(a.name, b.name) << name << SUFFIXES[res] << " frame " << i + 1;
                EXPECT_TRUE(near(b.sourceW, a.sourceW * SCALES[res]) &&
                            near(b.sourceH, a.sourceH * SCALES[res]))
                    << name << SUFFIXES[res] << " " << b.name << ": " << b.sourceW << "x"
                    << b.sourceH << " against " << a.sourceW << "x" << a.sourceH;
            }
        }
    }
}

TEST(ArtSheets, TextureRectsLieInsideTheImageWithoutOverlapping) {
    for (const char* name : SHEETS) {
        for (int res = 0; res < 3; ++res) {
            const Sheet& s = sheet(name, res);
            for (const Frame& f : s.frames) {
                const Rect& t = f.texture;
                EXPECT_TRUE(t.x >= 0 && t.y >= 0 && t.w > 0 && t.h > 0 &&
                            t.x + t.w <= s.imageW && t.y + t.h <= s.imageH)
                    << name << SUFFIXES[res] << " " << f.name;
                // frames are stored whole: the visible rectangle is the whole picture
                EXPECT_TRUE(t.w == f.sourceW && t.h == f.sourceH && f.color.x == 0 &&
                            f.color.y == 0 && f.color.w == f.sourceW && f.color.h == f.sourceH)
                    << f.name;
            }
            for (std::size_t i = 0; i < s.frames.size(); ++i)
                for (std::size_t j = i + 1; j < s.frames.size(); ++j) {
                    const Rect& a = s.frames[i].texture;
                    const Rect& b = s.frames[j].texture;
                    // Rectangles that only touch count as apart: one from x 0, 10 wide, and one
                    // from x 10 satisfy 10 <= 10.
                    const bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x ||
                                       a.y + a.h <= b.y || b.y + b.h <= a.y;
                    EXPECT_TRUE(apart) << s.frames[i].name << " overlaps " << s.frames[j].name;
                }
        }
    }
}

TEST(ArtSheets, BlockFramesCalledByNumberHoldTheBombAndMouthRuns) {
    // The bomb icon steps through frames 2..6 (the bomb-ball icon, then the bomb run), the
    // mouth chews over frames 43..58.
    for (int res = 0; res < 3; ++res) {
        const Sheet& s = sheet("spritesBlocks", res);
        // Frame numbers count from 1 and the vector from 0, so frame 58 is index 57 and needs at
        // least 58 entries.
        ASSERT_GE(s.frames.size(), 58u);
        EXPECT_EQ(s.frames[1].name, "bombBallPowerup.png");
        // Indices 2 to 5, which are frames 3 to 6; the test of run lengths asks for a fifth bomb
        // frame, which is not checked by number here.
        for (int k = 1; k <= 4; ++k) {
            const NameParts p = splitName(s.frames[static_cast<std::size_t>(k + 1)].name);
            EXPECT_EQ(p.run, "bombpowerup");
            EXPECT_EQ(p.number, k);
        }
        for (int k = 1; k <= 16; ++k) {
            const NameParts p = splitName(s.frames[static_cast<std::size_t>(41 + k)].name);
            EXPECT_EQ(p.run, "mouth") << "frame " << 42 + k;
            EXPECT_EQ(p.number, k);
        }
        // Exact, so a seventeenth mouth frame fails too.
        EXPECT_EQ(runLengths(s).at("mouth"), 16);
    }
}

struct Wanted {
    const char* sheet;
    std::vector<std::string> names;
};

// A clip is listed by its run name without a number, because runLengths() strips trailing digits
// and mouth1 would not be found. Case does not matter: checkmark and checkMark find the same
// entry.
TEST(ArtSheets, EveryFrameTheGameAsksForIsThere) {
    std::vector<Wanted> wanted = {
        {"spritesGlobal",
         {"ball", "smallBall", "fireBall", "acidBall", "pointsBall", "strongBall", "bombBall",
          "bombBallRed", "bumper", "comboBurst", "feverFlame", "star1Particle", "star2Particle",
          "star3Particle", "star4Particle", "hudHighlight", "pauseButton", "hudHeart",
          "hudBlock", "progressBarRed", "progressBar", "roundProgressBg",
          "roundUnCompleteCircle", "roundCompleteCircle", "currentRoundCircle", "close",
          "closeButton", "film", "gear", "backArrow", "replay", "home", "x", "envelope",
          "checkmark", "checkMark", "checkBox", "questionBlock", "openFeint", "clearBlock",
          "shimmer", "greenBlock", "greenBlockPupil", "greenBlockEyelid",
          "greenBlockEyelidClosed", "undeadBlock", "undeadBlockEye", "unoBlock", "unoBlockEye",
          "unoBlockPupil", "brownBlock", "brownBlockBlink", "sleeperBlock", "buttonBlock",
          "pullHandle", "pullDownBg", "pullDownMetal", "resetButton", "optionButton",
          "redezBody", "redezEar", "redezEyes", "redezEyesClosed", "redezMouth",
          "redezMouthOpen", "redezMouthFrown", "rope", "clip", "flagHighlight", "enFlag",
          "ptFlag", "esFlag", "zhFlag", "deFlag", "koFlag", "frFlag", "itFlag", "nlFlag",
          "jaFlag", "svFlag", "ruFlag", "ratingDiamond", "ratingRing", "ratingStar",
          "ratingStarBlank", "sliderBg", "sliderButton", "upgradeArrow", "objectiveArrow"}},
        {"spritesBlocks",
         {"glass", "shimmer", "facemask", "facemaskEyelidClosed", "Sleeper", "SleeperAwake",
          "bouncer", "bouncerHighlightTl", "bouncerHighlightTr", "bouncerHighlightBl",
          "bouncerHighlightBr", "unoEye", "unoPupil", "redUpperEyes", "redLowerEyes",
          "zombieLeftEye", "zombieRightEye", "skull", "skullRed", "orangeRed", "orangePupil",
          "orangeEyelid", "orangeEyelidClosed", "orangeRedEyelid", "orangeRedEyelidClosed",
          "ogrePupil", "ogreEyelid", "ogreHighlight", "greenPupil", "greenEyelid",
          "greenEyelidClosed", "brownEyelidClosed", "whiteOverlay", "redOverlay", "Brown",
          "Green", "Orange", "Ogre", "ghost", "AcidBallPowerup", "BombBallPowerup",
          "BumperPowerup", "LifePowerup", "LinePowerup", "MultiBallPowerup", "MysteryPowerup",
          "PointsBallPowerup", "SlowMoPowerup", "SmallBallPowerup", "StrongBallPowerup",
          "SuperBallPowerup",
          // clips
          "explosion", "uno", "red", "zombie", "zombieTeethInnerLeft", "zombieTeethOuter",
          "zombieTeethInnerright", "brick", "spider", "robot", "mouth", "splitter",
          "splitterSingle", "ogreGlow", "robotShock", "BombPowerup"}},
        {"spritesExplosion",
         {"warningFlame", "greenOverlay", "shimmer", "flame", "smoke", "greenBubbles",
          "skullBeam", "ogreBeam", "blueCloud", "redCloud", "greenCloud", "BrickBurnt",
          "BrownBurnt", "FaceMaskBurnt", "splitterBurnt", "BouncerBurnt", "GreenBurnt",
          "MouthBurnt", "OgreBurnt", "OrangeBurnt", "RedBurnt", "RobotBurnt", "SkullBurnt",
          "SleeperBurnt", "SpiderBurnt", "ghostBurnt", "unoBurnt", "zombieBurnt"}},
        {"spritesTimed", {"timed"}},
    };
    for (const Wanted& w : wanted) {
        // Only the first resolution is read; the others are held to the same names by the
        // resolution test.
        const auto runs = runLengths(sheet(w.sheet, 0));
        for (const std::string& n : w.names)
            EXPECT_TRUE(runs.count(lower(n))) << w.sheet << " lacks \"" << n << "\"";
    }
}

TEST(ArtSheets, AnimationRunsAreLongEnoughForTheirClips) {
    struct Run {
        const char* sheet;
        const char* run;
        int atLeast;
    };
    // These names are looked up as they stand, so they must be in lower case, unlike the names in
    // the test above.
    const Run runs[] = {{"spritesTimed", "timed", 36},   {"spritesBlocks", "brick", 4},
                        {"spritesBlocks", "spider", 3},  {"spritesBlocks", "uno", 2},
                        {"spritesBlocks", "robotshock", 9}, {"spritesBlocks", "bombpowerup", 5},
                        {"spritesBlocks", "robot", 2},   {"spritesBlocks", "explosion", 2}};
    for (const Run& r : runs) {
        const auto lengths = runLengths(sheet(r.sheet, 0));
        ASSERT_TRUE(lengths.count(r.run)) << r.run;
        EXPECT_GE(lengths.at(r.run), r.atLeast) << r.run;
    }
    // a timed-glass frame is 40, 60 and 80 pixels square
    for (int res = 0; res < 3; ++res)
        for (const Frame& f : sheet("spritesTimed", res).frames) {
            // The three products are whole, 40 x 1.5 = 60 for instance, so the cast loses nothing
            // and no tolerance is needed.
            EXPECT_EQ(f.sourceW, static_cast<int>(40 * SCALES[res])) << f.name;
            EXPECT_EQ(f.sourceH, static_cast<int>(40 * SCALES[res])) << f.name;
        }
}

TEST(ArtSheets, LoosePicturesComeInThreeResolutions) {
    std::vector<std::string> pngs = {
        "img/wall", "img/line", "img/lineCap", "img/light", "img/mask_progressBar",
        "img/okButton", "img/progressBar", "img/fireBall", "img/explosionRing", "img/logo",
        "img/popupBg", "img/slideBg", "img/photoBg", "img/photoBgBurned", "img/boxMonsters",
        "img/boxers", "img/rankStarburst", "img/shareButton", "img/shareButtonDown",
        "img/epCompleteStar", "img/epCompleteEmptyStar", "img/bluePrintRoll",
        "img/mask_blueprint", "splash/png_zumoraButton", "splash/png_zumoraType",
        "splash/png_zumoraTypeBlur", "splash/png_zumoraLogoBlur", "DefaultMagic"};
    for (int n = 1; n <= 10; ++n) pngs.push_back("img/rank" + std::to_string(n));
    for (const std::string& p : pngs) {
        const auto one = pngSize(BASE / (p + ".png"));
        // The sizes are dereferenced below, so an unreadable picture ends the test here and the
        // ones after it are not checked.
        ASSERT_TRUE(one) << p;
        for (int res = 1; res < 3; ++res) {
            const auto s = pngSize(BASE / (p + SUFFIXES[res] + ".png"));
            ASSERT_TRUE(s) << p << SUFFIXES[res];
            EXPECT_TRUE(near(s->first, one->first * SCALES[res]) &&
                        near(s->second, one->second * SCALES[res]))
                << p << SUFFIXES[res];
        }
    }
    std::vector<std::string> jpegs = {"bgTitle", "planSquareWorld"};
    // Five names for each number from 0 to 4, with the two above 27 in all, or 81 files over the
    // three suffixes.
    for (int e = 0; e <= 4; ++e) {
        const std::string n = std::to_string(e);
        for (const char* name : {"bgWorld", "planEpisode", "polaroidEpisode"})
            jpegs.push_back(name + n);
        jpegs.push_back("polaroidEpisode" + n + "Locked");
        jpegs.push_back("polaroidEpisode" + n + "Beaten");
    }
    for (const std::string& jpeg : jpegs)
        for (const char* suffix : SUFFIXES) {
            const fs::path p = BASE / "img" / (jpeg + suffix + ".jpg");
            std::ifstream in(p, std::ios::binary);
            // Starts as zeros, so a file that is absent or too short fails the check. FF D8 is the
            // marker a JPEG opens with; nothing beyond it, such as the size, is checked.
            unsigned char soi[2] = {};
            in.read(reinterpret_cast<char*>(soi), 2);
            EXPECT_TRUE(soi[0] == 0xFF && soi[1] == 0xD8) << p << " is not a JPEG";
        }
}
