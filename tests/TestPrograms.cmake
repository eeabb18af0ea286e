# How the test programs become ctest entries. A process of its own for every case (gtest_discover_tests) costs a
# program start, a Qt application and a GStreamer start-up per case, far more than most cases take; so a program of
# tables runs as one entry, and a program of slower cases as one entry per suite (its cases share one process, its
# suites still run in parallel). Discovery per case stays where a case needs a process of its own.
#
# Every entry takes the shared test main's exit status 77 (no failure, but a case skipped) as a skip, never as a pass.

# The entries that use the shared test display (RESOURCE_LOCK display) run one after another, and that chain takes
# about as long as all the other entries beside it. A run without times of its own (CI's fresh clone) would start
# them last, in the order they were defined, and leave the other slots idle at the end: their cost starts them first,
# so that the other entries run beside the chain. Later runs are ordered by the times ctest measured.
set(LECTROVA_ON_THE_DISPLAY RESOURCE_LOCK display COST 100)

# lectrova_add_test_program(NAME TARGET [FILTER gtest-filter] [ARGS ...] [PROPERTIES ...])
#   One entry that runs the cases of TARGET that FILTER selects (all by default) in one process.
function(lectrova_add_test_program name)
  cmake_parse_arguments(arg "" "TARGET;FILTER" "ARGS;PROPERTIES" ${ARGN})
  set(filter)
  if(arg_FILTER)
    set(filter --gtest_filter=${arg_FILTER})
  endif()
  add_test(NAME ${name} COMMAND ${arg_TARGET} ${filter} ${arg_ARGS})
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 ${arg_PROPERTIES})
endfunction()

# lectrova_add_test_suites(TARGET [EXCLUDE gtest-patterns] [PROPERTIES ...])
#   One entry per suite of TARGET, named "<suite>" (its cases but the EXCLUDEd ones). The suites are listed after
#   each build of TARGET, as gtest_discover_tests lists cases.
function(lectrova_add_test_suites target)
  cmake_parse_arguments(arg "" "EXCLUDE" "PROPERTIES" ${ARGN})
  set(negative)
  if(arg_EXCLUDE)
    set(negative "-${arg_EXCLUDE}")
  endif()
  set(suites_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.txt)
  set(ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -Dprogram=$<TARGET_FILE:${target}> "-Dfilter=*${negative}" -Doutput=${suites_file}
      -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
    VERBATIM)
  set(properties)
  foreach(value IN LISTS arg_PROPERTIES)
    string(APPEND properties " [==[${value}]==]")
  endforeach()
  file(GENERATE OUTPUT ${ctest_file} CONTENT "\
if(EXISTS [==[${suites_file}]==])
  file(STRINGS [==[${suites_file}]==] suites)
  foreach(suite IN LISTS suites)
    add_test(\"\${suite}\" [==[$<TARGET_FILE:${target}>]==] \"--gtest_filter=\${suite}.*${negative}\")
    set_tests_properties(\"\${suite}\" PROPERTIES SKIP_RETURN_CODE 77${properties})
  endforeach()
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${ctest_file})
endfunction()

# Run as a script after a build: writes the suites of the program that the filter selects, one a line.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  execute_process(COMMAND ${program} --gtest_list_tests --gtest_filter=${filter}
    OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT 60)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${program} --gtest_list_tests failed (${status}):\n${listing}")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites)
  foreach(line IN LISTS lines)
    # Suites stand at the start of a line ("Suite." or "Instance/Suite.  # TypeParam = ..."), cases are indented.
    if(line MATCHES "^([^ ]+)\\.( .*)?$")
      string(APPEND suites "${CMAKE_MATCH_1}\n")
    endif()
  endforeach()
  file(WRITE ${output} "${suites}")
endif()
