# Keeps clang's thread-safety analysis honest about the thread roles and the code tables' lock:
# compiles one fixture of tests/fixtures/thread_roles/ with the analysis as an error. "clean" must
# compile; every other fixture plants one access off its role or without its lock and must fail
# with exactly one thread-safety error, so that a fixture broken some other way fails the check.
# Run: cmake -DMRW_CLANG=<clang++> -DMRW_SOURCE_DIR=<repository> -DMRW_FIXTURE=<name> -P tests/check_thread_roles.cmake
cmake_minimum_required(VERSION 3.25)

set(source ${MRW_SOURCE_DIR}/tests/fixtures/thread_roles/${MRW_FIXTURE}.cpp)
if(NOT EXISTS ${source})
  message(FATAL_ERROR "No thread-roles fixture ${source}")
endif()
execute_process(
  COMMAND ${MRW_CLANG} -std=c++20 -fsyntax-only -I${MRW_SOURCE_DIR}/src
    -Wthread-safety -Wthread-safety-beta -Werror=thread-safety ${source}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)

string(REGEX MATCHALL "error: [^\n]*" errors "${output}")
list(LENGTH errors error_count)
string(REGEX MATCHALL "error: [^\n]*\\[-Werror,-Wthread-safety[^\n]*" analysis_errors "${output}")
list(LENGTH analysis_errors analysis_count)

if(MRW_FIXTURE STREQUAL "clean")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "The clean fixture does not compile:\n${output}")
  endif()
  message(STATUS "The clean fixture compiles.")
elseif(result EQUAL 0)
  message(FATAL_ERROR "${MRW_FIXTURE}: the planted access compiles without a diagnostic")
elseif(NOT error_count EQUAL 1 OR NOT analysis_count EQUAL 1)
  message(FATAL_ERROR "${MRW_FIXTURE}: expected one thread-safety error, got:\n${output}")
else()
  list(GET analysis_errors 0 found)
  message(STATUS "${MRW_FIXTURE}: ${found}")
endif()
