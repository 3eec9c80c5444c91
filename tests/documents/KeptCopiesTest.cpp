// The names of the copies that keep work a client's request replaced.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "documents/KeptCopies.h"
#include "platform/FileNames.h"
#include "support/TempFolder.h"

// A copy's name fits the file system's 255 bytes however long the
// document's is, keeps apart long names alike in front, and is told apart
// from every other name beside the document (a save's temporary file, the
// backup, the solution a RUN writes).
TEST(KeptCopies, NamesFitTheFileSystemAndAreToldApart) {
  EXPECT_EQ(KeptCopyName("/d/mine.txt", 1), "/d/mine.txt.unsaved-1.zov");
  EXPECT_EQ(KeptCopyName("/d/PUMP.ZOV", 99), "/d/PUMP.ZOV.unsaved-99.zov");
  const std::string front(240, 'a');
  for (const char* end : {"", "bcde", "bcdefghijklmnop"}) {
    const std::string document = "/d/" + front + end + ".zov";
    const std::string copy = KeptCopyName(document, 99);
    EXPECT_LE(ExtractFileName(copy).size(), 255u) << end;
    EXPECT_TRUE(IsKeptCopyName(ExtractFileName(copy))) << end;
    EXPECT_EQ(copy.rfind("/d/" + front.substr(0, 200), 0), 0u) << end;
  }
  EXPECT_NE(KeptCopyName("/d/" + front + "bcdefghijklmnop.zov", 1), KeptCopyName("/d/" + front + "bcdefghijklmnoq.zov", 1));

  struct Case {
    const char* name;
    bool kept;
  };
  for (const Case& c : {Case{"mine.txt.unsaved-1.zov", true}, Case{"x.unsaved-99.zov", true},
                        Case{"x.unsaved-0.zov", false}, Case{"x.unsaved-01.zov", false},
                        Case{"x.unsaved-100.zov", false}, Case{"x.unsaved-.zov", false},
                        Case{".unsaved-1.zov", false}, Case{"x.unsaved-1.ZOV", false},
                        Case{"mine.txt.Ab3xYz.tmp", false}, Case{"~mine.txt", false}, Case{"mine.txt.txt", false}})
    EXPECT_EQ(IsKeptCopyName(c.name), c.kept) << c.name;
}

// The copies of a document are the regular files under its copies' names,
// least number first, whatever number is missing between them; a folder or
// a link under such a name is none, and neither is another document's copy
// or a name that only looks like one.
TEST(KeptCopies, ACopyIsARegularFileUnderTheDocumentsCopyName) {
  TempFolder temp;
  const std::string document = NameFromNative(temp.Write("own.txt", "x = 1\r\n"));
  const auto native = [&](int n) { return NativeSpelling(KeptCopyName(document, n)); };
  WriteFileText(native(3), "c");
  WriteFileText(native(42), "c");
  std::filesystem::create_directory(native(1));
  std::filesystem::create_symlink(native(3), native(7));
  WriteFileText(NativeSpelling(KeptCopyName(NameFromNative(temp.Path("other.txt")), 2)), "c");
  for (const char* alike : {"own.txt.unsaved-1.unsaved-2.zov", "own.txt.unsaved-05.zov", "xown.txt.unsaved-4.zov"})
    temp.Write(alike, "c");
  EXPECT_EQ(KeptCopiesOf(document), (std::vector<std::string>{KeptCopyName(document, 3), KeptCopyName(document, 42)}));
  EXPECT_TRUE(KeptCopiesOf(NameFromNative(temp.Path("gone/own.txt"))).empty());
}
