# Helpers shared by every subsystem folder.
#
# A windowless library never sees the wxWidgets include folders, so a wx header in it does not compile.
# A window library (a folder's windows/ part) links wxWidgets and precompiles its headers once.

# Includes are written from the top of the project; the generated headers (resources/StringIds.h) sit in
# a folder of the build that mirrors it.
function(vorlane_use_sources name)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${VORLANE_GENERATED_DIR})
  add_dependencies(${name} vorlane_string_ids)
endfunction()

function(vorlane_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  vorlane_use_sources(${name})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  target_compile_definitions(${name} PRIVATE VORLANE_WINDOWLESS=1)
  set_property(GLOBAL APPEND PROPERTY VORLANE_CORE_LIBS ${name})
  vorlane_place_in_order(${name} "")
endfunction()

function(vorlane_window_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  vorlane_use_sources(${name})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} vorlane_wx)
  target_precompile_headers(${name} REUSE_FROM vorlane_wx_pch)
  vorlane_place_in_order(${name} /windows)
endfunction()

# Records which place of the build order (cmake/BuildOrder.cmake) a library takes: its folder, plus
# "/windows" for a window library.
function(vorlane_place_in_order name suffix)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(TARGET ${name} PROPERTY VORLANE_ORDER_UNIT ${folder}${suffix})
  set_property(GLOBAL APPEND PROPERTY VORLANE_ORDERED_LIBS ${name})
endfunction()

# The environment of a test run: its own folders. Window tests run under a window manager (openbox, started
# by tools/lib/on-screen), as on a desktop: mapping, frames, stacking, focus and the first 3D window are as
# users meet them.
function(vorlane_test_environment test_name out_var)
  set(env "VORLANE_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp/${test_name};VORLANE_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-tmp/${test_name}/config")
  set(${out_var} "${env}" PARENT_SCOPE)
endfunction()

# One GoogleTest program per subsystem folder, labelled core or window.
function(vorlane_test name)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} vorlane_fixtures GTest::gtest GTest::gmock GTest::gtest_main)
  if(ARG_LABEL STREQUAL "window")
    target_precompile_headers(${name} PRIVATE <wx/wx.h> <gtest/gtest.h>)
  endif()
  set(filter "")
  if(ARG_LABEL STREQUAL "window")
    # Tests whose suite name holds "On1366" drive the windows through the X server (pointer and keys) on a
    # 1366 x 768 screen: they run apart, on a display of their own, so no other window test disturbs them.
    set(has_own_screen OFF)
    foreach(source IN LISTS ARG_SOURCES)
      # Configured again when a source changes, so a new test of that kind is never left out.
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
      file(READ ${source} text)
      if(text MATCHES "On1366")
        set(has_own_screen ON)
      endif()
    endforeach()
    if(has_own_screen)
      set(filter --gtest_filter=-*On1366*)
      add_test(NAME ${name}_on1366 COMMAND ${PROJECT_SOURCE_DIR}/tools/lib/on-screen 1366x768
               $<TARGET_FILE:${name}> --gtest_brief=1 --gtest_filter=*On1366*)
      vorlane_test_environment(${name}_on1366 env)
      set_tests_properties(${name}_on1366 PROPERTIES LABELS ${ARG_LABEL} ENVIRONMENT "${env}")
    endif()
  endif()
  if(ARG_LABEL STREQUAL "window")
    # Every window test program has a display of its own too: windows of programs running beside it would
    # otherwise cover parts of its windows, and its screenshots would show them.
    add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/tools/lib/on-screen 1280x1024
             $<TARGET_FILE:${name}> --gtest_brief=1 ${filter})
  else()
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1 ${filter})
  endif()
  vorlane_test_environment(${name} env)
  set_tests_properties(${name} PROPERTIES LABELS ${ARG_LABEL} ENVIRONMENT "${env}")
endfunction()

# Turns a file into a C++ source holding its bytes, so resources are compiled in.
function(vorlane_embed_file out_var input symbol)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/embed_${symbol}.cpp)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DSYMBOL=${symbol}
            -P ${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake
    DEPENDS ${input} ${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake
    VERBATIM)
  set(${out_var} ${output} PARENT_SCOPE)
endfunction()

# The usual shape of a subsystem folder: every source at its top level builds the windowless library
# `name`, every source in windows/ builds `name`_windows over it.
function(vorlane_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;WINDOW_DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  vorlane_library(${name} SOURCES ${sources} DEPENDS ${ARG_DEPENDS})
  file(GLOB window_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/windows/*.cpp)
  if(VORLANE_WINDOWS AND window_sources)
    vorlane_window_library(${name}_windows SOURCES ${window_sources} DEPENDS ${name} ${ARG_WINDOW_DEPENDS})
  endif()
endfunction()

# Tests of a subsystem folder: tests/<folder>/*.cpp is the core program, tests/<folder>/windows/*.cpp the
# window program.
function(vorlane_subsystem_tests name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;WINDOW_DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    vorlane_test(test_${name} LABEL core SOURCES ${sources} DEPENDS ${ARG_DEPENDS})
  endif()
  file(GLOB window_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/windows/*.cpp)
  if(VORLANE_WINDOWS AND window_sources)
    vorlane_test(test_${name}_windows LABEL window SOURCES ${window_sources} DEPENDS ${ARG_WINDOW_DEPENDS})
  endif()
endfunction()
