#include "framework/core/String.hpp"

namespace iq {

std::vector<std::string> split(std::string_view text, std::string_view separator) {
    std::vector<std::string> out;
    if (separator.empty()) {
        if (!text.empty()) out.emplace_back(text);
        return out;
    }
    std::size_t start = 0;
    for (;;) {
        std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) break;
        // an empty piece counts, except at the very beginning of the text
        if (at != 0) out.emplace_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    if (start < text.size()) out.emplace_back(text.substr(start));
    return out;
}

}  // namespace iq
