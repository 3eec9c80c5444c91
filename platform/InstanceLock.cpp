#include "platform/InstanceLock.h"
#include <cstdint>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cstdlib>

// An existing folder must be a real folder owned by this user that nobody
// else may enter, or another user could replace the sockets and locks in it.
bool PrivateFolder(const std::string& path, std::string* refusal) {
  if (path.empty()) return false;
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    if (refusal != nullptr) *refusal = path + " cannot be made: " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
      (st.st_mode & 0777) == 0700)
    return true;
  if (refusal != nullptr)
    *refusal = path + " is not a folder of mode 0700 owned by this user";
  return false;
}

std::string InstanceLockFolder(std::string* refusal) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') {
    // No falling back to the temporary folder's name: a client of another
    // environment, which has no runtime folder, would reach this copy there.
    std::string folder = std::string(runtime) + "/zov";
    return PrivateFolder(folder, refusal) ? folder : std::string();
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string base = tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
  std::string folder = base + "/zov-" + std::to_string(getuid());
  if (PrivateFolder(folder, refusal)) return folder;
  return std::string();
}

std::string InstanceTitle(int n) { return n <= 1 ? std::string("ZOV") : "ZOV(" + std::to_string(n) + ")"; }

TInstanceLock::~TInstanceLock() { Release(); }

bool TInstanceLock::TryAcquire(const std::string& name, const std::string& folder) {
  Release();
  const std::string dir = folder.empty() ? InstanceLockFolder() : folder;
  if (dir.empty() || name.empty()) return false;
  const std::string path = dir + "/" + name + ".lock";
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  // The lock belongs to this open file: a second open, in this process or
  // another, cannot take it while this one is open.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

void TInstanceLock::Release() {
  if (fd_ < 0) return;
  flock(fd_, LOCK_UN);
  close(fd_);
  fd_ = -1;
}
