// A macro from model to PDF, run by the program itself: played for a client
// through "zov --send PLAY", and named on the command line beside the model.
// The cubic x^3 + x = P over P = 1..10 in a Parametric table, its plot, a
// PDF of both and the model saved.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <cmath>
#include <filesystem>
#include <string>

#include "app/AutomationClient.h"
#include "platform/FileIO.h"
#include "support/ProgramEnvironment.h"
#include "support/TempFolder.h"

namespace {

const char* const CubicModel = "x^3 + x = P\r\ny = P*exp(-x/10)\r\n";

std::string RunMacro(const std::string& folder) {
  return "OPEN '" + folder + "/cubic.zov'\n"
         "NEWTABLE 'Table 1' ROW 10 P x y\n"
         "ALTERVAL 'Table 1' P FIRST 1 LAST 10\n"
         "SOLVETABLE 'Table 1' ROWS 1..10\n"
         "NEWPLOT TABLE='Table 1' X=P Y=x\n"
         "PRINTSETUP PRINTER='PDF' FILE='cubic.pdf'\n"
         "PRINT PAR1 PLOT1\n"
         "SAVE 'done.zov'\n";
}

// The text of a PDF by pdftotext; empty when the tool is missing.
std::string PdfText(const std::string& pdf) {
  QProcess p;
  p.start("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
  if (!WaitForProgramEnd(p, 30) || p.exitStatus() != QProcess::NormalExit) return {};
  return p.readAllStandardOutput().toStdString();
}

bool HasPdfToText() {
  QProcess p;
  p.start("pdftotext", {"-v"});
  return WaitForProgramEnd(p, 10) && p.error() != QProcess::FailedToStart;
}

class MacroEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = temp.MakeFolder("work");
    temp.Write("work/cubic.zov", CubicModel);
    temp.Write("work/run.zmf", RunMacro(folder));
    const std::string run = temp.MakeFolder("run");
    chmod(run.c_str(), 0700);
    temp.MakeFolder("run/zov");
    chmod(temp.Path("run/zov").c_str(), 0700);
    env = OwnProgramEnvironment(temp, run);
  }
  void TearDown() override {
    if (zov.state() != QProcess::NotRunning) {
      zov.kill();
      zov.waitForFinished(5000);
    }
  }
  // The PDF holds the table's ten runs with the values of the cubic, and the
  // model was saved.
  void CheckFiles() {
    EXPECT_TRUE(std::filesystem::exists(folder + "/done.zov"));
    const std::string pdf = folder + "/cubic.pdf";
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_GT(std::filesystem::file_size(pdf), 1000u);
    if (!HasPdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("from run.zmf"), std::string::npos) << text;
    EXPECT_NE(text.find("8.187"), std::string::npos) << text;  // run 10: y = 10 exp(-0.2)
    EXPECT_NE(text.find("Run 10"), std::string::npos) << text;  // all ten runs
  }

  TempFolder temp;
  std::string folder;
  QProcessEnvironment env;
  QProcess zov;
};

TEST_F(MacroEndToEnd, ACommandLineMacroWritesThePdfAndSavesTheModel) {
  temp.Write("work/run.zmf", RunMacro(folder) + "QUIT\n");
  zov.setProcessEnvironment(env);
  zov.setWorkingDirectory(QString::fromStdString(folder));
  zov.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  zov.start(ZOV_EXECUTABLE, {QString::fromStdString(folder + "/cubic.zov"), QString::fromStdString(folder + "/run.zmf")});
  ASSERT_TRUE(WaitForProgramEnd(zov, 180));
  EXPECT_EQ(zov.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(zov.exitCode(), 0);
  CheckFiles();
}

TEST_F(MacroEndToEnd, APlayedMacroAnswersCalcsDone) {
  zov.setProcessEnvironment(env);
  zov.setWorkingDirectory(QString::fromStdString(folder));
  zov.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  zov.start(ZOV_EXECUTABLE, {"/NOSPLASH"});
  ASSERT_TRUE(zov.waitForStarted(-1));
  const QString socket = QString::fromStdString(temp.Path("run/zov/ZOV.dde"));
  WaitWhileWorking([&] { return std::filesystem::exists(socket.toStdString()); }, [] { QThread::msleep(100); },
                   pid_t(zov.processId()), 60);
  // Each request as long as the program works on it.
  std::string reply;
  int code = AutomationNoAnswer;
  const auto send = [&](const std::string& line) {
    CallWhileProgramWorks(zov, [&] { code = SendAutomationRequest(socket, line, LongTimeoutMs, reply); }, 180);
    return code;
  };
  EXPECT_EQ(send("PLAY " + folder + "/run.zmf"), AutomationCalcsDone) << reply;
  EXPECT_EQ(reply, "CalcsDone");
  CheckFiles();
  EXPECT_EQ(send("QUIT"), AutomationCalcsDone);
  EXPECT_TRUE(WaitForProgramEnd(zov, 30));
}

}  // namespace
