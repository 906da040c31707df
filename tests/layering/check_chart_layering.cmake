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

# The display and the localisation do not include the chart editors either: the
# program installs the editors into the engine's hooks.
file(GLOB_RECURSE files ${SRC}/display/*.h ${SRC}/display/*.cpp ${SRC}/i18n/*.h ${SRC}/i18n/*.cpp)
set(bad "")
foreach(f ${files})
  file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]chart_editors/")
  if(lines)
    list(APPEND bad "${f}")
  endif()
endforeach()
if(bad)
  message(FATAL_ERROR "The display or the localisation includes the chart editors: ${bad}")
endif()
