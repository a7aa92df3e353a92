# The build refuses an include that reaches up the game's folders (see planted_includes.sh).
add_test(NAME GameLayers
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/layers/planted_includes.sh ${CMAKE_SOURCE_DIR}
                 ${CMAKE_BINARY_DIR}/layers-test
                 -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER} -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER})
set_tests_properties(GameLayers PROPERTIES TIMEOUT 600)
