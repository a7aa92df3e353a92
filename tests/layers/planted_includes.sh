#!/bin/sh
# Plants an upward include in each game folder of a scratch copy of the sources and builds a
# game source there: the build must stop before compiling, naming every planted file, line and
# include, and must pass again with includes that reach down instead.
#   planted_includes.sh <source dir> <scratch dir> [cmake arguments ...]
set -u
src=$1
work=$2
shift 2
rm -rf "$work"
mkdir -p "$work/tree"
cp "$src/CMakeLists.txt" "$work/tree/" && cp -R "$src/cmake" "$src/src" "$work/tree/" || exit 1
tree=$work/tree/src

fail() { echo "FAIL: $*"; exit 1; }

# (No precompiled headers here: they would be compiled before the check, and they hold no
# game code.)
cmake -S "$work/tree" -B "$work/build" -G Ninja -DIQ_TESTS=OFF -DIQ_BENCH=OFF -DIQ_PCH=OFF "$@" \
      > "$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail "the scratch copy does not configure"; }
cmake --build "$work/build" -j 2 --target iq_game_layers > "$work/clean.log" 2>&1 \
    || { cat "$work/clean.log"; fail "the unchanged sources do not pass the check"; }

# folder file | include | what the message must hold
cat > "$work/plants" <<'PLANTS'
helpers/Planted.cpp|model/Translations.hpp|src/helpers/Planted.cpp:2: includes "model/Translations.hpp"
model/Planted.hpp|view/BallView.hpp|src/model/Planted.hpp:2: includes "view/BallView.hpp"
view/Planted.cpp|controller/Game.hpp|src/view/Planted.cpp:2: includes "controller/Game.hpp"
view/menu/Planted.cpp|../../controller/Hud.hpp|src/view/menu/Planted.cpp:2: includes "../../controller/Hud.hpp"
controller/Planted.cpp|plugin/Flurry/Flurry.hpp|src/controller/Planted.cpp:2: includes "plugin/Flurry/Flurry.hpp"
controller/monsters/Planted.cpp|scene/title.hpp|src/controller/monsters/Planted.cpp:2: includes "scene/title.hpp"
plugin/Planted.cpp|scene/episodeSelect.hpp|src/plugin/Planted.cpp:2: includes "scene/episodeSelect.hpp"
scene/Planted.cpp|Boot.hpp|src/scene/Planted.cpp:2: includes "Boot.hpp"
events.cpp|model/Monsters.hpp|includes "model/Monsters.hpp" (the model level), but the base level
Planted.cpp|events.hpp|src/Planted.cpp: a top-level file of no level
PLANTS
while IFS='|' read -r file include expect; do
    if [ -e "$tree/$file" ]; then
        printf '#include "%s"\n' "$include" >> "$tree/$file"
    else
        printf '// planted\n#include "%s"\n' "$include" > "$tree/$file"
    fi
done < "$work/plants"

# A game source's compile waits for the check: asking for one object is asking for the check.
if cmake --build "$work/build" -j 2 --target CMakeFiles/iq_game.dir/src/events.cpp.o \
        > "$work/planted.log" 2>&1; then
    cat "$work/planted.log"
    fail "a game source was compiled with upward includes in the game"
fi
status=0
while IFS='|' read -r file include expect; do
    grep -qF -- "$expect" "$work/planted.log" || { echo "FAIL: not named: $expect"; status=1; }
done < "$work/plants"
grep -q "Building CXX" "$work/planted.log" && { echo "FAIL: compiled before the check"; status=1; }
[ "$status" = 0 ] || { cat "$work/planted.log"; exit 1; }

# The same folders with allowed includes (each level reaching down) pass again.
cp "$src/src/events.cpp" "$tree/events.cpp"
rm -f "$tree/Planted.cpp"
for file in helpers/Planted.cpp view/Planted.cpp view/menu/Planted.cpp controller/Planted.cpp \
            controller/monsters/Planted.cpp plugin/Planted.cpp scene/Planted.cpp; do
    rm -f "$tree/$file"
done
printf '#include "helpers/View.hpp"\n' > "$tree/model/Planted.hpp"
printf '#include "../../model/Translations.hpp"\n' > "$tree/view/menu/Planted.cpp"
printf '#include "view/BallView.hpp"\n' > "$tree/controller/Planted.cpp"
printf '#include "controller/Game.hpp"\n#include "view/DropShadowText.hpp"\n' > "$tree/plugin/Planted.cpp"
printf '#include "plugin/Flurry/Flurry.hpp"\n' > "$tree/scene/Planted.cpp"
cmake --build "$work/build" -j 2 --target iq_game_layers > "$work/downward.log" 2>&1 \
    || { cat "$work/downward.log"; fail "includes that reach down were refused"; }
echo "every planted upward include stopped the build"
