// The drop-shadow text plug-in. The text itself is a view (view/DropShadowText.hpp), which
// every level from the views up makes directly; the plug-in only hands the loader the Display
// module under its own global name.
#pragma once

#include "framework/u.hpp"
#include "view/DropShadowText.hpp"

namespace iq {

PluginSource textDropShadowPlugin();

}  // namespace iq
