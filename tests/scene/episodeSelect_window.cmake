# Real mouse drags and a click in a real window (under Xvfb): the carousel follows the drags,
# and a click on the centred open card starts the episode's intro, which renders the play field.
add_test(NAME EpisodeSelectWindow
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/scene/episodeSelect_window.sh $<TARGET_FILE:inkquake>
                 ${CMAKE_BINARY_DIR}/captures)
set_tests_properties(EpisodeSelectWindow PROPERTIES TIMEOUT 240)
