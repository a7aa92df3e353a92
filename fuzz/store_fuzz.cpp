// Fuzz target of the progress file reader: any input reads without a crash, what is read can
// be written, and reading that again gives the same table and the same text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/core/DataFile.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string why;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (!iq::datafile::checkRoundTrip(input, &why)) {
        std::fprintf(stderr, "store round trip broken: %s\n", why.c_str());
        std::abort();
    }
    return 0;
}
