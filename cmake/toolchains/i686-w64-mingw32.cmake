# 32-bit Windows; tests under the 32-bit wine loader.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(ZORVEK_MINGW_TRIPLE i686-w64-mingw32)
set(ZORVEK_WINE_LOADER wine)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
