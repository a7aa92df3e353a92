// Fuzz target of the settings reader: any text, as the shipped file or as the player's
// override, is read without a crash, and the lookups answer.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/Settings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const iq::platform::Settings over(R"({"site": "https://base.example", "http": {"maxBytes": 1}})",
                                      input);
    const iq::platform::Settings base(input, input);
    (void)over.text("site");
    (void)over.number("http.maxBytes");
    (void)base.keys("");
    return 0;
}
