# The play field in a real window under Xvfb, aimed, launched and drawn on with real mouse
# events (xdotool).
add_executable(iq_ball_window ${CMAKE_CURRENT_SOURCE_DIR}/controller/ball_window.cpp)
target_link_libraries(iq_ball_window PRIVATE iq_testsupport)
set_target_properties(iq_ball_window PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
if(TARGET resources)
  add_dependencies(iq_ball_window resources)
endif()
add_test(NAME BallWindow
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/controller/ball_window.sh
                 $<TARGET_FILE:iq_ball_window> ${CMAKE_BINARY_DIR}/ball-capture)
set_tests_properties(BallWindow PROPERTIES TIMEOUT 180)
