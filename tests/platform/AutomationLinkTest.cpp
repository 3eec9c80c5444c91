// The automation client without the toolkit: the reply reader and the whole
// exchange against a plain socket server in this process.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/AutomationLink.h"
#include "platform/InstanceLock.h"
#include "support/TempFolder.h"
#include "tests/support/CpuTime.h"

namespace {

using State = TAutomationReplyReader::State;

TEST(AutomationReplyReader, TakesTheFirstLineWithinTheBoundWhateverTheChunks) {
  const struct {
    std::vector<std::string> chunks;
    State state;
    std::string line;
  } cases[] = {
      {{"CalcsDone\n"}, State::Done, "CalcsDone"},
      {{"Calc", "", "sDone\r", "\n"}, State::Done, "CalcsDone"},
      {{"a\nb\n", "more"}, State::Done, "a"},
      {{"\r\n"}, State::Done, ""},
      {{"a\r\r\n"}, State::Done, "a\r"},
      {{"no end"}, State::More, ""},
      // The bound is 9 bytes of line: "CalcsDone" just fits.
      {{"123456789\n"}, State::Done, "123456789"},
      {{"1234", "56789", "\n"}, State::Done, "123456789"},
      {{"1234567890\n"}, State::TooLong, ""},
      {{"123456789\r\n"}, State::Done, "123456789"},
      {{"123456789\r", "\n"}, State::Done, "123456789"},
      {{"123456789\r"}, State::More, ""},
      {{"123456789\r", "x"}, State::TooLong, ""},
      {{"12345678\r\r\n"}, State::Done, "12345678\r"},
      {{"123456789\r\r\n"}, State::TooLong, ""},
      {{"1234", "567890"}, State::TooLong, ""},
      {{"1234567890", "\n"}, State::TooLong, ""},
      {{"1234567890\n", "ok\n"}, State::TooLong, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.chunks));
    TAutomationReplyReader reader(9);
    State last = State::More;
    for (const std::string& chunk : c.chunks) last = reader.Feed(chunk.data(), chunk.size());
    EXPECT_EQ(last, c.state);
    EXPECT_EQ(reader.Current(), c.state);
    EXPECT_EQ(reader.Line(), c.line);
  }
}

// A server of one connection: reads the request line, then sends reply
// (unless Silent) and holds the connection until the client ends it (or
// closes it at once, with Close).
enum class Serve { Answer, Close, Silent };
class TOneShotServer {
 public:
  TOneShotServer(const std::string& path, std::string reply, Serve how = Serve::Answer) {
    listener_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof(address.sun_path) - 1);
    bound_ = listener_ >= 0 && bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
             listen(listener_, 1) == 0;
    if (!bound_) return;
    thread_ = std::thread([this, reply = std::move(reply), how] {
      const int client = accept(listener_, nullptr, nullptr);
      if (client < 0) return;
      char c;
      while (!stop_ && request_.find('\n') == std::string::npos) {
        pollfd p{client, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        if (read(client, &c, 1) != 1) break;
        request_ += c;
      }
      if (how != Serve::Silent) {
        std::size_t sent = 0;
        while (!stop_ && sent < reply.size()) {
          pollfd p{client, POLLOUT, 0};
          if (poll(&p, 1, 20) <= 0) continue;
          const ssize_t n = send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
          if (n <= 0) break;
          sent += static_cast<std::size_t>(n);
        }
      }
      // Until the client goes (a read of 0) or the test ends.
      while (!stop_ && how != Serve::Close) {
        pollfd p{client, POLLIN, 0};
        if (poll(&p, 1, 20) > 0 && read(client, &c, 1) <= 0) break;
      }
      close(client);
    });
  }
  ~TOneShotServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) close(listener_);
  }
  bool Bound() const { return bound_; }
  // The bytes the client sent (read once the exchange is over).
  std::string Request() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return request_;
  }

 private:
  int listener_ = -1;
  bool bound_ = false;
  std::atomic<bool> stop_{false};
  std::string request_;
  std::thread thread_;
};

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

TEST(AutomationLink, ReplyDecidesTheExitCodeAndTheRequestIsOneLine) {
  TempFolder temp;
  const std::string longest(MaxAutomationReplyBytes, 'E');
  const struct {
    std::string sent, wire, reply;
    int code;
    std::string line;
    bool closes = false;
  } cases[] = {
      {"RUN /a b.zov", "RUN /a b.zov\n", "CalcsDone\r\n", AutomationCalcsDone, "CalcsDone"},
      {"SOLVE", "SOLVE\n", "CalcsDone 3 iterations\n", AutomationCalcsDone, "CalcsDone 3 iterations"},
      {"X", "X\n", "CalcsDoneX\n", AutomationError, "CalcsDoneX"},
      {"[Y = 5]\r\nQUIT", "[Y = 5]  QUIT\n", "Error Unrecognized command.\nCalcsDone\n", AutomationError,
       "Error Unrecognized command."},
      {"", "\n", "\n", AutomationError, ""},
      {"LONG", "LONG\n", longest + "\n", AutomationError, longest},
      // Longer than the bound, or cut off by the server: no reply at all.
      {"LONG", "LONG\n", longest + "E\n", AutomationNoAnswer, ""},
      {"CUT", "CUT\n", "CalcsDo", AutomationNoAnswer, "", true},
      {"BYE", "BYE\n", "CalcsDone\n", AutomationCalcsDone, "CalcsDone", true},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wire);
    const std::string path = temp.Path("s" + std::to_string(++n) + ".dde");
    TOneShotServer server(path, c.reply, c.closes ? Serve::Close : Serve::Answer);
    ASSERT_TRUE(server.Bound());
    std::string reply = "old";
    // The server holds the connection: a reply decides at once, never the time-out.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(SendAutomationLine(path, c.sent, LongTimeoutMs, reply), c.code);
    EXPECT_LT(MsSince(start), LongTimeoutMs);
    EXPECT_EQ(reply, c.line);
    EXPECT_EQ(server.Request(), c.wire);
  }
}

TEST(AutomationLink, NoServerOrSilenceIsNoAnswerInTime) {
  TempFolder temp;
  std::string reply = "old";
  // No socket file, a file nobody listens on, a path too long for a socket:
  // no answer, without waiting for the time-out.
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(SendAutomationLine(temp.Path("none.dde"), "SOLVE", LongTimeoutMs, reply), AutomationNoAnswer);
  EXPECT_TRUE(reply.empty());
  EXPECT_EQ(SendAutomationLine(temp.Write("plain.dde", "x"), "SOLVE", LongTimeoutMs, reply), AutomationNoAnswer);
  EXPECT_EQ(SendAutomationLine(temp.Root() + "/" + std::string(200, 'n'), "SOLVE", LongTimeoutMs, reply),
            AutomationNoAnswer);
  EXPECT_EQ(SendAutomationLine("", "SOLVE", LongTimeoutMs, reply), AutomationNoAnswer);
  EXPECT_LT(MsSince(start), LongTimeoutMs);

  // A server that reads and never answers (and holds the connection until
  // the test ends): the time-out ends the wait.
  TOneShotServer silent(temp.Path("silent.dde"), "", Serve::Silent);
  ASSERT_TRUE(silent.Bound());
  start = std::chrono::steady_clock::now();
  EXPECT_EQ(SendAutomationLine(temp.Path("silent.dde"), "SOLVE", 300, reply), AutomationNoAnswer);
  EXPECT_GE(MsSince(start), 290.0);
  EXPECT_EQ(silent.Request(), "SOLVE\n");
}

// The socket's path fits the system's address whatever the runtime folder:
// a long one's socket lies in a short folder of the user's own, under a name
// of that runtime folder's own, and a client reaches the server there.
TEST(AutomationLink, TheSocketFitsWhateverTheRuntimeFolder) {
  const std::string fallback = "/tmp/zov-" + std::to_string(getuid());
  if (!PrivateFolder(fallback)) GTEST_SKIP() << fallback << " is no private folder of this user";
  TempFolder near;
  ScopedEnvVar runtime("XDG_RUNTIME_DIR", near.Root());
  EXPECT_EQ(AutomationSocketFile(1), near.Root() + "/zov/ZOV.dde");

  TempFolder deep("zov-test-", LongFixturePath), deeper("zov-test-", LongFixturePath);
  std::vector<std::string> paths;
  for (const TempFolder* folder : {&deep, &deeper}) {
    runtime.Set(folder->Root());
    for (int copy : {1, 2}) {
      std::string refusal;
      const std::string path = AutomationSocketFile(copy, &refusal);
      SCOPED_TRACE(path);
      EXPECT_LE(path.size(), MaxSocketPathBytes());
      EXPECT_EQ(path.rfind(fallback + "/", 0), 0u) << refusal;
      EXPECT_EQ(path.find('/', fallback.size() + 1), std::string::npos);
      paths.push_back(path);
    }
  }
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(std::unique(paths.begin(), paths.end()), paths.end()) << "two runs share a socket";

  runtime.Set(deep.Root());
  const std::string path = AutomationSocketFile(1);
  // The socket file goes with the test: the folder is the user's, not the test's.
  struct Removed {
    const std::string& path;
    ~Removed() { unlink(path.c_str()); }
  } removed{path};
  TOneShotServer server(path, "CalcsDone\n", Serve::Answer);
  ASSERT_TRUE(server.Bound());
  std::string reply;
  EXPECT_EQ(SendAutomationLine(path, "SOLVE", LongTimeoutMs, reply), AutomationCalcsDone);
  EXPECT_EQ(reply, "CalcsDone");
}

// A runtime folder that is not private gives no socket at all: the copy runs
// without automation rather than listen where another environment's client
// would reach it.
TEST(AutomationLink, ARefusedRuntimeFolderGivesNoSocket) {
  TempFolder temp;
  ScopedEnvVar runtime("XDG_RUNTIME_DIR", temp.Root());
  const std::string folder = temp.Root() + "/zov";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
  std::string refusal;
  EXPECT_TRUE(AutomationSocketFiles(1, &refusal).empty());
  EXPECT_NE(refusal.find(folder), std::string::npos) << refusal;
}

}  // namespace
