# 64-bit Windows; tests under the 64-bit wine loader.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZORVEK_MINGW_TRIPLE x86_64-w64-mingw32)
set(ZORVEK_WINE_LOADER wine64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
