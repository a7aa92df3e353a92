# Checks the order of the game's folders under src/ (everything but platform/ and framework/,
# which have include roots of their own). Run by the build before the game is compiled:
#
#   cmake -DSRC=<src folder> [-DSTAMP=<file written when the order holds>] -P CheckGameLayers.cmake
#
# Each game file belongs to one level; a file may include the files of its own level and of
# the levels below it (and the platform and the framework), never one above. An include is
# resolved as the compiler does: beside the including file first, then from src/. Includes
# that name no file under src/ (library headers) are not the check's business; the game
# includes its own headers with quotes only.
# Every breach is listed with its file, line and include, then the build stops.

cmake_minimum_required(VERSION 3.20)

if(NOT SRC)
  message(FATAL_ERROR "CheckGameLayers: give -DSRC=<the src folder>")
endif()
get_filename_component(SRC "${SRC}" ABSOLUTE)

# The levels, lowest first. A folder stands for everything under it; a top-level file is named
# without its extension (its .hpp and .cpp).
set(IQ_LEVELS base model view controller plugin scene startup)
set(IQ_LEVEL_base helpers events KeyRouter config trajectorylib)
set(IQ_LEVEL_model model)
set(IQ_LEVEL_view view)
set(IQ_LEVEL_controller controller)
set(IQ_LEVEL_plugin plugin)
set(IQ_LEVEL_scene scene)
set(IQ_LEVEL_startup Autopilot Boot Entry Lifecycle screen_splash main)

# Sets <out> to the level index of a path relative to src/, -1 for platform/ and framework/,
# "" for a file no level names.
function(iq_level_of rel out)
  string(REGEX MATCH "^[^/]+" first "${rel}")
  if(first STREQUAL "platform" OR first STREQUAL "framework")
    set(${out} -1 PARENT_SCOPE)
    return()
  endif()
  if(NOT rel MATCHES "/")
    string(REGEX REPLACE "\\.[^.]*$" "" first "${rel}")
  endif()
  set(index 0)
  foreach(level IN LISTS IQ_LEVELS)
    if(first IN_LIST IQ_LEVEL_${level})
      set(${out} ${index} PARENT_SCOPE)
      return()
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

# What a level may include, for the messages.
function(iq_allowed index out)
  set(names)
  foreach(i RANGE 0 ${index})
    list(GET IQ_LEVELS ${i} level)
    list(APPEND names ${IQ_LEVEL_${level}})
  endforeach()
  list(JOIN names ", " text)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/*.hpp" "${SRC}/*.cpp" "${SRC}/*.h")
list(SORT files)
set(breaches)
foreach(rel IN LISTS files)
  iq_level_of("${rel}" from)
  if(from STREQUAL "-1")
    continue()
  endif()
  if(from STREQUAL "")
    list(APPEND breaches "  src/${rel}: a top-level file of no level (name it in cmake/CheckGameLayers.cmake and docs/ARCHITECTURE.md)")
    continue()
  endif()
  get_filename_component(dir "${SRC}/${rel}" DIRECTORY)
  file(STRINGS "${SRC}/${rel}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  list(FILTER lines EXCLUDE REGEX "\"(platform|framework)/")
  # file(STRINGS) gives no line numbers: count them from the whole text only for a breach.
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
      continue()
    endif()
    set(name "${CMAKE_MATCH_1}")
    set(target "")
    if(EXISTS "${dir}/${name}" AND NOT IS_DIRECTORY "${dir}/${name}")
      get_filename_component(target "${dir}/${name}" ABSOLUTE)
    elseif(EXISTS "${SRC}/${name}" AND NOT IS_DIRECTORY "${SRC}/${name}")
      get_filename_component(target "${SRC}/${name}" ABSOLUTE)
    endif()
    if(target STREQUAL "")
      continue()
    endif()
    file(RELATIVE_PATH trel "${SRC}" "${target}")
    if(trel MATCHES "^\\.\\./")
      continue()
    endif()
    iq_level_of("${trel}" to)
    if(to STREQUAL "" OR to GREATER from)
      file(STRINGS "${SRC}/${rel}" all)
      set(number 0)
      set(at "?")
      foreach(l IN LISTS all)
        math(EXPR number "${number} + 1")
        if(l STREQUAL line)
          set(at ${number})
          break()
        endif()
      endforeach()
      list(GET IQ_LEVELS ${from} fromName)
      iq_allowed(${from} allowed)
      if(to STREQUAL "")
        set(what "a top-level file of no level")
      else()
        list(GET IQ_LEVELS ${to} what)
        set(what "the ${what} level")
      endif()
      list(APPEND breaches
        "  src/${rel}:${at}: includes \"${name}\" (${what}), but the ${fromName} level may include only ${allowed}, the framework and the platform")
    endif()
  endforeach()
endforeach()

if(breaches)
  list(LENGTH breaches count)
  list(JOIN breaches "\n" text)
  message(FATAL_ERROR "The game's folders are out of order (${count} breaches):\n${text}\n"
                      "Move the dependency down: pass data or an interface the lower level owns (docs/ARCHITECTURE.md, Layers).")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
