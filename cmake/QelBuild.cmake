# Compiler settings shared by every target of the tree.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_C_STANDARD 11)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_C_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "" FORCE)
endif()

# ccache caches the compiles that use the test programs' precompiled header (cmake/QelTargets.cmake)
# only when told that the header's macros and __DATE__/__TIME__ need not be compared, which it
# cannot see through the compiled header; said here so that no user configuration is needed.
# Its depend mode takes a compile's headers from the compiler's own dependency file instead of
# running the preprocessor over every compile it has not seen: every compile of a build without
# the cache ran the preprocessor once more. A compile then hits only directly, which every batch
# does in another checkout too (cmake/QelUnityBatches.cmake).
# Its base folder is the checkout's (the build folders lie inside it), and the compile's working
# folder is not hashed: a checkout at another path (CI's clean clone, a second worktree) then hits
# the cache a first one filled, as the build-cost benchmark's runs did by setting both themselves.
find_program(QEL_CCACHE ccache)
if(QEL_CCACHE)
  set(QEL_CCACHE_LAUNCHER env CCACHE_SLOPPINESS=pch_defines,time_macros CCACHE_DEPEND=true
      CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${QEL_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${QEL_CCACHE_LAUNCHER})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${QEL_CCACHE_LAUNCHER})
endif()

add_compile_options(-Wall -Wextra)
# The product's code keeps line tables and functions as its debug information (-g1, after the build
# type's -g so that it wins): a crash report's frames are placed by function and file:line
# (addr2line, docs/faultcatch.md) as with -g, and the types and locals a debugger would show took a
# sixth of every compile at -O2 (docs/build.md).
add_compile_options($<$<CONFIG:RelWithDebInfo>:-g1>)
# __FILE__ names a source from the top of the tree (a batch's sources: cmake/QelUnityBatches.cmake).
# With the checkout's own path in every __FILE__ (GoogleTest's checks, the log macros), a second
# checkout (CI's clone at another path) missed the compiler cache wherever one was used. ccache
# hashes this option without its value.
add_compile_options(-fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=)
# Every target of the folder `dir` and its sub-folders, into `out`.
function(qel_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    qel_targets_below(${subdir} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Sources are compiled in batches, each batch one compile: most of a source's compile time went
# to parsing the standard library's and Qt's headers, which a batch parses once.
include(QelUnityBatches)
# A module that defines a "unique" symbol (a libstdc++ template's static: the make_shared tag, the
# to_chars digits) before any other image of the process is kept mapped by the loader for good, so
# whether a freed module really goes (its threads, its engine library, its state for the next load)
# depended on which objects its static libraries' batches brought in. Plain weak definitions keep
# the unloading the host asks for. The test programs' own code is never unloaded and keeps its
# flags, which its precompiled header must match (QEL_TEST_CODE, cmake/QelTargets.cmake).
add_compile_options($<$<AND:$<COMPILE_LANGUAGE:CXX>,$<NOT:$<BOOL:$<TARGET_PROPERTY:QEL_TEST_CODE>>>>:-fno-gnu-unique>)
# The product's code puts every function and object in a section of its own, so that a deliverable
# keeps only what its exports, constructors and callers reach (qel_link_lean, cmake/QelTargets.cmake):
# a module linked the whole batch of a static library for one of its functions (the platform layer
# was 120 KB of every module's code), and the start-up's first faults map a library's code in whole
# 64 KB runs. The test programs' own code keeps its flags (QEL_TEST_CODE, above).
add_compile_options($<$<NOT:$<BOOL:$<TARGET_PROPERTY:QEL_TEST_CODE>>>:-ffunction-sections>
                    $<$<NOT:$<BOOL:$<TARGET_PROPERTY:QEL_TEST_CODE>>>:-fdata-sections>)
# mold (scripts/install-deps.sh) links the test programs (qel_add_test_program): most of a warm
# build's time was linking them, each taking in much of the tree with its debug information, and
# mold does that in a third of the GNU linker's time. --no-fork keeps its work in the process the
# build started, where the build's own accounting (time, ninja) sees it. The deliverables keep the
# GNU linker: its layout puts every address of a file at the same offset in it, which the crash
# handler's way of placing a frame relies on (docs/faultcatch.md); mold's does not. Without mold
# the test programs use the default linker too.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=mold QEL_HAVE_MOLD)
if(QEL_HAVE_MOLD)
  set(QEL_TEST_PROGRAM_LINK_OPTIONS -fuse-ld=mold LINKER:--no-fork)
endif()
# Every test program links much of the tree with its debug information; compressed at link time
# the build folder stays a third of its size, and the compiler's cached objects are untouched.
# zstd compresses in half of zlib's time to the same size; addr2line and gdb read it.
add_link_options(LINKER:--compress-debug-sections=zstd)
# Debian's compiler links with --as-needed except when a sanitizer is on; said here so that every
# build maps the same libraries (a module that links code beside libcurl without calling it must
# not load libcurl at start-up: it loads with the first query).
add_link_options(LINKER:--as-needed)

# QEL_SANITIZE: empty (none), "address" (AddressSanitizer with UndefinedBehaviorSanitizer; ON means
# the same) or "thread" (ThreadSanitizer). The two cannot share a build folder.
set(QEL_SANITIZE "" CACHE STRING "Sanitizers of the build: empty, address or thread")
set_property(CACHE QEL_SANITIZE PROPERTY STRINGS "" address thread)
# A sanitizer build folder of the whole tree with full debug information took about 27 GB; line
# tables alone (-g1, after the build type's -g so that it wins) keep every report's file:line and
# most of the size off the disk. Locals are then not shown in a debugger.
if(QEL_SANITIZE AND NOT QEL_SANITIZE MATCHES "^(OFF|off|0|NO|no|FALSE|false)$")
  set(QEL_SANITIZED ON)
  add_compile_options(-g1)
endif()
if(QEL_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  # Only races inside Qt's and the system libraries' own code are suppressed, each line with its
  # reason, by their functions' names: never by a library that calls our code (docs/build.md).
  # ignore_noninstrumented_modules: the C library calls (memmove, new/delete, open/fstat, lock
  # order) that the libraries not built with ThreadSanitizer (Qt, GLib, GStreamer) make themselves
  # are not judged: their own loads, stores and futex locks are invisible anyway, so such a call
  # only ever shows half of a hand-off (docs/build.md). Every access of this tree's code stays watched.
  set(QEL_TSAN_SUPPRESSIONS ${CMAKE_SOURCE_DIR}/tests/support/sanitizers/tsan.supp)
  set(QEL_TEST_ENVIRONMENT
      "TSAN_OPTIONS=suppressions=${QEL_TSAN_SUPPRESSIONS} second_deadlock_stack=1 ignore_noninstrumented_modules=1")
elseif(QEL_SANITIZED)
  # Without the vptr check: it makes every cast or member call through a polymorphic type refer to
  # that type's type information, and the interfaces of this tree are declared in headers and
  # defined in the module that implements them, which the module using them never links (modules
  # link with --no-undefined and meet only through the host's interface queries).
  add_compile_options(-fsanitize=address,undefined -fno-sanitize=vptr -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined -fno-sanitize=vptr)
  set(QEL_ASAN ON)
  # Only the system libraries' own blocks are suppressed, each line with its reason, by their
  # functions' names: never by a library that calls our code (docs/build.md).
  set(QEL_TEST_ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/support/sanitizers/lsan.supp")
  # The programs that run the browser engine read one list too: the tree's with the engine's own
  # blocks added (cmake/QelTargets.cmake, qel_browser_engine_test_properties).
  set(QEL_ENGINE_LSAN_SUPPRESSIONS ${CMAKE_BINARY_DIR}/lsan_engine.supp)
  file(READ ${CMAKE_SOURCE_DIR}/tests/support/sanitizers/lsan.supp qel_lsan_tree)
  file(READ ${CMAKE_SOURCE_DIR}/tests/support/sanitizers/lsan_engine.supp qel_lsan_engine)
  file(CONFIGURE OUTPUT ${QEL_ENGINE_LSAN_SUPPRESSIONS} CONTENT "${qel_lsan_tree}\n${qel_lsan_engine}" @ONLY)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${CMAKE_SOURCE_DIR}/tests/support/sanitizers/lsan.supp
               ${CMAKE_SOURCE_DIR}/tests/support/sanitizers/lsan_engine.supp)
endif()

# Under AddressSanitizer only: pixman (below GStreamer's picture loaders, in the call, player and
# meeting plug-ins) allocates its implementations once as it loads and never frees them. Unloaded
# with those plug-ins before the leak check, the blocks are reported as leaked with no library left
# to name in a suppression; kept loaded by the program (the client, a test program), they stay
# reachable.
function(qel_keep_pixman_loaded target)
  if(QEL_ASAN)
    find_library(QEL_PIXMAN_LIBRARY NAMES pixman-1 libpixman-1.so.0 REQUIRED)
    target_link_libraries(${target} PRIVATE "-Wl,--push-state,--no-as-needed" ${QEL_PIXMAN_LIBRARY}
                          "-Wl,--pop-state")
  endif()
endfunction()

# Build-time programs (the image generators) are not product code and run inside the build: no
# sanitizer goes into them (ThreadSanitizer reports Qt's own pooled image threads there, which
# would fail the build). Test peers that only stand in for another program (the drag source) are
# built the same way.
function(qel_build_tool target)
  target_compile_options(${target} PRIVATE -fno-sanitize=all)
  target_link_options(${target} PRIVATE -fno-sanitize=all)
endfunction()

# The runnable install tree: the application root with its folders, bin/ with the host and modules.
set(QEL_DIST_DIR ${CMAKE_BINARY_DIR}/dist)
set(QEL_BIN_DIR ${QEL_DIST_DIR}/bin)
set(QEL_TEST_BIN_DIR ${CMAKE_BINARY_DIR}/tests/bin)
file(MAKE_DIRECTORY ${QEL_BIN_DIR} ${QEL_TEST_BIN_DIR})

# Programs and libraries in bin/ find each other there.
set(CMAKE_BUILD_RPATH "$ORIGIN;${QEL_BIN_DIR}")
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)

# Adds every immediate sub-folder of DIR that has a CMakeLists.txt, in name order, so a new
# area joins the build by existing.
function(qel_add_subdirs dir)
  if(NOT IS_ABSOLUTE "${dir}")
    set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
  endif()
  if(EXISTS ${dir}/CMakeLists.txt AND NOT dir STREQUAL CMAKE_CURRENT_SOURCE_DIR)
    add_subdirectory(${dir})
    return()
  endif()
  file(GLOB children LIST_DIRECTORIES true ${dir}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${child})
      qel_add_subdirs(${child})
    endif()
  endforeach()
endfunction()

set(THREADS_PREFER_PTHREAD_FLAG ON)
find_package(Threads REQUIRED)
