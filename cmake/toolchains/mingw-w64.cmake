# Cross-compiling for Windows with Debian's mingw-w64 compilers for
# ZORVEK_MINGW_TRIPLE (the posix-thread ones, which GoogleTest's std::mutex
# needs). Tests run under the wine loader named ZORVEK_WINE_LOADER.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_CXX_COMPILER ${ZORVEK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_C_COMPILER ${ZORVEK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_RC_COMPILER ${ZORVEK_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${ZORVEK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Windows promises less stack alignment than 32-byte AVX spills need, and
# GCC does not always realign for them; the assembler turns aligned vector
# moves into unaligned ones so that such spills cannot fault.
set(CMAKE_CXX_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")

find_program(ZORVEK_WINE NAMES ${ZORVEK_WINE_LOADER} PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(ZORVEK_WINE NAMES ${ZORVEK_WINE_LOADER} wine)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZORVEK_WINE})
