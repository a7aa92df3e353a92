# A real mouse click on Play in a real window (under Xvfb) reaches the mode select screen.
add_test(NAME TitleWindowClick
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/scene/title_window.sh $<TARGET_FILE:inkquake>
                 ${CMAKE_BINARY_DIR}/captures)
set_tests_properties(TitleWindowClick PROPERTIES TIMEOUT 180)
