# Run by ctest (through the include file qel_add_gtest writes) whenever a test program is newer than
# its list of tests: asks the program for its cases and writes one ctest entry per test suite,
# "<program>.<suite>[<suffix>]", which runs the suite's cases in one process of the program
# (--gtest_filter=<suite>.*). A process per case spent most of the test run starting programs;
# GoogleTest still names every failing case in the entry's output. Each entry has the time of one
# case (CASE_TIMEOUT) for each of its cases, and runs through LAUNCHER (tests/support/apart).
function(qel_write_suite_tests)
  cmake_parse_arguments(ARG "" "PROGRAM;EXECUTABLE;LAUNCHER;WORKING_DIR;SUFFIX;CASE_TIMEOUT;CTEST_FILE"
                        "EXTRA_ARGS;PROPERTIES" ${ARGN})
  execute_process(COMMAND "${ARG_EXECUTABLE}" --gtest_list_tests
                  WORKING_DIRECTORY "${ARG_WORKING_DIR}"
                  TIMEOUT 60
                  OUTPUT_VARIABLE listing
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the cases of ${ARG_EXECUTABLE} failed (${result}):\n${listing}")
  endif()

  # Suites in the program's order, with their counts of cases.
  set(suites "")
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ #]*)\\.( *#.*)?$")
      set(suite "${CMAKE_MATCH_1}")
      list(APPEND suites "${suite}")
      set(cases_${suite} 0)
    elseif(line MATCHES "^  [^ #]" AND suite)
      math(EXPR cases_${suite} "${cases_${suite}} + 1")
    endif()
  endforeach()

  set(script "")
  foreach(suite IN LISTS suites)
    set(name "${ARG_PROGRAM}.${suite}${ARG_SUFFIX}")
    set(args "")
    foreach(arg IN LISTS ARG_EXTRA_ARGS)
      string(APPEND args " [==[${arg}]==]")
    endforeach()
    math(EXPR timeout "${ARG_CASE_TIMEOUT} * ${cases_${suite}}")
    set(properties "")
    foreach(property IN LISTS ARG_PROPERTIES)
      string(APPEND properties " [==[${property}]==]")
    endforeach()
    string(APPEND script
      "add_test([==[${name}]==] [==[${ARG_LAUNCHER}]==] [==[${ARG_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==]${args})\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${ARG_WORKING_DIR}]==]"
      " TIMEOUT ${timeout}${properties})\n")
  endforeach()
  file(WRITE "${ARG_CTEST_FILE}" "${script}")
endfunction()
