# Common compile settings for every target of the project.
add_library(tarv_options INTERFACE)
target_compile_options(tarv_options INTERFACE -Wall -Wextra -Wpedantic)
# Exact IEEE arithmetic is part of the contract (sentinel comparisons, half-to-even rounding).
target_compile_options(tarv_options INTERFACE -fno-fast-math -ffp-contract=off)
# Batched compiles include .cpp files, where GCC takes a class holding a file-local
# type for one declared in a header.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(tarv_options INTERFACE -Wno-subobject-linkage)
endif()
# Sized deallocation is on by default in GCC and not in clang before 19: without it
# the allocators' sized operator delete is not declared.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  target_compile_options(tarv_options INTERFACE -fsized-deallocation)
endif()
# float-cast-overflow is not part of GCC's "undefined": a double beyond the range of
# the integer it is converted to is caught too.
if(TARV_SANITIZE OR TARV_BUILD_FUZZ)
  target_compile_options(tarv_options INTERFACE -fsanitize=address,undefined,float-cast-overflow
                         -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(tarv_options INTERFACE -fsanitize=address,undefined,float-cast-overflow)
endif()
# The fuzz build (clang): the libraries are instrumented for coverage (tarv_library),
# so that the fuzzer is guided through the code it tests and not only through its own
# file. The same build runs the tests, whose own code is left without the coverage
# hooks (they slow heavy reference computations several times); the sanitizers'
# run-time answers the hooks of the libraries in a program linked without the fuzzer.
set(TARV_FUZZ_COVERAGE -fsanitize=fuzzer-no-link)
# Only the libraries a fuzz target links (fuzz/CMakeLists.txt) carry the hooks: the
# window libraries would pay for them in compile time and in their tests' run time
# and guide no fuzzer.
set(TARV_FUZZED_LIBRARIES tarv_platform tarv_model tarv_files tarv_processing tarv_instruments tarv_display
    tarv_i18n tarv_grid_core tarv_chart_core tarv_chart_editors_core tarv_chart)
if(TARV_SANITIZE_THREAD)
  target_compile_options(tarv_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(tarv_options INTERFACE -fsanitize=thread)
endif()

# Libraries and test programs compile in batches of files: their files are short and
# most of a file's compile time is the headers. Names local to a file must therefore be
# unique within its library; a test file that clashes is listed as ALONE.
option(TARV_UNITY_BUILD "Compile each library and test program in batches of files" ON)

# Precompiled headers: the Qt and GoogleTest headers take a good part of each batch's
# compile time, so the Qt libraries and the test programs parse them once a target.
option(TARV_PRECOMPILED_HEADERS "Precompile the common Qt and GoogleTest headers" ON)
set(TARV_STD_HEADERS <algorithm> <cmath> <functional> <map> <memory> <string> <vector>)
set(TARV_QT_HEADERS <QtCore/QObject> <QtCore/QString> <QtGui/QImage> <QtGui/QPainter>
    <QtWidgets/QApplication> <QtWidgets/QWidget>)
function(tarv_precompile target)
  if(TARV_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

# The moc runs only for a program whose own files declare Qt objects: for the others,
# most test, fuzz and benchmark programs, it would scan them and compile an empty file.
function(tarv_moc_only_if_needed target)
  set(declares FALSE)
  foreach(source ${ARGN})
    file(STRINGS ${source} found REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
    if(found)
      set(declares TRUE)
      break()
    endif()
  endforeach()
  if(NOT declares)
    set_target_properties(${target} PROPERTIES AUTOMOC OFF)
  endif()
endfunction()

# tarv_library(<name> DEPS ...): one static library per source folder, made of every
# .cpp file of that folder (not of its subfolders).
function(tarv_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC tarv_options ${ARG_DEPS})
  set(hooked FALSE)
  if(TARV_BUILD_FUZZ AND name IN_LIST TARV_FUZZED_LIBRARIES)
    set(hooked TRUE)
    target_compile_options(${name} PRIVATE ${TARV_FUZZ_COVERAGE})
  endif()
  if(TARV_UNITY_BUILD)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 12)
  endif()
  # The Qt libraries name Qt or one of the project's Qt layers among their dependencies.
  # They compile with the same flags, their Qt definitions apart: one header precompiled
  # for all of them, by a library of the fewest definitions (Qt's widgets, which every
  # one of them uses): a header precompiled with a definition a library lacks would
  # not be used. One with the coverage hooks precompiles its own: a header precompiled
  # without them is refused where they are on.
  if("${ARG_DEPS}" MATCHES "Qt6::|tarv_platform_qt|tarv_i18n_qt" AND TARV_PRECOMPILED_HEADERS)
    if(hooked)
      target_precompile_headers(${name} PRIVATE ${TARV_STD_HEADERS} ${TARV_QT_HEADERS})
    elseif(NOT TARGET tarv_qt_library_pch)
      file(WRITE ${PROJECT_BINARY_DIR}/tarv_qt_library_pch.cpp "")
      add_library(tarv_qt_library_pch OBJECT ${PROJECT_BINARY_DIR}/tarv_qt_library_pch.cpp)
      set_target_properties(tarv_qt_library_pch PROPERTIES AUTOMOC OFF)
      target_link_libraries(tarv_qt_library_pch PRIVATE tarv_options Qt6::Widgets)
      target_precompile_headers(tarv_qt_library_pch PRIVATE ${TARV_STD_HEADERS} ${TARV_QT_HEADERS})
    endif()
    if(NOT hooked)
      target_precompile_headers(${name} REUSE_FROM tarv_qt_library_pch)
    endif()
  endif()
endfunction()

# The sanitized test build spends most of its compile time optimising the test programs'
# own code; the libraries they test keep the build's level, and so does a test program
# marked OPTIMISED, whose own code computes heavily (reference algorithms).
option(TARV_TESTS_UNOPTIMISED "Compile the test programs' own code without optimisation" OFF)

# tarv_test(<name> DEPS ... [QT] [EDITORS] [OPTIMISED] [COST seconds] [ALONE files...]): one
# GoogleTest program of every *_test.cpp file of the folder, registered with CTest: each
# test on its own, or with TARV_TEST_SHARDS=N as N shards of the program. COST, about
# the seconds its longest shard takes under the sanitizers, makes a parallel CTest start
# its shards first, so that a long one does not run alone at the end.
set(TARV_TEST_SHARDS 0 CACHE STRING "Register each test program as this many shards (0: each test)")
# QT tests run on the offscreen platform (see tests/qt_test_main.cpp); EDITORS tests (QT
# too) start with the chart editors installed, as the program does.
function(tarv_test name)
  cmake_parse_arguments(ARG "QT;EDITORS;OPTIMISED" "COST" "DEPS;ALONE" ${ARGN})
  if(ARG_EDITORS)
    set(ARG_QT TRUE)
    set(qt_main tarv_qt_editors_test_main)
  else()
    set(qt_main tarv_qt_test_main)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  add_executable(${name} ${sources})
  tarv_moc_only_if_needed(${name} ${sources})
  if(ARG_QT)
    target_link_libraries(${name} PRIVATE tarv_options ${ARG_DEPS} ${qt_main} GTest::gtest)
  else()
    target_link_libraries(${name} PRIVATE tarv_options ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  if(TARV_TESTS_UNOPTIMISED AND NOT ARG_OPTIMISED)
    target_compile_options(${name} PRIVATE -O0)
  endif()
  if(ARG_QT AND TARV_PRECOMPILED_HEADERS AND NOT ARG_OPTIMISED)
    # The Qt test programs compile with the same flags, their Qt definitions apart:
    # one header precompiled for all of them, by a library of the fewest definitions
    # (Qt's widgets, which each of them uses), as for the Qt libraries.
    if(NOT TARGET tarv_qt_test_pch)
      file(WRITE ${PROJECT_BINARY_DIR}/tarv_qt_test_pch.cpp "")
      add_library(tarv_qt_test_pch OBJECT ${PROJECT_BINARY_DIR}/tarv_qt_test_pch.cpp)
      set_target_properties(tarv_qt_test_pch PROPERTIES AUTOMOC OFF)
      target_link_libraries(tarv_qt_test_pch PRIVATE tarv_options Qt6::Widgets GTest::gtest)
      target_compile_definitions(tarv_qt_test_pch PRIVATE
                                 TARV_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
      if(TARV_TESTS_UNOPTIMISED)
        target_compile_options(tarv_qt_test_pch PRIVATE -O0)
      endif()
      target_precompile_headers(tarv_qt_test_pch PRIVATE <gtest/gtest.h> ${TARV_STD_HEADERS} ${TARV_QT_HEADERS})
    endif()
    target_precompile_headers(${name} REUSE_FROM tarv_qt_test_pch)
  elseif(ARG_QT)
    tarv_precompile(${name} <gtest/gtest.h> ${TARV_STD_HEADERS} ${TARV_QT_HEADERS})
  elseif(TARV_PRECOMPILED_HEADERS AND NOT ARG_OPTIMISED)
    # The plain test programs compile with the same flags and definitions: one header
    # precompiled for all of them.
    if(NOT TARGET tarv_plain_test_pch)
      file(WRITE ${PROJECT_BINARY_DIR}/tarv_plain_test_pch.cpp "")
      add_library(tarv_plain_test_pch OBJECT ${PROJECT_BINARY_DIR}/tarv_plain_test_pch.cpp)
      set_target_properties(tarv_plain_test_pch PROPERTIES AUTOMOC OFF)
      target_link_libraries(tarv_plain_test_pch PRIVATE tarv_options GTest::gtest)
      target_compile_definitions(tarv_plain_test_pch PRIVATE
                                 TARV_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
      if(TARV_TESTS_UNOPTIMISED)
        target_compile_options(tarv_plain_test_pch PRIVATE -O0)
      endif()
      target_precompile_headers(tarv_plain_test_pch PRIVATE <gtest/gtest.h> ${TARV_STD_HEADERS})
    endif()
    target_precompile_headers(${name} REUSE_FROM tarv_plain_test_pch)
  else()
    tarv_precompile(${name} <gtest/gtest.h> ${TARV_STD_HEADERS})
  endif()
  if(TARV_UNITY_BUILD)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 12)
    # Test files whose local names clash with another file's compile on their own.
    list(TRANSFORM ARG_ALONE PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    set_source_files_properties(${ARG_ALONE} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  target_compile_definitions(${name} PRIVATE TARV_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  set(env "TARV_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")
  if(ARG_QT)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  if(TARV_TEST_SHARDS GREATER 0)
    # A few processes a program instead of one a test: starting a test program (Qt,
    # the sanitizers' run-time) costs more than most of its tests.
    math(EXPR last "${TARV_TEST_SHARDS} - 1")
    foreach(shard RANGE ${last})
      add_test(NAME ${name}.shard${shard} COMMAND ${name} --gtest_brief=1)
      set_tests_properties(${name}.shard${shard} PROPERTIES ENVIRONMENT
        "${env};GTEST_TOTAL_SHARDS=${TARV_TEST_SHARDS};GTEST_SHARD_INDEX=${shard}")
      if(ARG_COST)
        set_tests_properties(${name}.shard${shard} PROPERTIES COST ${ARG_COST})
      endif()
    endforeach()
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${env}")
  endif()
endfunction()

# tarv_translations(<target> <Class>.ini ...): compiles each window's translation
# source into the Qt resource ":/TranslationData/<Class>" of the target.
function(tarv_translations target)
  set(outputs "")
  foreach(source ${ARGN})
    get_filename_component(source ${source} ABSOLUTE)
    get_filename_component(cls ${source} NAME_WE)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/translations/${cls})
    add_custom_command(OUTPUT ${out}
                       COMMAND translation-gen ${source} ${out}
                       DEPENDS translation-gen ${source}
                       COMMENT "Translation data of ${cls}" VERBATIM)
    set_source_files_properties(${out} PROPERTIES QT_RESOURCE_ALIAS ${cls})
    list(APPEND outputs ${out})
  endforeach()
  qt_add_resources(${target} "${target}_translations" PREFIX "/TranslationData" FILES ${outputs})
endfunction()

# tarv_embed_text(<target> <symbol> <file>): compiles the bytes of a text file into
# the target as the std::string_view tarv::embedded::<symbol>.
function(tarv_embed_text target symbol file)
  get_filename_component(file ${file} ABSOLUTE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.cpp)
  add_custom_command(OUTPUT ${out}
                     COMMAND ${CMAKE_COMMAND} -DINPUT=${file} -DOUTPUT=${out} -DSYMBOL=${symbol}
                             -P ${PROJECT_SOURCE_DIR}/cmake/EmbedText.cmake
                     DEPENDS ${file} ${PROJECT_SOURCE_DIR}/cmake/EmbedText.cmake
                     COMMENT "Embedding ${file}" VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
