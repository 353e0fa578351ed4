# Compiles probes with the include roots each layer's library gets: every
# header of the layers a layer may see must compile there, and a header of
# any other layer must not be found. Run by CTest; see vrnchess/CMakeLists.txt.
#
# Expects COMPILER, SOURCE_DIR (the vrnchess folder), LAYER_ROOT, WORK_DIR,
# LAYERS, SEES_<layer> for each layer and FRONT_ENDS, lists separated by
# commas.
cmake_minimum_required(VERSION 3.20)

string(REPLACE "," ";" LAYERS "${LAYERS}")

file(MAKE_DIRECTORY ${WORK_DIR})
set(failures 0)

foreach(layer IN LISTS LAYERS)
  string(REPLACE "," ";" sees "${SEES_${layer}}")
  set(flags -std=c++20 -fsyntax-only)
  foreach(seen IN LISTS sees)
    list(APPEND flags -I${LAYER_ROOT}/${seen})
  endforeach()

  # Everything the layer may use compiles on its own include roots.
  set(probe "")
  foreach(seen IN LISTS sees)
    file(GLOB headers RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${seen}/*.h)
    foreach(header IN LISTS headers)
      string(APPEND probe "#include \"vrnchess/${header}\"\n")
    endforeach()
  endforeach()
  set(file ${WORK_DIR}/${layer}_sees.cpp)
  file(WRITE ${file} "${probe}")
  execute_process(COMMAND ${COMPILER} ${flags} ${file} RESULT_VARIABLE result ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    message(SEND_ERROR "${layer}: its own and lower headers do not compile:\n${error}")
    math(EXPR failures "${failures} + 1")
  endif()

  # A header of a layer it may not see is not found.
  foreach(other IN LISTS LAYERS)
    if(other IN_LIST sees)
      continue()
    endif()
    file(GLOB headers RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${other}/*.h)
    list(GET headers 0 header)
    set(file ${WORK_DIR}/${layer}_includes_${other}.cpp)
    file(WRITE ${file} "#include \"vrnchess/${header}\"\n")
    execute_process(COMMAND ${COMPILER} ${flags} ${file} RESULT_VARIABLE result ERROR_VARIABLE error)
    if(result EQUAL 0)
      message(SEND_ERROR "${layer} can include vrnchess/${header}, a header of ${other}")
      math(EXPR failures "${failures} + 1")
    elseif(NOT error MATCHES "No such file")
      message(SEND_ERROR "${layer} including vrnchess/${header} failed for another reason:\n${error}")
      math(EXPR failures "${failures} + 1")
    endif()
  endforeach()
endforeach()

# The protocol front ends know only the Engine: they include engine/ and the
# plain values below the search (boards, moves, weights), never a search
# header, although the Engine's own headers let them see one. What of the
# search they need (the table's size, the deepest depth, a mate's distance)
# the engine says in its own terms.
string(REPLACE "," ";" FRONT_ENDS "${FRONT_ENDS}")
foreach(front IN LISTS FRONT_ENDS)
  file(GLOB sources ${SOURCE_DIR}/${front}/*.h ${SOURCE_DIR}/${front}/*.cpp)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} includes REGEX "^#include \"vrnchess/search/")
    foreach(include IN LISTS includes)
      file(RELATIVE_PATH name ${SOURCE_DIR} ${source})
      message(SEND_ERROR "${name}: ${include}: a front end includes no search header; ask the Engine")
      math(EXPR failures "${failures} + 1")
    endforeach()
  endforeach()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} layering check(s) failed")
endif()
string(REPLACE ";" " " layers "${LAYERS}")
string(REPLACE ";" " " fronts "${FRONT_ENDS}")
message(STATUS "layers ${layers}: each sees only itself and the layers below it; no search header in ${fronts}")
