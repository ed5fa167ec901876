# Runs the string-id generator (cmake/StringIds.cmake) over small planted tables and name lists, and fails
# unless each is turned into the expected header or refused with the expected reason.
#   cmake -DVORLANE_TEST_TREE=<scratch folder> -P StringIdsTest.cmake

set(generator ${CMAKE_CURRENT_LIST_DIR}/../cmake/StringIds.cmake)
get_filename_component(project_root ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(failures "")
set(table "; comment\n12\tBase\n30\tSave File\n10504\tOK\n")

# Runs the generator over `table` and `names` (strict unless `unnamed` is "warn").
function(run_generator table names output_dir unnamed)
  execute_process(COMMAND ${CMAKE_COMMAND} -DNAMES=${names} -DTABLE=${table} -DOUTPUT=${output_dir}/StringIds.h
                          -DSTAMP=${output_dir}/stamp -DUNNAMED=${unnamed} -P ${generator}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(result ${result} PARENT_SCOPE)
  set(output "${output}" PARENT_SCOPE)
endfunction()

# Plants `table_text` and `names_text` and runs the generator; `expected` is a line the header must hold
# when `refusal` is empty, else the text the refusal must name.
function(expect_generated name table_text names_text expected refusal)
  set(tree ${VORLANE_TEST_TREE}/${name})
  file(REMOVE_RECURSE ${tree})
  file(WRITE ${tree}/en.txt "${table_text}")
  file(WRITE ${tree}/names.txt "${names_text}")
  run_generator(${tree}/en.txt ${tree}/names.txt ${tree} strict)
  if(refusal STREQUAL "")
    if(NOT result EQUAL 0)
      string(APPEND failures "\n${name}: refused good names:\n${output}")
    else()
      file(READ ${tree}/StringIds.h header)
      string(FIND "${header}" "${expected}" at)
      if(at LESS 0)
        string(APPEND failures "\n${name}: the header lacks \"${expected}\":\n${header}")
      endif()
    endif()
  elseif(result EQUAL 0)
    string(APPEND failures "\n${name}: accepted names it must refuse")
  else()
    string(FIND "${output}" "${refusal}" at)
    if(at LESS 0)
      string(APPEND failures "\n${name}: the refusal does not say \"${refusal}\":\n${output}")
    endif()
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

set(good "; names\n12\tkIdsBase\n30\tkIdsSaveFile\n10504\tkIdsOk\n")
expect_generated(every_entry_named "${table}" "${good}" "inline constexpr unsigned kIdsOk = 10504;\n" "")
expect_generated(entry_without_name "${table}" "12\tkIdsBase\n30\tkIdsSaveFile\n" ""
                 "entry 10504 of the table has no name")
expect_generated(name_without_entry "${table}" "${good}99\tkIdsGone\n" "" "kIdsGone: 99 has no entry")
expect_generated(name_given_twice "${table}" "12\tkIdsBase\n30\tkIdsBase\n10504\tkIdsOk\n" ""
                 "kIdsBase names 12 and 30")
expect_generated(id_named_twice "${table}" "${good}12\tkIdsBaseValue\n" "" "12 is named kIdsBase and kIdsBaseValue")
expect_generated(name_without_prefix "${table}" "12\tBase\n30\tkIdsSaveFile\n10504\tkIdsOk\n" ""
                 "not \"ID<TAB>kIdsName\": 12\tBase")

# The build only warns about an entry without a name (a merged branch keeps building) and still writes
# the names it has.
set(tree ${VORLANE_TEST_TREE}/entry_without_name)
run_generator(${tree}/en.txt ${tree}/names.txt ${tree} warn)
if(NOT result EQUAL 0 OR NOT output MATCHES "entry 10504 of the table has no name")
  string(APPEND failures "\nentry without a name in the build: not reported as a warning:\n${output}")
elseif(NOT EXISTS ${tree}/StringIds.h)
  string(APPEND failures "\nentry without a name in the build: no header written")
endif()

# Every entry of the program's own table has a name, and every name an entry.
run_generator(${project_root}/resources/strings/en.txt ${project_root}/resources/strings/names.txt
              ${VORLANE_TEST_TREE} strict)
if(NOT result EQUAL 0)
  string(APPEND failures "\nresources/strings: give every entry of en.txt a name in names.txt:\n${output}")
endif()

# An unchanged header is not written again, so the sources that include it are not rebuilt.
set(tree ${VORLANE_TEST_TREE}/every_entry_named)
file(TIMESTAMP ${tree}/StringIds.h before "%s")
execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1.1)
run_generator(${tree}/en.txt ${tree}/names.txt ${tree} strict)
file(TIMESTAMP ${tree}/StringIds.h after "%s")
if(NOT before STREQUAL after)
  string(APPEND failures "\nunchanged names: the header was written again")
endif()

if(failures)
  message(FATAL_ERROR "String ids:${failures}")
endif()
message(STATUS "String ids: every case as expected")
