/*
 * Formats values for the console and passes the text to the application's raw print. The first
 * value picks the layout: a table is listed entry by entry and values after it are ignored.
 */
#include "framework/core/Print.hpp"

#include "framework/core/Comm.hpp"
#include "framework/core/Constants.hpp"
#include "framework/core/Platform.hpp"

namespace iq {

void RawPrint::operator()(const std::string& text) const {
    app_.rawPrint(text);
}

Print::Print(App& app, std::string key) : Module(app, std::move(key)) {
    // An existing constant is kept, not replaced.
    if (!app.constants().has("cachedprint"))
        app.constants().set("cachedprint", Value(std::make_shared<RawPrint>(app)));
}

void Print::operator()(const std::vector<Value>& values) {
    // When printing is off nothing is output, and the font lister is not run either.
    if (!app().comm().printing()) return;
    Value first = values.empty() ? Value() : values.front();
    if (first.isTable()) {
        app().rawPrint("\nOutput Table Data:\n");
        first.asTable()->forEach([&](const Table::Key& k, const Value& v) {
            app().rawPrint("\tKey: " + Table::keyText(k) + "\tValue: " + v.toString());
        });
        return;
    }
    if (values.size() > 1) {
        std::string out = "\nOutput mutiple: ";
        for (const auto& v : values) out += "\t" + v.toString();
        app().rawPrint(out);
        return;
    }
    // Reached only with a single value, so "fonts" followed by others is printed as ordinary text.
    if (first.isText() && first.asText() == "fonts") {
        if (fontLister_) fontLister_();
        return;
    }
    // A value that is not truthy, such as false, shows only its type name.
    app().rawPrint(std::string("\nOutput ") + first.typeName() + " :: \t" +
                   (first.truthy() ? first.toString() : std::string()));
}

}  // namespace iq
