// Whether the build runs under AddressSanitizer is decided in one header for
// both compilers: a source that asks one compiler's macro itself goes wrong
// under the other (clang never defines GCC's), and then keeps its own free
// lists or its narrow time bounds in a sanitized build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/AddressSanitizer.h"

// Defined by the sanitizer's runtime, whichever compiler linked it.
extern "C" void __asan_init() __attribute__((weak));

namespace {

namespace fs = std::filesystem;

TEST(AddressSanitizerBuild, AgreesWithTheLinkedRuntime) {
  EXPECT_EQ(AddressSanitizerBuild, &__asan_init != nullptr);
}

TEST(AddressSanitizerBuild, OnlyItsHeaderAsksTheCompilers) {
  // Spelled apart, so that this file does not name them itself.
  const std::string gccMacro = std::string("__SANITIZE_") + "ADDRESS__";
  const std::string clangFeature = std::string("address_") + "sanitizer)";
  const fs::path root = ZOV_SOURCE_DIR;
  const fs::path header = root / "core" / "AddressSanitizer.h";
  ASSERT_TRUE(fs::is_regular_file(header));
  std::string report;
  int sources = 0;
  for (const auto& top : fs::directory_iterator(root)) {
    const std::string name = top.path().filename().string();
    if (!top.is_directory() || name.starts_with(".") || name.starts_with("build")) continue;
    for (const auto& entry : fs::recursive_directory_iterator(top.path())) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      ++sources;
      if (fs::equivalent(entry.path(), header)) continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      const std::string s = text.str();
      if (s.find(gccMacro) != std::string::npos || s.find(clangFeature) != std::string::npos)
        report += fs::relative(entry.path(), root).generic_string() + "\n";
    }
  }
  EXPECT_GT(sources, 100);
  EXPECT_TRUE(report.empty()) << "ask core/AddressSanitizer.h instead:\n" << report;
}

}  // namespace
