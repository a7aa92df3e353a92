# Copies one system font into the resource folder, or stops the build naming the Debian
# package that provides it. Run as: cmake -DSRC=... -DDST=... -DPKG=... -P copy_font.cmake
if(NOT EXISTS "${SRC}")
  message(FATAL_ERROR
    "font ${SRC} is missing: install the Debian package ${PKG} (scripts/setup installs it)")
endif()
get_filename_component(dir "${DST}" DIRECTORY)
file(MAKE_DIRECTORY "${dir}")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${SRC}" "${DST}"
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not copy ${SRC} to ${DST}")
endif()
