# Cross build for 64-bit Windows with Debian's MinGW-w64 (posix threads). Programs link
# statically, so no runtime DLL needs to be shipped; tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KANDREL_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KANDREL_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KANDREL_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KANDREL_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KANDREL_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes and winpthreads go into each program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Header-only packages of the build machine, offered without its system include folder.
set(nlohmann_json_DIR ${CMAKE_CURRENT_LIST_DIR}/mingw-packages/nlohmann_json CACHE PATH "")
set(CLI11_DIR ${CMAKE_CURRENT_LIST_DIR}/mingw-packages/CLI11 CACHE PATH "")

find_program(KANDREL_WINE NAMES wine64 wine PATHS /usr/lib/wine)
if(KANDREL_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${KANDREL_WINE})
endif()

# GCC 12 warns of an overlapping copy inside std::string's operator+ that cannot happen (a known
# false positive of its -Wrestrict at -O2 and above).
set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict")
