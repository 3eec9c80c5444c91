#include "platform/FileIO.h"
#include "platform/InPlaceWriteAttribute.h"
#include <cstdint>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_map>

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
  // A regular file's size is known: read straight into room for it (and a
  // byte more, which tells when it grew), without copies as the data grows.
  struct stat st {};
  if (fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
      static_cast<std::uint64_t>(st.st_size) < std::min<std::uint64_t>(maxBytes, std::uint64_t{1} << 40))
    data.reserve(static_cast<std::size_t>(st.st_size) + 1);
  std::size_t n;
  do {
    const std::size_t at = data.size();
    const std::size_t room = data.capacity() > at ? data.capacity() - at : 65536;
    data.resize(at + room);
    n = std::fread(data.data() + at, 1, room, f);
    data.resize(at + n);
  } while (n > 0 && data.size() <= maxBytes);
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
  // Sized to the file (a byte more shows its end in one read), up to 1 MiB,
  // and left uninitialised: a small file read often must not cost a
  // megabyte cleared each time.
  const std::size_t room = static_cast<std::size_t>(std::clamp<std::uint64_t>(size + 1, 4096, 1u << 20));
  const std::unique_ptr<char[]> buffer(new char[room]);
  while (!failed) {
    const ssize_t n = ::read(fd, buffer.get(), room);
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
    if (!take(std::string_view(buffer.get(), static_cast<std::size_t>(n)), size)) break;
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
                         std::int32_t& code, UnheldCharacter& unheld, bool keepUnheld) {
  std::vector<std::uint8_t> data;
  if (!ReadRegularFile(native, data, code, maxBytes)) return false;
  std::string text;
  if (!TextFileToCp1252(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), text, unheld, keepUnheld)) {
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

std::string TemporaryStemOf(std::string_view name, std::size_t tail) {
  if (name.size() + tail <= NameLimit) return std::string(name);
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

// The longest name a mark records: a longer one is not recorded. The mark,
// the name and its end fit in the first page of the file, which one write
// changes whole or not at all when the program is killed.
constexpr std::size_t FirstPage = 4096;
constexpr std::size_t RecordedNameLimit = FirstPage - 2;

bool (*WholeCopyCheck)(const std::string& target, std::string_view head) = nullptr;

// What a temporary file of a target may be to the person: the whole new
// bytes of a write that was cut (Cut) or that never reached the target
// (Unlanded), or nothing worth keeping.
enum class CopyKind { None, Cut, Unlanded };

// A replacing write gives its temporary file permissions only once the bytes
// are whole on disk: one without any was cut while it was written.
bool WrittenWhole(const struct stat& temp) { return (temp.st_mode & 07777) != 0 && temp.st_size > 0; }

// A whole copy that a write kept has no write permissions: it stays until
// the person removes it, whatever becomes of the file.
bool KeptByAWrite(const struct stat& temp) { return (temp.st_mode & 0222) == 0; }

bool StartsWithMark(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  char first = 1;
  const bool marked = pread(fd, &first, 1, 0) == 1 && first == InPlaceWriteMark;
  close(fd);
  return marked;
}

// The in-place write of a file of several names begins only once its
// temporary file is whole on disk, and a write that ends whole never leaves
// it. A whole temporary file written before the target last changed, holding
// other bytes, is therefore the new version of a write cut on its way, while
// the file is marked or has several names, or once a later write kept it; one
// written after it, the new version of a write cut before it began. Either is
// the newer work until the person has it back. entry is opened from dirFd
// (AT_FDCWD: a path).
CopyKind KindOfCopy(int dirFd, const char* entry, const struct stat& temp, const std::string& target) {
  struct stat t {};
  if (stat(target.c_str(), &t) != 0 || !S_ISREG(t.st_mode) || temp.st_dev != t.st_dev || !WrittenWhole(temp))
    return CopyKind::None;
  const CopyKind kind = Before(t.st_mtim, temp.st_mtim) ? CopyKind::Unlanded : CopyKind::Cut;
  // Of a file of one name, written whole by a rename ever since: left by a
  // write of long ago.
  if (kind == CopyKind::Cut && t.st_nlink < 2 && !KeptByAWrite(temp) && !StartsWithMark(target))
    return CopyKind::None;
  if (WholeCopyCheck != nullptr) {
    // A file merely shaped as a copy holds no version of the target.
    const int c = openat(dirFd, entry, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    std::string head(FirstPage, '\0');
    const ssize_t n = c >= 0 ? pread(c, head.data(), head.size(), 0) : -1;
    if (c >= 0) close(c);
    if (n >= 0 && !WholeCopyCheck(target, std::string_view(head.data(), static_cast<std::size_t>(n))))
      return CopyKind::None;
  }
  if (t.st_size != temp.st_size) return kind;
  const int a = openat(dirFd, entry, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  const int b = open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  // Unreadable: kept, as nothing shows it is not the one whole version.
  const bool differ = a < 0 || b < 0 || !SameBytes(a, b, t.st_size);
  if (a >= 0) close(a);
  if (b >= 0) close(b);
  return differ ? kind : CopyKind::None;
}

std::uint64_t FolderEntriesRead = 0;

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
    ++FolderEntriesRead;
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


// The name an in-place write recorded after the mark of the file (the name
// whose folder holds its whole copy); empty when the file carries no mark or
// the mark no name. marked: the first byte is the mark.
std::string RecordedWriteName(const std::string& native, bool& marked) {
  marked = false;
  const int fd = open(native.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  std::string front(RecordedNameLimit + 2, '\0');
  struct stat st {};
  const ssize_t n = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? pread(fd, front.data(), front.size(), 0) : -1;
  close(fd);
  if (n <= 0 || front[0] != InPlaceWriteMark) return {};
  marked = true;
  const std::size_t end = front.find('\0', 1);
  if (end == std::string::npos || end >= static_cast<std::size_t>(n) || end < 2 || front[1] != '/') return {};
  return front.substr(1, end - 1);
}

// An in-place write keeps the name it was given (absolute) in this attribute
// of the file from before its temporary file is made until it ends. Killed
// before it marked the file, it leaves the file whole and old with nothing in
// its bytes to say where the newer work lies: the attribute, shared by every
// name of the file, tells, whichever name is opened and whichever is gone.
constexpr const char* WriteNameAttribute = InPlaceWriteNameAttribute;

// The name the attribute holds; empty without one (or on a file system
// without attributes).
std::string AttributeWriteName(const std::string& native) {
  std::string name(RecordedNameLimit, '\0');
  const ssize_t n = lgetxattr(native.c_str(), WriteNameAttribute, name.data(), name.size());
  if (n < 2 || name[0] != '/') return {};
  name.resize(static_cast<std::size_t>(n));
  return name.find('\0') == std::string::npos ? name : std::string();
}

// True when the path itself (no link followed) is a name of the file.
bool IsNameOf(const std::string& path, const struct stat& file) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == file.st_dev && st.st_ino == file.st_ino;
}

// The names besides native that a file may have been written under: the one
// its mark (or else its attribute, WriteNameAttribute) records, and, for a
// file of several names, those in native's own folder; with onlyMarked, only
// for a file that carries either. The mark is the file's bytes, and the
// attribute is the file's too, which anyone may have written: the name either
// records counts when it is a name of the same file, or when nothing
// stands there any more (the name the cut write used, removed since), and
// then only copies on the file's own file system count.
std::vector<std::string> OtherNamesOf(const std::string& native, const struct stat& file, bool onlyMarked) {
  std::vector<std::string> names;
  bool marked = false;
  std::string recorded = RecordedWriteName(native, marked);
  if (recorded.empty()) recorded = AttributeWriteName(native);
  if (onlyMarked && !marked && recorded.empty()) return names;
  struct stat st {};
  if (file.st_nlink >= 2) {
    const std::string base = BaseNameOf(native);
    DIR* dir = opendir(FolderOf(native).c_str());
    if (dir != nullptr) {
      const int dirFd = dirfd(dir);
      while (const dirent* entry = readdir(dir)) {
        ++FolderEntriesRead;
        if (base == entry->d_name || fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        const std::string path = FolderPrefixOf(native) + entry->d_name;
        if (S_ISREG(st.st_mode) && st.st_dev == file.st_dev && st.st_ino == file.st_ino && path != recorded)
          names.push_back(path);
      }
      closedir(dir);
    }
  }
  // The mark and the attribute are anyone's to write: the name either records
  // counts when it is a name of the file, or, since removed, when it lay in
  // the folder of one of the file's names; never a folder of somebody else's
  // files.
  if (recorded.empty() || recorded == native) return names;
  const bool gone = lstat(recorded.c_str(), &st) != 0 && errno == ENOENT;
  const bool beside = gone && (FolderOf(recorded) == FolderOf(native) ||
                               std::any_of(names.begin(), names.end(), [&](const std::string& name) {
                                 return FolderOf(recorded) == FolderOf(name);
                               }));
  if (IsNameOf(recorded, file) || beside) names.push_back(recorded);
  return names;
}

struct FoundCopy {
  std::string path;
  struct stat st;
  CopyKind kind;
};

// The whole copies of writes of the file that were cut (CutWriteCopiesOf),
// newest first: beside native and, for a file whose mark shows a write did
// not end (or always, allOthers), beside its other names.
std::vector<FoundCopy> CutCopiesOfNames(const std::string& native, bool allOthers) {
  struct stat file {};
  if (stat(native.c_str(), &file) != 0 || !S_ISREG(file.st_mode)) return {};
  std::vector<std::string> names{native};
  for (std::string& other : OtherNamesOf(native, file, !allOthers)) names.push_back(std::move(other));
  std::vector<FoundCopy> found;
  for (const std::string& name : names)
    ForEachTemporaryOf(name, [&](int dirFd, const char* entry, const struct stat& st) {
      const bool seen = std::any_of(found.begin(), found.end(), [&](const FoundCopy& f) {
        return f.st.st_dev == st.st_dev && f.st.st_ino == st.st_ino;
      });
      if (seen) return;
      // Compared with the file itself: the name may be gone.
      const CopyKind kind = KindOfCopy(dirFd, entry, st, native);
      if (kind != CopyKind::None) found.push_back({FolderPrefixOf(name) + entry, st, kind});
    });
  std::sort(found.begin(), found.end(),
            [](const FoundCopy& a, const FoundCopy& b) { return Before(b.st.st_mtim, a.st.st_mtim); });
  return found;
}

}  // namespace

int RemoveStaleTemporaries(const std::string& native) {
  int removed = 0;
  struct stat target {};
  const bool missing = stat(native.c_str(), &target) != 0 && errno == ENOENT;
  ForEachTemporaryOf(native, [&](int dirFd, const char* entry, const struct stat& st) {
    if (!BeforeProgramStart(st.st_mtim)) return;
    // A whole copy beside a name since removed may be all there is of the work.
    if (missing ? WrittenWhole(st) : KindOfCopy(dirFd, entry, st, native) != CopyKind::None) return;
    if (unlinkat(dirFd, entry, 0) == 0) ++removed;
  });
  return removed;
}

namespace {

// The paths of CutCopiesOfNames for the named file of the kinds asked, those
// of cut copies written more than nearness seconds before the file last
// changed left out (any age for a negative nearness).
std::vector<std::string> CutCopyPaths(const std::string& named, int nearness, bool cut, bool unlanded) {
  std::string native = named;
  std::int32_t code = 0;
  struct stat file {};
  if (!ResolveOwnLinks(native, code) || stat(native.c_str(), &file) != 0) return {};
  struct timespec earliest = file.st_mtim;
  earliest.tv_sec -= nearness;
  std::vector<std::string> copies;
  // A copy a write kept was there when that write put whole bytes in: the
  // file holds no part of its cut write any more.
  for (FoundCopy& f : CutCopiesOfNames(native, false))
    if (f.kind == CopyKind::Cut ? cut && (nearness < 0 || (!Before(f.st.st_mtim, earliest) && !KeptByAWrite(f.st)))
                                : unlanded)
      copies.push_back(std::move(f.path));
  return copies;
}

}  // namespace

std::vector<std::string> CutWriteCopiesOf(const std::string& named) { return CutCopyPaths(named, -1, true, true); }

std::vector<std::string> CutWriteCopiesJustBefore(const std::string& named) {
  // A file of one name is replaced whole by a rename: never mixed.
  struct stat file {};
  if (stat(named.c_str(), &file) != 0 || file.st_nlink < 2) return {};
  return CutCopyPaths(named, CutWriteCopyNearness, true, false);
}

std::vector<std::string> UnlandedWriteCopiesOf(const std::string& named) {
  return CutCopyPaths(named, -1, false, true);
}

namespace {

thread_local std::int32_t CloseFailureAfterWrite = 0;
thread_local std::string KeptCopyAfterWrite;
thread_local std::vector<std::string> EarlierCopiesAfterWrite;

std::atomic<int> KillAtStep{0};
int InPlaceStepsTaken = 0;

// A test's kill at this step of a write in place; always true.
bool InPlaceStep() {
  if (KillAtStep.load() > 0 && ++InPlaceStepsTaken == KillAtStep.load()) raise(SIGKILL);
  return true;
}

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
// that mixes two versions unseen. Behind the mark stands the name the write
// was given, ended by a zero byte, for as long as the mark does: an open by
// any other name of the file learns where the whole copy lies. Mark and name
// go on and come off in one write each, within the first page, which a kill
// never splits.
bool PutInPlace(int fd, std::string_view bytes, const std::string& name) {
  if (bytes.empty()) return ftruncate(fd, 0) == 0 && fsync(fd) == 0;
  std::string head(1, InPlaceWriteMark);
  if (!name.empty() && name.size() <= RecordedNameLimit && name.find('\0') == std::string::npos)
    head.append(name).push_back('\0');
  static_assert(RecordedNameLimit + 2 <= FirstPage);
  const std::size_t covered = std::min(head.size(), bytes.size());
  return InPlaceStep() && WriteAllAt(fd, head, 0) && InPlaceStep() && fsync(fd) == 0 &&
         !Faulted(ReplacingWriteStep::InPlaceWrite) && InPlaceStep() &&
         WriteAllAt(fd, bytes.substr(covered), static_cast<off_t>(covered)) && InPlaceStep() &&
         ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && InPlaceStep() && fsync(fd) == 0 && InPlaceStep() &&
         WriteAllAt(fd, bytes.substr(0, covered), 0) && InPlaceStep() && fsync(fd) == 0;
}

// The name recorded behind the mark: absolute, whoever opens the other name.
std::string AbsoluteName(const std::string& native) {
  if (!native.empty() && native[0] == '/') return native;
  char cwd[PATH_MAX];
  return getcwd(cwd, sizeof cwd) != nullptr ? std::string(cwd) + '/' + native : std::string();
}

// Takes the write permissions off a whole copy this write keeps (KeptByAWrite).
void KeepCopy(const std::string& path, const struct stat& st) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  struct stat now {};
  if (fd < 0) return;
  if (fstat(fd, &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino) {
    [[maybe_unused]] const int kept = fchmod(fd, now.st_mode & 07555);
  }
  close(fd);
}

// Puts the file's absolute name in its attribute; false when it cannot (a
// file system without attributes writes all the same).
bool NoteWriteName(const std::string& native) {
  const std::string name = AbsoluteName(native);
  return !name.empty() && name.size() <= RecordedNameLimit &&
         lsetxattr(native.c_str(), WriteNameAttribute, name.data(), name.size(), 0) == 0;
}

// Notes the name of an in-place write in the file's attribute until the write
// ends, or for as long as copies of earlier writes are kept beside it.
class WriteNameNote {
 public:
  WriteNameNote(const std::string& native, bool inPlace)
      : Path(native), Earlier(AttributeWriteName(native)), Noted(inPlace && NoteWriteName(native)) {}
  // Kept while a copy of this write's new bytes stays (the file is not
  // whole); an earlier write's name is put back unless this write ended,
  // having told of that write's copies.
  ~WriteNameNote() {
    if (!Noted || !KeptCopyAfterWrite.empty() || KeepsCopies) return;
    if (Earlier.empty() || Ended)
      lremovexattr(Path.c_str(), WriteNameAttribute);
    else
      lsetxattr(Path.c_str(), WriteNameAttribute, Earlier.data(), Earlier.size(), 0);
  }
  WriteNameNote(const WriteNameNote&) = delete;
  WriteNameNote& operator=(const WriteNameNote&) = delete;
  bool Ended = false;
  bool KeepsCopies = false;  // the write ended keeping earlier copies: the attribute stays

 private:
  std::string Path, Earlier;
  bool Noted = false;
};

// Writes the bytes over a file of several names (hard links) in place, so that
// every name keeps showing it. The new bytes are already whole on disk in the
// temporary file; it is removed once the file is whole again (new, or its old
// bytes put back after a failed write, which needs no new room) and stays as
// the copy to recover from otherwise.
std::int32_t WriteInPlace(const std::string& native, std::string_view bytes, const std::string& temp) {
  std::vector<std::uint8_t> old;
  std::int32_t code = 0;
  InPlaceStepsTaken = 0;
  InPlaceStep();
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
  const std::string name = AbsoluteName(native);
  bool whole = PutInPlace(fd, bytes, name);
  if (!whole) {
    code = IOResultOfWriteErrno(errno);
    whole = PutInPlace(fd, std::string_view(reinterpret_cast<const char*>(old.data()), old.size()), name);
  }
  // The bytes are on disk before the close: a close that fails after the
  // new ones went whole leaves them saved, and the failure is only told.
  const bool closed = ::close(fd) == 0 && !Faulted(ReplacingWriteStep::CloseInPlace);
  if (!closed && code == 0) CloseFailureAfterWrite = IOResultOfWriteErrno(errno);
  if (whole && InPlaceStep()) unlink(temp.c_str());
  else KeptCopyAfterWrite = temp;
  return code;
}

}  // namespace

std::int32_t ReplacingWriteCloseFailure() { return CloseFailureAfterWrite; }

std::string ReplacingWriteKeptCopy() { return KeptCopyAfterWrite; }

std::vector<std::string> ReplacingWriteEarlierCopies() { return EarlierCopiesAfterWrite; }

void SetInPlaceKillForTest(int step) { KillAtStep.store(step); }

std::uint64_t FolderEntriesReadForTest() { return FolderEntriesRead; }

void SetWholeCopyCheck(bool (*check)(const std::string& target, std::string_view head)) { WholeCopyCheck = check; }

std::int32_t WriteNativeFileReplacing(const std::string& named, std::string_view bytes) {
  // The user's own links lead to the file they name, which is replaced;
  // another user's link is not followed.
  CloseFailureAfterWrite = 0;
  KeptCopyAfterWrite.clear();
  EarlierCopiesAfterWrite.clear();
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
  // The copies that earlier writes cut on their way left are the newer work
  // until the person has it back: this write keeps them, and tells of them.
  std::vector<FoundCopy> earlier;
  if (exists) {
    // Only a file of several names, a mark or the attribute can have copies
    // to keep: a plain save reads no folder.
    bool marked = false;
    RecordedWriteName(native, marked);
    const bool asks = old.st_nlink > 1 || marked || !AttributeWriteName(native).empty();
    if (asks) earlier = CutCopiesOfNames(native, true);
  } else {
    // Beside a name since removed: what its writes left whole.
    ForEachTemporaryOf(native, [&](int, const char* entry, const struct stat& st) {
      if (WrittenWhole(st)) earlier.push_back({FolderPrefixOf(native) + entry, st, CopyKind::Unlanded});
    });
  }

  WriteNameNote note(native, exists && old.st_nlink > 1);
  std::string temp;
  errno = 0;
  const int fd = CreateTemporaryBeside(native, temp);
  if (fd < 0) return IOResultOfWriteErrno(errno);
  // No permissions until every byte is written: a temporary file cut while
  // it was written is told from a whole one by them. A file system without
  // permissions saves all the same.
  struct stat made {};
  const bool zeroed = fstat(fd, &made) == 0 && fchmod(fd, 0) == 0;
  bool ok = WriteAll(fd, bytes) && !Faulted(ReplacingWriteStep::Write);
  mode_t mode = made.st_mode & 07777;
  if (ok && exists) {
    // Only the superuser may give the file to another owner; for anyone else
    // it becomes the writer's, with the old permissions.
    if (fchown(fd, old.st_uid, old.st_gid) != 0) errno = 0;
    mode = old.st_mode & 07777;
  }
  if (ok && (zeroed || exists)) ok = fchmod(fd, mode) == 0;
  // On disk before the rename: a power loss must not leave an empty document.
  if (ok) ok = fsync(fd) == 0 && !Faulted(ReplacingWriteStep::Sync);
  int e = errno;
  if ((close(fd) != 0 || Faulted(ReplacingWriteStep::Close)) && ok) ok = false, e = errno;
  if (!ok) {
    unlink(temp.c_str());
    return IOResultOfWriteErrno(e);
  }
  std::int32_t code = 0;
  if (exists && old.st_nlink > 1) {
    code = WriteInPlace(native, bytes, temp);
  } else if (Faulted(ReplacingWriteStep::Rename) || rename(temp.c_str(), native.c_str()) != 0) {
    e = errno;
    unlink(temp.c_str());
    return IOResultOfWriteErrno(e);
  } else {
    SyncFolderOf(native);
  }
  if (code != 0) return code;
  for (const FoundCopy& copy : earlier) {
    if (!IsNameOf(copy.path, copy.st)) continue;
    KeepCopy(copy.path, copy.st);
    struct stat kept {};
    if (lstat(copy.path.c_str(), &kept) == 0 && KindOfCopy(AT_FDCWD, copy.path.c_str(), kept, native) != CopyKind::None)
      EarlierCopiesAfterWrite.push_back(copy.path);
  }
  note.Ended = true;
  // The file keeps asking for the copies it keeps, whatever names it has:
  // the next save names them again.
  note.KeepsCopies = !EarlierCopiesAfterWrite.empty();
  if (note.KeepsCopies) NoteWriteName(native);
  return 0;
}

std::int32_t AppendNativeFile(const std::string& native, std::string_view bytes) {
  CloseFailureAfterWrite = 0;
  KeptCopyAfterWrite.clear();
  EarlierCopiesAfterWrite.clear();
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
  // Every byte is in the file once the writes ended: a close that fails
  // after them leaves the append made, and the failure is only told.
  const bool closed = ::close(fd) == 0 && !Faulted(ReplacingWriteStep::CloseAppend);
  if (!closed && code == 0) CloseFailureAfterWrite = IOResultOfWriteErrno(errno);
  return code;
}

namespace {

// The text rule of each file a text append wrote, beside what the file was
// as that append left it: an append to the file as it was left goes on by
// the rule, and one to a file changed since reads it again.
struct TextAppendRule {
  dev_t Device;
  ino_t Inode;
  timespec Changed;
  TTextFileRule Rule;
};
thread_local std::unordered_map<std::string, TextAppendRule> TextAppendRules;
constexpr std::size_t MaxTextAppendRules = 64;
std::atomic<std::uint64_t> TextAppendBytes{0};

bool LeftAsIs(const TextAppendRule& known, const struct stat& st) {
  return S_ISREG(st.st_mode) && known.Device == st.st_dev && known.Inode == st.st_ino &&
         static_cast<std::uint64_t>(st.st_size) == known.Rule.Size() && known.Changed.tv_sec == st.st_mtim.tv_sec &&
         known.Changed.tv_nsec == st.st_mtim.tv_nsec;
}

// The rule of the file at path, which the append just left holding what the
// rule follows; forgotten when the file holds more (another writer's bytes).
void KeepTextAppendRule(const std::string& path, const TTextFileRule& rule) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) != rule.Size()) {
    TextAppendRules.erase(path);
    return;
  }
  if (TextAppendRules.size() >= MaxTextAppendRules && !TextAppendRules.contains(path)) TextAppendRules.clear();
  TextAppendRules.insert_or_assign(path, TextAppendRule{st.st_dev, st.st_ino, st.st_mtim, rule});
}

}  // namespace

std::int32_t AppendNativeTextFile(const std::string& native, std::string_view text) {
  std::string path = native;
  std::int32_t code = 0;
  if (!ResolveOwnLinks(path, code)) return code;
  // The rule the last append left, while the file is as it left it.
  std::optional<TTextFileRule> rule;
  if (const auto known = TextAppendRules.find(path); known != TextAppendRules.end()) {
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && LeftAsIs(known->second, st)) rule = known->second.Rule;
    TextAppendRules.erase(known);
  }
  std::string bytes;
  const bool ascii =
      std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  // Text of ASCII alone is appended as it is: no file reads otherwise for it.
  if (ascii || (rule && rule->AppendBytes(text, bytes))) {
    const std::string_view added = ascii ? text : std::string_view(bytes);
    TextAppendBytes += added.size();
    code = AppendNativeFile(native, added);
    if (code == 0 && rule) {
      rule->Appended(added);
      KeepTextAppendRule(path, *rule);
    }
    return code;
  }
  // What the file holds decides how the text is written.
  constexpr std::size_t MaxAppendedFileBytes = std::size_t(1) << 28;
  // A file that cannot be read (or is too large to) takes the bytes a file of
  // the text alone would hold.
  std::vector<std::uint8_t> data;
  if (!ReadRegularFile(path, data, code, MaxAppendedFileBytes)) data.clear();
  const std::string_view existing(reinterpret_cast<const char*>(data.data()), data.size());
  const bool appended = TextFileAppendBytes(existing, text, bytes);
  TextAppendBytes += existing.size() + bytes.size();
  code = appended ? AppendNativeFile(native, bytes) : WriteNativeFileReplacing(native, bytes);
  if (code == 0) {
    rule.emplace(appended ? existing : std::string_view(bytes));
    if (appended) rule->Appended(bytes);
    KeepTextAppendRule(path, *rule);
  }
  return code;
}

std::uint64_t TextAppendBytesForTest() { return TextAppendBytes; }

std::string RunningProgramFile() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}
