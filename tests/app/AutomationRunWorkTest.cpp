// The work a client's request does beyond the calculation it asks for.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocalSocket>
#include <memory>
#include <string>

#include "app/AutomationServer.h"
#include "app/ProgramStart.h"
#include "app/TZOV_D.h"
#include "core/ErrorState.h"
#include "core/Ticks.h"
#include "shell/ShellState.h"
#include "support/ProgramEnvironment.h"
#include "support/RecordingUi.h"
#include "support/TempFolder.h"
#include "uikit/ModalDialogs.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TOwnerDrawMemo.h"

namespace {

class AutomationRunWork : public ::testing::Test {
 protected:
  void SetUp() override {
    SetModalDialogs(&dialogs);
    main = StartProgram(QStringList{"zov"}, ProgramStartOptions{false, false});
    ASSERT_NE(main, nullptr);
    server = new TAutomationServer(*main);
  }
  void TearDown() override {
    SetTickSource({});
    main.reset();
    SetModalDialogs(nullptr);
    ClearErrorState();
    ResetShellState();
  }
  // The reply to a line sent over the socket, as a client gets it.
  std::string Ask(QLocalSocket& client, const char* line) {
    client.write(line);
    client.flush();
    QByteArray reply;
    WaitWhileWorking([&] { return reply.contains('\n'); },
                     [&] {
                       QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                       reply += client.readAll();
                     },
                     0, 30, 20, 10);
    return reply.trimmed().toStdString();
  }
  RecordingUi ui;
  ScopedUiHost uiScope{ui};
  TScriptedDialogs dialogs;
  std::unique_ptr<TZOV_D> main;
  TAutomationServer* server = nullptr;
};

// A request starts from the event loop, which has just drawn the windows: a
// calculation that ends within the pump's interval leaves the drawing of what
// it changed until after its reply, instead of stopping half-way to draw the
// window the request has just filled. The clock stands still, so each
// request is as short as can be; the Newton iterations of the block would
// otherwise pump at their first Jacobian entry.
TEST_F(AutomationRunWork, AShortRequestDrawsNothingHalfWay) {
  TempFolder temp;
  const QString path = QString::fromStdString(temp.Path("zov.sock"));
  ASSERT_TRUE(server->Listen(path));
  Cardinal now = 5000000;
  SetTickSource([&now] { return now; });
  main->EquationForm()->Editor->SetPlainText("x^2 + y = 3\r\nx*y + y^3 = 4\r\n");
  QLocalSocket client;
  client.connectToServer(path);
  ASSERT_TRUE(client.waitForConnected(5000));
  for (int request = 0; request < 2; ++request) {
    // Hours since anything was drawn while nothing ran.
    now += 3600000;
    QCoreApplication::processEvents();
    const int pumped = ui.processed;
    EXPECT_EQ(Ask(client, "SOLVE\n"), "CalcsDone") << request;
    EXPECT_EQ(ui.processed, pumped) << request;
  }
}

}  // namespace
