/*
 * Supplies the engine's services with functions that translate texts, reword titles and format
 * scores. Titles are matched by shape: a " Complete" ending is cut off, the rest is recognised as
 * an episode or a table key, and the ending is put back translated.
 */
#include "plugin/Text/ServiceWording.hpp"

#include <algorithm>
#include <cctype>

#include "framework/u.hpp"
#include "model/Translations.hpp"
#include "platform/Engine.hpp"
#include "platform/Services.hpp"
#include "plugin/Text/Text.hpp"

namespace iq {

namespace {

// "Episode1" or "Episode 1" -> "1"; anything else -> "".
std::string episodeNumber(const std::string& t) {
    const std::string head = "Episode";
    if (!t.starts_with(head)) return {};
    std::string rest = t.substr(head.size());
    if (rest.starts_with(" ")) rest.erase(0, 1);
    const bool digits = !rest.empty() && std::all_of(rest.begin(), rest.end(), [](unsigned char c) {
        return std::isdigit(c) != 0;
    });
    return digits ? rest : std::string();
}

}  // namespace

std::string serviceTitle(App& app, const std::string& title) {
    std::string t = title;
    const std::string tail = " Complete";
    // The size check keeps a bare " Complete" from being cut down to nothing.
    const bool complete = t.size() > tail.size() && t.ends_with(tail);
    if (complete) t.resize(t.size() - tail.size());
    std::string name;
    if (t == "Dod E") name = translate(app, "Dod E");
    else if (const std::string n = episodeNumber(t); !n.empty()) name = translate(app, "Episode") + " " + n;
    else if (!complete && Translations::of(app).has(t)) name = translate(app, t);
    // No rule matched, so the title goes back untouched, ending included. A table key followed by
    // " Complete" also lands here.
    if (name.empty()) return title;
    return complete ? name + " " + translate(app, "Complete!") : name;
}

void installServiceWording(App& app) {
    platform::Wording w;
    // The functions keep this pointer, so the app must outlive the services' use of them.
    App* a = &app;
    w.text = [a](const std::string& key) {
        return Translations::of(*a).has(key) ? translate(*a, key) : key;
    };
    w.title = [a](const std::string& title) { return serviceTitle(*a, title); };
    w.number = [](double n) { return thousands(Value(n)); };
    app.engine().services().setWording(std::move(w));
}

}  // namespace iq
