# Build-wide settings and the helper that registers a test executable.

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-Wall -Wextra)
endif()

if(PNX07_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(MINGW)
  # Self-contained executables and DLLs: no mingw runtime DLLs beside them.
  add_link_options(-static -static-libgcc -static-libstdc++)
  add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
endif()

# GoogleTest: the system's static build on Linux, built from Debian's sources for mingw.
if(MINGW)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  add_library(pnx07_gtest INTERFACE)
  target_link_libraries(pnx07_gtest INTERFACE gtest gtest_main)
else()
  find_package(GTest REQUIRED)
  add_library(pnx07_gtest INTERFACE)
  target_link_libraries(pnx07_gtest INTERFACE GTest::gtest GTest::gtest_main)
endif()

# pnx07_add_test(name SOURCES ... [LIBS ...] [LABELS ...])
# Builds a GoogleTest executable and registers it with CTest. Under the Windows
# presets CTest runs it through wine (CMAKE_CROSSCOMPILING_EMULATOR). The test
# runner collects every executable's XML report, so each test program must be
# a GoogleTest program.
function(pnx07_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS;ARGS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} pnx07_gtest)
  add_test(NAME ${name} COMMAND ${name} ${T_ARGS})
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()
# Fuzz targets are registered as CTest tests named fuzz_*; the test runner
# counts them by CTest's verdict, since they are not GoogleTest programs.
if(PNX07_FUZZ)
  # Coverage feedback for libFuzzer in every library the fuzz targets link.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
