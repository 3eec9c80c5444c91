/*
 * Packs a document into a one-entry zip archive and unpacks it again, with minizip working on byte
 * vectors in place of disk files. The Mem functions fill a zlib_filefunc64_def whose stream is a
 * MemoryArchive, so both directions share one set of read, write and seek rules. CompressDocument
 * composes the archive; ExpandCompressedDocument checks what the directory says of the entry, then
 * inflates it in chunks. On failure both clear their output and fill failure. Without
 * ZOV_HAVE_MINIZIP the same two functions exist but report only that the library is absent.
 */
#include "documents/CompressedDocument.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include <zlib.h>

#include "platform/CodePage1252.h"
#include "platform/FileNames.h"

#ifdef ZOV_HAVE_MINIZIP
#include <minizip/unzip.h>
#include <minizip/zip.h>
// The extern declaration in the header gives this const external linkage; without that include it
// would be private to this translation unit.
const Boolean ZipLinked = true;
#else
const Boolean ZipLinked = false;
#endif

std::string CompressedEntryName(std::string_view archiveName) {
  return ChangeFileExt(ExtractFileName(archiveName), ".ZOV");
}

std::string ArchiveEntryName(const std::vector<Byte>& archive) {
  constexpr std::size_t nameStart = 30, window = 1024, maxName = 512;
  if (archive.size() <= nameStart) return {};
  // The header's name length bounds the name: a zip name need not end in NUL.
  const std::size_t length = archive[26] | (archive[27] << 8);
  // The smallest bound wins: a length of 10 stops at byte 40, while a length of 5000 in a large
  // archive stops at 542.
  const std::size_t stop = std::min({archive.size(), window, nameStart + maxName, nameStart + length});
  std::string name;
  for (std::size_t i = nameStart; i < stop && archive[i] != 0; ++i) name += static_cast<char>(archive[i]);
  name = Cp1252UpperCase(name);
  // Upper-casing comes first so that one search finds the extension in either case.
  if (std::size_t p = name.find(".ZOV"); p != std::string::npos) name.resize(p + 4);
  // "DIR/PLANT.ZOV" becomes "PLANT.ZOV"; a colon counts as a separator too, so a drive letter goes
  // as well.
  if (std::size_t p = name.find_last_of("\\:/"); p != std::string::npos) name.erase(0, p + 1);
  return name;
}

#ifdef ZOV_HAVE_MINIZIP
namespace {

// An archive in memory, seen by minizip as a file: writing may seek back to
// patch the local header, reading seeks to the central directory.
struct MemoryArchive {
  std::vector<Byte>* bytes;
  std::size_t pos = 0;
  // Set by a refused seek and never cleared, so CompressDocument still sees it after the handle is
  // closed.
  bool failed = false;
};

// The stream is the MemoryArchive itself, handed over through opaque, so it must outlive the zip
// or unzip handle; the path is ignored.
voidpf ZCALLBACK MemOpen(voidpf opaque, const void*, int) { return opaque; }

uLong ZCALLBACK MemRead(voidpf, voidpf stream, void* buf, uLong size) {
  auto* m = static_cast<MemoryArchive*>(stream);
  if (m->pos >= m->bytes->size()) return 0;
  const std::size_t n = std::min<std::size_t>(size, m->bytes->size() - m->pos);
  std::memcpy(buf, m->bytes->data() + m->pos, n);
  m->pos += n;
  return static_cast<uLong>(n);
}

uLong ZCALLBACK MemWrite(voidpf, voidpf stream, const void* buf, uLong size) {
  auto* m = static_cast<MemoryArchive*>(stream);
  // Grows only past the end. With 100 bytes held, 4 bytes at position 14 overwrite in place, while
  // 4 bytes at position 98 extend the vector to 102.
  if (m->pos + size > m->bytes->size()) m->bytes->resize(m->pos + size);
  std::memcpy(m->bytes->data() + m->pos, buf, size);
  m->pos += size;
  return size;
}

ZPOS64_T ZCALLBACK MemTell(voidpf, voidpf stream) { return static_cast<MemoryArchive*>(stream)->pos; }

long ZCALLBACK MemSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* m = static_cast<MemoryArchive*>(stream);
  ZPOS64_T base = 0;
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) base = m->pos;
  else if (origin == ZLIB_FILEFUNC_SEEK_END) base = m->bytes->size();
  else if (origin != ZLIB_FILEFUNC_SEEK_SET) return -1;
  // Testing offset alone first keeps base + offset from wrapping round in unsigned arithmetic. A
  // seek exactly to the end is allowed, one byte beyond it is refused.
  if (offset > m->bytes->size() || base + offset > m->bytes->size()) {
    m->failed = true;
    return -1;
  }
  m->pos = static_cast<std::size_t>(base + offset);
  return 0;
}

// Nothing to release: the vector belongs to the caller.
int ZCALLBACK MemClose(voidpf, voidpf) { return 0; }
int ZCALLBACK MemError(voidpf, voidpf stream) { return static_cast<MemoryArchive*>(stream)->failed ? 1 : 0; }

zlib_filefunc64_def MemoryFunctions(MemoryArchive& m) {
  zlib_filefunc64_def f{};
  f.zopen64_file = MemOpen;
  f.zread_file = MemRead;
  f.zwrite_file = MemWrite;
  f.ztell64_file = MemTell;
  f.zseek64_file = MemSeek;
  f.zclose_file = MemClose;
  f.zerror_file = MemError;
  f.opaque = &m;
  return f;
}

}  // namespace

Boolean CompressDocument(const std::vector<Byte>& document, std::string_view entryName,
                         std::vector<Byte>& archive, std::string& failure) {
  archive.clear();
  MemoryArchive m{&archive};
  zlib_filefunc64_def f = MemoryFunctions(m);
  zipFile zip = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &f);
  if (!zip) {
    failure = "the archive could not be started";
    return false;
  }
  zip_fileinfo info{};
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  info.tmz_date.tm_sec = local.tm_sec;
  info.tmz_date.tm_min = local.tm_min;
  info.tmz_date.tm_hour = local.tm_hour;
  info.tmz_date.tm_mday = local.tm_mday;
  info.tmz_date.tm_mon = local.tm_mon;
  // Both structures count months from 0, but tm_year counts from 1900 while minizip gets the full
  // year: 124 becomes 2024.
  info.tmz_date.tm_year = local.tm_year + 1900;
  const std::string name(entryName);
  int rc = zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                 Z_DEFAULT_COMPRESSION, 0);
  // An empty document skips the write and still gives a valid entry of length zero.
  if (rc == ZIP_OK && !document.empty())
    rc = zipWriteInFileInZip(zip, document.data(), static_cast<unsigned>(document.size()));
  if (rc == ZIP_OK) rc = zipCloseFileInZip(zip);
  // Closed even after an earlier error, since this frees the handle; the message prefers the
  // earlier code.
  const int closed = zipClose(zip, nullptr);
  if (rc != ZIP_OK || closed != ZIP_OK || m.failed) {
    failure = "the archive could not be composed (zip error " + std::to_string(rc != ZIP_OK ? rc : closed) + ")";
    archive.clear();
    return false;
  }
  return true;
}

Boolean ExpandCompressedDocument(const std::vector<Byte>& archive, std::string_view entryName,
                                 std::size_t maxSize, std::vector<Byte>& document, std::string& failure) {
  document.clear();
  std::vector<Byte> copy = archive;  // minizip's stream is not const
  MemoryArchive m{&copy};
  zlib_filefunc64_def f = MemoryFunctions(m);
  unzFile unz = unzOpen2_64("", &f);
  if (!unz) {
    failure = "it is not a zip archive";
    return false;
  }
  // Every failure after the open goes through here, so the handle is closed and no partial
  // document is left. Once the entry is open, the caller closes it first.
  auto fail = [&](const std::string& why) {
    unzClose(unz);
    document.clear();
    failure = why;
    return false;
  };
  const std::string wanted(entryName);
  // 2: names compared without regard to case.
  if (unzLocateFile(unz, wanted.c_str(), 2) != UNZ_OK && unzGoToFirstFile(unz) != UNZ_OK)
    return fail("the archive holds no document");
  unz_file_info64 info{};
  char name[513] = {};
  if (unzGetCurrentFileInfo64(unz, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
    return fail("the archive's directory is damaged");
  // Bit 0 of the general purpose flags marks an encrypted entry.
  if (info.flag & 1) return fail("its document is encrypted");
  if (info.compression_method != 0 && info.compression_method != Z_DEFLATED)
    return fail("its document is compressed by an unknown method");
  // Comes before reserve, so an oversized claim allocates nothing.
  if (info.uncompressed_size > maxSize) return fail("its document is too large");
  if (unzOpenCurrentFile(unz) != UNZ_OK) return fail("its document cannot be unpacked");
  // The sizes in the archive are not trusted: inflation stops past the cap.
  document.reserve(static_cast<std::size_t>(info.uncompressed_size));
  Byte buffer[65536];
  uLong crc = crc32(0L, Z_NULL, 0);
  for (;;) {
    const int n = unzReadCurrentFile(unz, buffer, sizeof buffer);
    if (n < 0) {
      unzCloseCurrentFile(unz);
      return fail("its document is damaged (zip error " + std::to_string(n) + ")");
    }
    if (n == 0) break;
    // Tested before the insert, so document never exceeds maxSize: with a cap of 100000 and a
    // first chunk of 65536, the next may bring at most 34464 bytes.
    if (document.size() + static_cast<std::size_t>(n) > maxSize) {
      unzCloseCurrentFile(unz);
      return fail("its document is too large");
    }
    document.insert(document.end(), buffer, buffer + n);
    crc = crc32(crc, buffer, static_cast<uInt>(n));
  }
  // The entry counts as whole only when the close succeeds and both the CRC and the length
  // computed here match the directory.
  if (unzCloseCurrentFile(unz) != UNZ_OK || crc != info.crc || document.size() != info.uncompressed_size)
    return fail("its document is damaged (checksum)");
  unzClose(unz);
  return true;
}

#else

// Keeps the contract of the real version: the output is emptied and failure is set.
Boolean CompressDocument(const std::vector<Byte>&, std::string_view, std::vector<Byte>& archive,
                         std::string& failure) {
  archive.clear();
  failure = "the zip library is not part of this build";
  return false;
}

Boolean ExpandCompressedDocument(const std::vector<Byte>&, std::string_view, std::size_t,
                                 std::vector<Byte>& document, std::string& failure) {
  document.clear();
  failure = "the zip library is not part of this build";
  return false;
}

#endif
