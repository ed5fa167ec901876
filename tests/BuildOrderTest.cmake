# Runs the build-order check (cmake/BuildOrder.cmake) over small planted source trees and over the project's
# own sources, and fails unless each is accepted or refused as expected.
#   cmake -DVORLANE_ORDER=<folders, separated by commas> -DVORLANE_TEST_TREE=<scratch folder> -P BuildOrderTest.cmake

set(check_script ${CMAKE_CURRENT_LIST_DIR}/../cmake/BuildOrder.cmake)
get_filename_component(project_root ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(failures "")

# Runs the check over `root`; `expected` is empty when the tree must pass, else a text the refusal names.
function(expect_check name root expected)
  execute_process(COMMAND ${CMAKE_COMMAND} -DVORLANE_ORDER=${VORLANE_ORDER} -DVORLANE_CHECK_ROOT=${root}
                          -P ${check_script}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(expected STREQUAL "")
    if(NOT result EQUAL 0)
      string(APPEND failures "\n${name}: refused a tree that keeps the order:\n${output}")
    endif()
  elseif(result EQUAL 0)
    string(APPEND failures "\n${name}: accepted an include that runs back up the order")
  else()
    string(FIND "${output}" "${expected}" at)
    if(at LESS 0)
      string(APPEND failures "\n${name}: the refusal does not say \"${expected}\":\n${output}")
    endif()
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# Plants one source holding `include` at `path` (below the tree, next to a file that keeps the order) and
# runs the check.
function(expect_planted name path include expected)
  set(tree ${VORLANE_TEST_TREE}/${name})
  file(REMOVE_RECURSE ${tree})
  file(WRITE ${tree}/w7/editors/ItemRules.cpp
       "#include \"w7/editors/ItemRules.h\"\n#include \"w7/maps/W7Map.h\"\n#include \"w7/programs/Tables.h\"\n")
  file(WRITE ${tree}/${path} "#include <vector>\n  #  include \"${include}\"\n")
  expect_check(${name} ${tree} "${expected}")
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

expect_planted(editor_window_uses_maps w7/editors/windows/DlgEdit.cpp "w7/maps/W7Map.h" "")
expect_planted(map_window_opens_editor w7/maps/windows/DlgMap.cpp "w7/editors/windows/DlgEdit.h" "")
expect_planted(maps_core_uses_editors w7/maps/W7Map.cpp "w7/editors/ItemRules.h"
               "w7/maps/W7Map.cpp: #  include \"w7/editors/ItemRules.h\": w7/editors comes after w7/maps")
expect_planted(programs_use_editors w7/programs/Tables.cpp "w7/editors/ItemRules.h"
               "w7/editors comes after w7/programs")
expect_planted(editor_window_uses_map_window w7/editors/windows/DlgEdit.cpp "w7/maps/windows/DlgMap.h"
               "w7/maps/windows comes after w7/editors/windows")
expect_planted(media_uses_levels w7/media/Palette.h "w8/levels/W8LevelSTS.h" "w8/levels comes after w7/media")
expect_planted(core_uses_windows w7/saves/SaveFile.cpp "ui/windows/DlgBase.h"
               "a windowless library uses the window library ui/windows")
expect_planted(app_window_uses_main_window app/windows/DlgAbout.cpp "main_windows/windows/MainFrame.h"
               "main_windows/windows comes after app/windows")
expect_check(project_sources ${project_root} "")

if(failures)
  message(FATAL_ERROR "Build order check:${failures}")
endif()
message(STATUS "Build order check: every case as expected")
