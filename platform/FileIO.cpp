#include "platform/FileIO.h"
#include <cstdint>

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>

std::int32_t IOResultOfErrno(int e, std::int32_t fallback) {
  switch (e) {
    case ENOENT: return IoFileNotFound;
    case ENOTDIR: return IoPathNotFound;
    case EMFILE: case ENFILE: return IoTooManyFiles;
    case EACCES: case EPERM: case EISDIR: case EROFS: return IoAccessDenied;
    case ENOSPC: case EDQUOT: case EFBIG: return IoWriteError;
    default: return fallback;
  }
}

std::int32_t IOResultOfWriteErrno(int e) {
  switch (e) {
    case ENOENT: return IoFileNotFound;
    case ENOTDIR: return IoPathNotFound;
    case EACCES: case EPERM: case EISDIR: case EROFS: return IoAccessDenied;
    // A file size limit is a quota of its own.
    case ENOSPC: case EDQUOT: case EFBIG: return IoWriteError;
    // A failure that left no number is still not a full disk.
    default: return IoSystemErrorBase + (e > 0 ? e : EIO);
  }
}

std::string SystemErrorTextOf(std::int32_t code) {
  if (code <= IoSystemErrorBase || code > IoSystemErrorBase + 4095) return {};
  char buffer[256];
  std::string text = strerror_r(code - IoSystemErrorBase, buffer, sizeof buffer);
  // It completes a sentence: "File name too long" reads "file name too long".
  if (text.size() > 1 && text[0] >= 'A' && text[0] <= 'Z' && !(text[1] >= 'A' && text[1] <= 'Z'))
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return text;
}

namespace {

// Reads the open stream to its end (at most maxBytes) and closes it.
bool ReadOpenFile(std::FILE* f, std::vector<std::uint8_t>& data, std::int32_t& code, std::size_t maxBytes) {
  data.clear();
  std::uint8_t buffer[65536];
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

bool ReadNativeFile(const std::string& native, std::vector<std::uint8_t>& data, std::int32_t& code) {
  errno = 0;
  std::FILE* f = std::fopen(native.c_str(), "rb");
  if (!f) {
    code = IOResultOfErrno(errno, IoFileNotFound);
    return false;
  }
  return ReadOpenFile(f, data, code, data.max_size());
}

namespace {

// A regular file opened for reading, without waiting (a pipe must not block
// the program); -1 with the I/O code for anything else.
int OpenRegularFile(const std::string& native, struct stat& st, std::int32_t& code) {
  errno = 0;
  const int fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    code = IOResultOfErrno(errno, IoFileNotFound);
    return -1;
  }
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    code = IoAccessDenied;
    return -1;
  }
  return fd;
}

}  // namespace

bool ReadRegularFileRange(const std::string& native, std::uint64_t offset, std::size_t length,
                          std::vector<std::uint8_t>& data, std::int32_t& code) {
  data.clear();
  struct stat st {};
  const int fd = OpenRegularFile(native, st, code);
  if (fd < 0) return false;
  const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
  const std::size_t wanted = offset >= size ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(length, size - offset));
  data.resize(wanted);
  std::size_t done = 0;
  while (done < wanted) {
    const ssize_t n = ::pread(fd, data.data() + done, wanted - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      code = n < 0 ? IOResultOfErrno(errno, IoReadError) : IoReadError;
      ::close(fd);
      data.clear();
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  code = 0;
  return true;
}

bool ReadRegularFile(const std::string& native, std::vector<std::uint8_t>& data, std::int32_t& code, std::size_t maxBytes) {
  struct stat st {};
  const int fd = OpenRegularFile(native, st, code);
  if (fd < 0) return false;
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

bool ReadRegularFilePieces(const std::string& native, std::size_t maxBytes,
                           const std::function<bool(std::string_view piece, std::uint64_t size)>& take,
                           std::int32_t& code) {
  struct stat st {};
  const int fd = OpenRegularFile(native, st, code);
  if (fd < 0) return false;
  const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
  std::uint64_t total = 0;
  bool failed = size > maxBytes;
  std::vector<char> buffer(1u << 20);
  while (!failed) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      code = IOResultOfErrno(errno, IoReadError);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    total += static_cast<std::uint64_t>(n);
    // A file that grows while it is read is held to the same bound.
    if (total > maxBytes) {
      failed = true;
      break;
    }
    if (!take(std::string_view(buffer.data(), static_cast<std::size_t>(n)), size)) break;
  }
  ::close(fd);
  if (failed) {
    code = IoReadError;
    return false;
  }
  return true;
}

bool ReadNativeTextLines(const std::string& native, std::size_t maxBytes, std::vector<std::string>& lines,
                         std::int32_t& code) {
  std::vector<std::uint8_t> data;
  if (!ReadRegularFile(native, data, code, maxBytes)) return false;
  lines = SplitTextLines(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
  return true;
}

bool ReadPersonTextLines(const std::string& native, std::size_t maxBytes, std::vector<std::string>& lines,
                         std::int32_t& code, UnheldCharacter& unheld) {
  std::vector<std::uint8_t> data;
  if (!ReadRegularFile(native, data, code, maxBytes)) return false;
  std::string text;
  if (!TextFileToCp1252(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), text, unheld)) {
    code = 0;
    return false;
  }
  lines = SplitTextLines(text);
  return true;
}

namespace {

// Calls line(start, length) for each line as SplitTextLines makes them, until
// it answers false.
template <class Visit>
void ForEachTextLine(std::string_view data, Visit line) {
  std::size_t pos = 0;
  std::string_view text;
  while (NextTextLine(data, pos, text))
    if (!line(static_cast<std::size_t>(text.data() - data.data()), text.size())) return;
}

}  // namespace

bool NextTextLine(std::string_view data, std::size_t& pos, std::string_view& line) {
  if (pos >= data.size()) return false;
  const std::size_t end = data.find_first_of("\r\n", pos);
  if (end == std::string_view::npos) {
    line = data.substr(pos);
    pos = data.size();
    return true;
  }
  line = data.substr(pos, end - pos);
  pos = end + 1;
  if (data[end] == '\r' && pos < data.size() && data[pos] == '\n') ++pos;
  return true;
}

std::vector<std::string> SplitTextLines(std::string_view data) {
  std::vector<std::string> lines;
  ForEachTextLine(data, [&](std::size_t start, std::size_t length) {
    lines.emplace_back(data.substr(start, length));
    return true;
  });
  return lines;
}

std::size_t CountTextLines(std::string_view data) {
  std::size_t n = 0;
  ForEachTextLine(data, [&](std::size_t, std::size_t) { return ++n, true; });
  return n;
}

std::string TextLineAt(std::string_view data, std::size_t index) {
  std::string found;
  std::size_t n = 0;
  ForEachTextLine(data, [&](std::size_t start, std::size_t length) {
    if (n++ < index) return true;
    found = data.substr(start, length);
    return false;
  });
  return found;
}

namespace {

std::atomic<std::int64_t> FileUserOverride{-1};

// Taken as the program starts: temporary files older than this were left by
// an earlier run.
const struct timespec ProgramStartTime = [] {
  struct timespec t {};
  clock_gettime(CLOCK_REALTIME, &t);
  return t;
}();

std::string FolderOf(const std::string& native) {
  const std::size_t slash = native.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : native.substr(0, slash);
}

// Follows the links at the end of the path while they are the user's; the
// path then names no link (or nothing). False, with the code, at another
// user's link or a chain too long.
bool ResolveOwnLinks(std::string& path, std::int32_t& code) {
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    if (st.st_uid != FileUserId()) {
      code = IoForeignLink;
      return false;
    }
    std::string target(PATH_MAX, '\0');
    const ssize_t n = readlink(path.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) {
      code = IoAccessDenied;
      return false;
    }
    target.resize(static_cast<std::size_t>(n));
    path = target[0] == '/' ? target : FolderOf(path) + '/' + target;
  }
  code = IoSystemErrorBase + ELOOP;
  return false;
}

}  // namespace

std::uint32_t FileUserId() {
  const std::int64_t uid = FileUserOverride.load();
  return uid >= 0 ? static_cast<std::uint32_t>(uid) : static_cast<std::uint32_t>(geteuid());
}

void SetFileUserIdForTest(std::int64_t uid) { FileUserOverride.store(uid); }

std::int32_t AppendNativeFile(const std::string& native, std::string_view bytes) {
  std::string path = native;
  std::int32_t code = 0;
  if (!ResolveOwnLinks(path, code)) return code;
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return IoAccessDenied;
  errno = 0;
  // No link is followed by the open itself: one planted since the check is
  // refused. Not waiting: a pipe must not block the program.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    // The link refused is one planted at the file itself; a loop in its
    // folders is no such link.
    const int e = errno;
    return e == ELOOP && lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) ? IoForeignLink
                                                                              : IOResultOfWriteErrno(e);
  }
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return IoAccessDenied;
  }
  const off_t before = st.st_size;
  std::string_view rest = bytes;
  while (!rest.empty()) {
    const ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      code = IOResultOfWriteErrno(errno);
      break;
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  // A full disk must not leave half a line for the next append to continue.
  if (code != 0 && rest.size() < bytes.size()) {
    [[maybe_unused]] const int undone = ::ftruncate(fd, before);
  }
  if (::close(fd) != 0 && code == 0) code = IOResultOfWriteErrno(errno);
  return code;
}

namespace {

// The longest file name the file systems take, and what a temporary file's
// name adds to its stem: ".<six letters or digits>.tmp".
constexpr std::size_t NameLimit = 255;
constexpr std::size_t TemporaryTail = 11;
constexpr std::size_t LongStemStart = 230;

std::atomic<int> FaultStep{0};
std::atomic<int> FaultError{0};

// True, with errno set, when a test has the replacing write fail at this step.
bool Faulted(ReplacingWriteStep step) {
  if (FaultStep.load() != static_cast<int>(step) || step == ReplacingWriteStep::None) return false;
  errno = FaultError.load();
  return true;
}

// The folder part of a path, with its slash; empty for a bare name.
std::string FolderPrefixOf(const std::string& native) {
  const std::size_t slash = native.rfind('/');
  return slash == std::string::npos ? std::string() : native.substr(0, slash + 1);
}

std::string BaseNameOf(const std::string& native) {
  const std::size_t slash = native.rfind('/');
  return slash == std::string::npos ? native : native.substr(slash + 1);
}

}  // namespace

void SetReplacingWriteFaultForTest(ReplacingWriteStep step, int error) {
  FaultError.store(error);
  FaultStep.store(static_cast<int>(step));
}

std::string TemporaryStemOf(std::string_view name) {
  if (name.size() + TemporaryTail <= NameLimit) return std::string(name);
  // Cut between characters; the hash keeps apart long names alike in front.
  std::size_t cut = LongStemStart;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(hash));
  return std::string(name.substr(0, cut)) + '.' + hex;
}

namespace {

// Opens a new file "<stem>.<six letters>.tmp" beside the target. O_EXCL
// and O_NOFOLLOW: nothing already there (a file or a planted link) is reused.
int CreateTemporaryBeside(const std::string& native, std::string& temp) {
  static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[6];
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
      const unsigned long long mix = static_cast<unsigned long long>(getpid()) * 2654435761u ^
                                     static_cast<unsigned long long>(time(nullptr)) ^ (counter++ * 40503u);
      for (std::size_t i = 0; i < sizeof random; ++i) random[i] = static_cast<unsigned char>(mix >> (8 * i));
    }
    temp = FolderPrefixOf(native) + TemporaryStemOf(BaseNameOf(native)) + '.';
    for (unsigned char r : random) temp += Letters[r % (sizeof Letters - 1)];
    temp += ".tmp";
    if (Faulted(ReplacingWriteStep::Create)) return -1;
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// After a rename the folder entry reaches the disk only when the folder is
// synchronised; the new file is in place either way, so a failure is ignored.
void SyncFolderOf(const std::string& native) {
  const std::string folder = FolderOf(native);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

bool IsTemporaryLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// "<stem>.<six letters or digits>.tmp", exactly.
bool IsTemporaryNameOf(std::string_view name, std::string_view stem) {
  if (name.size() != stem.size() + TemporaryTail || !name.starts_with(stem) || name[stem.size()] != '.' ||
      !name.ends_with(".tmp"))
    return false;
  for (std::size_t i = stem.size() + 1; i < stem.size() + 7; ++i)
    if (!IsTemporaryLetter(name[i])) return false;
  return true;
}

bool Before(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

bool BeforeProgramStart(const struct timespec& t) { return Before(t, ProgramStartTime); }

// Whether two open files of one size hold the same bytes.
bool SameBytes(int a, int b, off_t size) {
  static constexpr std::size_t Chunk = 65536;
  std::vector<char> x(Chunk), y(Chunk);
  for (off_t at = 0; at < size;) {
    const std::size_t want = static_cast<std::size_t>(std::min<off_t>(static_cast<off_t>(Chunk), size - at));
    if (pread(a, x.data(), want, at) != static_cast<ssize_t>(want) ||
        pread(b, y.data(), want, at) != static_cast<ssize_t>(want) || std::memcmp(x.data(), y.data(), want) != 0)
      return false;
    at += static_cast<off_t>(want);
  }
  return true;
}

// The in-place write of a file of several names begins only once its
// temporary file is whole on disk, and removes it once the file is whole
// again. A temporary file left before the target last changed, holding other
// bytes, is therefore the whole new version of a target cut on its way.
bool IsCutWriteCopy(int dirFd, const char* entry, const struct stat& temp, const std::string& target) {
  struct stat t {};
  if (stat(target.c_str(), &t) != 0 || !S_ISREG(t.st_mode) || t.st_nlink < 2 || Before(t.st_mtim, temp.st_mtim))
    return false;
  if (t.st_size != temp.st_size) return true;
  const int a = openat(dirFd, entry, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  const int b = open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  // Unreadable: kept, as nothing shows it is not the one whole version.
  const bool differ = a < 0 || b < 0 || !SameBytes(a, b, t.st_size);
  if (a >= 0) close(a);
  if (b >= 0) close(b);
  return differ;
}

// Calls found(entry name, its status) for each temporary file of the target
// that is a regular file of the user.
template <class Found>
void ForEachTemporaryOf(const std::string& native, Found found) {
  const std::string base = BaseNameOf(native);
  if (base.empty()) return;
  const std::string stem = TemporaryStemOf(base);
  DIR* dir = opendir(FolderOf(native).c_str());
  if (dir == nullptr) return;
  const int dirFd = dirfd(dir);
  while (const dirent* entry = readdir(dir)) {
    if (!IsTemporaryNameOf(entry->d_name, stem)) continue;
    struct stat st {};
    // The entry itself, never what a link names.
    if (fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != FileUserId()) continue;
    found(dirFd, entry->d_name, st);
  }
  closedir(dir);
}

// Each file's stale temporaries are looked for once a run: later ones are
// this run's own, and those never stay.
bool FirstReplacingWriteOf(const std::string& native) {
  static std::mutex lock;
  static std::set<std::string> seen;
  std::lock_guard<std::mutex> hold(lock);
  return seen.insert(native).second;
}

}  // namespace

int RemoveStaleTemporaries(const std::string& native) {
  int removed = 0;
  ForEachTemporaryOf(native, [&](int dirFd, const char* entry, const struct stat& st) {
    if (!BeforeProgramStart(st.st_mtim) || IsCutWriteCopy(dirFd, entry, st, native)) return;
    if (unlinkat(dirFd, entry, 0) == 0) ++removed;
  });
  return removed;
}

std::vector<std::string> CutWriteCopiesOf(const std::string& named) {
  std::string native = named;
  std::int32_t code = 0;
  if (!ResolveOwnLinks(native, code)) return {};
  std::vector<std::pair<struct timespec, std::string>> found;
  ForEachTemporaryOf(native, [&](int dirFd, const char* entry, const struct stat& st) {
    if (IsCutWriteCopy(dirFd, entry, st, native)) found.emplace_back(st.st_mtim, FolderPrefixOf(native) + entry);
  });
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return Before(b.first, a.first); });
  std::vector<std::string> copies;
  for (auto& f : found) copies.push_back(std::move(f.second));
  return copies;
}

namespace {

thread_local std::int32_t CloseFailureAfterWrite = 0;

bool WriteAllAt(int fd, std::string_view bytes, off_t at) {
  while (!bytes.empty()) {
    const ssize_t n = pwrite(fd, bytes.data(), bytes.size(), at);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
    at += n;
  }
  return true;
}

// Puts the bytes over the open file. Its first byte is the mark until the
// rest is on disk: a write cut on its way leaves a file that says so, not one
// that mixes two versions unseen.
bool PutInPlace(int fd, std::string_view bytes) {
  static constexpr char Mark = InPlaceWriteMark;
  if (bytes.empty()) return ftruncate(fd, 0) == 0 && fsync(fd) == 0;
  return WriteAllAt(fd, std::string_view(&Mark, 1), 0) && fsync(fd) == 0 &&
         !Faulted(ReplacingWriteStep::InPlaceWrite) && WriteAllAt(fd, bytes.substr(1), 1) &&
         ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && fsync(fd) == 0 &&
         WriteAllAt(fd, bytes.substr(0, 1), 0) && fsync(fd) == 0;
}

// Writes the bytes over a file of several names (hard links) in place, so that
// every name keeps showing it. The new bytes are already whole on disk in the
// temporary file; it is removed once the file is whole again (new, or its old
// bytes put back after a failed write, which needs no new room) and stays as
// the copy to recover from otherwise.
std::int32_t WriteInPlace(const std::string& native, std::string_view bytes, const std::string& temp) {
  std::vector<std::uint8_t> old;
  std::int32_t code = 0;
  if (!ReadNativeFile(native, old, code)) {
    unlink(temp.c_str());
    return code;
  }
  const int fd = ::open(native.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    code = fd < 0 ? IOResultOfWriteErrno(errno) : IoAccessDenied;
    if (fd >= 0) ::close(fd);
    unlink(temp.c_str());
    return code;
  }
  bool whole = PutInPlace(fd, bytes);
  if (!whole) {
    code = IOResultOfWriteErrno(errno);
    whole = PutInPlace(fd, std::string_view(reinterpret_cast<const char*>(old.data()), old.size()));
  }
  // The bytes are on disk before the close: a close that fails after the
  // new ones went whole leaves them saved, and the failure is only told.
  const bool closed = ::close(fd) == 0 && !Faulted(ReplacingWriteStep::CloseInPlace);
  if (!closed && code == 0) CloseFailureAfterWrite = IOResultOfWriteErrno(errno);
  if (whole) unlink(temp.c_str());
  return code;
}

}  // namespace

std::int32_t ReplacingWriteCloseFailure() { return CloseFailureAfterWrite; }

std::int32_t WriteNativeFileReplacing(const std::string& named, std::string_view bytes) {
  // The user's own links lead to the file they name, which is replaced;
  // another user's link is not followed.
  CloseFailureAfterWrite = 0;
  std::string native = named;
  std::int32_t refused = 0;
  if (!ResolveOwnLinks(native, refused)) return refused;
  // A link that leads nowhere is replaced itself: no file is made where it
  // points.
  struct stat target {};
  const bool dangling = native != named && lstat(native.c_str(), &target) != 0;
  if (dangling) native = named;
  if (FirstReplacingWriteOf(native)) RemoveStaleTemporaries(native);
  // The file replaced keeps its mode and owner. One that is not a regular file,
  // or that nobody may write (its mode, as a read-only mark, binds even the
  // superuser), is not replaced.
  struct stat old {};
  const bool exists = !dangling && lstat(native.c_str(), &old) == 0;
  if (exists) {
    if (!S_ISREG(old.st_mode)) return IoAccessDenied;
    if ((old.st_mode & 0222) == 0 || access(native.c_str(), W_OK) != 0) return IoAccessDenied;
  }

  std::string temp;
  errno = 0;
  const int fd = CreateTemporaryBeside(native, temp);
  if (fd < 0) return IOResultOfWriteErrno(errno);
  bool ok = WriteAll(fd, bytes) && !Faulted(ReplacingWriteStep::Write);
  if (ok && exists) {
    // Only the superuser may give the file to another owner; for anyone else
    // it becomes the writer's, with the old permissions.
    if (fchown(fd, old.st_uid, old.st_gid) != 0) errno = 0;
    ok = fchmod(fd, old.st_mode & 07777) == 0;
  }
  // On disk before the rename: a power loss must not leave an empty document.
  if (ok) ok = fsync(fd) == 0 && !Faulted(ReplacingWriteStep::Sync);
  int e = errno;
  if ((close(fd) != 0 || Faulted(ReplacingWriteStep::Close)) && ok) ok = false, e = errno;
  if (!ok) {
    unlink(temp.c_str());
    return IOResultOfWriteErrno(e);
  }
  if (exists && old.st_nlink > 1) return WriteInPlace(native, bytes, temp);
  if (Faulted(ReplacingWriteStep::Rename) || rename(temp.c_str(), native.c_str()) != 0) {
    e = errno;
    unlink(temp.c_str());
    return IOResultOfWriteErrno(e);
  }
  SyncFolderOf(native);
  return 0;
}

std::string RunningProgramFile() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}
