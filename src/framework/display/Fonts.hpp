// Font records: a platform font name with the glyph offsets that one platform needs (iOS
// draws these faces a few points high), registered as globals and kept in the store.
#pragma once

#include <optional>
#include <string>

#include "framework/u.hpp"
#include "platform/Value.hpp"

namespace iq {

struct FontRecord {
    std::string name;
    double xOffset = 0;
    double yOffset = 0;

    // The store's form: a table {name, xOffset, yOffset}.
    Value toValue() const;
    // A table with a text `name` (offsets default to 0); nothing for any other value.
    static std::optional<FontRecord> fromValue(const Value& v);
    bool operator==(const FontRecord&) const = default;
};

// What a text's font argument names: the platform font name of a record, a plain name as
// given, or empty for the default font.
std::string fontNameOf(const Value& font);

class Fonts : public Module {
public:
    // Hands `print("fonts")` of the Print module the font list.
    Fonts(App& app, std::string key);
    static Fonts& of(App& app);

    // Sets the global `globalName` to a new record of fontName. The offsets apply on iOS
    // only; elsewhere both are 0.
    FontRecord init(const std::string& fontName, const std::string& globalName,
                    double xOffset = 0, double yOffset = 0);
    // Writes the name of every font the game has installed to the console, one per line.
    void print();
};

}  // namespace iq
