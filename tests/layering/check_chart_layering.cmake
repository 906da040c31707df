# Fails when a source under one of `folders` (of src) includes one of `above`.
function(refuse_includes message folders above)
  set(files "")
  foreach(d ${folders})
    file(GLOB_RECURSE found ${SRC}/${d}/*.h ${SRC}/${d}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  set(bad "")
  foreach(f ${files})
    file(STRINGS ${f} lines REGEX "^#include \"(${above})/")
    if(lines)
      list(APPEND bad "${f}")
    endif()
  endforeach()
  if(bad)
    message(FATAL_ERROR "${message}: ${bad}")
  endif()
endfunction()

# The chart engine stands below the program: nothing in src/chart includes the
# model, files, display, localisation or chart editor code; they call in.
refuse_includes("The chart engine includes code above it" "chart"
                "model|files|display|i18n|chart_editors|processing|instruments|app|grid|widgets")
# The display and the localisation do not include the chart editors either: the
# program installs the editors into the engine's hooks.
refuse_includes("The display or the localisation includes the chart editors" "display;i18n"
                "chart_editors")
