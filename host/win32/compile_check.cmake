# Compiles the Windows-only helpers with mingw-w64 (syntax and types only; nothing is linked).
# Says "skipping" (ctest then reports the test as skipped) when the cross compiler is missing.
find_program(MINGW_CXX NAMES x86_64-w64-mingw32-g++ x86_64-w64-mingw32-g++-posix)
if(NOT MINGW_CXX)
  message("x86_64-w64-mingw32-g++ not found (Debian: g++-mingw-w64-x86-64); skipping")
  return()
endif()
string(REPLACE "," ";" SOURCES "${SOURCES}")
foreach(source IN LISTS SOURCES)
  execute_process(
    COMMAND ${MINGW_CXX} -std=c++20 -Wall -Wextra -Werror -fsyntax-only ${source}
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "mingw-w64 cannot compile ${source}")
  endif()
endforeach()
message("mingw-w64 compiles every Windows helper")
