# Common compile settings for every target of the project.
add_library(tarv_options INTERFACE)
target_compile_options(tarv_options INTERFACE -Wall -Wextra -Wpedantic)
# Exact IEEE arithmetic is part of the contract (sentinel comparisons, half-to-even rounding).
target_compile_options(tarv_options INTERFACE -fno-fast-math -ffp-contract=off)
if(TARV_SANITIZE)
  target_compile_options(tarv_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                         -fno-sanitize-recover=undefined)
  target_link_options(tarv_options INTERFACE -fsanitize=address,undefined)
endif()

# tarv_library(<name> SOURCES ... DEPS ...): one static library per source folder.
function(tarv_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC tarv_options ${ARG_DEPS})
endfunction()

# tarv_test(<name> SOURCES ... DEPS ... [QT]): a GoogleTest program registered with CTest.
# QT tests run on the offscreen platform (see tests/qt_test_main.cpp).
function(tarv_test name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_QT)
    target_link_libraries(${name} PRIVATE tarv_options ${ARG_DEPS} tarv_qt_test_main GTest::gtest)
  else()
    target_link_libraries(${name} PRIVATE tarv_options ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  endif()
  set(env "TARV_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")
  if(ARG_QT)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${env}")
endfunction()
