# Read by ctest once the tests of an executable are discovered (a test include
# file): each test gets a home of its own below root, and its scheduling.
# Properties set here take list values whole, which gtest_discover_tests'
# PROPERTIES would split apart. The test itself empties and makes the folders
# (tests/support/TestHome.cpp).
function(zov_give_test_homes target root list_var)
  foreach(test IN LISTS ${list_var})
    # Short, so that a socket path below it fits the system's limit.
    string(SHA1 id "${target}/${test}")
    string(SUBSTRING "${id}" 0 12 id)
    set(home "${root}/${id}")
    set_tests_properties("${test}" PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HOME=${home};XDG_CONFIG_HOME=${home}/.config;XDG_RUNTIME_DIR=${home}/run;ZOV_TEST_HOME=${home}"
      ${ARGN})
  endforeach()
endfunction()
