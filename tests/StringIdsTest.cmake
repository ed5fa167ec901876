# Runs the string-id generator (cmake/StringIds.cmake) over small planted tables and name lists, and fails
# unless each is turned into the expected header or refused with the expected reason.
#   cmake -DVORLANE_TEST_TREE=<scratch folder> -P StringIdsTest.cmake

set(generator ${CMAKE_CURRENT_LIST_DIR}/../cmake/StringIds.cmake)
set(failures "")
set(table "; comment\n12\tBase\n30\tSave File\n10504\tOK\n")

# Plants `table_text` and `names_text` and runs the generator; `expected` is a line the header must hold
# when `refusal` is empty, else the text the refusal must name.
function(expect_generated name table_text names_text expected refusal)
  set(tree ${VORLANE_TEST_TREE}/${name})
  file(REMOVE_RECURSE ${tree})
  file(WRITE ${tree}/en.txt "${table_text}")
  file(WRITE ${tree}/names.txt "${names_text}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DNAMES=${tree}/names.txt -DTABLE=${tree}/en.txt
                          -DOUTPUT=${tree}/StringIds.h -DSTAMP=${tree}/stamp -P ${generator}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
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

# An unchanged header is not written again, so the sources that include it are not rebuilt.
set(tree ${VORLANE_TEST_TREE}/every_entry_named)
file(TIMESTAMP ${tree}/StringIds.h before "%s")
execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1.1)
execute_process(COMMAND ${CMAKE_COMMAND} -DNAMES=${tree}/names.txt -DTABLE=${tree}/en.txt
                        -DOUTPUT=${tree}/StringIds.h -DSTAMP=${tree}/stamp -P ${generator})
file(TIMESTAMP ${tree}/StringIds.h after "%s")
if(NOT before STREQUAL after)
  string(APPEND failures "\nunchanged names: the header was written again")
endif()

if(failures)
  message(FATAL_ERROR "String ids:${failures}")
endif()
message(STATUS "String ids: every case as expected")
