// The front a write in place leaves in a file of several names when it is cut:
// the mark, the name the write was given, a zero byte. Read through another
// name of the file in another folder, it names the whole copy beside the name
// written, and only when that name is the same file and the file is marked.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/FuzzCore.h"
#include "platform/FileIO.h"
#include "support/TempFolder.h"

namespace fuzz {

namespace {

std::string Marked() { return ScratchFile("cut/MARKED.ZOV"); }
std::string Copy() { return ScratchFile("cut/MARKED.ZOV.Abc123.tmp"); }
std::string Other() { return ScratchFile("cut/sub/OTHER.ZOV"); }
// A file of two names of its own, with a whole copy beside it.
std::string Stranger() { return ScratchFile("cut/STRANGER.ZOV"); }

void MakeOld(const std::string& path) { MakeFileOlder(path, 3600); }

void PlantFiles() {
  std::error_code ec;
  std::filesystem::create_directories(ScratchFile("cut/sub"), ec);
  WriteScratch(Copy(), "the whole new bytes");
  MakeOld(Copy());
  WriteScratch(Marked(), "");
  link(Marked().c_str(), Other().c_str());
  WriteScratch(Stranger(), "a file of its own");
  link(Stranger().c_str(), ScratchFile("cut/STRANGER2.ZOV").c_str());
  WriteScratch(Stranger() + ".Abc123.tmp", "its whole copy");
  MakeOld(Stranger() + ".Abc123.tmp");
}

}  // namespace

std::vector<std::string> CutWriteMarkSeeds() {
  const std::string mark(1, InPlaceWriteMark), end(1, '\0');
  return {mark + Marked() + end + "the rest of the old bytes",
          mark + Marked() + end,
          mark + Stranger() + end + "rest",
          mark + Marked(),
          mark + end,
          mark + "cut/MARKED.ZOV" + end,
          "\x06X9.341 a whole document"};
}

Result CutWriteMarkTarget(const std::string& bytes) {
  static const bool filesPlanted = (PlantFiles(), true);
  (void)filesPlanted;
  WriteScratch(Marked(), bytes);
  const std::vector<std::string> copies = CutWriteCopiesOf(Other());
  if (copies.empty()) return Refused("no copy named");
  // The name behind the mark may spell the folder otherwise: the copy is told by what it is.
  struct stat named {}, planted {};
  if (copies.size() != 1 || stat(copies[0].c_str(), &named) != 0 || stat(Copy().c_str(), &planted) != 0 ||
      named.st_dev != planted.st_dev || named.st_ino != planted.st_ino)
    return NonFinite("named " + copies.front());
  if (bytes.empty() || bytes[0] != InPlaceWriteMark) return NonFinite("a copy named for a file without the mark");
  return Accepted();
}

}  // namespace fuzz
