# cl_add_library(name SOURCES ... [DEPS ...]): a static library of the listed sources (paths
# relative to the current folder). A listed file that is missing stops the configuration.
function(cl_add_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "cl_add_library(${name}): no SOURCES listed")
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# cl_add_tests(TESTS ... [SUPPORT ...] DEPS ... [LABELS ...] [ENV ...] [DEFINITIONS ...]
#              [BUILD_DEPS ...] [PREFIX name]): one test program per listed *_test.cpp of the
# current folder, each linked with the listed support sources, so that a broken test file never
# stops the others from building. BUILD_DEPS are targets made first (the data files a test
# reads). The programs are named PREFIX_stem (PREFIX: the folder's name by default).
function(cl_add_tests)
  cmake_parse_arguments(ARG "" "PREFIX" "TESTS;SUPPORT;DEPS;LABELS;ENV;DEFINITIONS;BUILD_DEPS"
    ${ARGN})
  if(NOT ARG_TESTS)
    message(FATAL_ERROR "cl_add_tests: no TESTS listed")
  endif()
  find_package(GTest REQUIRED)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  if(NOT ARG_PREFIX)
    set(ARG_PREFIX ${folder})
  endif()
  foreach(src ${ARG_TESTS})
    get_filename_component(stem ${src} NAME_WE)
    set(target ${ARG_PREFIX}_${stem})
    add_executable(${target} ${src} ${ARG_SUPPORT})
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
    if(ARG_DEFINITIONS)
      target_compile_definitions(${target} PRIVATE ${ARG_DEFINITIONS})
    endif()
    if(ARG_BUILD_DEPS)
      add_dependencies(${target} ${ARG_BUILD_DEPS})
    endif()
    # One ctest entry per program: list-valued properties (labels, environment)
    # pass through set_tests_properties unchanged.
    add_test(NAME ${target} COMMAND ${target} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${target} PROPERTIES LABELS "${folder};${ARG_LABELS}" TIMEOUT 900)
    # A session bus address that names no transport: Qt's connection fails at once, where
    # without any address libdbus would start a dbus-daemon that outlives the test.
    set_tests_properties(${target} PROPERTIES ENVIRONMENT
      "DBUS_SESSION_BUS_ADDRESS=disabled:;${ARG_ENV}")
  endforeach()
endfunction()

# cl_add_fuzzer(name SOURCES ... [DEPS ...] [DEFINITIONS ...] [CORPUS folder]): a libFuzzer
# target, only when CL_FUZZ is on and the compiler is clang; never part of the tests. Every
# fuzzer is a dependency of the target cl_fuzzers (build them all, and nothing else, with
# --target cl_fuzzers). CORPUS is the folder of its seed inputs (relative to the current
# folder); the program and that folder are written, one per line, to fuzzers/<name>.txt in the
# build folder, for whoever runs the fuzzers.
function(cl_add_fuzzer name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;DEPS;DEFINITIONS" ${ARGN})
  if(NOT CL_FUZZ OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  if(ARG_DEFINITIONS)
    target_compile_definitions(${name} PRIVATE ${ARG_DEFINITIONS})
  endif()
  if(NOT TARGET cl_fuzzers)
    add_custom_target(cl_fuzzers)
  endif()
  add_dependencies(cl_fuzzers ${name})
  if(ARG_CORPUS)
    set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_CORPUS})
    if(NOT IS_DIRECTORY ${corpus})
      message(FATAL_ERROR "cl_add_fuzzer(${name}): no seed folder ${corpus}")
    endif()
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzzers/${name}.txt
      CONTENT "$<TARGET_FILE:${name}>\n${corpus}\n")
  endif()
endfunction()
