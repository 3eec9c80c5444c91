// The names of the copies that keep work a client's request replaced: a file
// name is a copy's exactly when it ends in ".unsaved-<1..99>.zov" after
// something, and every copy name of any document fits the file system and is
// told as one.
#include <string>
#include <string_view>
#include <vector>

#include "documents/KeptCopies.h"
#include "fuzz/FuzzCore.h"
#include "platform/FileNames.h"

namespace fuzz {

std::vector<std::string> KeptCopyNameSeeds() {
  return {"own.txt",           "own.txt.unsaved-1.zov",      "PUMP.ZOV.unsaved-99.zov", "x.unsaved-0.zov",
          "x.unsaved-100.zov", "a.unsaved-1.unsaved-2.zov", std::string(250, 'a'),     "p\xe9.txt.unsaved-7.zov"};
}

Result KeptCopyNameTarget(const std::string& bytes) {
  std::string name;
  for (char c : bytes)
    if (c != '/' && c != '\\' && c != '\0') name += c;
  // What the tail says, read here on its own.
  constexpr std::string_view marker = ".unsaved-", extension = ".zov";
  bool copy = false;
  for (std::size_t digits = 1; digits <= 2; ++digits) {
    const std::size_t tail = marker.size() + digits + extension.size();
    if (name.size() <= tail) continue;
    const std::string_view t = std::string_view(name).substr(name.size() - tail);
    const char first = t[marker.size()], second = digits == 2 ? t[marker.size() + 1] : '0';
    if (t.starts_with(marker) && t.ends_with(extension) && first >= '1' && first <= '9' && second >= '0' &&
        second <= '9')
      copy = true;
  }
  if (IsKeptCopyName(name) != copy) return NonFinite("a name told a copy's otherwise than its tail says");
  if (name.empty()) return Refused("no name");
  const std::string document = "/d/" + name;
  std::string last;
  for (int n : {1, 42, MaxKeptCopies}) {
    const std::string native = NativeSpelling(KeptCopyName(document, n));
    const std::string file = native.substr(native.rfind('/') + 1);
    if (!native.starts_with("/d/") || file.size() > 255 || !IsKeptCopyName(file) || native == last)
      return NonFinite("a copy's name that leaves the folder, does not fit, is not told as one or repeats");
    last = native;
  }
  return copy ? Accepted() : Refused("not a copy's name");
}

}  // namespace fuzz
