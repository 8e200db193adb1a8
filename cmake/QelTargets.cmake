# How the tree declares its deliverables and tests.

find_package(PkgConfig REQUIRED)
find_package(GTest REQUIRED)
include(GoogleTest)

# A deliverable's link: every function and object no export, constructor or caller reaches is left
# out (the product's code puts each in a section of its own, cmake/QelBuild.cmake: the modules
# mapped at start-up each carried the whole platform layer, whose code the first faults map in
# whole 64 KB runs), and the relative relocations are packed (DT_RELR): the loader reads the
# file's head with all of them at load, and packed it is a fraction of the size (libparlo's
# 704 -> 184 KB).
#
# A deliverable the start-up runs code of also puts the functions it runs up to the login window
# and the bridge's registration after it ahead of the rest of its code (cmake/start_up_order/
# <target>.ld, written by bench/cold_start/start_up_order.py): they were spread over all of it, so
# nearly every 64 KB of the code of the program, the toolkit, the SDK and the components was
# resident at the login window.
function(qel_link_lean target)
  target_link_options(${target} PRIVATE LINKER:--gc-sections LINKER:-z,pack-relative-relocs)
  set(order ${CMAKE_SOURCE_DIR}/cmake/start_up_order/${target}.ld)
  if(EXISTS ${order})
    target_link_options(${target} PRIVATE LINKER:-T,${order})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${order})
  endif()
endfunction()

# Every start-up order names a deliverable: one whose target was renamed would silently be linked
# in the old spread again. Called once every folder has declared its targets.
function(qel_check_start_up_orders)
  file(GLOB orders ${CMAKE_SOURCE_DIR}/cmake/start_up_order/*.ld)
  foreach(order IN LISTS orders)
    get_filename_component(target ${order} NAME_WLE)
    if(NOT TARGET ${target})
      message(FATAL_ERROR "cmake/start_up_order/${target}.ld names no target: write the orders again "
                          "(bench/cold_start/start_up_order.py) or rename the file after its target")
    endif()
  endforeach()
endfunction()

# A library the host or a test finds things in by C names only (the modules, the crash handler,
# the screen-capture library) keeps its C++ names inside it (cmake/module_exports.map).
function(qel_export_c_names_only target)
  set(exports ${CMAKE_SOURCE_DIR}/cmake/module_exports.map)
  target_link_options(${target} PRIVATE LINKER:--version-script=${exports})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${exports})
endfunction()

# A plug-in or component: a shared library named by its module file name (NAME.dll) in bin/,
# exporting only f_create_obj / f_release_obj. Linked to be bound at once (-z now): the host
# loads modules with lazy binding for the libraries they bring, and a module missing a function
# must still be refused at load. Its C++ names stay inside it (cmake/module_exports.map), but
# for a module other deliverables link as a library too (LINKED).
function(qel_add_module name)
  cmake_parse_arguments(ARG "LINKED" "OUTPUT_DIR" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_OUTPUT_DIR)
    set(ARG_OUTPUT_DIR ${QEL_BIN_DIR})
  endif()
  add_library(${name} SHARED ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".dll" OUTPUT_NAME ${name}
    LIBRARY_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -Wl,--no-undefined -Wl,-z,now)
  if(NOT ARG_LINKED)
    qel_export_c_names_only(${name})
  endif()
  qel_link_lean(${name})
  qel_stamp_version(${name})
endfunction()

# A static library of an area, linked into the modules, programs and shared libraries that need it.
# Folders are relative to the calling CMakeLists: INCLUDES are offered to the library's users,
# PRIVATE_INCLUDES only to its own sources; LIBS are passed on to users, PRIVATE_LIBS are not.
function(qel_add_static_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;INCLUDES;PRIVATE_INCLUDES;LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${ARG_INCLUDES} PRIVATE ${ARG_PRIVATE_INCLUDES})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
endfunction()

# A shared library other deliverables link (the SDK, the UI toolkit ...), in bin/.
function(qel_add_shared_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${QEL_BIN_DIR})
  target_link_options(${name} PRIVATE -Wl,--no-undefined)
  qel_link_lean(${name})
  qel_stamp_version(${name})
endfunction()

# A program of the install tree, in bin/.
function(qel_add_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QEL_BIN_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  qel_link_lean(${name})
  qel_stamp_version(${name})
endfunction()

# The flags of a test program's own code. It is built to run, not to be stepped through: line
# tables (enough for a failure's backtrace and the crash handler's addresses) and light
# optimisation compile it in about half the time of the product's -O2 -g, and the test sources are
# most of the build. The code under test keeps the product's flags. The build's folders come from
# a library of their own (tests/support/fixtures/test_folders), not the compile command, so that a
# test source compiles alike in every checkout. Every test program links
# Qt's widgets (mapped only where used: --as-needed), so that all of them share one precompiled
# header, whose macros a user of it must define alike; without Qt's keyword macros, since the
# header brings Qt into sources that never asked for it, and the tree names functions `emit`.
# All of them are compiled with -pthread, which defines _REENTRANT: the programs that use GLib or
# GStreamer get it from their pkg-config flags, and the header must be made with the same macros.
# In a unity batch every test source is an included file, so GCC takes a test class deriving from a
# fixture of its own source's anonymous namespace for a header's type that uses another file's
# (-Wsubobject-linkage), which no other compile can see: the warning is off for test code.
function(qel_test_code_settings target)
  target_link_libraries(${target} PRIVATE qel_test_main qel_test_folders GTest::gtest GTest::gmock
                        Qt6::Widgets)
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O1> -g1 -pthread
                         -Wno-subobject-linkage)
  set_target_properties(${target} PROPERTIES QEL_TEST_CODE ON)
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS)
endfunction()

# Definitions of a test target whose values name files of the build or the source tree (a program
# started beside the test, a data file), NAME="value" as for target_compile_definitions. No source
# of the target sees the values: each NAME is a macro for a constant `const char*` of the target's
# own (`<target>_paths.h`, given to its sources with -include), defined with its value in one
# generated source, compiled apart (`<target>_paths.cpp`). A checkout's path in a definition of the
# compile command made every source of a program that uses the precompiled header miss the
# compiler cache in a second checkout (ccache hashes all of them there), and in the preprocessed
# text every batch of a source that used one; now only the generated source differs. A use is
# therefore an expression, not a string literal to join others to.
function(qel_path_definitions target)
  string(MAKE_C_IDENTIFIER "qel_paths_${target}" space)
  get_target_property(declared ${target} QEL_PATH_DECLARATIONS)
  if(NOT declared)
    set(header ${CMAKE_CURRENT_BINARY_DIR}/${target}_paths.h)
    set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_paths.cpp)
    # The lines of the two files are list items, which cannot hold a semicolon: the C++ is in the
    # macros here.
    file(GENERATE OUTPUT ${header} CONTENT "// Written by the build (qel_path_definitions).
#pragma once
#define QEL_PATH_DECLARE(space, name) namespace space { extern const char* const name; }
$<JOIN:$<GENEX_EVAL:$<TARGET_PROPERTY:${target},QEL_PATH_DECLARATIONS>>,\n>\n")
    file(GENERATE OUTPUT ${source} CONTENT "// Written by the build (qel_path_definitions).
#define QEL_PATH_DEFINE(space, name, ...) namespace space { extern const char* const name = __VA_ARGS__; }
$<JOIN:$<GENEX_EVAL:$<TARGET_PROPERTY:${target},QEL_PATH_VALUES>>,\n>\n")
    target_sources(${target} PRIVATE ${source})
    set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES
                                SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
    target_compile_options(${target} PRIVATE "SHELL:-include ${header}")
  endif()
  foreach(definition IN LISTS ARGN)
    if(NOT definition MATCHES "^([A-Za-z_][A-Za-z_0-9]*)=(.*)$")
      message(FATAL_ERROR "qel_path_definitions(${target}): not NAME=value: ${definition}")
    endif()
    set_property(TARGET ${target} APPEND PROPERTY QEL_PATH_DECLARATIONS
                 "QEL_PATH_DECLARE(${space}, ${CMAKE_MATCH_1})"
                 "#define ${CMAKE_MATCH_1} (::${space}::${CMAKE_MATCH_1})")
    # The source is given the header too: its macro goes before the value's definition.
    set_property(TARGET ${target} APPEND PROPERTY QEL_PATH_VALUES "#undef ${CMAKE_MATCH_1}"
                 "QEL_PATH_DEFINE(${space}, ${CMAKE_MATCH_1}, ${CMAKE_MATCH_2})")
  endforeach()
endfunction()

# The headers that most test sources include, parsed once for all test programs: parsing the
# standard library, GoogleTest and Qt's widgets was most of a test source's compile time. The
# owner is compiled with the test programs' own flags, which a precompiled header must match.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_library(qel_test_precompiled_headers OBJECT ${CMAKE_SOURCE_DIR}/tests/support/precompiled/owner.cpp)
qel_test_code_settings(qel_test_precompiled_headers)
# Its one source makes the header; it is no batch's.
set_target_properties(qel_test_precompiled_headers PROPERTIES UNITY_BUILD OFF)
target_precompile_headers(qel_test_precompiled_headers PRIVATE
  <algorithm> <atomic> <chrono> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem> <fstream>
  <functional> <future> <list> <map> <memory> <mutex> <optional> <set> <sstream> <string>
  <string_view> <thread> <unordered_map> <utility> <vector>
  <gtest/gtest.h> <QImage> <QWidget>)

# A GoogleTest program in the test folder, linked with the shared test main. Its sources are
# compiled in unity batches as the product's are (cmake/QelBuild.cmake), with the shared
# precompiled header: GoogleTest's and Qt's templates are then instantiated once per batch, not once
# per source. File-local fixtures and helpers that would meet another source's of the same program
# are renamed (docs/build.md), also where the batch still compiles: a call may bind to the other
# source's overload or template without a word from the compiler.
function(qel_add_test_program name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QEL_TEST_BIN_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE ${QEL_TEST_PROGRAM_LINK_OPTIONS})
  qel_test_code_settings(${name})
  target_precompile_headers(${name} REUSE_FROM qel_test_precompiled_headers)
  qel_keep_pixman_loaded(${name})
endfunction()

# Test helpers that many test programs share (an install tree of the host, the checks on grabs ...):
# compiled once into a static library with the test programs' flags and precompiled header, not
# once into every program that uses them. INCLUDES (relative to the calling CMakeLists) and LIBS
# are passed on to the programs that link it. OBJECT: its objects go into every program that links
# it, as the program's own do, for code a program never calls by name (a main, which the archive
# of the shared test main would otherwise give).
function(qel_add_test_library name)
  cmake_parse_arguments(ARG "OBJECT" "" "SOURCES;INCLUDES;LIBS" ${ARGN})
  if(ARG_OBJECT)
    add_library(${name} OBJECT ${ARG_SOURCES})
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  target_include_directories(${name} PUBLIC ${ARG_INCLUDES})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  qel_test_code_settings(${name})
  target_precompile_headers(${name} REUSE_FROM qel_test_precompiled_headers)
endfunction()

# Every ctest entry's command starts with it (tests/support/apart): the entry runs with folders of
# its own (HOME, the XDG folders, TMPDIR), none of the caller's switches (MIRVO_AUTOCLOSE ...), and
# fails when a process of it still runs after it. An add_test of its own starts with it too.
set(QEL_TEST_LAUNCHER $<TARGET_FILE:test_apart>)

# One GoogleTest executable per area, each of its test suites a ctest entry of its own
# (qel_add_suite_tests). The shared test main (tests/support) runs Qt offscreen. TIMEOUT is a
# case's time. SCALES: the scales a program of grabs draws at; ctest runs each of its suites once
# at each ("--scale=N", grab_checks::scale()), named with ".Nx" at the end, and the program is
# built once for all of them. CASES_APART: each case needs a process of its own (a sign-in: the SDK
# takes its settings once), so the program's main is tests/support/cases_apart_main.cpp (library
# qel_cases_apart_main, compiled once). PASSES_APART: the cases share a fixture made once per
# process that cannot be made again in it (the bridge fixture), so each pass of --gtest_repeat runs
# in a process of its own (tests/support/passes_apart_main.cpp).
function(qel_add_gtest name)
  cmake_parse_arguments(ARG "CASES_APART;PASSES_APART" "TIMEOUT" "SOURCES;LIBS;PROPERTIES;SCALES" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  if(ARG_CASES_APART)
    list(APPEND ARG_LIBS qel_cases_apart_main)
  endif()
  if(ARG_PASSES_APART)
    list(APPEND ARG_LIBS qel_passes_apart_main)
  endif()
  qel_add_test_program(${name} ${ARG_SOURCES} LIBS ${ARG_LIBS})
  set(properties "")
  if(QEL_TEST_ENVIRONMENT)
    list(APPEND properties ENVIRONMENT "${QEL_TEST_ENVIRONMENT}")
  endif()
  list(APPEND properties ${ARG_PROPERTIES})
  if(NOT ARG_SCALES)
    qel_add_suite_tests(${name} CASE_TIMEOUT ${ARG_TIMEOUT} PROPERTIES ${properties})
  endif()
  foreach(scale IN LISTS ARG_SCALES)
    qel_add_suite_tests(${name} CASE_TIMEOUT ${ARG_TIMEOUT} SUFFIX .${scale}x EXTRA_ARGS --scale=${scale}
                        PROPERTIES ${properties})
  endforeach()
endfunction()

# The ctest entries of a GoogleTest program, one per test suite, listed when ctest runs and the
# program or the lister is newer than its list (cmake/QelSuiteTests.cmake), as
# gtest_discover_tests's PRE_TEST mode does for single cases.
function(qel_add_suite_tests name)
  cmake_parse_arguments(ARG "" "CASE_TIMEOUT;SUFFIX" "EXTRA_ARGS;PROPERTIES" ${ARGN})
  set(base ${CMAKE_CURRENT_BINARY_DIR}/${name}${ARG_SUFFIX}_suites)
  set(tests_file ${base}_tests.cmake)
  set(lister ${CMAKE_SOURCE_DIR}/cmake/QelSuiteTests.cmake)
  string(CONCAT content
    "if(EXISTS [==[$<TARGET_FILE:${name}>]==])\n"
    "  if(NOT EXISTS [==[${tests_file}]==] OR\n"
    "     NOT [==[${tests_file}]==] IS_NEWER_THAN [==[$<TARGET_FILE:${name}>]==] OR\n"
    "     NOT [==[${tests_file}]==] IS_NEWER_THAN [==[${lister}]==] OR\n"
    "     NOT [==[${tests_file}]==] IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")\n"
    "    include([==[${lister}]==])\n"
    "    qel_write_suite_tests(PROGRAM ${name} EXECUTABLE [==[$<TARGET_FILE:${name}>]==]\n"
    "      LAUNCHER [==[${QEL_TEST_LAUNCHER}]==]\n"
    "      WORKING_DIR [==[${CMAKE_BINARY_DIR}]==] SUFFIX [==[${ARG_SUFFIX}]==]\n"
    "      CASE_TIMEOUT ${ARG_CASE_TIMEOUT} CTEST_FILE [==[${tests_file}]==]\n"
    "      EXTRA_ARGS [==[${ARG_EXTRA_ARGS}]==] PROPERTIES [==[${ARG_PROPERTIES}]==])\n"
    "  endif()\n"
    "  include([==[${tests_file}]==])\n"
    "else()\n"
    "  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\n"
    "endif()\n")
  file(GENERATE OUTPUT ${base}_include.cmake CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${base}_include.cmake)
endfunction()

# A GoogleTest program that needs a real X server: ctest runs it on a private Xvfb
# (tests/support/x11/private_x_server.sh) with Qt's xcb platform. SCREEN is that server's screen
# (800x600x24 when not given); ENV, variables (NAME=value) the program runs with. Without SUITES
# the program is one test, run whole; with SUITES
# (its test suites' names) each suite is a test of its own, "<name>.<suite>", on its own server,
# so the suites run side by side and each has the whole TIMEOUT, and "<name>.others" runs
# whatever suite the list does not name.
function(qel_add_x11_gtest name)
  cmake_parse_arguments(ARG "" "TIMEOUT;SCREEN" "SOURCES;LIBS;SUITES;ENV" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  if(NOT ARG_SCREEN)
    set(ARG_SCREEN 800x600x24)
  endif()
  qel_add_test_program(${name} ${ARG_SOURCES} LIBS ${ARG_LIBS})
  set(tests "")
  if(ARG_SUITES)
    set(named "")
    foreach(suite IN LISTS ARG_SUITES)
      qel_add_x11_test_run(${name}.${suite} ${name} ${ARG_SCREEN} "${ARG_ENV}" --gtest_filter=${suite}.*)
      list(APPEND tests ${name}.${suite})
      list(APPEND named ${suite}.*)
    endforeach()
    list(JOIN named ":" named)
    qel_add_x11_test_run(${name}.others ${name} ${ARG_SCREEN} "${ARG_ENV}" --gtest_filter=-${named})
    list(APPEND tests ${name}.others)
  else()
    qel_add_x11_test_run(${name} ${name} ${ARG_SCREEN} "${ARG_ENV}")
    set(tests ${name})
  endif()
  # private_x_server.sh ends with 77 when Xvfb or xauth is missing.
  set_tests_properties(${tests} PROPERTIES TIMEOUT ${ARG_TIMEOUT} SKIP_RETURN_CODE 77)
  if(QEL_TEST_ENVIRONMENT)
    set_tests_properties(${tests} PROPERTIES ENVIRONMENT "${QEL_TEST_ENVIRONMENT}")
  endif()
endfunction()

# One ctest run of the X11 test program `program` on a private Xvfb of screen `screen`, with the
# variables `environment` (NAME=value ..., set past the runner, which drops the caller's switches)
# and the program's arguments after those.
function(qel_add_x11_test_run test program screen environment)
  add_test(NAME ${test}
           COMMAND ${QEL_TEST_LAUNCHER} ${CMAKE_SOURCE_DIR}/tests/support/x11/private_x_server.sh ${screen}
                   env QT_QPA_PLATFORM=xcb ${environment} $<TARGET_FILE:${program}> ${ARGN}
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
endfunction()

# Tests that run the browser engine in the tested process carry the label browser_engine; they run
# in every build (docs/build.md). Under AddressSanitizer they run with
# its new/delete size check off, and only they: the engine's own code deletes objects with another
# size than they were made with (new-delete-type-mismatch), inside QtWebEngine's code. They and
# the programs they start keep two frames of each allocation's stack, and their leak list adds the
# engine's own blocks, which no named frame leads to, by the allocating frame
# (tests/support/sanitizers/lsan_engine.supp). The properties for qel_add_gtest.
function(qel_browser_engine_test_properties out)
  set(properties LABELS browser_engine)
  if(QEL_ASAN)
    # The leak list replaces the tree's (QEL_TEST_ENVIRONMENT holds nothing else under ASan); the
    # options are a change of the environment, so the test keeps the rest of it.
    list(APPEND properties ENVIRONMENT "LSAN_OPTIONS=suppressions=${QEL_ENGINE_LSAN_SUPPRESSIONS}"
         ENVIRONMENT_MODIFICATION ASAN_OPTIONS=set:new_delete_type_mismatch=0:malloc_context_size=2)
  endif()
  set(${out} ${properties} PARENT_SCOPE)
endfunction()

# Cases of the qel_add_gtest program `program` that must not run beside other tests holding `lock`
# (ctest's RESOURCE_LOCK), as "Suite.Case": the entries of their suites take the lock when ctest
# has listed them. Call once per folder and lock, after the program's qel_add_gtest.
function(qel_tests_resource_lock lock program)
  set(entries "")
  foreach(case IN LISTS ARGN)
    string(REGEX REPLACE "\\..*" "" suite "${case}")
    list(APPEND entries ${program}.${suite})
  endforeach()
  list(REMOVE_DUPLICATES entries)
  set(file ${CMAKE_CURRENT_BINARY_DIR}/resource_lock_${lock}.cmake)
  file(WRITE ${file} "set_tests_properties(${entries} PROPERTIES RESOURCE_LOCK ${lock})\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()

# Tints Adwaita's symbolic `icon` (theme folder and name, e.g. "ui/window-close-symbolic";
# adwaita-icon-theme, scripts/install-deps.sh) in `colour` into `png` at 16 pixels and its "@2x"
# twin at 32, and appends both files to the list named `out_list`.
function(qel_tint_adwaita_icon out_list icon colour png)
  set(source /usr/share/icons/Adwaita)
  string(REGEX REPLACE "\\.png$" "@2x.png" twin "${png}")
  get_filename_component(folder "${png}" DIRECTORY)
  file(RELATIVE_PATH shown ${QEL_DIST_DIR} "${png}")
  add_custom_command(OUTPUT ${png} ${twin}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND skin_images --tint "${colour}" ${source}/16x16/${icon}.symbolic.png ${png}
    COMMAND skin_images --tint "${colour}" ${source}/32x32/${icon}.symbolic.png ${twin}
    DEPENDS skin_images ${source}/16x16/${icon}.symbolic.png ${source}/32x32/${icon}.symbolic.png
    COMMENT "Tinting ${shown}"
    VERBATIM)
  set(${out_list} ${${out_list}} ${png} ${twin} PARENT_SCOPE)
endfunction()
