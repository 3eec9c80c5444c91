# Sources are found by folder so that adding a file never means editing this list.
set(ZOV_ENGINE_FOLDERS core compiler frontend solver units properties documents
    tables analysis plots diagram reports macro platform windows shell)

# kind ENGINE: every .cpp of the engine folders outside a ui/ folder.
# kind UI: app/, the user-interface kit uikit/ and every ui/ folder.
function(zov_collect_sources out kind)
  set(result)
  if(kind STREQUAL "ENGINE")
    foreach(folder ${ZOV_ENGINE_FOLDERS})
      # Relative paths, so that a clone inside some folder named ui still builds.
      file(GLOB_RECURSE found CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}
           ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
      list(FILTER found EXCLUDE REGEX "(^|/)ui/")
      list(TRANSFORM found PREPEND ${CMAKE_SOURCE_DIR}/)
      list(APPEND result ${found})
    endforeach()
  else()
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/*.cpp ${CMAKE_SOURCE_DIR}/uikit/*.cpp)
    list(APPEND result ${found})
    foreach(folder ${ZOV_ENGINE_FOLDERS})
      file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*/ui/*.cpp
                                                ${CMAKE_SOURCE_DIR}/${folder}/ui/*.cpp)
      list(APPEND result ${found})
    endforeach()
    list(REMOVE_DUPLICATES result)
  endif()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Tests that spend their time waiting (for a program they start, a time-out, an
# office or a TeX run), as GoogleTest filters by test executable (test_<name>).
# test.sh gives ctest one "cpus" slot per processor: every other test takes one,
# these take none and start first, so they wait beside the rest instead of
# holding a processor.
set(ZOV_WAITING_TESTS_app "AutomationProgram.*:VersionCheckTest.*:Launcher.*")
set(ZOV_WAITING_TESTS_plots_ui "Plot3DPicture.*")
set(ZOV_WAITING_TESTS_reports_ui "LatexReportEndToEnd.*")
# Long tests whose outside program computes (an office): started first as
# well, but each holds a processor, so that the office does not slow the rest.
set(ZOV_LONG_TESTS_macro "OfficeEndToEndTest.*")

option(ZOV_UNITY_TESTS "Compile the tests in batches of eight files" ON)

# Test executables by folder of tests/: test_<folder> of the engine alone, and
# test_<folder>_ui of its ui/ subfolder with the user interface; app/ and uikit/
# are user interface as a whole.
function(zov_add_test_folders)
  # Tests never touch the user's home: each gets one of its own below this.
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-home)
  file(GLOB children RELATIVE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tests/*)
  foreach(child ${children})
    if(NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/tests/${child})
      continue()
    endif()
    file(GLOB_RECURSE tsrc CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${child}/*.cpp)
    file(GLOB_RECURSE uisrc CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${child}/ui/*.cpp)
    if(uisrc)
      list(REMOVE_ITEM tsrc ${uisrc})
      zov_add_test_executable(${child}_ui TRUE ${uisrc})
    endif()
    if(tsrc)
      set(needs_ui FALSE)
      if(child STREQUAL "app" OR child STREQUAL "uikit")
        set(needs_ui TRUE)
      endif()
      zov_add_test_executable(${child} ${needs_ui} ${tsrc})
    endif()
  endforeach()
endfunction()

# The executable test_<name> of the sources after needs_ui, linked with the user
# interface when needs_ui is set and with the engine alone otherwise, and its tests.
function(zov_add_test_executable name needs_ui)
  set(target test_${name})
  add_executable(${target} ${ARGN} ${CMAKE_SOURCE_DIR}/tests/support/TestHome.cpp)
  # Eight test files compile as one: most of a test file's compile time is
  # GoogleTest's and the engine's headers, read once per batch this way. A
  # file's local names must then differ from its batch neighbours'
  # (ZOV_UNITY_TESTS=OFF compiles each file alone).
  if(ZOV_UNITY_TESTS)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    # The batch includes the test files, so GCC takes each for a header and
    # warns of every fixture that holds a type of the file's own anonymous
    # namespace, which is only a header's fault.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    # Compiled alone, so that its names meet no test file's.
    set_source_files_properties(${CMAKE_SOURCE_DIR}/tests/support/TestHome.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  # "if (c) EXPECT_EQ(...);" is the usual table-test idiom. The code under test
  # is built optimised in the libraries; the tests' own code compiles faster
  # at -Og.
  target_compile_options(${target} PRIVATE -Wno-dangling-else -Og)
  if(needs_ui)
    target_link_libraries(${target} PRIVATE zov_ui GTest::gtest GTest::gtest_main)
  else()
    target_link_libraries(${target} PRIVATE zov_engine GTest::gtest GTest::gtest_main)
  endif()
  target_compile_definitions(${target} PRIVATE
    ZOV_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ZOV_DATA_DIR="${CMAKE_SOURCE_DIR}/data")
  if(name STREQUAL "app")
    # End-to-end tests start the program itself, through the command "zov".
    add_dependencies(${target} zov)
    target_compile_definitions(${target} PRIVATE ZOV_EXECUTABLE="$<TARGET_FILE:zov>"
                                                 ZOV_PROGRAM_EXECUTABLE="$<TARGET_FILE:zov_program>")
  endif()
  # Each test runs in a home of its own with its scheduling, set once ctest
  # has discovered the tests (cmake/TestHomes.cmake).
  set(waiting "${ZOV_WAITING_TESTS_${name}}")
  set(long "${ZOV_LONG_TESTS_${name}}")
  set(homes "include([==[${CMAKE_SOURCE_DIR}/cmake/TestHomes.cmake]==])\n")
  set(root "${CMAKE_BINARY_DIR}/test-home")
  set(apart)
  if(waiting)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST TEST_FILTER "${waiting}"
      TEST_LIST ${target}_waiting DISCOVERY_TIMEOUT 60)
    string(APPEND homes "zov_give_test_homes(${target} [==[${root}]==] ${target}_waiting COST 10000)\n")
    list(APPEND apart "${waiting}")
  endif()
  if(long)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST TEST_FILTER "${long}"
      TEST_LIST ${target}_long DISCOVERY_TIMEOUT 60)
    string(APPEND homes
      "zov_give_test_homes(${target} [==[${root}]==] ${target}_long COST 10000 RESOURCE_GROUPS cpus:1)\n")
    list(APPEND apart "${long}")
  endif()
  set(others)
  if(apart)
    list(JOIN apart ":" apart)
    set(others TEST_FILTER "-${apart}")
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST ${others}
    TEST_LIST ${target}_others DISCOVERY_TIMEOUT 60)
  string(APPEND homes "zov_give_test_homes(${target} [==[${root}]==] ${target}_others COST 1 RESOURCE_GROUPS cpus:1)\n")
  # After the discovery's own include files, which define the test lists.
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${target}_homes.cmake "${homes}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/${target}_homes.cmake)
endfunction()
