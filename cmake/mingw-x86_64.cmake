# Cross build for 64-bit Windows with Debian's mingw-w64 (posix threads).
set(PNX07_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(PNX07_ARCH_SUFFIX x64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
