# The story video in a real window (under Xvfb) keeps the wall clock.
add_test(NAME VideoWindowClock
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/platform/video_window.sh $<TARGET_FILE:inkquake>)
set_tests_properties(VideoWindowClock PROPERTIES TIMEOUT 200)
