# One run of the game in a real window (under Xvfb).
add_test(NAME WindowSmoke
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/platform/window_smoke.sh $<TARGET_FILE:inkquake>)
set_tests_properties(WindowSmoke PROPERTIES TIMEOUT 180)
