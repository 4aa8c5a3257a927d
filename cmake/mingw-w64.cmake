# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (package g++-mingw-w64-x86-64-posix):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DRUKANOTE_CORE_ONLY=ON
# The posix thread model gives std::thread and std::mutex. Programs are linked statically
# with the compiler's run-time, so a test program runs under Wine or on Windows without the
# compiler's DLLs beside it (but see RUKANOTE_MINGW_SHARED_RUNTIME below). Libraries built for Windows (GoogleTest) are looked for under
# CMAKE_PREFIX_PATH (pass the folder they were installed to).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(RUKANOTE_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${RUKANOTE_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RUKANOTE_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${RUKANOTE_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${RUKANOTE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# With -DRUKANOTE_MINGW_SHARED_RUNTIME=ON programs link the run-time as DLLs instead, like
# every DLL does: a program that loads DLLs of C++ (Qt, its own modules) must share their
# one run-time, or two of them (two heaps, two sets of exception tables) meet in one process.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES RUKANOTE_MINGW_SHARED_RUNTIME)
if(NOT RUKANOTE_MINGW_SHARED_RUNTIME)
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
endif()

# Test programs run under Wine when it is there (ctest and GoogleTest's test discovery),
# unless the caller names another runner with -DCMAKE_CROSSCOMPILING_EMULATOR=...
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(RUKANOTE_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
  if(RUKANOTE_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${RUKANOTE_WINE})
  endif()
endif()
