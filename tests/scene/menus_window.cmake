# The monster gallery and the more-games list in a real window under Xvfb, clicked and
# dragged with real mouse events (xdotool); the list also with a picture bomb in its feed.
add_executable(iq_menus_window ${CMAKE_CURRENT_SOURCE_DIR}/scene/menus_window.cpp)
target_link_libraries(iq_menus_window PRIVATE iq_testsupport)
set_target_properties(iq_menus_window PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
if(TARGET resources)
  add_dependencies(iq_menus_window resources)
endif()
foreach(mode gallery more bomb)
  add_test(NAME MenusWindow_${mode}
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/scene/menus_window.sh
                   $<TARGET_FILE:iq_menus_window> ${mode} ${IQ_RESOURCE_DIR})
  set_tests_properties(MenusWindow_${mode} PROPERTIES TIMEOUT 200)
endforeach()
