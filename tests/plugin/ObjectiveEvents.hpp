// The bus event that an objective's pattern describes: its category, its phase and its
// further fields as they stand.
#pragma once

#include "framework/events/AppEvent.hpp"
#include "plugin/Objectives/ObjectivesModel.hpp"

namespace iq::testing {

inline AppEvent eventOf(const EventPattern& p) {
    AppEvent e(p.name);
    for (const auto& [field, value] : p.fields) {
        if (field == "phase")
            e.phase = value.asText();
        else
            e.with(field, value);
    }
    return e;
}

}  // namespace iq::testing
