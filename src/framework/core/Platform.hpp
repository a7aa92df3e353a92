// Platform detection: which system, device model and whether this is the simulator, fixed
// when the module loads from the three inputs of AppOptions.
#pragma once

#include <optional>
#include <string>

#include "framework/u.hpp"
#include "platform/Value.hpp"

namespace iq {

struct PlatformRecord {
    bool android = false;
    bool ios = false;
    bool win = false;
    bool mac = false;
    std::optional<std::string> name;  // "android", "ios", "win", "mac", "linux"
    bool simulator = false;
    Value model;  // "iphone", "ipad", "amazon", "nook", "android", or false

    // The one test for a tablet: the model is kept lower-cased, so "ipad" exactly.
    bool isIpad() const { return model.isText() && model.asText() == "ipad"; }

    static PlatformRecord detect(const std::string& platformName, const std::string& model,
                                 const std::string& environment);
    TablePtr toTable() const;
};

class PlatformInfo : public Module {
public:
    PlatformInfo(App& app, std::string key);
    PlatformRecord& record() { return record_; }
    const PlatformRecord& record() const { return record_; }

private:
    PlatformRecord record_;
};

}  // namespace iq
