# Real mouse clicks in a real window (under Xvfb): the title's Options block, the Japanese
# flag, then Back to the title.
add_test(NAME OptionsWindowClicks
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/scene/options_window.sh $<TARGET_FILE:inkquake>)
set_tests_properties(OptionsWindowClicks PROPERTIES TIMEOUT 180)
