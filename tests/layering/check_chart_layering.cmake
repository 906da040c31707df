# The chart engine stands below the program: nothing in src/chart includes the
# model, files, display, localisation or chart editor code; they call in.
file(GLOB_RECURSE files ${SRC}/chart/*.h ${SRC}/chart/*.cpp)
set(bad "")
foreach(f ${files})
  file(STRINGS ${f} lines REGEX "^#include \"(model|files|display|i18n|chart_editors|processing|instruments|app|grid|widgets)/")
  if(lines)
    list(APPEND bad "${f}")
  endif()
endforeach()
if(bad)
  message(FATAL_ERROR "The chart engine includes code above it: ${bad}")
endif()
