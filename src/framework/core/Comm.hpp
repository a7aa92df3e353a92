// Developer console messages: `Alert` (word-wrapped at 55 characters) and `Banner` (boxed).
// They print only in the simulator and while the global VERBOSE is not false.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/u.hpp"

namespace iq {

class Comm : public Module {
public:
    Comm(App& app, std::string key);

    void alert(const std::string& message);
    void banner(const std::string& message);
    // The closing line of a banner.
    void banner();

    // The texts as they are printed, for any message (also when printing is off).
    static std::vector<std::string> wrap(const std::string& message);
    static std::string alertText(const std::string& message);
    static std::string bannerText(const std::string& message);
    static const char* const BANNER_END;

    // In the simulator or a developer run (--dev), and VERBOSE not false.
    bool printing();
};

}  // namespace iq
