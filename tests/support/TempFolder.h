// A fresh folder for one test, removed with everything in it afterwards, and
// a guard for environment variables such as XDG_CONFIG_HOME.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

// The whole file; empty when it cannot be read.
inline std::string ReadFileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// Writes the bytes, making the missing folders on the way.
inline void WriteFileText(const std::filesystem::path& path, std::string_view text) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Sets the times of the file (a link itself, not what it names) to seconds
// before now; false when they cannot be set.
inline bool MakeFileOlder(const std::string& path, time_t seconds) {
  struct timespec times[2];
  clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= seconds;
  times[1] = times[0];
  return utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

class TempFolder {
 public:
  // A new folder "<prefix>XXXXXX" under $TMPDIR, else /tmp; under /tmp also
  // when $TMPDIR's path is long: a program a test starts makes its socket
  // below the folder, and a socket's path must fit the system's 108 bytes.
  explicit TempFolder(std::string_view prefix = "zov-test-") {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    const std::string name = std::string(prefix) + "XXXXXX";
    std::string pattern = (base / name).string();
    if (base.string().size() > MaxBaseForSockets) {
      std::string shortPattern = "/tmp/" + name;
      if (mkdtemp(shortPattern.data())) {
        root_ = shortPattern;
        return;
      }
    }
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
    root_ = pattern;
  }
  // As above, its path made pathLength characters long by a sub-folder (longer
  // only when $TMPDIR already is): a message that names a fixture must hold
  // the whole name however deep the folder lies.
  TempFolder(std::string_view prefix, std::size_t pathLength) : TempFolder(prefix) {
    top_ = root_;
    const std::size_t room = pathLength > root_.size() + 1 ? pathLength - root_.size() - 1 : 1;
    std::string pad;
    for (std::size_t i = 0; pad.size() < room; ++i) pad += i % 10 == 9 ? '-' : static_cast<char>('a' + i % 9);
    root_ += "/" + pad.substr(0, room);
    std::filesystem::create_directory(root_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(top_.empty() ? root_ : top_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Root() const { return root_; }
  // The native path of a name relative to the folder.
  std::string Path(std::string_view relative) const {
    return (std::filesystem::path(root_) / relative).string();
  }
  // Makes a sub-folder (and those above it); gives its path.
  std::string MakeFolder(std::string_view relative) const {
    std::string p = Path(relative);
    std::filesystem::create_directories(p);
    return p;
  }
  // Writes a file (making its folders); gives its path.
  std::string Write(std::string_view relative, std::string_view text = "x") const {
    std::string p = Path(relative);
    WriteFileText(p, text);
    return p;
  }
  std::string Read(std::string_view relative) const { return ReadFileText(Path(relative)); }
  // A shell script, executable unless asked otherwise; gives its path.
  std::string WriteScript(std::string_view relative, std::string_view body, bool executable = true) const {
    std::string p = Write(relative, "#!/bin/sh\n" + std::string(body) + "\n");
    chmod(p.c_str(), executable ? 0755 : 0644);
    return p;
  }

 private:
  // The room a socket below the folder needs ("/zov-test-XXXXXX/xdg-run/zov/ZOV(2).dde" and its end).
  static constexpr std::size_t MaxBaseForSockets = 48;
  std::string root_;
  std::string top_;  // the folder made, when root_ lies below it
};

// The path length of the fixtures of tests about messages naming files.
constexpr std::size_t LongFixturePath = 200;

// Remembers an environment variable and puts its old value (or its absence)
// back when it goes; the time zone is read again after TZ changes.
class ScopedEnvVar {
 public:
  explicit ScopedEnvVar(std::string name) : name_(std::move(name)) {
    if (const char* v = getenv(name_.c_str())) saved_ = v;
  }
  ScopedEnvVar(std::string name, const std::string& value) : ScopedEnvVar(std::move(name)) { Set(value); }
  ~ScopedEnvVar() { Restore(); }
  ScopedEnvVar(const ScopedEnvVar&) = delete;
  ScopedEnvVar& operator=(const ScopedEnvVar&) = delete;

  void Set(const std::string& value) {
    setenv(name_.c_str(), value.c_str(), 1);
    Changed();
  }
  void Restore() {
    if (saved_)
      setenv(name_.c_str(), saved_->c_str(), 1);
    else
      unsetenv(name_.c_str());
    Changed();
  }

 private:
  void Changed() {
    if (name_ == "TZ") tzset();
  }
  std::string name_;
  std::optional<std::string> saved_;
};

// Points XDG_CONFIG_HOME (where the program keeps the files it writes) at a
// sub-folder of a temporary folder, not made here, for the guard's lifetime.
class ScopedConfigHome : public ScopedEnvVar {
 public:
  explicit ScopedConfigHome(const TempFolder& folder, std::string_view relative = "config")
      : ScopedEnvVar("XDG_CONFIG_HOME", folder.Path(relative)) {}
};
