# kel_sources(VAR [ONLY regex...] [EXCLUDE regex...])
#   The .cpp files in this folder and its subfolders whose path below this folder,
#   written with a leading "/" ("/tests/x_test.cpp"), matches every ONLY regex and no
#   EXCLUDE regex. The regexes never see the path above this folder, so a checkout
#   under /work/main or /home/me/tests/ builds the same.
function(kel_sources var)
  cmake_parse_arguments(ARG "" "" "ONLY;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(kept)
  foreach(source IN LISTS all)
    file(RELATIVE_PATH below ${CMAKE_CURRENT_SOURCE_DIR} ${source})
    set(below "/${below}")
    set(keep TRUE)
    foreach(pattern IN LISTS ARG_ONLY)
      if(NOT below MATCHES "${pattern}")
        set(keep FALSE)
      endif()
    endforeach()
    foreach(pattern IN LISTS ARG_EXCLUDE)
      if(below MATCHES "${pattern}")
        set(keep FALSE)
      endif()
    endforeach()
    if(keep)
      list(APPEND kept ${source})
    endif()
  endforeach()
  set(${var} ${kept} PARENT_SCOPE)
endfunction()

# kel_library(NAME [DEPS lib...] [EXCLUDE regex...])
#   A static library of every .cpp in this folder and its subfolders, leaving out tests/
#   and the sources that match an EXCLUDE regex (a unit built as a library of its own).
#   Headers are included from the repository root: #include "util/checksum.h".
function(kel_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  kel_sources(sources EXCLUDE "/tests/" ${ARG_EXCLUDE})
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# kel_tests(NAME LIBS lib... [ONLY regex] [EXCLUDE regex...])
#   One GoogleTest executable of every .cpp under a tests/ folder below this one, or of
#   those that match ONLY, leaving out those that match an EXCLUDE regex; linked with the
#   shared test support (test_support/).
#   Tests run with the current directory set to a scratch folder of their own, and
#   headless (PCSIM_VIDEO=headless): no test opens a window.
function(kel_tests name)
  cmake_parse_arguments(ARG "" "ONLY" "LIBS;EXCLUDE" ${ARGN})
  set(only "/tests/")
  if(ARG_ONLY)
    set(only "${ARG_ONLY}")
  endif()
  kel_sources(sources ONLY "/tests/" "${only}" EXCLUDE ${ARG_EXCLUDE})
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} kel_test_support GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    KEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KEL_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}.work)
  file(MAKE_DIRECTORY ${work})
  gtest_discover_tests(${name} WORKING_DIRECTORY ${work} DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "KEL_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
                                  ENVIRONMENT_MODIFICATION "PCSIM_VIDEO=set:headless")
endfunction()
