# The build order of the libraries and its check.
#
# The order is a list of folders, lowest first (VORLANE_SUBSYSTEMS, with the main windows of main_windows on
# top). Every folder builds a windowless library and, from its windows/ subfolder, a window library that
# comes right after it, unless the list names "<folder>/windows" further up. A library may include and link
# only libraries at or below its own place, and a windowless library never a window library.
#
# Used two ways: included by the top CMakeLists.txt, which checks every source's #include lines and every
# library's links at configure time; and as a script,
#   cmake -DVORLANE_ORDER=<folders, separated by commas> -DVORLANE_CHECK_ROOT=<folder> -P cmake/BuildOrder.cmake
# which checks the #include lines of the sources below <folder> (the test runs it over planted trees).

# The place of a library in the order as a number, or -1 for a folder outside the order. `unit` is a
# folder as it appears in an include path ("w7/maps" or "w7/maps/windows").
function(vorlane_order_rank order unit out_var)
  list(FIND order "${unit}" index)
  if(index GREATER_EQUAL 0)
    math(EXPR rank "${index} * 2")
  elseif(unit MATCHES "^(.+)/windows$")
    list(FIND order "${CMAKE_MATCH_1}" index)
    if(index GREATER_EQUAL 0)
      math(EXPR rank "${index} * 2 + 1")
    else()
      set(rank -1)
    endif()
  else()
    set(rank -1)
  endif()
  set(${out_var} ${rank} PARENT_SCOPE)
endfunction()

# Empty when `from` may use `to`, else the reason it may not.
function(vorlane_order_violation order from to out_var)
  set(reason "")
  if(NOT from STREQUAL to)
    vorlane_order_rank("${order}" "${from}" from_rank)
    vorlane_order_rank("${order}" "${to}" to_rank)
    if(from_rank GREATER_EQUAL 0 AND to_rank GREATER_EQUAL 0)
      if(to MATCHES "/windows$" AND NOT from MATCHES "/windows$")
        set(reason "a windowless library uses the window library ${to}")
      elseif(to_rank GREATER from_rank)
        set(reason "${to} comes after ${from} in the build order")
      endif()
    endif()
  endif()
  set(${out_var} "${reason}" PARENT_SCOPE)
endfunction()

# Checks the #include "..." lines of every source of the ordered folders below `root`; stops with the list
# of includes that run back up the order.
function(vorlane_check_include_order order root)
  set(faults "")
  foreach(folder IN LISTS order)
    file(GLOB sources ${root}/${folder}/*.h ${root}/${folder}/*.cpp)
    list(FIND order ${folder}/windows windows_listed)
    if(NOT folder MATCHES "/windows$" AND windows_listed LESS 0)
      file(GLOB window_sources ${root}/${folder}/windows/*.h ${root}/${folder}/windows/*.cpp)
      list(APPEND sources ${window_sources})
    endif()
    foreach(source IN LISTS sources)
      file(RELATIVE_PATH relative ${root} ${source})
      get_filename_component(from ${relative} DIRECTORY)
      file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
      foreach(line IN LISTS includes)
        if(NOT line MATCHES "\"([^\"]+)/[^/\"]+\"")
          continue()
        endif()
        vorlane_order_violation("${order}" "${from}" "${CMAKE_MATCH_1}" reason)
        if(reason)
          string(STRIP "${line}" line)
          string(APPEND faults "\n  ${relative}: ${line}: ${reason}")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(faults)
    message(FATAL_ERROR "Includes that run back up the build order (see VORLANE_SUBSYSTEMS):${faults}")
  endif()
endfunction()

# Checks the links of every library made by vorlane_library and vorlane_window_library.
function(vorlane_check_link_order order)
  get_property(libraries GLOBAL PROPERTY VORLANE_ORDERED_LIBS)
  set(faults "")
  foreach(library IN LISTS libraries)
    get_target_property(from ${library} VORLANE_ORDER_UNIT)
    get_target_property(links ${library} LINK_LIBRARIES)
    foreach(link IN LISTS links)
      if(NOT TARGET ${link})
        continue()
      endif()
      get_target_property(to ${link} VORLANE_ORDER_UNIT)
      if(to)
        vorlane_order_violation("${order}" "${from}" "${to}" reason)
        if(reason)
          string(APPEND faults "\n  ${library} links ${link}: ${reason}")
        endif()
      endif()
    endforeach()
  endforeach()
  if(faults)
    message(FATAL_ERROR "Links that run back up the build order (see VORLANE_SUBSYSTEMS):${faults}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  string(REPLACE "," ";" order "${VORLANE_ORDER}")
  vorlane_check_include_order("${order}" "${VORLANE_CHECK_ROOT}")
endif()
