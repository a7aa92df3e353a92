// Moved: the content-scale module now lives beside the display modules.
#pragma once

#include "framework/display/ContentScale.hpp"
