# The mix of round play, recorded in a real window (under Xvfb) through SDL's disk audio
# driver: headroom and loudness.
add_test(NAME MixWindow
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/platform/mix_window.sh $<TARGET_FILE:inkquake>)
set_tests_properties(MixWindow PROPERTIES TIMEOUT 240)
