// Anchor codes: the nine two-letter names ("tl" ... "br") of the points of an object's
// bounding box that its x and y name, and the operation that applies one to an object.
#pragma once

#include <optional>
#include <string_view>

#include "framework/u.hpp"
#include "platform/DisplayObject.hpp"

namespace iq {

class ReferencePoints : public Module {
public:
    static constexpr const char* KEY = "ReferencePoints";
    using Module::Module;
    // Kept for callers written before App::get; use app.get<ReferencePoints>().
    static ReferencePoints& of(App& app) { return app.get<ReferencePoints>(); }

    // The anchor of a code; nothing for an absent (empty) or unknown code.
    static std::optional<platform::Anchor> lookup(std::string_view code);
    // The anchor of a code, the centre when the code is empty or unknown.
    static platform::Anchor anchor(std::string_view code);

    // Moves the object's reference point to the code's anchor without moving the object and
    // returns true. For an absent object (most often a picture whose file was not found) it
    // prints the apology to the console and returns false.
    bool set(const platform::DisplayPtr& obj, std::string_view code = {});

    static const char* const APOLOGY;
};

}  // namespace iq
