#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/InstanceLock.h"
#include "support/TempFolder.h"

namespace {

TEST(InstanceLock, ALiveHolderBlocksAndReleaseFreesTheName) {
  TempFolder temp;
  TInstanceLock first, second;
  ASSERT_TRUE(first.TryAcquire("ZOVApp", temp.Root()));
  EXPECT_TRUE(first.Held());
  EXPECT_FALSE(second.TryAcquire("ZOVApp", temp.Root()));  // same process, second open
  EXPECT_FALSE(second.Held());
  EXPECT_TRUE(second.TryAcquire("ZOVApp(2)", temp.Root()));
  first.Release();
  EXPECT_TRUE(second.TryAcquire("ZOVApp", temp.Root()));  // releases "ZOVApp(2)" first
  TInstanceLock third;
  EXPECT_TRUE(third.TryAcquire("ZOVApp(2)", temp.Root()));
}

TEST(InstanceLock, ALockOfAProcessThatEndedNeverBlocks) {
  TempFolder temp;
  int toParent[2], toChild[2];
  ASSERT_EQ(pipe(toParent), 0);
  ASSERT_EQ(pipe(toChild), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TInstanceLock lock;
    char held = lock.TryAcquire("ZOVApp", temp.Root()) ? 'y' : 'n';
    (void)!write(toParent[1], &held, 1);
    char go;
    (void)!read(toChild[0], &go, 1);
    _exit(0);  // ends without releasing
  }
  char held = 0;
  ASSERT_EQ(read(toParent[0], &held, 1), 1);
  EXPECT_EQ(held, 'y');
  TInstanceLock mine;
  EXPECT_FALSE(mine.TryAcquire("ZOVApp", temp.Root()));  // the child runs
  (void)!write(toChild[1], "x", 1);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(mine.TryAcquire("ZOVApp", temp.Root()));  // the file is still there, the lock is not
  for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) close(fd);
}

TEST(InstanceLock, TheFolderIsPrivateToTheUser) {
  TempFolder temp;
  ScopedEnvVar runtime("XDG_RUNTIME_DIR", temp.Root());
  const std::string folder = InstanceLockFolder();
  EXPECT_EQ(folder, temp.Root() + "/zov");
  struct stat st {};
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  TInstanceLock lock;
  EXPECT_TRUE(lock.TryAcquire("ZOVApp"));
  EXPECT_EQ(access((folder + "/ZOVApp.lock").c_str(), F_OK), 0);
  EXPECT_FALSE(lock.TryAcquire("", temp.Root()));
}

// A runtime folder another could enter is refused, with no fall back to the
// temporary folder's name, which a client of another environment reaches.
TEST(InstanceLock, ARuntimeFolderThatIsNotPrivateIsRefusedWithoutAFallBack) {
  TempFolder temp;
  ScopedEnvVar runtime("XDG_RUNTIME_DIR", temp.Root());
  const std::string folder = temp.Root() + "/zov";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
  std::string refusal;
  EXPECT_EQ(InstanceLockFolder(&refusal), "");
  EXPECT_NE(refusal.find(folder), std::string::npos) << refusal;
  TInstanceLock lock;
  EXPECT_FALSE(lock.TryAcquire("ZOVApp"));

  // A link in its place is refused as well, wherever it points.
  ASSERT_EQ(rmdir(folder.c_str()), 0);
  const std::string elsewhere = temp.Root() + "/elsewhere";
  ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
  ASSERT_EQ(symlink(elsewhere.c_str(), folder.c_str()), 0);
  refusal.clear();
  EXPECT_EQ(InstanceLockFolder(&refusal), "");
  EXPECT_NE(refusal.find(folder), std::string::npos) << refusal;
}

}  // namespace
