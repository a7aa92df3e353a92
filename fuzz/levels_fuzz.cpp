// Fuzz target of the round layout reader: any input reads without a crash, a refused file
// keeps nothing, and what is read can be written and read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "model/LevelFile.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string why;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (!iq::checkLevelFileReading(input, &why)) {
        std::fprintf(stderr, "layout reading broken: %s\n", why.c_str());
        std::abort();
    }
    return 0;
}
