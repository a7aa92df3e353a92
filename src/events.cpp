/*
 * Builds the event table once, on first call, and shares it.
 */
#include "events.hpp"

namespace iq {

const EventNameTable& applicationEventTable() {
    static const EventNameTable table = IQ_EVENT_TABLE(IQ_APPLICATION_EVENTS);
    return table;
}

}  // namespace iq
