// The front a write in place leaves in a file of several names when it is cut:
// the mark, the name the write was given, a zero byte; or, for a write killed
// before it marked the file, the name in the file's attribute. Read through
// another name of the file in another folder, either names the whole copy
// beside the name written, and only when that name is the same file or is
// gone from a folder of the file's names. An input that does not begin with the mark is the attribute of a
// whole document. The seeds name the scratch folder by ScratchPlaceholder: written to
// files for libFuzzer, they are read by processes of other scratch folders.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/FuzzCore.h"
#include "platform/FileIO.h"
#include "platform/InPlaceWriteAttribute.h"
#include "support/TempFolder.h"

namespace fuzz {

namespace {

std::string Marked() { return ScratchFile("cut/MARKED.ZOV"); }
std::string Copy() { return ScratchFile("cut/MARKED.ZOV.Abc123.tmp"); }
std::string Other() { return ScratchFile("cut/sub/OTHER.ZOV"); }
// A file of two names of its own, with a whole copy beside it.
std::string Stranger() { return ScratchFile("cut/STRANGER.ZOV"); }
// GONE.ZOV: a name removed since its write was cut, its whole copy left beside
// it, in a folder of none of the names read through: never named.
std::string GoneCopy() { return ScratchFile("cut/GONE.ZOV.Xyz789.tmp"); }

void MakeOld(const std::string& path) { MakeFileOlder(path, 3600); }

void PlantFiles() {
  std::error_code ec;
  std::filesystem::create_directories(ScratchFile("cut/sub"), ec);
  // Copies of a document's save begin as a document does.
  WriteScratch(Copy(), "\x06X9.341 the whole new bytes");
  MakeOld(Copy());
  WriteScratch(Marked(), "");
  link(Marked().c_str(), Other().c_str());
  WriteScratch(Stranger(), "a file of its own");
  link(Stranger().c_str(), ScratchFile("cut/STRANGER2.ZOV").c_str());
  WriteScratch(Stranger() + ".Abc123.tmp", "\x06X9.341 its whole copy");
  MakeOld(Stranger() + ".Abc123.tmp");
  WriteScratch(GoneCopy(), "\x06X9.341 the whole bytes of the removed name");
  MakeOld(GoneCopy());
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat x {}, y {};
  return stat(a.c_str(), &x) == 0 && stat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

}  // namespace

std::vector<std::string> CutWriteMarkSeeds() {
  const std::string mark(1, InPlaceWriteMark), end(1, '\0'), scratch(ScratchPlaceholder);
  return {mark + scratch + "/cut/MARKED.ZOV" + end + "the rest of the old bytes",
          mark + scratch + "/cut/MARKED.ZOV" + end,
          mark + scratch + "/cut/STRANGER.ZOV" + end + "rest",
          mark + scratch + "/cut/GONE.ZOV" + end + "rest",
          mark + scratch + "/cut/MARKED.ZOV",
          mark + end,
          mark + "cut/MARKED.ZOV" + end,
          "\x06X9.341 a whole document",
          scratch + "/cut/MARKED.ZOV",
          scratch + "/cut/GONE.ZOV",
          scratch + "/cut/STRANGER.ZOV"};
}

Result CutWriteMarkTarget(const std::string& bytes) {
  static const bool filesPlanted = (PlantFiles(), true);
  (void)filesPlanted;
  std::string front = bytes;
  for (std::size_t at = 0; (at = front.find(ScratchPlaceholder, at)) != std::string::npos;
       at += ScratchFolder().size())
    front.replace(at, ScratchPlaceholder.size(), ScratchFolder());
  const bool marked = !front.empty() && front[0] == InPlaceWriteMark;
  WriteScratch(Marked(), marked ? front : std::string("\x06X9.341 a whole document"));
  bool attributed = false;
  if (!marked && !front.empty())
    attributed = lsetxattr(Marked().c_str(), InPlaceWriteNameAttribute, front.data(), front.size(), 0) == 0;
  if (!attributed) lremovexattr(Marked().c_str(), InPlaceWriteNameAttribute);
  const std::vector<std::string> copies = CutWriteCopiesOf(Other());
  if (copies.empty()) return Refused("no copy named");
  // The name behind the mark may spell the folder otherwise: the copy is told by what it is.
  if (copies.size() != 1 || !(SameFile(copies[0], Copy()) || SameFile(copies[0], GoneCopy())))
    return NonFinite("named " + copies.front());
  if (!marked && !attributed) return NonFinite("a copy named for a file without the mark or the attribute");
  return Accepted();
}

}  // namespace fuzz
