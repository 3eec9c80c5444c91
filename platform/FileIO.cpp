#include "platform/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

Integer IOResultOfErrno(int e, Integer fallback) {
  switch (e) {
    case ENOENT: return IoFileNotFound;
    case ENOTDIR: return IoPathNotFound;
    case EMFILE: case ENFILE: return IoTooManyFiles;
    case EACCES: case EPERM: case EISDIR: case EROFS: return IoAccessDenied;
    case ENOSPC: return IoWriteError;
    default: return fallback;
  }
}

namespace {

// Reads the open stream to its end (at most maxBytes) and closes it.
bool ReadOpenFile(std::FILE* f, std::vector<Byte>& data, Integer& code, std::size_t maxBytes) {
  data.clear();
  Byte buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && data.size() <= maxBytes)
    data.insert(data.end(), buffer, buffer + n);
  // A folder opens but cannot be read: an error code, never an exception.
  const bool failed = std::ferror(f) != 0 || data.size() > maxBytes;
  const int e = errno;
  std::fclose(f);
  if (failed) {
    data.clear();
    code = IOResultOfErrno(e, IoReadError);
    return false;
  }
  return true;
}

}  // namespace

bool ReadNativeFile(const std::string& native, std::vector<Byte>& data, Integer& code) {
  errno = 0;
  std::FILE* f = std::fopen(native.c_str(), "rb");
  if (!f) {
    code = IOResultOfErrno(errno, IoFileNotFound);
    return false;
  }
  return ReadOpenFile(f, data, code, data.max_size());
}

bool ReadRegularFile(const std::string& native, std::vector<Byte>& data, Integer& code, std::size_t maxBytes) {
  errno = 0;
  // Opened without waiting: a pipe must not block the program.
  const int fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    code = IOResultOfErrno(errno, IoFileNotFound);
    return false;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    code = IoAccessDenied;
    return false;
  }
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    ::close(fd);
    code = IoReadError;
    return false;
  }
  std::FILE* f = fdopen(fd, "rb");
  if (!f) {
    ::close(fd);
    code = IoReadError;
    return false;
  }
  return ReadOpenFile(f, data, code, maxBytes);
}

Integer AppendNativeFile(const std::string& native, std::string_view bytes) {
  errno = 0;
  std::FILE* f = std::fopen(native.c_str(), "ab");
  if (!f) return IOResultOfErrno(errno, IoWriteError);
  Integer code = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fflush(f) != 0)
    code = IOResultOfErrno(errno, IoWriteError);
  if (std::fclose(f) != 0 && code == 0) code = IOResultOfErrno(errno, IoWriteError);
  return code;
}

Integer WriteNativeFileReplacing(const std::string& native, std::string_view bytes) {
  std::string temp = native + ".tmp";
  errno = 0;
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return IOResultOfErrno(errno, IoWriteError);
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  int e = errno;
  if (std::fflush(f) != 0) ok = false, e = errno;
  if (std::fclose(f) != 0) ok = false, e = errno;
  if (!ok) {
    std::remove(temp.c_str());
    return IOResultOfErrno(e, IoWriteError);
  }
  if (std::rename(temp.c_str(), native.c_str()) != 0) {
    e = errno;
    std::remove(temp.c_str());
    return IOResultOfErrno(e, IoWriteError);
  }
  return 0;
}

std::string RunningProgramFile() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}
