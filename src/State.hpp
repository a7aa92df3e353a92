// Moved: the in-memory registry now lives in the framework.
#pragma once

#include "framework/core/State.hpp"
