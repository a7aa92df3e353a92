# A real mouse pull on the objectives shade's handle in a real window (under Xvfb) brings
# the shade down over the mode select screen.
add_test(NAME ShadeWindowPull
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/scene/shade_window.sh $<TARGET_FILE:inkquake>
                 ${CMAKE_BINARY_DIR}/captures)
set_tests_properties(ShadeWindowPull PROPERTIES TIMEOUT 240)
