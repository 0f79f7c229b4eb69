# Cross build for 32-bit Windows with Debian's mingw-w64 (posix threads).
set(PNX07_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(PNX07_ARCH_SUFFIX x86)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
# SSE2 arithmetic for doubles, as in the 64-bit build: x87's wider intermediate
# precision would make the DUART's counter and the board time differ between builds.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
