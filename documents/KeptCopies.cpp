/*
 * Finds free numbered names beside a document for copies of its unsaved work, writes the model
 * under them and reports which copies stand there. Names come from KeptCopyName, and the folder
 * scan takes its file-name stem from that same function, so shortened names are found too. One
 * directory read fills a table indexed by copy number, from which both the listing and the choice
 * of a free number are made. Nothing is cached between calls, so each answer reflects the folder
 * as it is then.
 */
#include "documents/KeptCopies.h"

#include <dirent.h>
#include <sys/stat.h>

#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "documents/ModelDocument.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"

namespace {

constexpr std::string_view Marker = ".unsaved-";
constexpr std::string_view Extension = ".zov";
// ".unsaved-99.zov"
constexpr std::size_t LongestSuffix = Marker.size() + 2 + Extension.size();

std::string Suffix(int n) { return std::string(Marker) + std::to_string(n) + std::string(Extension); }

// The n of a tail ".unsaved-<n>.zov" (1..MaxKeptCopies, no leading zero); 0
// for any other text.
int CopyNumber(std::string_view tail) {
  // The size test leaves at least one character between marker and extension, so digits[0] below
  // is valid.
  if (tail.size() <= Marker.size() + Extension.size() || !tail.starts_with(Marker) || !tail.ends_with(Extension))
    return 0;
  const std::string_view digits = tail.substr(Marker.size(), tail.size() - Marker.size() - Extension.size());
  // Two digits at most keep the result within the 100 entries of the table; refusing a leading
  // zero gives each number a single spelling, so "07" is not taken for copy 7.
  if (digits.size() > 2 || digits[0] == '0') return 0;
  int n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

// The native folder of document's copies and the start of their file names
// (kept copy 1's name without its suffix); false when that folder is missing.
bool NativeCopyPlace(const std::string& document, std::string& folder, std::string& stem) {
  const std::string copy = KeptCopyName(document, 1);
  const std::string dir = ExtractFileDir(copy);
  if (!FindFile(dir.empty() ? std::string(".") : dir, folder, {}, FileKind::Folder)) return false;
  stem = NativeSpelling(ExtractFileName(copy));
  // The stem cut from copy 1 serves every number, because KeptCopyName shortens for the longest
  // suffix whatever n is.
  stem.resize(stem.size() - Suffix(1).size());
  return true;
}

// What stands under each copy name of document, by number (index 0 unused):
// one read of the folder, however many copies there may be.
enum class Entry { None, RegularFile, Other };
std::vector<Entry> CopyEntries(const std::string& document) {
  std::vector<Entry> entries(MaxKeptCopies + 1, Entry::None);
  std::string folder, stem;
  // An empty vector means the folder could not be read; a readable folder without copies gives 100
  // entries of None. WriteKeptCopy words its error by this difference.
  if (!NativeCopyPlace(document, folder, stem)) return {};
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return {};
  while (const dirent* e = readdir(dir)) {
    const std::string_view name = e->d_name;
    const int n = name.starts_with(stem) ? CopyNumber(name.substr(stem.size())) : 0;
    if (n == 0) continue;
    unsigned char type = e->d_type;
    if (type == DT_UNKNOWN) {
      // Some file systems report no type in the directory entry. lstat does not follow a link, so
      // a link to a regular file still counts as Other, and so does an entry whose lstat fails:
      // its number stays taken.
      struct stat info {};
      type = lstat((folder + "/" + std::string(name)).c_str(), &info) == 0 && S_ISREG(info.st_mode) ? DT_REG : DT_LNK;
    }
    entries[static_cast<std::size_t>(n)] = type == DT_REG ? Entry::RegularFile : Entry::Other;
  }
  closedir(dir);
  return entries;
}

std::string Listed(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Three names read "a, b and c", two read "a and b".
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

}  // namespace

std::string KeptCopyName(const std::string& document, int n) {
  const std::string native = NativeSpelling(document);
  const std::size_t slash = native.rfind('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  const std::string file = native.substr(start);
  const std::string stem = TemporaryStemOf(file, LongestSuffix);
  // An unshortened name keeps the caller's spelling and skips the conversion to native and back.
  if (stem == file) return document + Suffix(n);
  return NameFromNative(native.substr(0, start) + stem + Suffix(n));
}

bool IsKeptCopyName(std::string_view fileName) {
  for (std::size_t digits = 1; digits <= 2; ++digits) {
    // The tail length depends on the digit count, so both are tried: for "a.unsaved-12.zov" the
    // 14-character tail lacks the leading dot and fails, the 15-character one gives 12. The strict
    // comparison below demands a name before the marker.
    const std::size_t tail = Marker.size() + digits + Extension.size();
    if (fileName.size() > tail && CopyNumber(fileName.substr(fileName.size() - tail)) > 0) return true;
  }
  return false;
}

std::vector<std::string> KeptCopiesOf(const std::string& document) {
  std::vector<std::string> copies;
  const std::vector<Entry> entries = CopyEntries(document);
  for (std::size_t n = 1; n < entries.size(); ++n)
    if (entries[n] == Entry::RegularFile) copies.push_back(KeptCopyName(document, static_cast<int>(n)));
  return copies;
}

std::string WriteKeptCopy(const std::string& document) {
  const std::vector<Entry> entries = CopyEntries(document);
  int free = 0;
  // Gaps are filled first: with 1 and 3 taken, free becomes 2. An entry of kind Other blocks its
  // number although KeptCopiesOf does not list it.
  for (std::size_t n = 1; n < entries.size() && free == 0; ++n)
    if (entries[n] == Entry::None) free = static_cast<int>(n);
  if (free == 0) {
    ErrorText = entries.empty() ? "The folder of " + document + " cannot be read."
                                : document + " has " + std::to_string(MaxKeptCopies) +
                                      " kept copies of unsaved work already; remove those no longer needed.";
    SetError(ExplainedError);
    return {};
  }
  const std::string name = KeptCopyName(document, free);
  // A copy beside the document: the document stays unsaved.
  return SaveModelDocument(name, true) ? name : std::string();
}

std::string KeptCopiesNote(const std::string& document) {
  const std::vector<std::string> copies = KeptCopiesOf(document);
  if (copies.empty()) return {};
  const bool one = copies.size() == 1;
  return document + " had unsaved changes that a client's request replaced; they are kept in " + Listed(copies) +
         ". Open " + (one ? "it" : "them") + " to take them back; no save removes " + (one ? "it." : "them.");
}
