# Project-wide flags and the helpers every area's CMakeLists.txt uses.

# Bit-faithful float results: no contraction into fused multiply-adds, never fast-math.
add_compile_options(-ffp-contract=off -fno-fast-math)

# Designated initializers leave fields at their visible defaults on purpose.
set(PROJECT_WARNINGS -Wall -Wextra -Wno-missing-field-initializers)

if(SANITIZE)
  # Line tables are all a sanitizer report needs; full debug info made this tree 15 GB, more
  # than a build machine's disk can be counted on to hold.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g1)
  add_link_options(-fsanitize=address,undefined)
  # Shared libraries here: linked statically, each of the ninety test programs carried its own
  # instrumented copy of the game (250 MB apiece, mostly the sanitizers' check data).
  set(PROJECT_LIBRARY_TYPE SHARED)
else()
  set(PROJECT_LIBRARY_TYPE STATIC)
endif()

# project_library(NAME [DEPS targets...])
# A static library of every .cpp in the calling folder (not its subfolders).
function(project_library name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} ${PROJECT_LIBRARY_TYPE} ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${PROJECT_WARNINGS})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
endfunction()

# project_test(NAME [LABEL unit|render|e2e] [DEPS targets...] [SOURCES files...])
# One GoogleTest program of every .cpp in the calling folder (or of SOURCES when given);
# each case becomes a CTest test.
function(project_test name)
  cmake_parse_arguments(A "" "LABEL" "DEPS;SOURCES" ${ARGN})
  if(NOT A_LABEL)
    set(A_LABEL unit)
  endif()
  if(A_SOURCES)
    set(srcs ${A_SOURCES})
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${PROJECT_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock)
  if(NOT "${srcs}" MATCHES "main\\.cpp")
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  include(GoogleTest)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    PROPERTIES LABELS ${A_LABEL}
    TEST_LIST ${name}_TESTS
    DISCOVERY_TIMEOUT 60)
  # The environment goes on in a script of its own: gtest_discover_tests splits a list-valued
  # property into separate arguments, and would keep only the first variable.
  set(env "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;GAME_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  string(APPEND env ";LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
  set(env_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${env_script} "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT \"${env}\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${env_script})
endfunction()

# project_test_each(PREFIX [LABEL ...] [DEPS targets...])
# One GoogleTest program per .cpp in the calling folder, named PREFIX_<file stem>, so that
# files written side by side build on their own.
function(project_test_each prefix)
  cmake_parse_arguments(A "" "LABEL" "DEPS" ${ARGN})
  if(NOT A_LABEL)
    set(A_LABEL unit)
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(src ${srcs})
    get_filename_component(stem ${src} NAME_WE)
    project_test(${prefix}_${stem} LABEL ${A_LABEL} DEPS ${A_DEPS} SOURCES ${src})
  endforeach()
endfunction()

# project_bench(NAME [DEPS targets...])
function(project_bench name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${PROJECT_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
