# Linux on 64-bit ARM, cross-built with Debian's aarch64-linux-gnu compilers.
# Programs and tests run under qemu's user-mode emulator, with the target's
# libraries from the cross sysroot.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(ZORVEK_CROSS_TRIPLE aarch64-linux-gnu)
set(CMAKE_CXX_COMPILER ${ZORVEK_CROSS_TRIPLE}-g++)
set(CMAKE_C_COMPILER ${ZORVEK_CROSS_TRIPLE}-gcc)
set(CMAKE_FIND_ROOT_PATH /usr/${ZORVEK_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

find_program(ZORVEK_QEMU NAMES qemu-aarch64 qemu-aarch64-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZORVEK_QEMU} -L /usr/${ZORVEK_CROSS_TRIPLE})
