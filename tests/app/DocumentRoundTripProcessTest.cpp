// A document made by macro commands in the running program (a table run,
// an XY plot, a property plot, a Lookup table, arrays, a solve) saves the
// same bytes at its first save as after a reopen: in the process that made
// it, and in another process that opens it from the command line. So do
// documents one process makes and another opens and saves.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ProgramEnvironment.h"
#include "support/TempFolder.h"

namespace {

const char* const Model = "P = 3\r\nx^3 + x = P\r\ny = P*exp(-x/10)\r\nDUPLICATE i=1,3\r\n  T[i] = i*y\r\nEND\r\n";

// Where two saves part, for the message.
std::string PartingPlace(const std::string& a, const std::string& b) {
  std::size_t first = 0;
  while (first < a.size() && first < b.size() && a[first] == b[first]) ++first;
  return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first difference at " +
         std::to_string(first);
}

class DocumentRoundTripProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = temp.MakeFolder("work");
    temp.Write("work/made.zov", Model);
    const std::string run = temp.MakeFolder("run");
    chmod(run.c_str(), 0700);
    env = OwnProgramEnvironment(temp, run);
  }
  // The program on a document and a macro, to its end.
  void Run(const std::string& document, const std::string& macro) {
    temp.Write("work/run.zmf", macro);
    QProcess zov;
    zov.setProcessEnvironment(env);
    zov.setWorkingDirectory(QString::fromStdString(folder));
    zov.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    zov.start(ZOV_EXECUTABLE, {QString::fromStdString(folder + "/" + document), QString::fromStdString(folder + "/run.zmf")});
    ASSERT_TRUE(zov.waitForFinished(180000));
    EXPECT_EQ(zov.exitStatus(), QProcess::NormalExit);
    exitCode = zov.exitCode();
  }
  std::vector<std::string> Listed() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  TempFolder temp;
  std::string folder;
  QProcessEnvironment env;
  int exitCode = -1;
};

// What one process starts from and what its macro does before it saves.
struct MadeDocument {
  const char* what;
  const char* start;  // a model text, or a document's path below the sources
  const char* macro;
};

const MadeDocument MadeDocuments[] = {
    // The table grows ahead of its steps; the room it had is no part of the document.
    {"an Integral table", "$IntegralTable t:0.1 y\r\ny = INTEGRAL(2*t, t, 0, 1)\r\n", "SOLVE\n"},
    {"an Integral table of a fixed step", "$IntegralAutoStep Fixed=20\r\n$IntegralTable t:0.1 y\r\ny = INTEGRAL(2*t, t, 0, 1)\r\n",
     "SOLVE\n"},
    // A group whose first member is gone: the members it could not link
    // belong to nothing, not to the items the next lists hold in their places.
    {"a group naming a lost Diagram item", "@tests/fuzz/findings/document-2febd942.zov", ""},
    // Windows shown, the Plot window among them: each comes back shown and
    // where it was, or is stored as a reopen shows it.
    {"windows shown",
     "P = 3\r\nx^3 + x = P\r\nDUPLICATE i=1,3\r\n  T[i] = i*x\r\nEND\r\n",
     "NEWTABLE 'Table 1' ROW 3 P x\nALTERVAL 'Table 1' x FIRST 1 LAST 3\nNEWLOOKUP 'Steel' ROWS 2 COLS 2\n"
     "NEWPLOT TABLE='Table 1' X=x Y=x\n"
     "SHOWWINDOW Diagram\nSHOWWINDOW Lookup\nSHOWWINDOW Arrays\nSHOWWINDOW Plot\nSHOWWINDOW Parametric\nSOLVE\n"},
    // Solve Table options other than a new document's: the reopening
    // process takes them from the document and writes them again.
    {"a table solved with options of its own", "x^3 + x = P\r\n",
     "NEWTABLE 'Table 1' ROW 3 P x\nALTERVAL 'Table 1' P FIRST 1 LAST 3\n"
     "SOLVETABLE 'Table 1' ROWS 1..3 UpdateGuesses=No StopOnError=Yes DiagramInput=No Reverse=No\n"},
};

TEST_F(DocumentRoundTripProcess, ADocumentOneProcessMadeSavesTheSameBytesOnceAnotherReopensIt) {
  for (const MadeDocument& made : MadeDocuments) {
    SCOPED_TRACE(made.what);
    for (const char* stale : {"/a.zov", "/b.zov"}) QFile::remove(QString::fromStdString(folder + stale));
    const std::string start = made.start;
    if (start.starts_with("@")) {
      const std::string source = std::string(ZOV_SOURCE_DIR) + "/" + start.substr(1);
      QFile::remove(QString::fromStdString(folder + "/start.zov"));
      ASSERT_TRUE(QFile::copy(QString::fromStdString(source), QString::fromStdString(folder + "/start.zov")));
      QFile::setPermissions(QString::fromStdString(folder + "/start.zov"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
      Run("start.zov", std::string(made.macro) + "SAVE '" + folder + "/a.zov'\nQUIT\n");
    } else {
      temp.Write("work/model.txt", start);
      Run("model.txt", std::string(made.macro) + "SAVE '" + folder + "/a.zov'\nQUIT\n");
    }
    Run("a.zov", "SAVE '" + folder + "/b.zov'\nQUIT\n");
    const std::string a = temp.Read("work/a.zov");
    const std::string b = temp.Read("work/b.zov");
    ASSERT_GT(a.size(), 1000u);
    EXPECT_TRUE(b == a) << PartingPlace(a, b);
  }
}

TEST_F(DocumentRoundTripProcess, AMacroMadeDocumentSavesTheSameBytesOnceReopenedHereAndInAnotherProcess) {
  // The model sets P, so the runs fill no x: the plot shows the P entered.
  Run("made.zov",
      "NEWTABLE 'Table 1' ROW 5 P x y\n"
      "ALTERVAL 'Table 1' P FIRST 1 LAST 5\n"
      "SOLVETABLE 'Table 1' ROWS 1..5\n"
      "NEWPLOT TABLE='Table 1' X=P Y=P\n"
      "NEWLOOKUP 'Steel' ROWS 2 COLS 2\n"
      "PROPPLOT STEAM TS 2 1000 100 0\n"
      "SOLVE\n"
      "SAVE '" + folder + "/first.zov'\n"
      "OPEN '" + folder + "/first.zov'\n"
      "SAVE '" + folder + "/second.zov'\n"
      "QUIT\n");
  Run("second.zov", "SAVE '" + folder + "/third.zov'\nQUIT\n");
  const std::string first = temp.Read("work/first.zov");
  const std::string second = temp.Read("work/second.zov");
  const std::string third = temp.Read("work/third.zov");
  ASSERT_GT(first.size(), 1000u);
  EXPECT_TRUE(second == first) << "reopened in the process that made it: " << PartingPlace(first, second);
  EXPECT_TRUE(third == first) << "reopened in another process: " << PartingPlace(first, third);
}

// A document whose name code page 1252 cannot spell, given on the command
// line, is the one opened, and a plain SAVE writes it under that name: not
// under a name with "?" for the letters, which may be another file.
TEST_F(DocumentRoundTripProcess, ADocumentNamedOutsideTheCodePageIsSavedUnderItsOwnName) {
  const std::string decoys[] = {"m?odel.txt", "?\xC3\xB3" "d?.zov"};
  for (const std::string& decoy : decoys) temp.Write("work/" + decoy, "P = 7\r\nx = P\r\n");
  const struct {
    const char* what;
    std::string name;
    std::string saved;  // how the first save begins
  } documents[] = {
      {"a model text", "m\xC5\x82odel.txt", "{$DS.}P = 3"},
      {"a document", "\xC5\x82\xC3\xB3" "d\xC5\xBA.zov", ""},
  };
  for (const auto& d : documents) {
    SCOPED_TRACE(d.what);
    temp.Write("work/" + d.name, Model);
    Run(d.name, "SOLVE\nSAVE\nQUIT\n");
    EXPECT_EQ(exitCode, 0);
    const std::string first = temp.Read("work/" + d.name);
    EXPECT_NE(first, Model);
    EXPECT_EQ(first.rfind(d.saved, 0), 0u) << first.substr(0, 40);
    Run(d.name, "SAVE\nQUIT\n");
    EXPECT_EQ(exitCode, 0);
    const std::string second = temp.Read("work/" + d.name);
    EXPECT_TRUE(second == first) << PartingPlace(first, second);
  }
  for (const std::string& decoy : decoys) EXPECT_EQ(temp.Read("work/" + decoy), "P = 7\r\nx = P\r\n") << decoy;
  std::vector<std::string> expected = {"made.zov", "run.zmf", "ZOVMacro.log", decoys[0], decoys[1], documents[0].name, documents[1].name};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Listed(), expected);
}

// A model text opened from UTF-8 is saved in UTF-8 (without a mark) with the
// separator comment first; it reads back as the text it was, and is saved
// again byte for byte.
TEST_F(DocumentRoundTripProcess, AModelTextZovWroteReadsBackAsItWasWritten) {
  const struct {
    const char* what;
    std::string utf8;    // the string in an editor's UTF-8
    std::string cp1252;  // the same in the program's text
    std::string solved;  // in the Solution's file: code page 1252 unless those bytes would pass for UTF-8
  } strings[] = {
      {"bytes that are UTF-8 for a held character", "\xC3\x83\xC2\xA9", "\xC3\xA9", "\xC3\x83\xC2\xA9"},
      {"bytes that are UTF-8 for a character the code page lacks", "\xC3\x97\xC2\xB2", "\xD7\xB2",
       "\xC3\x97\xC2\xB2"},
      {"bytes that are no UTF-8", "\xC3\xA9 \xC3\xA9", "\xE9 \xE9", "\xE9 \xE9"},
  };
  for (const auto& s : strings) {
    SCOPED_TRACE(s.what);
    for (const char* stale : {"/t.txt", "/sol.txt"}) QFile::remove(QString::fromStdString(folder + stale));
    temp.Write("work/start.txt", "\xEF\xBB\xBFx = 2\r\nT$ = '" + s.utf8 + "'\r\n");
    Run("start.txt", "SAVE '" + folder + "/t.txt'\nQUIT\n");
    EXPECT_EQ(exitCode, 0);
    const std::string written = temp.Read("work/t.txt");
    EXPECT_EQ(written, "{$DS.}x = 2\r\nT$ = '" + s.utf8 + "'\r\n" + std::string("\0\r\n", 3));
    Run("t.txt", "SOLVE\nSAVESOL '" + folder + "/sol.txt'\nSAVE\nQUIT\n");
    EXPECT_EQ(exitCode, 0);
    EXPECT_NE(temp.Read("work/sol.txt").find("'" + s.solved + "'"), std::string::npos) << temp.Read("work/sol.txt");
    const std::string again = temp.Read("work/t.txt");
    EXPECT_TRUE(again == written) << PartingPlace(written, again);
  }
}

// The bytes of a name's escape in a code page 1252 model are those
// characters: saved as they were read, and the saved text opens again.
TEST_F(DocumentRoundTripProcess, AModelTextSavesTheBytesOfAnEscapeAsTheyAre) {
  temp.Write("work/a.txt", "x = 2 {\x81" "000142}\r\n");
  Run("a.txt", "SAVE '" + folder + "/b.txt'\nQUIT\n");
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(temp.Read("work/b.txt"), "{$DS.}x = 2 {\x81" "000142}\r\n" + std::string("\0\r\n", 3));
  Run("b.txt", "SOLVE\nSAVE\nQUIT\n");
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(temp.Read("work/b.txt"), "{$DS.}x = 2 {\x81" "000142}\r\n" + std::string("\0\r\n", 3));
}

}  // namespace
