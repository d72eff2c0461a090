# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the posix-thread
# compilers, which GoogleTest's std::mutex needs). Tests run under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Windows promises less stack alignment than 32-byte AVX spills need, and
# GCC does not always realign for them; the assembler turns aligned vector
# moves into unaligned ones so that such spills cannot fault.
set(CMAKE_CXX_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")

find_program(ZORVEK_WINE NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(ZORVEK_WINE NAMES wine64 wine)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZORVEK_WINE})
