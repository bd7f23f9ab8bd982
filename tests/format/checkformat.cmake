# cmake -DSOURCE_DIR=<tree> -P checkformat.cmake
# Runs clang-format --dry-run -Werror over the C++ sources git tracks in the tree; fails with
# clang-format's report when one of them differs from the layout. Prints "skipped: ..." (the test
# counts as skipped) when clang-format or git is missing, or the tree is not a git checkout.
cmake_minimum_required(VERSION 3.25)
find_program(CLANG_FORMAT clang-format)
find_program(GIT git)
if(NOT CLANG_FORMAT)
  message("skipped: clang-format is not installed")
  return()
endif()
if(NOT GIT)
  message("skipped: git is not installed")
  return()
endif()
execute_process(
  COMMAND ${GIT} ls-files -- *.h *.hpp *.cpp *.cc *.c
  WORKING_DIRECTORY ${SOURCE_DIR}
  OUTPUT_VARIABLE tracked
  RESULT_VARIABLE git_result
  ERROR_QUIET)
if(NOT git_result EQUAL 0)
  message("skipped: ${SOURCE_DIR} is not a git checkout")
  return()
endif()
string(REPLACE "\n" ";" files "${tracked}")
list(FILTER files EXCLUDE REGEX "^$")
list(LENGTH files count)
if(count EQUAL 0)
  message(FATAL_ERROR "no C++ sources tracked in ${SOURCE_DIR}")
endif()
execute_process(
  COMMAND ${CLANG_FORMAT} --dry-run -Werror ${files}
  WORKING_DIRECTORY ${SOURCE_DIR}
  RESULT_VARIABLE format_result)
if(NOT format_result EQUAL 0)
  message(FATAL_ERROR "clang-format: these sources differ from .clang-format; `clang-format -i <file>` lays them out")
endif()
message("${count} sources laid out as .clang-format says")
