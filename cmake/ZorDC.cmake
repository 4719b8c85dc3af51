# Shared build rules: warnings, sanitizers, the staged install tree and test registration.

# The name under which the helpers and resources are staged: libexec/<app>/, share/<app>/.
set(ZORDC_APP_DIR "zordc-fwupdater" CACHE STRING "Folder name of the application under libexec/ and share/")

# Install components. Everything of the product (the application, its helpers, their libraries and
# resources, the desktop entry, the icon, the udev rule and the modules-load entry) is the
# component "fwupdater", which a plain `cmake --install` writes. The developer tools (simulator,
# local update server, skin packer, gallery, samples) are the component "tools", written only when
# asked for by name (`cmake --install build --component tools`); they use the product's libraries.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME fwupdater)

set(ZORDC_STAGE ${CMAKE_BINARY_DIR}/stage)
set(ZORDC_STAGE_BIN ${ZORDC_STAGE}/bin)
# Our shared libraries serve the application alone and no other program links them: they live in a
# folder of the application's own under the library folder (lib/<app>/, lib/<multiarch>/<app>/
# under /usr), outside the dynamic linker's search path and cache, where other libraries of the
# same name cannot meet them.
set(ZORDC_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR}/${ZORDC_APP_DIR})
set(ZORDC_STAGE_LIB ${ZORDC_STAGE}/${ZORDC_INSTALL_LIBDIR})
set(ZORDC_STAGE_LIBEXEC ${ZORDC_STAGE}/libexec/${ZORDC_APP_DIR})
set(ZORDC_STAGE_SHARE ${ZORDC_STAGE}/share/${ZORDC_APP_DIR})
file(MAKE_DIRECTORY ${ZORDC_STAGE_BIN} ${ZORDC_STAGE_LIB} ${ZORDC_STAGE_LIBEXEC} ${ZORDC_STAGE_SHARE})

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${ZORDC_STAGE_BIN})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${ZORDC_STAGE_LIB})
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/archive)

# Staged and installed programs find their libraries relative to themselves. The stage mirrors the
# installed tree, so one relative RPATH serves both; it follows the library folder wherever the
# prefix puts it.
set(CMAKE_BUILD_WITH_INSTALL_RPATH ON)
file(RELATIVE_PATH ZORDC_BIN_TO_LIB /${CMAKE_INSTALL_BINDIR} /${ZORDC_INSTALL_LIBDIR})
file(RELATIVE_PATH ZORDC_HELPER_TO_LIB /${CMAKE_INSTALL_LIBEXECDIR}/${ZORDC_APP_DIR} /${ZORDC_INSTALL_LIBDIR})
set(CMAKE_INSTALL_RPATH "$ORIGIN/${ZORDC_BIN_TO_LIB}")

option(ZORDC_WERROR "Treat warnings in our own code as errors (scripts/test turns it on)" OFF)
set(ZORDC_WARNINGS -Wall -Wextra)
if(ZORDC_WERROR)
  # Third-party headers come through imported targets, which CMake includes as system headers:
  # their warnings stay out of this.
  list(APPEND ZORDC_WARNINGS -Werror)
  # GCC 12's flow analysis reports overflows inside inlined standard-library copies that cannot
  # happen (its stringop family misfires at -O2 on std::vector and std::string moves); those stay
  # warnings, everything else fails the build.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(APPEND ZORDC_WARNINGS -Wno-error=stringop-overflow -Wno-error=stringop-overread
         -Wno-error=array-bounds -Wno-error=restrict)
  endif()
endif()

if(ZORDC_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# The fuzz build instruments everything for coverage; only the fuzz programs link libFuzzer's main.
if(ZORDC_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ZORDC_FUZZ needs clang (configure with CC=clang CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  add_custom_target(fuzzers)
endif()

find_package(PkgConfig REQUIRED)

# zordc_library(NAME [SHARED|STATIC] SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A library of ours: headers under include/ are public, warnings on, staged into lib/.
function(zordc_library name)
  cmake_parse_arguments(ARG "STATIC" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  if(ARG_STATIC)
    add_library(${name} STATIC ${ARG_SOURCES})
  else()
    add_library(${name} SHARED ${ARG_SOURCES})
    # Our libraries sit side by side and find each other there.
    set_target_properties(${name} PROPERTIES INSTALL_RPATH "$ORIGIN")
    install(TARGETS ${name} LIBRARY DESTINATION ${ZORDC_INSTALL_LIBDIR})
  endif()
  target_compile_options(${name} PRIVATE ${ZORDC_WARNINGS})
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
endfunction()

# zordc_program(NAME [HELPER | TOOL] SOURCES ... LIBS ... [LABEL label])
# A program: staged in bin/, or in libexec/<app>/ when HELPER is given. A TOOL is a developer's
# program: it installs with the component "tools" only, and under a name of the project's
# (zordc-NAME when NAME does not begin with it) in the stage as well. Every program answers --help
# with its usage on standard output and status 0; a CTest check under LABEL (the folder's name
# unless given) holds it to that.
function(zordc_program name)
  cmake_parse_arguments(ARG "HELPER;TOOL" "LABEL" "SOURCES;LIBS" ${ARGN})
  if(ZORDC_TESTS)
    if(NOT ARG_LABEL)
      get_filename_component(ARG_LABEL ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    endif()
    add_test(NAME ${name}.AnswersHelp
      COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${name}> -P ${PROJECT_SOURCE_DIR}/cmake/CheckHelp.cmake)
    set_tests_properties(${name}.AnswersHelp PROPERTIES LABELS ${ARG_LABEL}
      ENVIRONMENT ZORDC_UI_BACKEND=headless)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${ZORDC_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  if(ARG_HELPER)
    set_target_properties(${name} PROPERTIES
      RUNTIME_OUTPUT_DIRECTORY ${ZORDC_STAGE_LIBEXEC}
      INSTALL_RPATH "$ORIGIN/${ZORDC_HELPER_TO_LIB}")
    install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/${ZORDC_APP_DIR})
  elseif(ARG_TOOL)
    if(NOT name MATCHES "^zordc-")
      set_target_properties(${name} PROPERTIES OUTPUT_NAME zordc-${name})
    endif()
    install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools EXCLUDE_FROM_ALL)
  else()
    install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endfunction()

# zordc_stage_resources(DESTINATION sub/folder FILES ...)
# Copies resources into share/<app>/<sub/folder> of the stage and installs them alike.
function(zordc_stage_resources)
  cmake_parse_arguments(ARG "" "DESTINATION" "FILES" ${ARGN})
  foreach(f IN LISTS ARG_FILES)
    get_filename_component(fname ${f} NAME)
    configure_file(${f} ${ZORDC_STAGE_SHARE}/${ARG_DESTINATION}/${fname} COPYONLY)
  endforeach()
  install(FILES ${ARG_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/${ZORDC_APP_DIR}/${ARG_DESTINATION})
endfunction()

# zordc_tests(NAME LABEL label SOURCES ... LIBS ...)
# One GoogleTest executable per library, each test registered with CTest under the folder's label.
function(zordc_tests name)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;LIBS" ${ARGN})
  if(NOT ZORDC_TESTS)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${ZORDC_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  # Tests are not staged: they link against the staged libraries through their build path.
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    BUILD_WITH_INSTALL_RPATH OFF
    BUILD_RPATH ${ZORDC_STAGE_LIB})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${ARG_LABEL}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  # The same program once more, whole and unfiltered: a test that leaves process-wide state behind
  # passes alone but breaks the ones after it, and only this run shows it.
  add_test(NAME ${name}.WholeProgram COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  # It runs every test of the program in a row, so it gets the time of all of them: a sanitizer
  # build takes minutes for the larger programs.
  set_tests_properties(${name}.WholeProgram PROPERTIES LABELS "${ARG_LABEL};whole-program" TIMEOUT 1500)
endfunction()

# zordc_bench(NAME SOURCES ... LIBS ...)
# A Google Benchmark program, built into build/bench/ and never run by CTest.
function(zordc_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${ZORDC_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench
    BUILD_WITH_INSTALL_RPATH OFF
    BUILD_RPATH ${ZORDC_STAGE_LIB})
endfunction()

# zordc_fuzz(NAME SOURCES ... LIBS ... [CORPUS folder])
# A libFuzzer program, built only with ZORDC_FUZZ into build/fuzz/ (beside NAME.target, and
# NAME.corpus naming its seeds). scripts/fuzz runs every one of them, starting from a copy of its
# seed corpus when one is given.
function(zordc_fuzz name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT ZORDC_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${ZORDC_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz
    BUILD_WITH_INSTALL_RPATH OFF
    BUILD_RPATH ${ZORDC_STAGE_LIB})
  if(ARG_CORPUS)
    get_filename_component(corpus ${ARG_CORPUS} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(WRITE ${CMAKE_BINARY_DIR}/fuzz/${name}.corpus "${corpus}\n")
  endif()
  # The target's name, known from the configure on: scripts/fuzz checks a name it is given against
  # these before it builds anything.
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz/${name}.target "")
  add_dependencies(fuzzers ${name})
endfunction()

# The leak checker's suppressions live in one list, scripts/lsan.supp: scripts/test hands it to the
# checker through LSAN_OPTIONS, and test programs that draw text compile it in as well (from the UI
# test kit), so that they run clean under a plain ctest too. This writes that list as the function
# the checker looks for and answers the generated source in OUT_VAR.
function(zordc_leak_suppressions_source out_var)
  set(list_file ${PROJECT_SOURCE_DIR}/scripts/lsan.supp)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
  file(STRINGS ${list_file} lines REGEX "^[a-z_]+:")
  set(ZORDC_LSAN_SUPPRESSIONS "")
  foreach(line IN LISTS lines)
    string(APPEND ZORDC_LSAN_SUPPRESSIONS "\n           \"${line}\\n\"")
  endforeach()
  set(out ${CMAKE_BINARY_DIR}/generated/LeakSuppressions.cpp)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/LeakSuppressions.cpp.in ${out} @ONLY)
  set(${out_var} ${out} PARENT_SCOPE)
endfunction()
