# A test that runs work on several threads belongs to a suite whose name ends
# in "Threads": CMake labels those tests `threads` and CI runs them again under
# ThreadSanitizer, so a threaded test named otherwise would silently skip it.
# This finds the usual ways a test starts threads (an Engine or UCI session on
# two or more threads, self-play on several cores, a helper pool, a thread or
# task of the test's own) in the body of every TEST of the folder, and fails
# for one whose suite is not named so.
#
# Expects TEST_DIR, the folder of the test sources.
cmake_minimum_required(VERSION 3.20)

set(starts_threads "setThreads\\([2-9]|Threads value [2-9]|cores = [2-9]|HelperPool|std::j?thread[ ({]|std::async")
file(GLOB sources ${TEST_DIR}/*.cpp)
set(failures 0)
foreach(source IN LISTS sources)
  file(STRINGS ${source} lines)
  get_filename_component(file ${source} NAME)
  set(test "")
  set(flagged FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "^TEST(_F|_P)?\\(([A-Za-z0-9_]+), *([A-Za-z0-9_]+)\\)")
      set(suite ${CMAKE_MATCH_2})
      set(test ${CMAKE_MATCH_2}.${CMAKE_MATCH_3})
      set(flagged FALSE)
    elseif(NOT test STREQUAL "" AND NOT flagged AND NOT suite MATCHES "Threads$"
           AND line MATCHES "${starts_threads}")
      message(SEND_ERROR "${file}: ${test} starts threads (${CMAKE_MATCH_0}); name its suite ${suite}Threads "
                         "so that it runs under ThreadSanitizer")
      set(flagged TRUE)
      math(EXPR failures "${failures} + 1")
    endif()
  endforeach()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} threaded test(s) outside a suite named ...Threads")
endif()
message(STATUS "every test that starts threads is in a suite named ...Threads")
