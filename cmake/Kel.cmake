# kel_library(NAME [DEPS lib...] [EXCLUDE regex...])
#   A static library of every .cpp in this folder and its subfolders, leaving out tests/
#   and the sources that match an EXCLUDE regex (a unit built as a library of its own).
#   Headers are included from the repository root: #include "util/checksum.h".
function(kel_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/tests/")
  foreach(pattern IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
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
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources INCLUDE REGEX "/tests/")
  if(ARG_ONLY)
    list(FILTER sources INCLUDE REGEX "${ARG_ONLY}")
  endif()
  foreach(pattern IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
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
