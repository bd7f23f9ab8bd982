# Helpers shared by every folder of the project.

# lumidex_add_test(<target> SOURCES <files...> [LIBS <libs...>] [BROWSER_ENGINE])
# A GoogleTest executable linked with the test support library (its main() runs a QApplication on the
# offscreen platform); every test case becomes a ctest test. With LUMIDEX_TESTS=OFF the program is
# declared but left out of every build.
# The program's own sources compile with -O1 in an optimised build: the libraries they drive keep the
# build type's level, and on the code GoogleTest's macros generate -O3 spends a third of a test's
# compile time for nothing.
# BROWSER_ENGINE: the program loads Qt WebEngine (see lumidex_browser_engine_sanitizer_defaults).
function(lumidex_add_test target)
  cmake_parse_arguments(T "BROWSER_ENGINE" "" "SOURCES;LIBS" ${ARGN})
  if(NOT LUMIDEX_TESTS)
    add_executable(${target} EXCLUDE_FROM_ALL ${T_SOURCES})
    target_link_libraries(${target} PRIVATE lumidex_testsupport ${T_LIBS} GTest::gtest GTest::gmock)
    return()
  endif()
  add_executable(${target} ${T_SOURCES})
  target_link_libraries(${target} PRIVATE lumidex_testsupport ${T_LIBS} GTest::gtest GTest::gmock)
  if(T_BROWSER_ENGINE)
    lumidex_browser_engine_sanitizer_defaults(${target})
  endif()
  target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O1>)
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
endfunction()

# lumidex_browser_engine_sanitizer_defaults(<target>)
# <target> loads Qt WebEngine, whose own library deletes objects with another size than they were
# made with and keeps allocations to the end of the process. In a build with AddressSanitizer the
# program gets sanitizer defaults that let both pass (tests/support/browserengine_asan.cpp), from its
# first moment on, the listing of its tests included; the environment's ASAN_OPTIONS still come on
# top. Other builds are left as they are.
function(lumidex_browser_engine_sanitizer_defaults target)
  if(LUMIDEX_SANITIZE MATCHES "address")
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/browserengine_asan.cpp)
  endif()
endfunction()

# lumidex_define_built_path(<target> <name> <file>)
# Defines <name> in <target>'s sources as the path of <file>, a file the build writes, relative to the
# folder <target> is built into (tests read it through lx::test::builtFile). The build folder's own
# name stays out of the compile command, so that another build folder reuses these objects from ccache.
function(lumidex_define_built_path target name file)
  target_compile_definitions(${target} PRIVATE
    ${name}="$<PATH:RELATIVE_PATH,${file},$<TARGET_FILE_DIR:${target}>>")
endfunction()

# lumidex_add_fuzz_target(<target> SOURCES <files...> LIBS <libs...> CORPUS <folders...> [INSTRUMENT <libs...>])
# A fuzz target over the entry point LLVMFuzzerTestOneInput. With LUMIDEX_FUZZ it is a libFuzzer
# program, and the INSTRUMENT libraries (the code under test) give it their coverage; otherwise, in a
# test build, a plain program whose main (fuzz/replay.cpp) runs the entry point on every file of the
# folders given. Either way the test `<target>.corpus` replays the committed CORPUS folders (below the
# current source folder), so that a change that breaks a target or one of its inputs fails the suite.
function(lumidex_add_fuzz_target target)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS;CORPUS;INSTRUMENT" ${ARGN})
  set(replay)
  if(LUMIDEX_FUZZ)
    add_executable(${target} ${F_SOURCES})
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    foreach(lib IN LISTS F_INSTRUMENT)
      target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link)
    endforeach()
    set(replay -runs=0)  # run the folders' inputs once, then stop
  elseif(LUMIDEX_TESTS)
    add_executable(${target} ${F_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/replay.cpp)
  else()
    return()
  endif()
  target_link_libraries(${target} PRIVATE ${F_LIBS})
  if(LUMIDEX_TESTS)
    list(TRANSFORM F_CORPUS PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/")
    add_test(NAME ${target}.corpus COMMAND ${target} ${replay} ${F_CORPUS})
    set_tests_properties(${target}.corpus PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
  endif()
endfunction()

# Adds every direct subfolder of the current source folder that has a CMakeLists.txt.
function(lumidex_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/${child}" AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt")
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# lumidex_bench_package(<prefix> <pkg-config module>)
# Looks up a library that only a benchmark needs. Sets <prefix>_FOUND; with LUMIDEX_BENCH=ON a missing
# library stops the configuration, with AUTO the caller skips its benchmark.
function(lumidex_bench_package prefix module)
  pkg_check_modules(${prefix} QUIET IMPORTED_TARGET GLOBAL ${module})
  if(NOT ${prefix}_FOUND)
    if(LUMIDEX_BENCH_MODE STREQUAL "ON")
      message(FATAL_ERROR "${module} is missing for the benchmarks: run scripts/install-deps.sh bench")
    endif()
    message(STATUS "${module} not found: its benchmark is skipped (scripts/install-deps.sh bench installs it)")
  endif()
  set(${prefix}_FOUND ${${prefix}_FOUND} PARENT_SCOPE)
endfunction()
