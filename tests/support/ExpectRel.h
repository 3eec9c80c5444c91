// A value checked by its ratio to the expected one.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/Types.h"

inline void ExpectRel(Extended actual, Extended expected, Extended tol, const std::string& what) {
  EXPECT_NEAR(static_cast<double>(actual / expected), 1.0, static_cast<double>(tol))
      << what << ": " << static_cast<double>(actual) << " vs " << static_cast<double>(expected);
}
