#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Types.h"
#include "platform/FileIO.h"
#include "support/FileSizeLimit.h"
#include "support/LineEnds.h"
#include "support/ReplacingWriteFault.h"
#include "support/TempFolder.h"

namespace {

std::string Text(const std::vector<Byte>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The names in the folder, sorted.
std::vector<std::string> Names(const TempFolder& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Root()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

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

// A file is read whole at any size, around the sizes the reading works in,
// and a file whose size the system does not tell (a /proc file says 0).
TEST(FileIO, AFileIsReadWholeWhateverItsSize) {
  TempFolder temp;
  std::uint32_t seed = 12345;
  for (const std::size_t size : {0u, 1u, 65535u, 65536u, 65537u, 200003u}) {
    SCOPED_TRACE(size);
    std::string content(size, '\0');
    for (char& c : content) c = static_cast<char>((seed = seed * 1664525u + 1013904223u) >> 24);
    const std::string file = temp.Write("f" + std::to_string(size) + ".bin", content);
    std::vector<Byte> data{9};
    Integer code = 0;
    ASSERT_TRUE(ReadNativeFile(file, data, code));
    EXPECT_TRUE(Text(data) == content);
  }
  std::vector<Byte> data;
  Integer code = 0;
  ASSERT_TRUE(ReadNativeFile("/proc/self/status", data, code));
  EXPECT_NE(Text(data).find("Pid:"), std::string::npos);
}

// A part of a file far larger than what is read (a distributable program's
// document behind the program): only that part is read.
TEST(FileIO, ARangeReadsOnlyItsPart) {
  TempFolder temp;
  const std::string file = temp.Write("big.bin", "0123456789");
  // A sparse file of 1 GB: its tail is read without the rest.
  ASSERT_EQ(truncate(file.c_str(), 1LL << 30), 0);
  {
    std::FILE* f = std::fopen(file.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    std::fseek(f, (1L << 30) - 3, SEEK_SET);
    std::fputs("end", f);
    std::fclose(f);
  }
  std::vector<Byte> data;
  Integer code = 0;
  ASSERT_TRUE(ReadRegularFileRange(file, 2, 3, data, code));
  EXPECT_EQ(Text(data), "234");
  ASSERT_TRUE(ReadRegularFileRange(file, (1ULL << 30) - 3, 100, data, code));
  EXPECT_EQ(Text(data), "end");  // fewer at the end
  ASSERT_TRUE(ReadRegularFileRange(file, 1ULL << 31, 5, data, code));
  EXPECT_TRUE(data.empty());
  ASSERT_EQ(mkfifo(temp.Path("pipe").c_str(), 0644), 0);
  EXPECT_FALSE(ReadRegularFileRange(temp.Path("pipe"), 0, 4, data, code));
  EXPECT_EQ(code, IoAccessDenied);
  EXPECT_FALSE(ReadRegularFileRange(temp.Path("missing"), 0, 4, data, code));
  EXPECT_EQ(code, IoFileNotFound);
}

TEST(FileIO, AppendingAddsToTheFileOrMakesItAndReportsFailures) {
  TempFolder temp;
  const std::string file = temp.Write("log.txt", "one\n");
  EXPECT_EQ(AppendNativeFile(file, "two\n"), 0);
  EXPECT_EQ(AppendNativeFile(temp.Path("new.txt"), "x"), 0);
  EXPECT_EQ(temp.Read("log.txt"), "one\ntwo\n");
  EXPECT_EQ(temp.Read("new.txt"), "x");
  EXPECT_NE(AppendNativeFile(temp.Path("no-folder/f.txt"), "x"), 0);

  // A close that fails after every byte was written leaves the lines in the
  // file: the append is made, and the failure is only told.
  {
    ScopedReplacingWriteFault fault(ReplacingWriteStep::CloseAppend, EIO);
    EXPECT_EQ(AppendNativeFile(file, "three\n"), 0);
    EXPECT_EQ(ReplacingWriteCloseFailure(), IoSystemErrorBase + EIO);
  }
  EXPECT_EQ(temp.Read("log.txt"), "one\ntwo\nthree\n");
  EXPECT_EQ(AppendNativeFile(file, "four\n"), 0);
  EXPECT_EQ(ReplacingWriteCloseFailure(), 0);
}

// Stands in another user for the file routines' ownership checks.
class ScopedFileUser {
 public:
  explicit ScopedFileUser(std::int64_t uid) { SetFileUserIdForTest(uid); }
  ~ScopedFileUser() { SetFileUserIdForTest(-1); }
};

TEST(FileIO, AppendingMakesAMissingFileWithTheUsualModeAndRefusesAPipe) {
  TempFolder temp;
  const std::string plain = temp.Write("plain.txt", "");
  EXPECT_EQ(AppendNativeFile(temp.Path("made.txt"), "x"), 0);
  EXPECT_EQ(ModeOf(temp.Path("made.txt")), ModeOf(plain));
  ASSERT_EQ(mkfifo(temp.Path("pipe").c_str(), 0644), 0);
  EXPECT_EQ(AppendNativeFile(temp.Path("pipe"), "x"), IoAccessDenied);
}

TEST(FileIO, AppendingFollowsOnlyTheUsersOwnLinks) {
  TempFolder temp;
  const std::string victim = temp.Write("victim.txt", "secret\n");
  ASSERT_EQ(symlink(victim.c_str(), temp.Path("log.txt").c_str()), 0);
  ASSERT_EQ(symlink(temp.Path("chain.txt").c_str(), temp.Path("start.txt").c_str()), 0);
  ASSERT_EQ(symlink(victim.c_str(), temp.Path("chain.txt").c_str()), 0);
  ASSERT_EQ(symlink(temp.Path("planted.txt").c_str(), temp.Path("dangling.txt").c_str()), 0);

  // The user's own links, a chain of them too, are followed.
  EXPECT_EQ(AppendNativeFile(temp.Path("log.txt"), "one\n"), 0);
  EXPECT_EQ(AppendNativeFile(temp.Path("start.txt"), "two\n"), 0);
  EXPECT_EQ(temp.Read("victim.txt"), "secret\none\ntwo\n");

  // Another user's link is not: nothing is written, and nothing is made
  // where a dangling one points.
  ScopedFileUser other(static_cast<std::int64_t>(geteuid()) + 1);
  for (const char* name : {"log.txt", "start.txt", "dangling.txt"})
    EXPECT_EQ(AppendNativeFile(temp.Path(name), "evil\n"), IoForeignLink) << name;
  EXPECT_EQ(temp.Read("victim.txt"), "secret\none\ntwo\n");
  EXPECT_FALSE(std::filesystem::exists(temp.Path("planted.txt")));
  // A plain file of the folder still takes the line.
  temp.Write("mine.txt", "a\n");
  EXPECT_EQ(AppendNativeFile(temp.Path("mine.txt"), "b\n"), 0);
  EXPECT_EQ(temp.Read("mine.txt"), "a\nb\n");
}

// Sets the file's last change an hour (or the seconds given) back: before
// this run started.
void MakeOld(const std::string& path, time_t seconds = 3600) { ASSERT_TRUE(MakeFileOlder(path, seconds)) << path; }

TEST(FileIO, ASaveRemovesOnlyItsOwnStaleTemporaries) {
  TempFolder temp;
  const std::string doc = temp.Write("doc.zov", "old");
  const std::string victim = temp.Write("victim.txt", "keep");
  MakeOld(victim);
  for (const char* name : {"doc.zov.aB3xYz.tmp", "doc.zov.QQQQQQ.tmp", "doc.zov.abcde.tmp", "doc.zov.abcdefg.tmp",
                           "doc.zov.abc-ef.tmp", "xdoc.zov.abcdef.tmp", "doc.zov.abcdef.tmp.bak",
                           "other.zov.abcdef.tmp"}) {
    temp.Write(name, "x");
    MakeOld(temp.Path(name));
  }
  temp.Write("doc.zov.fresh1.tmp", "written in this run");
  ASSERT_EQ(symlink(victim.c_str(), temp.Path("doc.zov.linked.tmp").c_str()), 0);
  MakeOld(temp.Path("doc.zov.linked.tmp"));

  EXPECT_EQ(WriteNativeFileReplacing(doc, std::string_view("new")), 0);
  EXPECT_EQ(temp.Read("doc.zov"), "new");
  EXPECT_EQ(temp.Read("victim.txt"), "keep");
  EXPECT_EQ(Names(temp), (std::vector<std::string>{"doc.zov", "doc.zov.abc-ef.tmp", "doc.zov.abcde.tmp",
                                                   "doc.zov.abcdef.tmp.bak", "doc.zov.abcdefg.tmp",
                                                   "doc.zov.fresh1.tmp", "doc.zov.linked.tmp",
                                                   "other.zov.abcdef.tmp", "victim.txt", "xdoc.zov.abcdef.tmp"}));

  // Another user's stale temporaries stay.
  const std::string report = temp.Write("report.txt", "old");
  temp.Write("report.txt.aaaaaa.tmp", "x");
  MakeOld(temp.Path("report.txt.aaaaaa.tmp"));
  {
    ScopedFileUser other(static_cast<std::int64_t>(geteuid()) + 1);
    EXPECT_EQ(RemoveStaleTemporaries(report), 0);
  }
  EXPECT_TRUE(std::filesystem::exists(temp.Path("report.txt.aaaaaa.tmp")));
  EXPECT_EQ(RemoveStaleTemporaries(report), 1);
  EXPECT_FALSE(std::filesystem::exists(temp.Path("report.txt.aaaaaa.tmp")));
}

TEST(FileIO, ReplacingWriteNeverUsesAnythingAtTheOldTemporaryName) {
  TempFolder temp;
  const std::string target = temp.Write("doc.txt", "old");
  const std::string victim = temp.Write("victim.txt", "secret");
  // A link planted where the temporary file used to be made must not redirect the write.
  ASSERT_EQ(symlink(victim.c_str(), temp.Path("doc.txt.tmp").c_str()), 0);
  EXPECT_EQ(WriteNativeFileReplacing(target, std::string_view("new")), 0);
  EXPECT_EQ(temp.Read("doc.txt"), "new");
  EXPECT_EQ(temp.Read("victim.txt"), "secret");
  EXPECT_TRUE(std::filesystem::is_symlink(temp.Path("doc.txt.tmp")));

  // Nor is a file of that name truncated or reused.
  const std::string other = temp.Write("other.txt", "old");
  temp.Write("other.txt.tmp", "someone's file");
  EXPECT_EQ(WriteNativeFileReplacing(other, std::string_view("replaced")), 0);
  EXPECT_EQ(temp.Read("other.txt"), "replaced");
  EXPECT_EQ(temp.Read("other.txt.tmp"), "someone's file");
  EXPECT_EQ(Names(temp), (std::vector<std::string>{"doc.txt", "doc.txt.tmp", "other.txt", "other.txt.tmp",
                                                   "victim.txt"}));
}

TEST(FileIO, ReplacingWriteKeepsTheModeAndRefusesAReadOnlyFile) {
  TempFolder temp;
  const std::string privateFile = temp.Write("private.zov", "old");
  chmod(privateFile.c_str(), 0600);
  EXPECT_EQ(WriteNativeFileReplacing(privateFile, std::string_view("new")), 0);
  EXPECT_EQ(temp.Read("private.zov"), "new");
  EXPECT_EQ(ModeOf(privateFile), 0600u);

  // A new file gets the mode any new file gets.
  const std::string plain = temp.Write("plain.txt", "");
  EXPECT_EQ(WriteNativeFileReplacing(temp.Path("fresh.txt"), std::string_view("x")), 0);
  EXPECT_EQ(ModeOf(temp.Path("fresh.txt")), ModeOf(plain));

  // Read-only: refused as access denied, for every user, the file untouched.
  const std::string readOnly = temp.Write("locked.zov", "keep");
  chmod(readOnly.c_str(), 0444);
  EXPECT_EQ(WriteNativeFileReplacing(readOnly, std::string_view("lost")), IoAccessDenied);
  EXPECT_EQ(temp.Read("locked.zov"), "keep");
  EXPECT_EQ(ModeOf(readOnly), 0444u);

  // Neither a folder nor a pipe is replaced by a file.
  const std::string folder = temp.MakeFolder("folder.zov");
  EXPECT_EQ(WriteNativeFileReplacing(folder, std::string_view("x")), IoAccessDenied);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  ASSERT_EQ(mkfifo(temp.Path("pipe.txt").c_str(), 0644), 0);
  EXPECT_EQ(WriteNativeFileReplacing(temp.Path("pipe.txt"), std::string_view("x")), IoAccessDenied);
  EXPECT_TRUE(std::filesystem::is_fifo(temp.Path("pipe.txt")));
  EXPECT_EQ(Names(temp), (std::vector<std::string>{"folder.zov", "fresh.txt", "locked.zov", "pipe.txt",
                                                   "plain.txt", "private.zov"}));
}

// Saving through the user's own link replaces the file it names and keeps the
// link; another user's link is refused. A file of two hard links shows the new
// bytes under both names.
TEST(FileIO, ReplacingWriteKeepsTheUsersLinks) {
  TempFolder temp;
  temp.MakeFolder("real");
  const std::string real = temp.Write("real/doc.zov", "old model");
  ASSERT_EQ(symlink("real/doc.zov", temp.Path("link.zov").c_str()), 0);
  ASSERT_EQ(symlink(temp.Path("link.zov").c_str(), temp.Path("chain.zov").c_str()), 0);
  EXPECT_EQ(WriteNativeFileReplacing(temp.Path("link.zov"), std::string_view("new model")), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(temp.Path("link.zov")));
  EXPECT_EQ(temp.Read("real/doc.zov"), "new model");
  EXPECT_EQ(WriteNativeFileReplacing(temp.Path("chain.zov"), std::string_view("third")), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(temp.Path("chain.zov")));
  EXPECT_EQ(temp.Read("real/doc.zov"), "third");
  // A dangling link of the user is replaced by the file: nothing is made
  // where it points.
  ASSERT_EQ(symlink("real/made.zov", temp.Path("ahead.zov").c_str()), 0);
  EXPECT_EQ(WriteNativeFileReplacing(temp.Path("ahead.zov"), std::string_view("made")), 0);
  EXPECT_EQ(temp.Read("ahead.zov"), "made");
  EXPECT_FALSE(std::filesystem::exists(temp.Path("real/made.zov")));
  {
    ScopedFileUser other(static_cast<std::int64_t>(geteuid()) + 1);
    EXPECT_EQ(WriteNativeFileReplacing(temp.Path("link.zov"), std::string_view("evil")), IoForeignLink);
  }
  EXPECT_TRUE(std::filesystem::is_symlink(temp.Path("link.zov")));
  EXPECT_EQ(temp.Read("real/doc.zov"), "third");

  const std::string first = temp.Write("first.zov", "old");
  ASSERT_EQ(link(first.c_str(), temp.Path("second.zov").c_str()), 0);
  chmod(first.c_str(), 0640);
  EXPECT_EQ(WriteNativeFileReplacing(first, std::string_view("a longer new text")), 0);
  EXPECT_EQ(temp.Read("second.zov"), "a longer new text");
  EXPECT_EQ(WriteNativeFileReplacing(temp.Path("second.zov"), std::string_view("short")), 0);
  EXPECT_EQ(temp.Read("first.zov"), "short");
  EXPECT_EQ(ModeOf(first), 0640u);
  EXPECT_EQ(Names(temp), (std::vector<std::string>{"ahead.zov", "chain.zov", "first.zov", "link.zov", "real",
                                                   "second.zov"}));
  // A full disk keeps the old bytes under both names.
  {
    ScopedFileSizeLimit full(8);
    EXPECT_EQ(WriteNativeFileReplacing(first, std::string(4096, 'x')), IoWriteError);
  }
  EXPECT_EQ(temp.Read("second.zov"), "short");
}

TEST(FileIO, AFullDiskKeepsTheOldFileAndLeavesNoTemporaryFile) {
  TempFolder temp;
  const std::string target = temp.Write("doc.zov", "old contents");
  {
    ScopedFileSizeLimit full(16);
    EXPECT_EQ(WriteNativeFileReplacing(target, std::string(4096, 'x')), IoWriteError);
  }
  EXPECT_EQ(temp.Read("doc.zov"), "old contents");
  EXPECT_EQ(Names(temp), std::vector<std::string>{"doc.zov"});
  // A folder that cannot be written to: the code of the failure, nothing left.
  EXPECT_EQ(WriteNativeFileReplacing(temp.Path("missing/doc.zov"), std::string_view("x")), IoFileNotFound);
}

// A full disk or quota is a full disk; any other failure of a write, at any
// step, is the system's error number, so that its text can say what it was.
// The old file stays and no temporary file does.
TEST(FileIO, AFailedReplacingWriteGivesTheSystemsReason) {
  TempFolder temp;
  const std::string target = temp.Write("doc.zov", "old contents");
  struct Case {
    ReplacingWriteStep step;
    int error;
    std::int32_t code;
  } cases[] = {
      {ReplacingWriteStep::Create, EIO, IoSystemErrorBase + EIO},
      {ReplacingWriteStep::Write, EIO, IoSystemErrorBase + EIO},
      {ReplacingWriteStep::Sync, EIO, IoSystemErrorBase + EIO},
      {ReplacingWriteStep::Close, EIO, IoSystemErrorBase + EIO},
      {ReplacingWriteStep::Rename, EIO, IoSystemErrorBase + EIO},
      {ReplacingWriteStep::Rename, EXDEV, IoSystemErrorBase + EXDEV},
      {ReplacingWriteStep::Write, ENOSPC, IoWriteError},
      {ReplacingWriteStep::Sync, EDQUOT, IoWriteError},
      {ReplacingWriteStep::Create, EACCES, IoAccessDenied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.step)) + " " + std::to_string(c.error));
    {
      ScopedReplacingWriteFault fault(c.step, c.error);
      EXPECT_EQ(WriteNativeFileReplacing(target, std::string_view("new contents")), c.code);
    }
    EXPECT_EQ(temp.Read("doc.zov"), "old contents");
    EXPECT_EQ(Names(temp), std::vector<std::string>{"doc.zov"});
  }
  EXPECT_EQ(SystemErrorTextOf(IoSystemErrorBase + EIO), "input/output error");
  EXPECT_EQ(SystemErrorTextOf(IoWriteError), "");

  // Without a fault: a name longer than any file system takes, and a folder
  // that is a loop of links.
  const std::string tooLong = temp.Path(std::string(256, 'n') + ".zov");
  EXPECT_EQ(WriteNativeFileReplacing(tooLong, std::string_view("x")), IoSystemErrorBase + ENAMETOOLONG);
  ASSERT_EQ(symlink("loop", temp.Path("loop").c_str()), 0);
  EXPECT_EQ(WriteNativeFileReplacing(temp.Path("loop/doc.zov"), std::string_view("x")), IoSystemErrorBase + ELOOP);
  EXPECT_EQ(AppendNativeFile(temp.Path("loop/doc.txt"), "x"), IoSystemErrorBase + ELOOP);
  EXPECT_EQ(Names(temp), (std::vector<std::string>{"doc.zov", "loop"}));
}

// A name up to the file systems' limit of 255 bytes is saved: its temporary
// file's name is bounded, and its stale ones are told from those of another
// long name alike in front.
TEST(FileIO, ANameOfUpTo255BytesIsSaved) {
  TempFolder temp;
  for (std::size_t size : {std::size_t{244}, std::size_t{245}, std::size_t{255}}) {
    const std::string name = std::string(size - 4, 'a') + ".zov";
    SCOPED_TRACE(size);
    EXPECT_EQ(WriteNativeFileReplacing(temp.Path(name), std::string_view("first")), 0);
    EXPECT_EQ(WriteNativeFileReplacing(temp.Path(name), std::string_view("second")), 0);
    EXPECT_EQ(temp.Read(name), "second");
    EXPECT_LE(TemporaryStemOf(name).size() + 11, 255u);
  }
  EXPECT_EQ(TemporaryStemOf("doc.zov"), "doc.zov");
  EXPECT_EQ(Names(temp).size(), 3u);

  // Two long names alike in their first 240 bytes, each with a stale temporary.
  const std::string front(240, 'b');
  const std::string one = front + std::string(10, '1') + ".zov", two = front + std::string(10, '2') + ".zov";
  ASSERT_NE(TemporaryStemOf(one), TemporaryStemOf(two));
  temp.Write(one, "old");
  temp.Write(two, "old");
  for (const std::string& name : {one, two}) {
    const std::string stale = TemporaryStemOf(name) + ".abcdef.tmp";
    temp.Write(stale, "x");
    MakeOld(temp.Path(stale));
  }
  EXPECT_EQ(RemoveStaleTemporaries(temp.Path(one)), 1);
  EXPECT_TRUE(std::filesystem::exists(temp.Path(TemporaryStemOf(two) + ".abcdef.tmp")));
  EXPECT_EQ(RemoveStaleTemporaries(temp.Path(two)), 1);
  // A name cut between the bytes of one character is cut before it.
  const std::string wide = std::string(229, 'c') + "\xc3\xa9" + std::string(30, 'c');
  EXPECT_EQ(TemporaryStemOf(wide).substr(0, 230), std::string(229, 'c') + ".");
}

// A file of several names is written in place once its temporary file holds
// the whole new bytes. When that write is cut (the program killed), the
// temporary file is the one whole version: the stale sweep keeps it, and it is
// named as the copy of the cut file. Temporary files of a write cut before the
// in-place write, or after it ended, go as before.
TEST(FileIO, TheWholeCopyOfACutInPlaceWriteIsKept) {
  TempFolder temp;
  const std::string whole = "the whole new document, longer than the old";
  // The copy was finished before the in-place write began to change the file.
  const std::string copy = temp.Write("cut.zov.Abc123.tmp", whole);
  MakeOld(copy);
  const std::string cut = temp.Write("cut.zov", whole.substr(0, 12));
  ASSERT_EQ(link(cut.c_str(), temp.Path("other name.zov").c_str()), 0);
  EXPECT_EQ(CutWriteCopiesOf(cut), std::vector<std::string>{copy});
  EXPECT_EQ(CutWriteCopiesOf(temp.Path("other name.zov")), std::vector<std::string>{})
      << "the copies are found by the name written";

  // Cut while the temporary file was written: the file is whole and older.
  temp.Write("early.zov", "old bytes");
  MakeOld(temp.Path("early.zov"), 7200);
  ASSERT_EQ(link(temp.Path("early.zov").c_str(), temp.Path("early2.zov").c_str()), 0);
  temp.Write("early.zov.Abc123.tmp", "half of th");
  ASSERT_EQ(chmod(temp.Path("early.zov.Abc123.tmp").c_str(), 0), 0);  // as a write cut on its way leaves it
  MakeOld(temp.Path("early.zov.Abc123.tmp"));
  // Cut after the in-place write ended: the file holds the copy's bytes.
  temp.Write("late.zov", "done");
  ASSERT_EQ(link(temp.Path("late.zov").c_str(), temp.Path("late2.zov").c_str()), 0);
  temp.Write("late.zov.Abc123.tmp", "done");
  MakeOld(temp.Path("late.zov.Abc123.tmp"));
  EXPECT_TRUE(CutWriteCopiesOf(temp.Path("early.zov")).empty());
  EXPECT_TRUE(CutWriteCopiesOf(temp.Path("late.zov")).empty());
  EXPECT_EQ(RemoveStaleTemporaries(temp.Path("early.zov")), 1);
  EXPECT_EQ(RemoveStaleTemporaries(temp.Path("late.zov")), 1);
  EXPECT_EQ(RemoveStaleTemporaries(cut), 0);

  // The next save of the cut file puts whole bytes in; the copy may still be
  // all there is of the newer work: it stays, and the save names it.
  EXPECT_EQ(WriteNativeFileReplacing(cut, std::string_view("saved again")), 0);
  EXPECT_EQ(temp.Read("other name.zov"), "saved again");
  EXPECT_EQ(ReplacingWriteEarlierCopies(), std::vector<std::string>{copy});
  EXPECT_EQ(ReadFileText(copy), whole);
  EXPECT_EQ(CutWriteCopiesOf(cut), std::vector<std::string>{copy});
}

// A cut in-place write leaves the file marked, and behind the mark the name
// it was written under: every name of the file, in its folder or elsewhere,
// finds the whole copy beside that name while it is a name of the file, or,
// removed, when it lay beside one of the names left. A write that ends whole,
// by any name, keeps the copy and names it, and so does every later one that
// finds it; no sweep of stale temporary files takes it.
TEST(FileIO, TheCopyOfACutWriteIsFoundByEveryNameAndOutlivesEveryWrite) {
  TempFolder temp;
  temp.MakeFolder("sub");
  enum Removed { None, Written, Other };
  struct Case {
    const char* what;
    std::string other;
    Removed removed;
  } cases[] = {{"in its folder", temp.Path("b.zov"), None},
               {"in another folder", temp.Path("sub/b.zov"), None},
               {"in its folder, the name written removed", temp.Path("b.zov"), Written},
               {"in another folder, the name written removed", temp.Path("sub/b.zov"), Written},
               {"in another folder, removed", temp.Path("sub/b.zov"), Other}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string a = temp.Write("a.zov", "old contents, longer than the name behind the mark " + temp.Root());
    ASSERT_EQ(link(a.c_str(), c.other.c_str()), 0);
    {
      ScopedReplacingWriteFault fault(ReplacingWriteStep::InPlaceWrite, EIO);
      EXPECT_EQ(WriteNativeFileReplacing(a, std::string_view("new contents!")), IoSystemErrorBase + EIO);
    }
    const std::string copy = ReplacingWriteKeptCopy();
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(ReadFileText(copy), "new contents!");
    EXPECT_EQ(ReadFileText(c.other)[0], InPlaceWriteMark);
    if (c.removed == Written) std::filesystem::remove(a);
    if (c.removed == Other) std::filesystem::remove(c.other);
    const std::string left = c.removed == Written ? c.other : a;
    // The name written gone from another folder: a mark anyone can write may
    // not lead into a folder of none of the file's names.
    if (c.removed == Written && c.other == temp.Path("sub/b.zov")) {
      EXPECT_TRUE(CutWriteCopiesOf(left).empty());
      EXPECT_EQ(WriteNativeFileReplacing(left, std::string_view("saved whole")), 0);
      EXPECT_TRUE(ReplacingWriteEarlierCopies().empty());
      struct stat st {};
      ASSERT_EQ(stat(copy.c_str(), &st), 0);
      EXPECT_NE(st.st_mode & 0200, 0u) << "left as it was";
      std::filesystem::remove(copy);
      std::filesystem::remove(c.other);
      continue;
    }
    EXPECT_EQ(CutWriteCopiesOf(left), std::vector<std::string>{copy});
    if (c.removed == None) EXPECT_EQ(CutWriteCopiesOf(c.other), std::vector<std::string>{copy});
    // A later run's first write beside the name written sweeps, and keeps it.
    MakeOld(copy);
    EXPECT_EQ(RemoveStaleTemporaries(a), 0);

    EXPECT_EQ(WriteNativeFileReplacing(left, std::string_view("saved whole")), 0);
    EXPECT_EQ(ReplacingWriteEarlierCopies(), std::vector<std::string>{copy});
    EXPECT_EQ(ReadFileText(left), "saved whole");
    EXPECT_EQ(ReadFileText(copy), "new contents!");
    if (c.removed == None) EXPECT_EQ(temp.Read("a.zov"), "saved whole");
    // Beside the copy, every later write finds it and names it again.
    const std::string beside = c.removed == Written ? a : left;
    for (const char* again : {"again", "and again"}) {
      EXPECT_EQ(RemoveStaleTemporaries(beside), 0);
      EXPECT_EQ(WriteNativeFileReplacing(beside, std::string_view(again)), 0);
      EXPECT_EQ(ReplacingWriteEarlierCopies(), std::vector<std::string>{copy});
      EXPECT_EQ(ReadFileText(copy), "new contents!");
    }
    std::filesystem::remove(copy);
    std::filesystem::remove(a);
    std::filesystem::remove(c.other);
  }

  // x.zov has a copy of its own; y.zov's mark names x.zov.
  const std::string x = temp.Write("x.zov", "x as cut");
  ASSERT_EQ(link(x.c_str(), temp.Path("x2.zov").c_str()), 0);
  const std::string copy = temp.Write("x.zov.Abc123.tmp", "x whole");
  MakeOld(copy);
  const std::string y = temp.Write("y.zov", std::string(1, InPlaceWriteMark) + x + std::string(1, '\0') + "rest");
  ASSERT_EQ(link(y.c_str(), temp.Path("sub/y2.zov").c_str()), 0);
  EXPECT_TRUE(CutWriteCopiesOf(temp.Path("sub/y2.zov")).empty());
  EXPECT_EQ(WriteNativeFileReplacing(temp.Path("sub/y2.zov"), std::string_view("y whole")), 0);
  EXPECT_EQ(CutWriteCopiesOf(x), std::vector<std::string>{copy});
}

// A received document may carry a mark, or an attribute, naming a file that
// is gone in a folder of none of its names, beside which lies a file of the
// person's shaped as a temporary file: it is never named as a copy, and
// never touched.
TEST(FileIO, AForeignNameInAMarkOrAttributeTouchesNoFile) {
  for (const bool attribute : {false, true}) {
    SCOPED_TRACE(attribute ? "attribute" : "mark");
    TempFolder temp;
    temp.MakeFolder("outside");
    temp.MakeFolder("docs");
    const std::string gone = temp.Path("outside/gone.zov");
    const std::string letter = temp.Write("outside/gone.zov.Ab12Cd.tmp", std::string(640, 't'));
    ASSERT_EQ(chmod(letter.c_str(), 0644), 0);
    const std::string doc =
        attribute ? temp.Write("docs/doc.zov", "a document")
                  : temp.Write("docs/doc.zov", std::string(1, InPlaceWriteMark) + gone + std::string(1, '\0') + "rest");
    if (attribute && lsetxattr(doc.c_str(), "user.zov.written-name", gone.data(), gone.size(), 0) != 0)
      GTEST_SKIP() << "no attributes on the temporary folder's file system";
    MakeOld(doc);  // the letter newer: as a save cut before it changed the file would leave it
    EXPECT_TRUE(CutWriteCopiesOf(doc).empty());
    EXPECT_EQ(WriteNativeFileReplacing(doc, std::string_view("saved")), 0);
    EXPECT_TRUE(ReplacingWriteEarlierCopies().empty());
    struct stat st {};
    ASSERT_EQ(stat(letter.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(ReadFileText(letter), std::string(640, 't'));
  }
}

// A save reads its folder only where the file asks for it (several names, a
// mark, the attribute): a plain save of a file of one name reads none, and
// one that does reads it a bounded number of times.
TEST(FileIO, ASaveReadsItsFolderOnlyWhereTheFileAsksForIt) {
  const auto entriesForSaves = [](int files, bool twoNames) {
    TempFolder temp;
    for (int i = 0; i < files; ++i) temp.Write("f" + std::to_string(i), "x");
    const std::string doc = temp.Write("doc.zov", "old");
    if (twoNames) EXPECT_EQ(link(doc.c_str(), temp.Path("doc2.zov").c_str()), 0);
    EXPECT_EQ(WriteNativeFileReplacing(doc, std::string_view("first")), 0);  // the run's sweep
    const std::uint64_t before = FolderEntriesReadForTest();
    for (const char* again : {"second", "third", "fourth"})
      EXPECT_EQ(WriteNativeFileReplacing(doc, std::string_view(again)), 0);
    return FolderEntriesReadForTest() - before;
  };
  EXPECT_EQ(entriesForSaves(200, false), 0u);
  EXPECT_EQ(entriesForSaves(400, false), 0u);
  const std::uint64_t n = entriesForSaves(200, true), twice = entriesForSaves(400, true);
  EXPECT_GT(n, 0u);
  EXPECT_LE(twice, 2 * n + 50);
}

// The temporary files beside the name, by path.
std::vector<std::string> TemporariesOf(const TempFolder& folder, const std::string& name) {
  std::vector<std::string> found;
  for (const std::string& entry : Names(folder))
    if (entry.starts_with(name + ".") && entry.ends_with(".tmp")) found.push_back(folder.Path(entry));
  return found;
}

// A write in place killed at any step leaves the newer work whole and found.
// While the file is marked, its other name in another folder names the copy,
// until the name written is removed. Killed before the mark, the file is
// whole and old, and the copy, newer than it, is named and outlives the sweep
// and the next write. Killed after the file is whole and new, no copy is
// named.
TEST(FileIO, AWriteInPlaceKilledAtAnyStepLeavesTheNewWorkNamed) {
  TempFolder temp;
  temp.MakeFolder("sub");
  // Longer than a page, as a document is.
  const std::string old = "the old document " + std::string(5000, 'o');
  const std::string fresh = "the new document " + std::string(6000, 'n');
  const std::string a = temp.Path("a.zov"), b = temp.Path("sub/b.zov");
  bool sawMarked = false, sawBeforeMark = false, sawEnded = false;
  for (int step = 1;; ++step) {
    SCOPED_TRACE(step);
    ASSERT_LT(step, 100) << "the write never ended";
    temp.Write("a.zov", old);
    ASSERT_EQ(link(a.c_str(), b.c_str()), 0);
    MakeOld(a);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SetInPlaceKillForTest(step);
      _exit(WriteNativeFileReplacing(a, fresh) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    ASSERT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;
    const std::string now = ReadFileText(b);
    const std::vector<std::string> temps = TemporariesOf(temp, "a.zov");
    if (!killed || now == fresh) {
      sawEnded = true;
      EXPECT_TRUE(CutWriteCopiesOf(a).empty());
      EXPECT_TRUE(CutWriteCopiesOf(b).empty());
    } else if (now[0] == InPlaceWriteMark) {
      sawMarked = true;
      ASSERT_EQ(temps.size(), 1u);
      EXPECT_EQ(ReadFileText(temps[0]), fresh);
      EXPECT_EQ(CutWriteCopiesOf(b), temps);
      std::filesystem::remove(a);
      EXPECT_TRUE(CutWriteCopiesOf(b).empty()) << "the copy lies beside none of the names left";
    } else {
      sawBeforeMark = true;
      EXPECT_EQ(now, old);
      ASSERT_EQ(temps.size(), 1u);
      EXPECT_EQ(ReadFileText(temps[0]), fresh);
      EXPECT_EQ(UnlandedWriteCopiesOf(a), temps);
      EXPECT_EQ(CutWriteCopiesOf(a), temps);
      // Left in an earlier run, still newer than the file.
      MakeOld(temps[0], 1800);
      EXPECT_EQ(RemoveStaleTemporaries(a), 0);
      EXPECT_EQ(WriteNativeFileReplacing(a, std::string_view("restored")), 0);
      EXPECT_EQ(ReplacingWriteEarlierCopies(), temps);
      EXPECT_EQ(ReadFileText(temps[0]), fresh);
      EXPECT_EQ(CutWriteCopiesOf(a), temps);
    }
    for (const std::string& t : TemporariesOf(temp, "a.zov")) std::filesystem::remove(t);
    std::filesystem::remove(a);
    std::filesystem::remove(b);
    if (!killed) break;
  }
  EXPECT_TRUE(sawMarked && sawBeforeMark && sawEnded);
}

// Killed before it marks the file, a write in place leaves the file whole and
// old and nothing in its bytes: its other name, in its folder or another,
// still names the newer copy, also once the name written is gone from a
// folder of the names left; a write through that name that fails keeps it
// named, and one that ends says it keeps the copy.
TEST(FileIO, AWriteKilledBeforeItsMarkIsNamedByEveryNameLeft) {
  const std::string old = "the old document " + std::string(5000, 'o');
  const std::string fresh = "the new document " + std::string(6000, 'n');
  for (const bool writtenNameGone : {false, true}) {
    SCOPED_TRACE(writtenNameGone ? "the name written removed" : "both names left");
    TempFolder temp;
    temp.MakeFolder("sub");
    const std::string a = temp.Write("a.zov", old);
    const std::string b = writtenNameGone ? temp.Path("b.zov") : temp.Path("sub/b.zov");
    // Only a file's attributes can tell: a file system without them has none.
    if (lsetxattr(a.c_str(), "user.zov.probe", "1", 1, 0) != 0 && errno == ENOTSUP)
      GTEST_SKIP() << "no attributes on the temporary folder's file system";
    lremovexattr(a.c_str(), "user.zov.probe");
    ASSERT_EQ(link(a.c_str(), b.c_str()), 0);
    MakeOld(a);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SetInPlaceKillForTest(1);  // the temporary file whole, the file not yet marked
      _exit(WriteNativeFileReplacing(a, fresh) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    ASSERT_EQ(ReadFileText(b), old);
    const std::vector<std::string> temps = TemporariesOf(temp, "a.zov");
    ASSERT_EQ(temps.size(), 1u);
    ASSERT_EQ(ReadFileText(temps[0]), fresh);
    if (writtenNameGone) std::filesystem::remove(a);
    EXPECT_EQ(UnlandedWriteCopiesOf(b), temps);
    EXPECT_EQ(CutWriteCopiesOf(b), temps);
    {
      ScopedReplacingWriteFault fault(ReplacingWriteStep::Create, ENOSPC);
      EXPECT_EQ(WriteNativeFileReplacing(b, std::string_view("restored")), IoWriteError);
    }
    EXPECT_EQ(UnlandedWriteCopiesOf(b), temps) << "after a failed write";
    EXPECT_EQ(WriteNativeFileReplacing(b, std::string_view("restored")), 0);
    EXPECT_EQ(ReplacingWriteEarlierCopies(), temps);
    EXPECT_EQ(ReadFileText(temps[0]), fresh);
    EXPECT_EQ(ReadFileText(b), "restored");
  }
}

// An in-place write marks the file's first byte until the rest is on disk:
// one that fails on its way (and cannot put the old bytes back) leaves a file
// that says it is not whole, beside the whole copy. A close that fails once
// the new bytes are whole leaves them saved, and says what the close said.
TEST(FileIO, AnInPlaceWriteMarksTheFileUntilItIsWholeAndAFailedCloseStillSaves) {
  TempFolder temp;
  const std::string doc = temp.Write("doc.zov", "old contents");
  ASSERT_EQ(link(doc.c_str(), temp.Path("other.zov").c_str()), 0);
  {
    ScopedReplacingWriteFault fault(ReplacingWriteStep::InPlaceWrite, EIO);
    EXPECT_EQ(WriteNativeFileReplacing(doc, std::string_view("new contents!")), IoSystemErrorBase + EIO);
  }
  const std::string cut = temp.Read("other.zov");
  ASSERT_FALSE(cut.empty());
  EXPECT_EQ(cut[0], InPlaceWriteMark);
  const std::vector<std::string> copies = CutWriteCopiesOf(doc);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(temp.Read(std::filesystem::path(copies[0]).filename().string()), "new contents!");
  std::filesystem::remove(copies[0]);

  struct Case {
    const char* what;
    ReplacingWriteStep step;
    std::int32_t code, closing;
  } cases[] = {
      {"whole", ReplacingWriteStep::None, 0, 0},
      {"the close fails", ReplacingWriteStep::CloseInPlace, 0, IoSystemErrorBase + EIO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedReplacingWriteFault fault(c.step, EIO);
    EXPECT_EQ(WriteNativeFileReplacing(doc, std::string_view(c.what)), c.code);
    EXPECT_EQ(ReplacingWriteCloseFailure(), c.closing);
    EXPECT_EQ(temp.Read("doc.zov"), c.what);
    EXPECT_EQ(temp.Read("other.zov"), c.what);
    EXPECT_EQ(Names(temp), (std::vector<std::string>{"doc.zov", "other.zov"}));
  }
  // The next write starts with no close failure of its own.
  EXPECT_EQ(WriteNativeFileReplacing(doc, std::string_view("again")), 0);
  EXPECT_EQ(ReplacingWriteCloseFailure(), 0);
}

// The one line splitter: LF, CR LF and CR end a line alike, for text in
// memory and for a file read as lines.
TEST(FileIO, LfCrLfAndCrEndLinesAlike) {
  const std::vector<std::string> want{"a", "", "b c", "last"};
  TempFolder dir;
  for (const LineEnd& e : LineEnds) {
    SCOPED_TRACE(e.What);
    const std::string end = e.End;
    const std::string text = "a" + end + end + "b c" + end + "last";
    EXPECT_EQ(SplitTextLines(text), want);
    EXPECT_EQ(SplitTextLines(text + end), want) << "an ended last line adds no empty one";
    std::vector<std::string> lines;
    std::int32_t code = -1;
    ASSERT_TRUE(ReadNativeTextLines(dir.Write("t.txt", text + end), 1 << 10, lines, code));
    EXPECT_EQ(lines, want);
  }
  EXPECT_TRUE(SplitTextLines("").empty());
}

// A file read in pieces, at the sizes about its buffer's bounds (4 KiB,
// 1 MiB) and far past them: the pieces put together are the file exactly,
// none larger than the 1 MiB the routine holds at once, each told the size
// as opened; a bound below the size is refused with code 100 before any
// piece is handed on (a bound of the size itself is not); a reader that
// stops after its first piece gets no other, and the read counts as done.
TEST(FileIO, ReadRegularFilePiecesHandsOnTheWholeFileInPieces) {
  constexpr std::size_t KiB = 1024, MiB = 1024 * KiB;
  TempFolder dir;
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, 4 * KiB - 1, 4 * KiB, 4 * KiB + 1, MiB - 1, MiB,
                                 MiB + 1, 3 * MiB + 7}) {
    SCOPED_TRACE("size " + std::to_string(size));
    // Bytes that differ from place to place, NUL among them: a piece out of
    // place, doubled or left out shows.
    std::string content(size, '\0');
    for (std::size_t i = 0; i < size; ++i) content[i] = static_cast<char>((i * 131 + i / 4093) & 0xFF);
    const std::string path = dir.Write("pieces.bin", content);

    std::string joined;
    std::size_t pieces = 0, largest = 0;
    std::uint64_t told = 0;
    std::int32_t code = -1;
    ASSERT_TRUE(ReadRegularFilePieces(
        path, size,
        [&](std::string_view piece, std::uint64_t fileSize) {
          ++pieces;
          largest = std::max(largest, piece.size());
          told = fileSize;
          EXPECT_FALSE(piece.empty());
          joined.append(piece);
          return true;
        },
        code))
        << code;
    EXPECT_TRUE(joined == content) << "joined " << joined.size() << " bytes";
    EXPECT_LE(largest, MiB);
    EXPECT_GE(pieces, (size + MiB - 1) / MiB);
    if (size > 0) EXPECT_EQ(told, size);
    if (size == 0) EXPECT_EQ(pieces, 0u);

    // A bound past the size reads the same.
    joined.clear();
    ASSERT_TRUE(ReadRegularFilePieces(
        path, size + 10 * MiB,
        [&](std::string_view piece, std::uint64_t) {
          joined.append(piece);
          return true;
        },
        code));
    EXPECT_TRUE(joined == content);

    if (size > 0) {
      std::size_t called = 0;
      code = 0;
      EXPECT_FALSE(ReadRegularFilePieces(
          path, size - 1,
          [&](std::string_view, std::uint64_t) {
            ++called;
            return true;
          },
          code));
      EXPECT_EQ(code, IoReadError);
      EXPECT_EQ(called, 0u) << "refused before a piece is handed on";
    }

    std::size_t called = 0;
    std::string first;
    EXPECT_TRUE(ReadRegularFilePieces(
        path, size,
        [&](std::string_view piece, std::uint64_t) {
          ++called;
          first.assign(piece);
          return false;
        },
        code));
    EXPECT_EQ(called, size == 0 ? 0u : 1u);
    if (size > 0) {
      EXPECT_FALSE(first.empty());
      EXPECT_TRUE(content.compare(0, first.size(), first) == 0) << "the first piece is the file's front";
    }
  }
  // What is no regular file, or is missing, is refused with its code.
  std::int32_t code = 0;
  const auto never = [](std::string_view, std::uint64_t) {
    ADD_FAILURE() << "no piece of what cannot be read";
    return true;
  };
  EXPECT_FALSE(ReadRegularFilePieces(dir.MakeFolder("sub"), MiB, never, code));
  EXPECT_NE(code, 0);
  code = 0;
  EXPECT_FALSE(ReadRegularFilePieces(dir.Path("missing.bin"), MiB, never, code));
  EXPECT_EQ(code, IoFileNotFound);
}

}  // namespace
