# A real Escape and a real mouse click in a real window (under Xvfb): the back key pauses
# play and a click on Resume goes back to it.
add_test(NAME PauseWindowClick
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/scene/pause_window.sh $<TARGET_FILE:inkquake>)
set_tests_properties(PauseWindowClick PROPERTIES TIMEOUT 180)
