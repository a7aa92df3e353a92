/*
 * Builds Sound objects from a folder of JSON recipes. Each file is parsed, each entry is expanded
 * into its variants, and each variant gets its own copy of the JSON with the "each" lists resolved
 * before it is read. Layers, note phrases, babble and songs all end up as one flat list of Layer
 * with absolute start times, which is what the renderer takes. Default seeds start from a hash of
 * the output name, so they stay put when other recipes are added or moved. An error inside a sound
 * is rethrown with the recipe's origin and the output name in front.
 */
#include "Recipe.hpp"

#include "Score.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

namespace iq::sound {
namespace {

using nlohmann::json;

// Two passes of the longest song fit well inside this; a typo in a duration does not.
constexpr double MAX_SECONDS = 180.0;

// A misspelt key would silently fall back to its default; refuse it instead.
void checkKeys(const json& j, std::initializer_list<const char*> known, const char* what) {
    // The type is checked first because items() on an array would yield its indices as keys. Only
    // unknown keys are refused here; a required key that is absent is caught later by at().
    if (!j.is_object()) throw std::invalid_argument(std::string(what) + " must be an object");
    for (const auto& [key, value] : j.items()) {
        if (std::none_of(known.begin(), known.end(), [&](const char* k) { return key == k; })) {
            throw std::invalid_argument("unknown key \"" + key + "\" in " + what);
        }
    }
}

// Accepts a single number or a list, so 440 and [440] mean the same and [880, 220] is a sweep. An
// empty list is refused, so a path read here has at least one point.
Path readPath(const json& j, bool exponential) {
    Path p{{}, exponential};
    if (j.is_array()) {
        for (const auto& v : j) p.points.push_back(v.get<double>());
    } else {
        p.points.push_back(j.get<double>());
    }
    if (p.points.empty()) throw std::invalid_argument("empty value list");
    return p;
}

FilterType filterFromName(const std::string& name) {
    if (name == "lowpass" || name == "lp") return FilterType::Lowpass;
    if (name == "highpass" || name == "hp") return FilterType::Highpass;
    if (name == "bandpass" || name == "bp") return FilterType::Bandpass;
    throw std::invalid_argument("unknown filter \"" + name + "\"");
}

// Reads one layer and leaves the defaults for whatever the recipe does not give. "repeat" and
// "pitch" pass the key check here but are read by the callers, addLayer and readInstrument.
Layer readLayer(const json& j, std::uint32_t seed) {
    checkKeys(j,
              {"wave", "at", "dur", "freq", "curve", "env", "gain", "duty", "pan", "fm", "vibrato",
               "tremolo", "filter", "vowels", "shift", "breath", "seed", "repeat", "pitch"},
              "a layer");
    Layer l;
    l.seed = seed;
    l.wave = waveFromName(j.value("wave", "sine"));
    l.at = j.value("at", 0.0);
    l.dur = j.value("dur", 0.2);
    // The curve governs freq alone: the FM index path below is read as linear and the filter
    // cutoff as exponential, whatever is written here.
    const bool exp = j.value("curve", "exp") == "exp";
    if (j.contains("freq")) l.freq = readPath(j["freq"], exp);
    // Without this, noise with no "freq" would keep the 440 that Layer starts with. babbleLayers
    // gives its bursts of air the same path.
    if (l.wave == Wave::Noise && !j.contains("freq")) l.freq = Path{{44100.0}, false};
    if (j.contains("env")) {
        const auto& e = j["env"];
        if (!e.is_array() || e.size() != 4) throw std::invalid_argument("env needs [a, d, s, r]");
        l.env = {e[0].get<double>(), e[1].get<double>(), e[2].get<double>(), e[3].get<double>()};
    }
    l.gain = j.value("gain", 1.0);
    l.duty = j.value("duty", 0.5);
    l.pan = j.value("pan", 0.0);
    if (j.contains("fm")) {
        checkKeys(j["fm"], {"ratio", "index"}, "fm");
        l.fmRatio = j["fm"].value("ratio", 1.0);
        // The fallback is wrapped as json so that readPath can take a number, a list or the
        // default alike. An empty "fm" object therefore means ratio 1 and index 1, while leaving
        // "fm" out keeps the ratio at 0.
        l.fmIndex = readPath(j["fm"].value("index", json(1.0)), false);
    }
    if (j.contains("vibrato")) {
        // A pair of rate and depth: [5, 0.3] is rate 5 and 0.3 semitones. at() throws when the
        // list is too short, and parseRecipes adds the sound's name to that error.
        l.vibratoRate = j["vibrato"].at(0).get<double>();
        l.vibratoDepth = j["vibrato"].at(1).get<double>();
    }
    if (j.contains("tremolo")) {
        l.tremoloRate = j["tremolo"].at(0).get<double>();
        l.tremoloDepth = j["tremolo"].at(1).get<double>();
    }
    if (j.contains("filter")) {
        const auto& f = j["filter"];
        checkKeys(f, {"type", "cutoff", "q"}, "a filter");
        l.filter = filterFromName(f.value("type", "lowpass"));
        l.cutoff = readPath(f.value("cutoff", json(2000.0)), true);
        l.q = f.value("q", 0.707);
    }
    l.vowels = j.value("vowels", "a");
    l.formantShift = j.value("shift", 1.0);
    l.breath = j.value("breath", 0.03);
    if (j.contains("seed")) l.seed = j["seed"].get<std::uint32_t>();
    return l;
}

// A layer with "repeat" becomes several copies, each later, quieter and retuned.
void addLayer(const json& j, std::uint32_t seed, std::vector<Layer>& out) {
    Layer base = readLayer(j, seed);
    if (!j.contains("repeat")) {
        out.push_back(base);
        return;
    }
    const auto& r = j["repeat"];
    checkKeys(r, {"count", "every", "decay", "pitch"}, "repeat");
    const int count = r.value("count", 2);
    const double every = r.value("every", 0.05);
    const double decay = r.value("decay", 1.0);
    const double pitch = r.value("pitch", 0.0);
    // With count 3, every 0.1, decay 0.5 and pitch 2, the copies start 0, 0.1 and 0.2 s after the
    // base, have gains of 1, 0.5 and 0.25 times its own, and lie 0, 2 and 4 semitones above it.
    // Copy 0 keeps the written time, gain and pitch, and a count of 0 adds nothing.
    for (int i = 0; i < count; ++i) {
        Layer l = base;
        l.at += every * i;
        l.gain *= std::pow(decay, i);
        // Every point is scaled by the same factor, which moves a sweep up or down without
        // changing its shape.
        for (double& f : l.freq.points) f *= std::pow(2.0, pitch * i / 12.0);
        l.seed = seed + static_cast<std::uint32_t>(i) * 7919u;
        out.push_back(l);
    }
}

// Takes one layer object or a list of them and gives consecutive seeds to the layers. What the
// recipe spells out wins over the note: playEvents leaves a written "freq" or "dur" alone and
// otherwise fills in the note's own pitch and gate.
Instrument readInstrument(const json& j, std::uint32_t seed) {
    Instrument inst;
    const json list = j.is_array() ? j : json::array({j});
    for (const auto& lj : list) {
        InstrumentLayer il;
        il.layer = readLayer(lj, seed++);
        il.fixedFreq = lj.contains("freq");
        il.fixedDur = lj.contains("dur");
        // These values are semitones relative to the note, not hertz; playEvents turns them into
        // frequencies.
        if (lj.contains("pitch")) il.pitch = readPath(lj["pitch"], false);
        inst.push_back(il);
    }
    return inst;
}

void addPhrase(const json& j, std::uint32_t seed, std::vector<Layer>& out) {
    checkKeys(j, {"tempo", "steps", "seq", "inst", "at", "gain", "pan", "transpose"}, "notes");
    const double tempo = j.value("tempo", 120.0);
    const int steps = j.value("steps", 4);
    const Instrument inst = readInstrument(j.at("inst"), seed);
    // Length of one step in seconds: at tempo 120 with 4 steps per beat it is 60 / 120 / 4 =
    // 0.125.
    const auto events = parsePattern(j.at("seq").get<std::string>(), 60.0 / tempo / steps);
    playEvents(inst, events, j.value("at", 0.0), j.value("gain", 1.0), j.value("pan", 0.0),
               j.value("transpose", 0.0), out);
}

// Reads a song and checks its patterns before anything is scheduled. "instruments", "patterns" and
// "tracks" are required, the rest has defaults; bars at 0 leaves the length to be worked out from
// the tracks by songLength.
Song readSong(const json& j, std::uint32_t seed) {
    checkKeys(j, {"tempo", "steps", "beats", "bars", "swing", "instruments", "patterns", "tracks"},
              "a song");
    Song s;
    s.tempo = j.value("tempo", 120.0);
    s.stepsPerBeat = j.value("steps", 4);
    s.beatsPerBar = j.value("beats", 4);
    s.bars = j.value("bars", 0);
    s.swing = j.value("swing", 0.0);
    for (const auto& [name, inst] : j.at("instruments").items()) {
        // The seed comes from the instrument's name rather than its place in the list, so adding
        // another instrument does not change how this one sounds.
        s.instruments[name] = readInstrument(inst, seed + hashName(name));
    }
    // Steps in a bar: 4 per beat and 4 beats make 16, so a pattern of 32 steps is accepted and one
    // of 30 is refused.
    const int bar = s.stepsPerBeat * s.beatsPerBar;
    for (const auto& [name, pat] : j.at("patterns").items()) {
        s.patterns[name] = pat.get<std::string>();
        // A pattern that is not whole bars would push every later bar of its track off the beat.
        const int steps = patternSteps(s.patterns[name]);
        if (steps == 0 || steps % bar != 0) {
            throw std::invalid_argument("pattern \"" + name + "\" has " + std::to_string(steps) +
                                        " steps, not whole bars of " + std::to_string(bar));
        }
    }
    for (const auto& tj : j.at("tracks")) {
        checkKeys(tj, {"inst", "play", "gain", "pan", "transpose"}, "a track");
        Track t;
        t.instrument = tj.at("inst").get<std::string>();
        const auto& play = tj.at("play");
        // "play" is either one string of names separated by spaces or a list of names; both give
        // the order in which the patterns follow one another.
        if (play.is_string()) {
            std::istringstream in(play.get<std::string>());
            std::string name;
            while (in >> name) t.play.push_back(name);
        } else {
            for (const auto& p : play) t.play.push_back(p.get<std::string>());
        }
        t.gain = tj.value("gain", 1.0);
        t.pan = tj.value("pan", 0.0);
        t.transpose = tj.value("transpose", 0.0);
        s.tracks.push_back(t);
    }
    return s;
}

// The fallbacks are the members of a fresh Babble, so its defaults are kept in one place. "at" is
// allowed here but applied by readSound, which shifts the finished layers.
Babble readBabble(const json& j, std::uint32_t seed) {
    checkKeys(j,
              {"pitch", "scale", "syllables", "rate", "shift", "contour", "phrases", "pause",
               "vibrato", "breath", "gain", "pan", "consonants", "seed", "at"},
              "babble");
    Babble b;
    b.pitch = j.value("pitch", b.pitch);
    if (j.contains("scale")) b.scale = j["scale"].get<std::vector<int>>();
    if (j.contains("syllables")) {
        b.minSyllables = j["syllables"].at(0).get<int>();
        b.maxSyllables = j["syllables"].at(1).get<int>();
    }
    b.rate = j.value("rate", b.rate);
    b.shift = j.value("shift", b.shift);
    b.contour = j.value("contour", b.contour);
    static const std::set<std::string> CONTOURS{"rise", "fall", "arch", "question", "excited",
                                                "flat"};
    // babbleLayers would take an unknown contour for "flat" without a word, so it has to be caught
    // here.
    if (!CONTOURS.count(b.contour)) throw std::invalid_argument("unknown contour " + b.contour);
    b.phrases = j.value("phrases", b.phrases);
    b.pause = j.value("pause", b.pause);
    b.vibrato = j.value("vibrato", b.vibrato);
    b.breath = j.value("breath", b.breath);
    b.gain = j.value("gain", b.gain);
    b.pan = j.value("pan", b.pan);
    b.consonants = j.value("consonants", b.consonants);
    // A seed written in the recipe replaces the one that varies with the variant.
    b.seed = j.value("seed", seed);
    return b;
}

// The search goes on behind the inserted value, so a value that contains the key is not expanded
// again and the loop ends. "sfx/bounce{n}.mp3" with "{n}" and "3" becomes "sfx/bounce3.mp3".
std::string substitute(std::string text, const std::string& key, const std::string& value) {
    for (auto pos = text.find(key); pos != std::string::npos;
         pos = text.find(key, pos + value.size())) {
        text.replace(pos, key.size(), value);
    }
    return text;
}

// Anywhere in a recipe, {"each": [...]} stands for its entry of the variant being made,
// counted from 0 and wrapping round.
void resolveVariant(json& value, std::size_t index) {
    // Only an object whose single key is "each", holding a list, counts as a placeholder; with
    // other keys beside it, it is ordinary data.
    if (value.is_object() && value.size() == 1 && value.contains("each") &&
        value["each"].is_array()) {
        // Copied out first, because assigning to value destroys the list it holds.
        const json list = value["each"];
        // With three entries, index 4 picks 4 % 3 = 1, the second one. An empty list turns into
        // null.
        value = list.empty() ? json() : list[index % list.size()];
        // The chosen entry may itself be a placeholder or contain some; these are resolved with
        // the same index.
        resolveVariant(value, index);
        return;
    }
    if (value.is_structured()) {
        for (auto& child : value) resolveVariant(child, index);
    }
}

// Output names stay inside the resource folder and are MP3 files.
void checkOutputName(const std::string& out) {
    const std::filesystem::path p(out);
    if (out.empty() || p.is_absolute() || p.extension() != ".mp3") {
        throw std::invalid_argument("\"out\" must be a relative path ending in .mp3");
    }
    // Compares whole path components, so "a/../b.mp3" is refused while "a..b.mp3" is fine.
    for (const auto& part : p) {
        if (part == "..") throw std::invalid_argument("\"out\" must not climb out with \"..\"");
    }
}

// Reads one variant whose "each" lists are already resolved. The layers are gathered first, then
// transposed, then measured against the time limit, so the later steps cover what every source has
// added.
Sound readSound(const json& j, const std::string& out, int variant) {
    checkKeys(j,
              {"out", "from", "to", "names", "stereo", "kbps", "peak", "rms", "length", "echo",
               "layers", "notes", "babble", "song", "transpose"},
              "a sound");
    checkOutputName(out);
    Sound s;
    s.out = out;
    const std::uint32_t seed = hashName(out);
    s.stereo = j.value("stereo", false);
    s.kbps = j.value("kbps", s.stereo ? 112 : 80);
    s.peak = j.value("peak", 0.89);
    s.rms = j.value("rms", 0.0);
    s.length = j.value("length", 0.0);
    if (j.contains("echo")) {
        checkKeys(j["echo"], {"delay", "feedback", "mix"}, "echo");
        s.echo.delay = j["echo"].value("delay", 0.1);
        s.echo.feedback = j["echo"].value("feedback", 0.3);
        s.echo.mix = j["echo"].value("mix", 0.3);
    }
    std::uint32_t layerSeed = seed;
    // Layers and phrases draw on one counter, so each starts from a seed of its own.
    for (const auto& lj : j.value("layers", json::array())) addLayer(lj, ++layerSeed, s.layers);
    if (j.contains("notes")) {
        const json phrases = j["notes"].is_array() ? j["notes"] : json::array({j["notes"]});
        for (const auto& pj : phrases) addPhrase(pj, ++layerSeed, s.layers);
    }
    if (j.contains("babble")) {
        const json talks = j["babble"].is_array() ? j["babble"] : json::array({j["babble"]});
        for (const auto& bj : talks) {
            Babble b = readBabble(bj, seed + static_cast<std::uint32_t>(variant) * 101u);
            const double at = bj.value("at", 0.0);
            for (Layer l : babbleLayers(b)) {
                l.at += at;
                s.layers.push_back(l);
            }
        }
    }
    // A song changes the defaults to stereo at 112 kbps, which is why both keys are read again
    // here. loopLength covers one pass, while the layers cover the two passes that render needs to
    // cut out the loop.
    if (j.contains("song")) {
        const Song song = readSong(j["song"], seed);
        s.loop = true;
        s.stereo = j.value("stereo", true);
        s.kbps = j.value("kbps", 112);
        s.loopLength = songLength(song);
        s.layers = songLayers(song, 2);
    }
    // Moves the frequency path of every layer, with 12 semitones doubling it; filter cutoffs and
    // formant shifts stay where they are.
    if (j.contains("transpose")) {
        const double semis = j["transpose"].get<double>();
        for (Layer& l : s.layers) {
            for (double& f : l.freq.points) f *= std::pow(2.0, semis / 12.0);
        }
    }
    if (s.layers.empty()) throw std::invalid_argument("no layers");
    double end = 0.0;
    // The end includes the release of each layer. For a song it spans both passes, so a song of
    // 100 s with notes up to its end is refused at about 200 s.
    for (const Layer& l : s.layers) end = std::max(end, l.end());
    if (end > MAX_SECONDS || s.length > MAX_SECONDS || s.loopLength > MAX_SECONDS) {
        throw std::invalid_argument("longer than " + std::to_string(int(MAX_SECONDS)) + " s");
    }
    return s;
}

}  // namespace

std::vector<Sound> parseRecipes(const json& doc, const std::string& origin) {
    std::vector<Sound> out;
    for (const auto& j : doc.at("sounds")) {
        const std::string pattern = j.at("out").get<std::string>();
        // Variants: numbered ("from"/"to", "{n}" in the name) or named ("names", "{name}").
        std::vector<std::pair<int, std::string>> variants;
        if (j.contains("names")) {
            int n = 0;
            for (const auto& name : j["names"]) variants.emplace_back(n++, name.get<std::string>());
        } else if (j.contains("from")) {
            const int from = j["from"].get<int>();
            const int to = j.value("to", from);
            // Thrown outside the try block below, so the message has to carry origin and name
            // itself.
            if (to < from)
                throw std::invalid_argument(origin + ": " + pattern + ": \"to\" is below \"from\"");
            for (int n = from; n <= to; ++n) variants.emplace_back(n, std::to_string(n));
        } else {
            variants.emplace_back(0, "");
        }
        // index counts from 0 and picks the "each" entries, while n is the variant's own number.
        // From 3 to 5 the labels are 3, 4 and 5, but the entries used are 0, 1 and 2.
        for (std::size_t index = 0; index < variants.size(); ++index) {
            const auto& [n, label] = variants[index];
            const std::string name = substitute(substitute(pattern, "{n}", label), "{name}", label);
            try {
                // resolveVariant edits in place, so each variant needs a fresh copy; otherwise the
                // first one's choices would stick for all the others.
                json variant = j;
                resolveVariant(variant, index);
                out.push_back(readSound(variant, name, n));
            } catch (const std::exception& e) {
                throw std::invalid_argument(origin + ": " + name + ": " + e.what());
            }
        }
    }
    return out;
}

std::vector<Sound> loadRecipes(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(entry.path());
    }
    // Directory iteration has no specified order; sorting keeps the result the same from one
    // machine to the next.
    std::sort(files.begin(), files.end());
    std::vector<Sound> all;
    for (const auto& f : files) {
        std::ifstream in(f);
        json doc;
        try {
            doc = json::parse(in);
        } catch (const json::exception& e) {
            throw std::invalid_argument(f.string() + ": " + e.what());
        }
        auto sounds = parseRecipes(doc, f.filename().string());
        for (auto& s : sounds) all.push_back(std::move(s));
    }
    return all;
}

}  // namespace iq::sound
