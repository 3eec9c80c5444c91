#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FileIO.h"
#include "support/TempFolder.h"

namespace {

std::string Text(const std::vector<Byte>& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(FileIO, ReadingAFolderOrAMissingFileGivesACodeNotAnException) {
  TempFolder temp;
  std::vector<Byte> data{1, 2};
  Integer code = 0;
  EXPECT_FALSE(ReadNativeFile(temp.MakeFolder("sub"), data, code));
  EXPECT_NE(code, 0);
  EXPECT_TRUE(data.empty());
  code = 0;
  EXPECT_FALSE(ReadNativeFile(temp.Path("missing.txt"), data, code));
  EXPECT_EQ(code, IoFileNotFound);

  const std::string file = temp.Write("a.txt", "abc");
  ASSERT_TRUE(ReadNativeFile(file, data, code));
  EXPECT_EQ(Text(data), "abc");
}

TEST(FileIO, AppendingAddsToTheFileOrMakesItAndReportsFailures) {
  TempFolder temp;
  const std::string file = temp.Write("log.txt", "one\n");
  EXPECT_EQ(AppendNativeFile(file, "two\n"), 0);
  EXPECT_EQ(AppendNativeFile(temp.Path("new.txt"), "x"), 0);
  EXPECT_EQ(temp.Read("log.txt"), "one\ntwo\n");
  EXPECT_EQ(temp.Read("new.txt"), "x");
  EXPECT_NE(AppendNativeFile(temp.Path("no-folder/f.txt"), "x"), 0);
}

}  // namespace
