/*
 * Turns a sheet's JSON into frames and answers name lookups on them. SpriteSheetData::parse fills
 * the frames in file order, and that position plus one is the number NameMap hands out. NameMap's
 * constructor splits each name with FrameName::of into a key and an optional run number.
 * sheetFrames keeps the same order, so a number from the map still picks the matching rectangle.
 */
#include "framework/display/FrameTable.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "framework/core/AppError.hpp"

namespace iq {

// Changes ASCII letters alone and ignores the locale, so the bytes of UTF-8 characters pass
// through untouched.
std::string lowerCase(std::string_view s) {
    std::string out(s);
    for (char& ch : out)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return out;
}

namespace {

FrameRect rectOf(const nlohmann::json& j) {
    return {j.at("x").get<int>(), j.at("y").get<int>(), j.at("width").get<int>(),
            j.at("height").get<int>()};
}

}  // namespace

SpriteSheetData SpriteSheetData::parse(const std::string& json, const std::string& fileName) {
    SpriteSheetData d;
    try {
        const auto doc = nlohmann::json::parse(json);
        for (const auto& f : doc.at("frames")) {
            SpriteFrame fr;
            fr.name = f.at("name").get<std::string>();
            fr.textureRect = rectOf(f.at("textureRect"));
            // The contains test has to come first, since [] on a const object needs the key to
            // exist.
            fr.spriteColorRect =
                f.contains("spriteColorRect") ? rectOf(f["spriteColorRect"]) : fr.textureRect;
            if (f.contains("spriteSourceSize")) {
                fr.sourceWidth = f["spriteSourceSize"].at("width").get<int>();
                fr.sourceHeight = f["spriteSourceSize"].at("height").get<int>();
            } else {
                fr.sourceWidth = fr.textureRect.width;
                fr.sourceHeight = fr.textureRect.height;
            }
            fr.spriteTrimmed = f.value("spriteTrimmed", false);
            fr.textureRotated = f.value("textureRotated", false);
            if (fr.textureRect.width < 0 || fr.textureRect.height < 0)
                throw AppError("negative frame size");
            d.frames.push_back(std::move(fr));
        }
    } catch (const std::exception& e) {
        // Missing keys and wrong types throw inside the loop and end here, so no half-read table
        // is returned.
        throw AppError("Bad sprite sheet table " + fileName + ": " + e.what());
    }
    return d;
}

std::vector<platform::SheetFrame> SpriteSheetData::sheetFrames() const {
    std::vector<platform::SheetFrame> out;
    out.reserve(frames.size());
    for (const auto& f : frames)
        out.push_back({f.textureRect.x, f.textureRect.y, f.textureRect.width,
                       f.textureRect.height});
    return out;
}

FrameName FrameName::of(std::string_view name) {
    // The base: before the first "@", else without the extension (a "." among the last
    // four characters).
    std::string_view base = name;
    if (auto at = name.find('@'); at != std::string_view::npos) {
        base = name.substr(0, at);
    } else {
        // In hero.png the dot is at 4 and from is 4, so the base is hero; in a.jpeg the dot at 1
        // lies before 2 and the extension stays.
        const std::size_t from = name.size() > 4 ? name.size() - 4 : 0;
        auto dot = name.rfind('.');
        if (dot != std::string_view::npos && dot >= from) base = name.substr(0, dot);
    }
    std::size_t digits = 0;
    for (char ch : base)
        if (ch >= '0' && ch <= '9') ++digits;
    std::size_t trailing = 0;
    while (trailing < base.size() && base[base.size() - 1 - trailing] >= '0' &&
           base[base.size() - 1 - trailing] <= '9')
        ++trailing;
    FrameName out;
    // level2boss03 has three digits but two at its end, so it is a plain name; bombPowerup0001
    // gives the key bombpowerup and run 1.
    if (digits >= 1 && trailing == digits) {
        const std::string_view num = base.substr(base.size() - digits);
        int run = 0;
        // Further digits are dropped once run passes 100000000, so the largest result is
        // 1000000009, which fits a 32-bit int.
        for (char ch : num) run = run > 100000000 ? run : run * 10 + (ch - '0');
        out.run = run;
        out.key = lowerCase(base.substr(0, base.size() - digits));
    } else {
        out.key = lowerCase(base);
    }
    return out;
}

NameMap::NameMap(const SpriteSheetData& data) {
    for (std::size_t i = 0; i < data.frames.size(); ++i) {
        const int n = static_cast<int>(i + 1);
        const FrameName fn = FrameName::of(data.frames[i].name);
        if (!fn.run) {
            frames_[fn.key] = n;
        } else if (*fn.run == 1) {
            // Frame 1 marks where the run starts and resets its count, so it has to come before
            // the run's other frames in the table: 1, 2, 3 counts to 3.
            frames_[fn.key] = n;
            counts_[fn.key] = 1;
        } else {
            ++counts_[fn.key];
        }
    }
}

std::optional<int> NameMap::find(std::string_view name) const {
    auto it = frames_.find(lowerCase(name));
    if (it == frames_.end()) return std::nullopt;
    return it->second;
}

std::optional<int> NameMap::findContaining(std::string_view name) const {
    const std::string key = lowerCase(name);
    std::optional<int> best;
    // The map iterates by key, not by frame, so the lowest number is kept: bluebird at 5 and
    // redbird at 2 give 2 for bird.
    for (const auto& [k, n] : frames_)
        if (k.find(key) != std::string::npos && (!best || n < *best)) best = n;
    return best;
}

std::optional<int> NameMap::runLength(std::string_view name) const {
    const std::string key = lowerCase(name);
    // Counts are asked first, because a run's first frame is also in frames_ and would otherwise
    // answer 1.
    if (auto it = counts_.find(key); it != counts_.end()) return it->second;
    if (frames_.count(key)) return 1;
    return std::nullopt;
}

std::vector<std::string> NameMap::names() const {
    std::vector<std::pair<int, std::string>> byFrame;
    for (const auto& [k, n] : frames_) byFrame.emplace_back(n, k);
    std::sort(byFrame.begin(), byFrame.end());
    std::vector<std::string> out;
    for (auto& [n, k] : byFrame) out.push_back(std::move(k));
    return out;
}

}  // namespace iq
