# The plain libraries stay free of Qt and depend on each other in one direction.
#   cmake -DSRC=<src folder> -P check_layering.cmake
# Every include line of every source of a plain folder is read, whatever its form
# (indented, "quoted" or <angled>, Qt's module paths or its lower-case headers). An
# include of one of our folders must be one the folder's rule allows; an include of
# a Qt header is never allowed.
# With -DEXPECT_VIOLATIONS=<n> the script checks itself: it passes only when it finds
# exactly n violations (the planted ones of tests/layering/planted), and does not ask
# for every plain folder to exist.

# Plain folders (relative to src) and the folders of ours each may include, besides
# itself. Add a line for a new plain folder.
set(rule_platform "")
set(rule_model "platform")
set(rule_processing "model;platform")
set(rule_instruments "model;platform")
set(rule_display "model;platform")
set(rule_files "model;processing;instruments;display;platform")
set(rule_grid/core "model;platform")
set(rule_chart/core "platform")
set(rule_i18n "platform")
set(rule_i18n/chart "chart/core;platform")
set(rule_chart_editors/core "chart/core;platform")
set(plain_dirs platform model processing instruments display files grid/core chart/core i18n i18n/chart
    chart_editors/core)

# Folders on Qt whose direction is kept too: the UI components build on the platform
# layer only, no survey code.
set(rule_widgets "platform;platform/qt")
set(rule_grid "grid/core;model;platform;platform/qt")
# The processing windows reach the main window through their host only.
set(rule_processing/qt "processing;model;platform;platform/qt;chart;chart/core;widgets;i18n;i18n/qt")
# The chart editors build on the chart engine and the UI components, nothing of the
# survey.
set(rule_chart_editors "chart_editors/core;chart;chart/core;widgets;platform;platform/qt")
set(qt_dirs widgets grid processing/qt chart_editors)

if(NOT DEFINED SRC)
  message(FATAL_ERROR "usage: cmake -DSRC=<src folder> -P check_layering.cmake")
endif()
get_filename_component(SRC "${SRC}" ABSOLUTE)

# Every folder of ours, deepest first, so that "platform/qt/x.h" is taken as
# platform/qt and not as platform.
file(GLOB_RECURSE all_files LIST_DIRECTORIES true RELATIVE ${SRC} ${SRC}/*)
set(our_dirs "")
foreach(p ${all_files})
  if(IS_DIRECTORY ${SRC}/${p})
    list(APPEND our_dirs ${p})
  endif()
endforeach()
list(SORT our_dirs ORDER DESCENDING)

function(is_qt_header path out)
  string(TOLOWER "${path}" lower)
  set(qt FALSE)
  # QtCore/..., <QtWidgets>, qt.h and the like.
  if(lower MATCHES "^qt")
    set(qt TRUE)
  endif()
  # QString, QWidget, ...: a capital Q and a capital letter.
  if(path MATCHES "^Q[A-Z]")
    set(qt TRUE)
  endif()
  # Qt's lower-case headers: qstring.h, qglobal.h (not <queue>).
  if(lower MATCHES "^q[a-z0-9_]*\\.h$")
    set(qt TRUE)
  endif()
  set(${out} ${qt} PARENT_SCOPE)
endfunction()

set(violations "")
foreach(d ${plain_dirs} ${qt_dirs})
  list(FIND plain_dirs ${d} plain)
  if(NOT IS_DIRECTORY ${SRC}/${d})
    if(NOT DEFINED EXPECT_VIOLATIONS)
      list(APPEND violations "listed folder src/${d} does not exist: remove it from the list")
    endif()
    continue()
  endif()
  set(allowed ${d} ${rule_${d}})
  file(GLOB sources ${SRC}/${d}/*.h ${SRC}/${d}/*.hpp ${SRC}/${d}/*.cpp ${SRC}/${d}/*.cc)
  foreach(f ${sources})
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${lines})
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
        list(APPEND violations "${f}: include line not understood: ${line}")
        continue()
      endif()
      set(path "${CMAKE_MATCH_1}")
      is_qt_header("${path}" qt)
      if(qt AND plain GREATER -1)
        list(APPEND violations "${f}: Qt header ${path} in plain folder ${d}")
        continue()
      endif()
      # Which folder of ours the include names, if any.
      set(target "")
      foreach(o ${our_dirs})
        string(LENGTH "${o}/" n)
        string(SUBSTRING "${path}" 0 ${n} head)
        if(head STREQUAL "${o}/")
          set(target ${o})
          break()
        endif()
      endforeach()
      if(target STREQUAL "")
        continue()  # the standard library or another library
      endif()
      list(FIND allowed ${target} at)
      if(at EQUAL -1)
        list(APPEND violations "${f}: ${d} must not include ${target} (${path})")
      endif()
    endforeach()
  endforeach()
endforeach()

list(LENGTH violations count)
if(DEFINED EXPECT_VIOLATIONS)
  if(NOT count EQUAL EXPECT_VIOLATIONS)
    string(REPLACE ";" "\n  " text "${violations}")
    message(FATAL_ERROR "expected ${EXPECT_VIOLATIONS} violations, found ${count}:\n  ${text}")
  endif()
  message(STATUS "found the ${count} planted violations")
elseif(count GREATER 0)
  string(REPLACE ";" "\n  " text "${violations}")
  message(FATAL_ERROR "Layering broken:\n  ${text}")
endif()
