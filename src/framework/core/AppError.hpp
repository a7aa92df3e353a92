// The error that the framework raises for programming errors (a second assignment to a
// constant, an unknown module name, a plug-in without descriptor); its message is the game's
// own text, meant for the developer's console.
#pragma once

#include <stdexcept>
#include <string>

namespace iq {

class AppError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace iq
