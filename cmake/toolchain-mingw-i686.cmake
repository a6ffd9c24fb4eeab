# Cross build of the 32-bit Windows DLL with mingw-w64.
# The posix thread model is needed: the win32 one has no std::mutex or std::thread.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(DACTA_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER ${DACTA_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DACTA_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${DACTA_MINGW_PREFIX}-windres)
set(CMAKE_AR ${DACTA_MINGW_PREFIX}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${DACTA_MINGW_PREFIX}-ranlib CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${DACTA_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No runtime flags here: dacta.dll links the toolchain's shared runtime (cmake/windows.cmake)
# and each test program chooses its own (tests/win32/CMakeLists.txt).
