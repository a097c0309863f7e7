# Standard headers that most files include. Each library and test program
# parses them once, into a precompiled header, rather than once per file:
# with the sanitizers on, parsing headers again in every file was most of the
# build's time. A folder adds the heavy headers its own files share (PCH).
set(SWUTIL_COMMON_HEADERS <algorithm> <array> <atomic> <chrono> <cstdint> <filesystem> <functional> <memory>
    <mutex> <optional> <string> <string_view> <vector>)

# Every source folder builds the same way: its *.cpp files form one static
# library, and each subfolder that holds a main.cpp is an executable named
# after the subfolder (app/swutil/main.cpp -> swutil). New files are
# picked up without editing the build.
function(swutil_folder_library target)
  cmake_parse_arguments(ARG "QT" "" "DEPS;PCH" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  target_precompile_headers(${target} PRIVATE ${SWUTIL_COMMON_HEADERS} ${ARG_PCH})
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  if(ARG_QT)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
  endif()

  file(GLOB mains CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/main.cpp)
  foreach(main IN LISTS mains)
    get_filename_component(dir ${main} DIRECTORY)
    get_filename_component(name ${dir} NAME)
    file(GLOB exe_sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    add_executable(${name} ${exe_sources})
    target_link_libraries(${name} PRIVATE ${target})
    if(ARG_QT)
      set_target_properties(${name} PROPERTIES AUTOMOC ON)
    endif()
  endforeach()
endfunction()

# tests/<folder>/*.cpp form one GoogleTest program, test_<folder>, linked with
# the libraries named in DEPS. Its main() runs the tests inside a
# QApplication on the offscreen platform, so Qt timers, sockets and widgets
# work in every test. A program of several files precompiles the common
# headers, GoogleTest's and those named in PCH; each its own, as Qt Test
# defines every program's own folder, so one program's header cannot serve
# another.
function(swutil_folder_tests folder)
  cmake_parse_arguments(ARG "" "" "DEPS;PCH" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(name test_${folder})
  add_executable(${name} ${sources})
  set_target_properties(${name} PROPERTIES AUTOMOC ON UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  target_link_libraries(${name} PRIVATE swutil_test_support ${ARG_DEPS})
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources files)
  if(files GREATER 3)
    target_precompile_headers(${name} PRIVATE ${SWUTIL_COMMON_HEADERS} <gtest/gtest.h> ${ARG_PCH})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
endfunction()
