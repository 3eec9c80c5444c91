// A distributable program built from the real program: started offscreen it
// reads its own document and solves it for an automation client; inside the
// program its Files menu opens the other entries.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QThread>
#include <memory>

#include "app/AutomationClient.h"
#include "app/ModalDialogs.h"
#include "app/ProgramStart.h"
#include "app/TZOV_D.h"
#include "core/ErrorState.h"
#include "documents/DefaultsFile.h"
#include "documents/DistributableProgram.h"
#include "documents/ModelDocument.h"
#include "platform/CodePage1252.h"
#include "shell/ShellState.h"
#include "support/RecordingUi.h"
#include "support/ScopedSettings.h"
#include "support/TempFolder.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TOwnerDrawMemo.h"

namespace {

// Builds dist/<name> from the program with the entries given (full names).
std::string BuildFrom(TempFolder& temp, const std::vector<std::string>& documents) {
  DistributableBuild b;
  b.ProgramFile = ZOV_EXECUTABLE;
  b.OutputName = temp.Path("dist/model.exe");
  // The output path lies in this folder, so it is made before the build.
  temp.MakeFolder("dist");
  // Entries are filled from index 1: the first document goes to Entries[1], the second to
  // Entries[2].
  for (std::size_t i = 0; i < documents.size(); ++i)
    b.Settings.Entries[i + 1].FileName = Cp1252ToUtf16(documents[i]);
  b.Settings.FilesMenuName = u"Models";
  // An ASSERT can't be used in a function that returns a value, so a failed build is only recorded
  // here and the caller checks that the file exists.
  EXPECT_EQ(BuildDistributableProgram(b), DistributableFailure::None) << ErrorNo;
  return b.OutputName;
}

// Runs the built file as a separate process with folders of its own, waits until its socket
// accepts a connection, then has it solve and quit through automation requests. No document is
// named on the command line, so the model solved has to come from the program file itself.
TEST(DistributableRunTest, TheBuiltProgramSolvesItsDocument) {
  TempFolder temp;
  RecordingUi ui;
  ScopedUiHost host(ui);
  temp.Write("pump.zov", ReadFileText(std::string(ZOV_SOURCE_DIR) + "/examples/Pump.ZOV"));
  const std::string program = BuildFrom(temp, {temp.Path("pump.zov")});
  ASSERT_TRUE(std::filesystem::exists(program));

  const std::string run = temp.MakeFolder("run");
  // A runtime directory is expected to be open to its owner alone, hence mode 0700 here and on the
  // folder below it.
  chmod(run.c_str(), 0700);
  temp.MakeFolder("run/zov");
  chmod(temp.Path("run/zov").c_str(), 0700);
  // Lies below the folder passed as XDG_RUNTIME_DIR, so the test and the started program meet at
  // the same socket.
  const QString socketPath = QString::fromStdString(temp.Path("run/zov/ZOV.dde"));
  QProcess zov;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  // Fresh home and config folders keep the settings of whoever runs the test out of the result.
  env.insert("HOME", QString::fromStdString(temp.MakeFolder("home")));
  env.insert("XDG_CONFIG_HOME", QString::fromStdString(temp.MakeFolder("config")));
  env.insert("XDG_RUNTIME_DIR", QString::fromStdString(run));
  zov.setProcessEnvironment(env);
  zov.setWorkingDirectory(QString::fromStdString(temp.Root()));
  zov.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  zov.start(QString::fromStdString(program), {"/NOSPLASH"});
  ASSERT_TRUE(zov.waitForStarted(10000));
  QElapsedTimer clock;
  clock.start();
  bool listening = false;
  // Ends on a connection, after 60 seconds, or as soon as the process has stopped, so a crash at
  // start doesn't cost the full wait. Each probe is a new socket that closes at the end of its
  // round, before the real request is sent.
  while (!listening && clock.elapsed() < 60000 && zov.state() != QProcess::NotRunning) {
    QLocalSocket probe;
    probe.connectToServer(socketPath);
    listening = probe.waitForConnected(200);
    if (!listening) QThread::msleep(100);
  }
  ASSERT_TRUE(listening) << "the distributable program never listened";
  std::string reply;
  EXPECT_EQ(SendAutomationRequest(socketPath, "SOLVE", 120000, reply), AutomationCalcsDone) << reply;
  EXPECT_EQ(reply, "CalcsDone");
  // The result is ignored, since what counts is whether the process ends; if it hasn't after 30
  // seconds it is killed, so that it doesn't outlive the test.
  SendAutomationRequest(socketPath, "QUIT", 30000, reply);
  if (!zov.waitForFinished(30000)) {
    zov.kill();
    zov.waitForFinished(5000);
  }
}

// The menu is tested inside the test's own process, without starting the built file: reading its
// settings back is enough to turn on RunningDistributable and fill the menu.
TEST(DistributableRunTest, FilesMenuOpensTheEntries) {
  TempFolder temp;
  ScopedConfigHome config(temp);
  RecordingUi ui;
  ScopedUiHost host(ui);
  TScriptedDialogs dialogs;
  SetModalDialogs(&dialogs);
  ProgramFolderWritable = true;
  std::unique_ptr<TZOV_D> main = StartProgram({"zov"}, ProgramStartOptions{false, false});
  ASSERT_NE(main, nullptr);
  TOwnerDrawMemo* editor = main->EquationForm()->Editor;
  editor->SetPlainText("first = 1");
  ASSERT_TRUE(SaveModelDocument(temp.Path("one.zov"), false));
  editor->SetPlainText("second = 2");
  ASSERT_TRUE(SaveModelDocument(temp.Path("two.zov"), false));

  DistributableBuild b;
  b.ProgramFile = temp.Write("prog.bin", std::string(4000, 'p'));
  b.OutputName = temp.Path("app");
  b.Settings.Entries[1].FileName = Cp1252ToUtf16(temp.Path("one.zov"));
  // The separator keeps its number: two.zov stays entry 3, which is the index expected after
  // items[2] is triggered.
  b.Settings.Entries[2].FileName = u"-";
  b.Settings.Entries[3].FileName = Cp1252ToUtf16(temp.Path("two.zov"));
  b.Settings.Entries[3].MenuText = u"The second";
  b.Settings.FilesMenuName = u"Models";
  ASSERT_EQ(BuildDistributableProgram(b), DistributableFailure::None);

  // The program as that file would start it.
  const ScopedActiveSettings held;
  // Read while held is in scope, as this replaces the active settings.
  ASSERT_TRUE(ReadDefaultsFile("", b.OutputName));
  ASSERT_TRUE(RunningDistributable);
  EXPECT_EQ(DistributableProgramFile, b.OutputName);
  main->AddDistributableFilesMenu();
  QMenu* files = main->findChild<QMenu*>("DistributableFiles");
  ASSERT_NE(files, nullptr);
  EXPECT_EQ(files->title(), "Models");
  const QList<QAction*> items = files->actions();
  ASSERT_EQ(items.size(), 3);
  // Entry 1 has no MenuText, so its file name without the folder is shown.
  EXPECT_EQ(items[0]->text(), "one.zov");
  EXPECT_TRUE(items[1]->isSeparator());
  EXPECT_EQ(items[2]->text(), "The second");
  // Set before each trigger, because opening an entry replaces the document in the editor.
  DocumentUnchanged = true;
  items[2]->trigger();
  EXPECT_EQ(DistributableFileIndex, 3);
  EXPECT_EQ(editor->PlainText(), "second = 2");
  DocumentUnchanged = true;
  items[0]->trigger();
  EXPECT_EQ(editor->PlainText(), "first = 1");

  // These globals would otherwise carry over into later tests in the same process; 1 is the first
  // entry.
  RunningDistributable = false;
  DistributableSettingsImage.clear();
  DistributableProgramFile.clear();
  DistributableFileIndex = 1;
  main.reset();
  // dialogs is a local, so its address is withdrawn before it goes out of scope.
  SetModalDialogs(nullptr);
  ResetShellState();
}

}  // namespace
