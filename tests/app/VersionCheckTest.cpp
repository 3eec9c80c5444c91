// Help > Check for New Version against a small HTTP server of the test's own
// on the loopback address.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <filesystem>
#include <string>
#include <vector>

#include "support/RunningProgramFixture.h"
#include "core/Folders.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/Startup.h"
#include "documents/DefaultsFile.h"
#include "shell/OnlineSettings.h"
#include "uikit/HelpViewer.h"

namespace {

// Answers every request with one status and body; Silent never answers.
class TinyHttpServer : public QObject {
 public:
  enum Mode { Answer, Silent };
  TinyHttpServer() {
    // Port 0 lets the system pick a free port, so tests running side by side don't collide. Port()
    // and Address() have a real number to give from here on.
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        ++connections;
        socket->setParent(this);
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
          // A request may arrive in several pieces, so they are gathered until the blank line that
          // ends the headers. The text is kept over all connections, which is why a later
          // startsWith looks at the first request.
          request += socket->readAll();
          if (mode == Silent || !request.contains("\r\n\r\n")) return;
          const QByteArray reason = status == 200 ? "OK" : "Not Found";
          socket->write("HTTP/1.1 " + QByteArray::number(status) + " " + reason + "\r\nContent-Type: text/plain\r\n" +
                        "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
          // Qt sends what is still waiting to be written before it closes the socket, so the
          // answer isn't cut off.
          socket->disconnectFromHost();
        });
      }
    });
  }
  quint16 Port() const { return server_.serverPort(); }
  std::string Address() const { return "http://127.0.0.1:" + std::to_string(Port()) + "/zov_version.txt"; }

  Mode mode = Answer;
  int status = 200;
  QByteArray body;
  QByteArray request;
  int connections = 0;

 private:
  QTcpServer server_;
};

class VersionCheckTest : public RunningProgramTest {
 protected:
  void SetUp() override {
    RunningProgramTest::SetUp();
    // Both settings are globals that outlive the test; they are saved here and put back in
    // TearDown.
    heldTimeout_ = NetworkTimeout;
    heldWritable_ = ProgramFolderWritable;
    ProgramFolderWritable = true;
    NetworkTimeout = 3000;
    // Records the address and reports success, so that no browser is started during the tests.
    SetExternalOpener([this](const QUrl& url) {
      opened.push_back(url.toString().toStdString());
      return true;
    });
  }
  void TearDown() override {
    // The opener captured this fixture, so it is taken out before the fixture goes away.
    SetExternalOpener({});
    NetworkTimeout = heldTimeout_;
    ProgramFolderWritable = heldWritable_;
    RunningProgramTest::TearDown();
  }
  void Settings(const std::string& versionFile, const std::string& extra = {}) {
    WriteFileText(ProgramFileForWrite(OnlineSettingsFileName),
                  "VersionFile=" + versionFile + "\nDownloadPage=https://example.org/download\n" + extra);
  }
  std::string LocalAnswer() const {
    const std::string path = ProgramFileForRead(LocalVersionFileName);
    // A missing file gives "(none)", which keeps it apart from a file that exists but is empty.
    return path.empty() ? std::string("(none)") : ReadFileText(path);
  }
  void Check() { main->ZOVInstantUpdate1Click(); }

  std::vector<std::string> opened;

 private:
  Integer heldTimeout_ = 0;
  Boolean heldWritable_ = false;
};

TEST_F(VersionCheckTest, AnswersOfTheVersionFile) {
  TinyHttpServer http;
  Settings(http.Address());
  struct Case {
    const char* body;
    Integer message;
    const char* version;
  };
  // Just the first line counts and a leading V is dropped, so "V9.341" with notes gives 688 like a
  // bare "9.341". A leading space is not dropped: " 9.341" differs from "9.341" and gives 687, the
  // message that offers Yes and No.
  const Case cases[] = {{"V9.341\r\nnotes\r\n", 688, "9.341"},
                        {"9.341", 688, "9.341"},
                        {"9.342\n", 687, "9.342"},
                        {" 9.341\n", 687, " 9.341"}};
  for (const Case& c : cases) {
    ui.dialogs.clear();
    ui.answers = {mrNo};
    http.body = c.body;
    Check();
    ASSERT_EQ(ui.dialogs.size(), 1u) << c.body;
    EXPECT_EQ(ui.dialogs[0].text, MessageTextWith(c.message, {c.version})) << c.body;
    EXPECT_EQ(ui.dialogs[0].type, AlertDialogType::Information);
    EXPECT_EQ(ui.dialogs[0].buttons & (abYes | abNo), c.message == 687 ? (abYes | abNo) : 0u);
    // The answer is kept where the start box reads it.
    EXPECT_EQ(LocalAnswer(), c.body);
  }
  // The request text still holds all four checks; this looks at the first one.
  EXPECT_TRUE(http.request.startsWith("GET /zov_version.txt HTTP/1.1\r\n"));
  EXPECT_TRUE(opened.empty());

  // Yes on a changed, untitled document whose Save As is cancelled: the
  // program keeps running, nothing is opened.
  http.body = "9.342";
  equations->Editor->SetPlainText("x = 1");
  DocumentUnchanged = false;
  main->FileName.clear();
  ui.dialogs.clear();
  ui.answers = {mrYes};
  // The empty name is the file dialog's answer and means Cancel. The one file dialog counted below
  // shows that saving was really offered before the check gave up.
  dialogs.FileNames = {QString()};
  Check();
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(dialogs.FileDialogs.size(), 1u);
  EXPECT_FALSE(DocumentUnchanged);
  EXPECT_FALSE(main->DidMenuExit);
  EXPECT_TRUE(opened.empty());

  // Yes with nothing to save: the download page, then the exit.
  DocumentUnchanged = true;
  ui.answers = {mrYes};
  Check();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "https://example.org/download");
  EXPECT_TRUE(main->DidMenuExit);
}

TEST_F(VersionCheckTest, FailuresSayTheyCouldNotConnectWithinTheTimeout) {
  TinyHttpServer http;
  // An old answer is gone before the new request, whatever it brings.
  WriteFileText(ProgramFileForWrite(LocalVersionFileName), "9.000\n");
  http.status = 404;
  http.body = "no such file";
  Settings(http.Address());
  NetworkTimeout = 2000;

  // Listening and closing again yields a port that was free a moment ago and has no listener now,
  // so a connection to it is refused.
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
  const std::string refused = "http://127.0.0.1:" + std::to_string(closed.serverPort()) + "/zov_version.txt";
  closed.close();

  TinyHttpServer silent;
  silent.mode = TinyHttpServer::Silent;

  // Three ways to fail: a 404 answer, a refused connection and a server that never answers. The
  // old "9.000" file is there for the first pass, which shows its removal; the later passes show
  // that no failure writes a new one.
  for (const std::string& address : {http.Address(), refused, silent.Address()}) {
    Settings(address);
    ui.dialogs.clear();
    // The silent server holds the connection: the time-out ended the check.
    Check();
    ASSERT_EQ(ui.dialogs.size(), 1u) << address;
    EXPECT_EQ(ui.dialogs[0].text, "Unable to connect to " + address + ".  Sorry...");
    EXPECT_EQ(ui.dialogs[0].type, AlertDialogType::Information);
    EXPECT_EQ(LocalAnswer(), "(none)");
  }
  // Proves that the last case did reach its server and ended by waiting, not by a failed
  // connection.
  EXPECT_EQ(silent.connections, 1);
  EXPECT_TRUE(ui.played.empty());
  EXPECT_EQ(ui.beeps, 0);

  // A check that is switched off asks nobody.
  NetworkTimeout = 0;
  Settings(http.Address());
  // The 404 case has already connected to this server, so the count is compared with its value
  // here and not with zero.
  const int before = http.connections;
  ui.dialogs.clear();
  Check();
  EXPECT_EQ(http.connections, before);
  EXPECT_TRUE(ui.dialogs.empty());
  // The settings file may switch it off too.
  NetworkTimeout = 3000;
  // The global is 3000 again, so the 0 from the file must be what stops the check.
  Settings(http.Address(), "NetworkTimeout=0\n");
  Check();
  EXPECT_EQ(http.connections, before);
  EXPECT_TRUE(ui.dialogs.empty());
}

}  // namespace
