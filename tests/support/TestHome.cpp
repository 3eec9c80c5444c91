// Every test process runs in a home of its own, so that no test reads the
// user's settings or writes into them. ctest names one per test
// (ZOV_TEST_HOME, also HOME): it is emptied and made here, before any test
// code runs. A test executable started by hand gets a temporary one, removed
// when it ends.
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

void MakeHome(const fs::path& home) {
  std::error_code e;
  fs::create_directories(home / ".config", e);
  fs::create_directories(home / "run", e);
  // The runtime folder must be private, as the system's is.
  fs::permissions(home / "run", fs::perms::owner_all, e);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
}

class OwnTestHome {
 public:
  OwnTestHome() {
    const char* given = std::getenv("ZOV_TEST_HOME");
    if (given != nullptr && *given != '\0') {
      const fs::path home(given);
      const char* named = std::getenv("HOME");
      // Only a folder of the suite's test homes is ever emptied.
      if (named == nullptr || home != fs::path(named) || home.parent_path().filename() != "test-home") return;
      std::error_code e;
      fs::remove_all(home, e);
      MakeHome(home);
      return;
    }
    std::string pattern = (fs::temp_directory_path() / "zov-test-home-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    temporary_ = pattern;
    MakeHome(temporary_);
  }
  ~OwnTestHome() {
    // Only the process that made it: a child started by fork ends without it.
    if (temporary_.empty() || getpid() != owner_) return;
    std::error_code e;
    fs::remove_all(temporary_, e);
  }
  OwnTestHome(const OwnTestHome&) = delete;
  OwnTestHome& operator=(const OwnTestHome&) = delete;

 private:
  fs::path temporary_;
  pid_t owner_ = getpid();
};

// Before the other static objects of the executable.
__attribute__((init_priority(101))) OwnTestHome ownTestHome;

}  // namespace
