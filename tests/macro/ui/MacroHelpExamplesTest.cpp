// Every example of the help page on the macro commands runs as written, in the
// running program with the model, tables, plots and files it speaks of; the
// office programs are a recording automation object, the clock is the test's.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/QtMacroHost.h"
#include "app/QtMacroPlotHost.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/SystemFiles.h"
#include "core/VariableLookup.h"
#include "documents/DocumentReset.h"
#include "macro/MacroInterpreter.h"
#include "macro/OfficeAutomation.h"
#include "plots/PlotWindowState.h"
#include "plots/ui/TPlotForm.h"
#include "support/RunningProgramFixture.h"
#include "tables/TableStore.h"

namespace macro_help_examples_test {

using Lines = std::vector<std::string>;

// Reads the statements out of the help page and runs each one as a macro in a folder and document
// of its own. HelpExamples yields pairs of anchor and statement; the anchor picks a Setting, whose
// Before and After lines are joined around the statement into one macro. The run must end with the
// Setting's error number, and then its Check looks at files, variables or the recorded calls. The
// fixture registers the hosts and the office object, and Reset clears their traces between
// examples. Anchors on the page and keys of the settings map must therefore be kept in step.
struct HelpExample {
  std::string Anchor;     // "cmd-open"
  std::string Statement;  // the example's text, entities read
};

// Replaces one entity after another over the whole text. The ampersand has to come last:
// "&amp;lt;" then ends as "&lt;", while decoding it first would make it "<". The search goes on
// one past each replaced character, so a decoded "&" does not start another match.
std::string HtmlText(std::string text) {
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, character] : entities)
    for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
      text.replace(at, std::string_view(entity).size(), character);
  return text;
}

// The examples of the page, each with the command it stands under.
std::vector<HelpExample> HelpExamples() {
  // A page that cannot be opened gives an empty text and so an empty list, which the count check
  // at the start of the test reports.
  std::ifstream in(std::string(ZOV_DATA_DIR) + "/help/macro-commands.html", std::ios::binary);
  std::stringstream page;
  page << in.rdbuf();
  const std::string html = page.str();
  std::vector<HelpExample> examples;
  const std::string anchor = "<h2><a name=\"", example = "<code class=\"example\">";
  // Walks from one command heading to the next; the markup must match these two strings exactly,
  // or an example is passed over without a message.
  for (std::size_t at = html.find(anchor); at != std::string::npos; at = html.find(anchor, at + 1)) {
    const std::size_t nameEnd = html.find('"', at + anchor.size());
    // For the last heading this is npos, the largest value, so the limit below lets its examples
    // run to the end of the page.
    const std::size_t next = html.find(anchor, nameEnd);
    const std::string name = html.substr(at + anchor.size(), nameEnd - at - anchor.size());
    for (std::size_t code = html.find(example, nameEnd); code != std::string::npos && code < next;
         code = html.find(example, code + 1)) {
      const std::size_t start = code + example.size();
      examples.push_back({name, HtmlText(html.substr(start, html.find("</code>", start) - start))});
    }
  }
  return examples;
}

// Stands in for the office programs and notes just three calls: attaching, a new document and a
// new workbook. The checks compare the whole list, so recording a further call here would change
// what the Word, Excel and Matlab examples must expect.
class RecordingOffice : public TOfficeAutomation {
 public:
  void Attach(OfficeApp) override { calls.push_back("attach"); }
  // Offers text as the sole clipboard format, whatever the real clipboard holds.
  unsigned ClipboardFormats() override { return OfficeClipboardText; }
  void WordDocumentsAdd() override { calls.push_back("new document"); }
  void WordDocumentsOpen(const std::string&) override {}
  void WordActivate() override {}
  void WordCollapseSelection(int) override {}
  void WordPasteSpecial(int) override {}
  void WordPaste() override {}
  void WordSaveAs(const std::string&) override {}
  void WordTypeText(const std::string&) override {}
  void ExcelWorkbooksAdd() override { calls.push_back("new workbook"); }
  void ExcelWorkbooksOpen(const std::string&) override {}
  void ExcelFetchSheet(const std::string&) override {}
  void ExcelActivateSheet(const std::string&) override {}
  void ExcelSetCell(const std::string&, const std::string&) override {}
  void ExcelCopyRange(const std::string&, const std::string&) override {}
  void ExcelSelectRange(const std::string&, const std::string&) override {}
  void ExcelPaste() override {}
  void ExcelSetDisplayAlerts(bool) override {}
  void ExcelSaveAs(const std::string&) override {}
  std::string MatlabExecute(const std::string&) override { return {}; }
  void SetVisible(OfficeApp, bool) override {}
  void Quit(OfficeApp) override {}
  Lines calls;
};

// The program's macro host, with the test's clock, an answer for the
// message dialog and an end of the program that only notes it.
class ExampleMacroHost : public TQtMacroHost {
 public:
  void Exit() override { exited = true; }
  // Answers at once with 1, so an example that asks something does not wait for a person.
  int MessageDialog(const std::string&, const std::vector<std::string>&) override { return 1; }
  Cardinal TickCount() override { return clock; }
  // Moves the clock instead of waiting. A pause that measures time with TickCount sees it pass at
  // once: from 1000, a sleep of 2500 leaves the clock at 3500.
  void Sleep(Cardinal ms) override { clock += ms; }
  bool exited = false;
  Cardinal clock = 1000;
};

// What an example needs around it: the model, the statements before it
// (other examples among them) and after it, and what it must have done.
struct Setting {
  // Left empty, the example runs on the new document without a model being opened.
  const char* Model = "";
  // These run in the same macro as the example, so a value set before it is there to test, and a
  // label such as "20:" after it gives a jump its target.
  Lines Before, After;
  // Called after the run, and skipped when the run ended with another error than expected.
  std::function<void()> Check;
  Integer Error = 0;  // how the run ends
  std::function<void()> Prepare;  // the settings it needs
};

class MacroHelpExamples : public RunningProgramTest {
 protected:
  // The current folder is remembered here because Files changes it for each example.
  void SetUp() override {
    RunningProgramTest::SetUp();
    SetMacroHost(&macros);
    SetMacroPlotHost(&plots);
    SetOfficeAutomation(&office);
    heldFolder_ = GetCurrentFolder();
  }
  // Reset comes first, while the hosts are still registered. The pointers to the office object and
  // the hosts are then cleared, since those are members that end with the fixture.
  void TearDown() override {
    Reset();
    SetCurrentFolder(heldFolder_);
    SetOfficeAutomation(nullptr);
    ReleaseOfficeReferences();
    SetMacroPlotHost(nullptr);
    SetMacroHost(nullptr);
    RunningProgramTest::TearDown();
  }
  // No table, plot or file of an example before is left for the next.
  void Reset() {
    // The plot window is closed before the records it shows are disposed of. The table windows are
    // synchronised after the stores are closed, once for each kind, so that they follow the
    // emptied stores.
    ClosePlotWindow();
    DisposeAllPlotRecords();
    CurrentPlotNo = 0;
    CloseAllTableStores();
    for (Integer kind = 1; kind <= NTableKinds; ++kind) main->SyncTableWindows(kind, false);
    // The model keeps what a run set; the next example's model is its own.
    MacroRun.Variables.clear();
    ClearErrorState();
  }
  // Makes the table 'Data' that the plot statements name. A failed ASSERT leaves just this helper;
  // the example still runs and the test is marked as failed.
  void DataTable() { ASSERT_TRUE(MakeDataLookupTable(*main)); }
  // A fresh folder of the example's files, current.
  void Files(const std::string& folder) {
    // Relative names in the examples resolve here once the folder is current. The files data.csv
    // and Data.csv differ in content as well as in case, so the file system must tell the two
    // names apart.
    temp.MakeFolder(folder + "/results");
    temp.Write(folder + "/data/a.csv", "1,2\r\n");
    temp.Write(folder + "/data.csv", "1,2\r\n");
    temp.Write(folder + "/Data.csv", "1,2\r\n3,4\r\n");
    temp.Write(folder + "/old.csv", "old");
    // Defines head(v) as 2*v, so the line y = head(2) that follows the library example calls a
    // function that exists after loading.
    temp.Write(folder + "/Pumps.lib", "FUNCTION head(v)\r\n  head := 2*v\r\nEND\r\n");
    // Copies its first argument to converted.csv in the current folder, the file the RUN example
    // is checked by. It needs the execute permission set below to be started as a program.
    temp.Write(folder + "/convert.sh", "#!/bin/sh\ncp \"$1\" converted.csv\n");
    chmod(temp.Path(folder + "/convert.sh").c_str(), 0755);
    // Read and written as bytes, so the copied document is the same as the one in the source tree.
    std::ifstream pump(std::string(ZOV_SOURCE_DIR) + "/examples/Pump.ZOV", std::ios::binary);
    std::stringstream bytes;
    bytes << pump.rdbuf();
    temp.Write(folder + "/Pump.ZOV", bytes.str());
    ASSERT_TRUE(SetCurrentFolder(temp.Path(folder)));
  }
  bool Exists(const std::string& folder, const std::string& file) {
    return std::filesystem::exists(temp.Path(folder + "/" + file));
  }

  ExampleMacroHost macros;
  TQtMacroPlotHost plots;
  RecordingOffice office;

 private:
  std::string heldFolder_;
};

// Two equations in P, x and y: one value is missing, and the table rows supply it as P.
const char* const Cubic = "x^3 + x = P\r\ny = P*exp(-x/10)";
// With P = 2 the system is closed: x = 1, as 1 + 1 = 2, and y = 2*exp(-0.1), about 1.81.
const char* const SolvedCubic = "x^3 + x = P\r\ny = P*exp(-x/10)\r\nP = 2";
// Ten rows, with P running from 1 to 10. Some settings take the first line alone, by index, to get
// the table without its values.
const Lines CubicTable = {"NEWTABLE 'Table 1' ROW 10 P x y", "ALTERVAL 'Table 1' P FIRST 1 LAST 10"};

TEST_F(MacroHelpExamples, EveryExampleRunsAsWritten) {
  std::vector<HelpExample> examples = HelpExamples();
  // Without this, a page that no longer matches the search strings would leave little or nothing
  // to run and the test would pass.
  ASSERT_GT(examples.size(), 70u);
  // A library stays loaded for the rest of the program's life: its example goes last.
  std::stable_partition(examples.begin(), examples.end(),
                        [](const HelpExample& e) { return e.Anchor != "cmd-loadlibrary"; });
  // Declared outside the loop because the checks in the map hold a reference to it: the map is
  // built once, and each check sees the folder of the example then running.
  std::string folder;
  // Makes a check that the named file exists in the example's folder. It keeps the pointer it is
  // given, so pass a string literal.
  const auto written = [&](const char* file) {
    return [this, &folder, file] { EXPECT_TRUE(Exists(folder, file)) << file; };
  };
  const Lines onePlot = {"NEWPLOT TABLE='Data' X=x Y=y"};
  const Lines second = {"NEWPLOT NAME='Second' TABLE='Data' X=x Y=z"};
  const Setting plot{"", onePlot, {}, {}};
  const Setting steel{"", {"NEWLOOKUP 'Steel' ROWS 6 COLS 2"}, {}, {}};
  // One variable is left free within 0 to 5; the smallest Z is 1, at X = 2.
  const Setting minMax{"Z = (X - 2)^2 + 1", {"VARINFO X GUESS=1 LOWER=0 UPPER=5"}, {}, {}};
  // P shifts the curve row by row. For P = 1 the smallest Z is 1 at X = 1 and the largest is 17 at
  // X = 5, so both the minimum and the maximum lie within the bounds.
  const Setting minMaxTable{"Z = (X - P)^2 + 1",
                            {"NEWTABLE 'Table 1' ROW 3 P X Z", "ALTERVAL 'Table 1' P FIRST 1 LAST 3",
                             "VARINFO X GUESS=1 LOWER=0 UPPER=5"},
                            {},
                            {}};
  // Keyed by anchor, so several examples under one command share a setting. A command without an
  // entry runs alone on an empty document and must end without an error. Add an entry when an
  // example needs a model, a table or a label, or leaves something worth checking.
  const std::map<std::string, Setting> settings = {
      {"cmd-open", {"", {}, {}, [&] { EXPECT_EQ(ExtractFileName(DocumentFileName), "Pump.ZOV"); }}},
      {"cmd-save", {Cubic, {}, {}, written("done.zov")}},
      {"cmd-delete", {"", {}, {}, [&] { EXPECT_FALSE(Exists(folder, "old.csv")); }}},
      {"cmd-solve", {SolvedCubic, {}, {}, {}}},
      {"cmd-solvetable", {Cubic, CubicTable, {}, {}}},
      {"cmd-check", {SolvedCubic, {}, {}, {}}},
      {"cmd-clear", {SolvedCubic, {}, {}, {}}},
      {"cmd-minimize", minMax},
      {"cmd-maximize",
       {"Z = 10 - (X - 2)^2 - (Y - 1)^2", {"VARINFO X LOWER=0 UPPER=5", "VARINFO Y LOWER=0 UPPER=5"}, {}, {}}},
      {"cmd-minimizetable", minMaxTable},
      {"cmd-maximizetable", minMaxTable},
      {"cmd-uncertainty", {SolvedCubic, {}, {}, {}}},
      {"cmd-varinfo", minMax},
      {"cmd-updateguess", {SolvedCubic, {"SOLVE"}, {}, {}}},
      {"cmd-resetguess", {SolvedCubic, {"SOLVE"}, {}, {}}},
      {"cmd-reset", {"A = 1\r\nB = A + 1", {}, {}, {}}},
      {"cmd-newtable", {Cubic, {}, {}, {}}},
      {"cmd-alterval", {Cubic, {CubicTable[0]}, {}, {}}},
      {"cmd-insertparametricrow", {Cubic, CubicTable, {}, {}}},
      {"cmd-parametric", {Cubic, CubicTable, {}, {}}},
      {"cmd-savetable", {Cubic, CubicTable, {}, written("out.csv")}},
      {"cmd-deletelookup", steel},
      {"cmd-insertlookupcol", steel},
      {"cmd-insertlookuprow", steel},
      {"cmd-clearlookupcol", steel},
      {"cmd-lookupcolinfo", steel},
      {"cmd-lookup", steel},
      {"cmd-savelook", {"", steel.Before, {}, written("steel.lkt")}},
      {"cmd-savearr",
       {"DUPLICATE i=1,3\r\n  a[i] = i^2\r\nEND\r\ny = 3", {"SOLVE"}, {}, written("arrays.txt"), 0,
        [] { ActiveFormatInfo.UseArrayWindow = true; }}},
      {"cmd-loadlibrary", {"", {}, {"y = head(2)"}, [] { EXPECT_EQ(ErrorNo, 0); }}},
      {"cmd-saveint",
       {"$IntegralTable t:0.5 z\r\nz = INTEGRAL(2*t, t, 0, 1)", {"SOLVE"}, {}, written("integral.txt")}},
      {"cmd-savesol", {SolvedCubic, {"SOLVE"}, {}, written("out.txt")}},
      {"cmd-import", {"w = x + y", {}, {}, {}}},
      {"cmd-export", {"y = 2\r\nz = 3", {"SOLVE"}, {}, written("out.csv")}},
      {"cmd-paste", {Cubic, {CubicTable[0], CubicTable[1], "COPY PARAMETRICTABLE 'Table 1' R2 C1 R4 C2"}, {}, {}}},
      {"cmd-copy", {Cubic, CubicTable, {}, {}}},
      {"cmd-print",
       {SolvedCubic, {"SOLVE", onePlot[0], "PRINTSETUP PRINTER='PDF' FILE='Out.pdf'"}, {}, written("Out.pdf")}},
      {"cmd-overlayplot", {"", second, {}, {}}},
      {"cmd-duplicateplot", {"", second, {}, {}}},
      {"cmd-deleteplot", {"", second, {}, {}}},
      {"cmd-renameplot", plot},
      {"cmd-modifyaxis", plot},
      {"cmd-modifyplot", plot},
      {"cmd-addplottext", plot},
      {"cmd-saveplot", {"", onePlot, {}, written("plot.jpg")}},
      {"cmd-show", plot},
      {"cmd-showwindow", {"", {onePlot[0], second[0], "NEWPLOT NAME='Third' TABLE='Data' X=x Y=y"}, {}, {}}},
      {"cmd-hide", plot},
      {"cmd-hidewindow", plot},
      {"cmd-run", {"", {}, {}, written("converted.csv")}},
      {"cmd-word", {"", {}, {}, [&] { EXPECT_EQ(office.calls, (Lines{"attach", "new document"})); }}},
      {"cmd-excel", {"", {}, {}, [&] { EXPECT_EQ(office.calls, (Lines{"attach", "new workbook"})); }}},
      {"cmd-matlab", {"", {}, {}, [&] { EXPECT_EQ(office.calls, (Lines{"attach"})); }}},
      {"cmd-assign", {"", {"X = 5"}, {}, {}}},
      {"cmd-call", {"PROCEDURE P(A: B, C)\r\n  B = A * 2\r\n  C = A + 1\r\nEND\r\nz = 1", {}, {}, {}}},
      {"cmd-if", {"", {"X = 6"}, {"20:"}, {}}},
      {"cmd-goto", {"", {}, {"20:"}, {}}},
      {"cmd-onerror", {"", {}, {"20:"}, {}}},
      {"cmd-newxyplot",
       {"Y = X^2",
        {"NEWTABLE 'Table 1' ROW 5 X Y", "ALTERVAL 'Table 1' X FIRST 1 LAST 5", "SOLVETABLE 'Table 1' ROWS 1..5"},
        {},
        {}}},
      {"cmd-pause", {"", {}, {}, [&] { EXPECT_GE(macros.clock, 3500u); }}},
      // Both end the run where they stand: QUIT with the program and without
      // an error, STOP as the Stop button does.
      {"cmd-quit",
       {"", {}, {"X = 1"}, [&] {
          EXPECT_TRUE(macros.exited);
          // The line after the example would assign X; finding no such variable shows that the run
          // ended before it.
          EXPECT_LE(FindMainVariable("X"), 0);
        }}},
      {"cmd-stop", {"", {}, {"X = 1"}, [&] { EXPECT_LE(FindMainVariable("X"), 0); }, CancelledError}},
  };
  // Commands whose examples or preparing statements draw from the table 'Data', which is made
  // before their macro runs.
  const std::vector<std::string> plotCommands = {"cmd-print", "cmd-newplot", "cmd-newxyplot", "cmd-overlayplot",
                                                 "cmd-duplicateplot", "cmd-renameplot", "cmd-newcontourplot",
                                                 "cmd-modifyaxis", "cmd-modifyplot", "cmd-addplottext",
                                                 "cmd-deleteplot", "cmd-saveplot", "cmd-show", "cmd-showwindow",
                                                 "cmd-hide", "cmd-hidewindow"};
  std::set<std::string> seen;
  int n = 0;
  for (const HelpExample& example : examples) {
    SCOPED_TRACE(example.Anchor + ": " + example.Statement);
    seen.insert(example.Anchor);
    // A new name for each example, so a file written by an earlier one cannot satisfy a later
    // check.
    folder = "example" + std::to_string(++n);
    Reset();
    Files(folder);
    office.calls.clear();
    macros.exited = false;
    // Back to the start value, so that time slept in earlier examples does not count towards the
    // check of the pause.
    macros.clock = 1000;
    const auto found = settings.find(example.Anchor);
    const Setting setting = found != settings.end() ? found->second : Setting{};
    // The example's model, opened as a document.
    if (setting.Prepare) setting.Prepare();
    ResetForNewDocument();
    if (*setting.Model != '\0') {
      temp.Write(folder + "/model.txt", setting.Model);
      // Goes through the main window's own way of opening a file. An error left by the opening is
      // cleared, so that the number tested below belongs to the macro.
      main->OpenFileName(NameFromNative(temp.Path(folder + "/model.txt")));
      ClearErrorState();
    }
    // Comes after the document reset and the opening of the model, so the table belongs to the
    // document the macro works on.
    if (std::find(plotCommands.begin(), plotCommands.end(), example.Anchor) != plotCommands.end()) DataTable();
    Lines lines = setting.Before;
    lines.push_back(example.Statement);
    lines.insert(lines.end(), setting.After.begin(), setting.After.end());
    RunMacroText(lines, temp.Path(folder + "/run.zmf"));
    // An explained error has its wording in ErrorText, other numbers in the message table; the
    // last text shown to the person is added. Being an EXPECT, it lets the remaining examples run
    // after a failure.
    EXPECT_EQ(ErrorNo, setting.Error) << (ErrorNo == ExplainedError ? ErrorText.str() : GetMessageText(ErrorNo)) << " / " << (ui.texts.empty() ? "" : ui.texts.back());
    if (ErrorNo == setting.Error && setting.Check) setting.Check();
  }
  // A setting for a command the page no longer shows is out of date.
  for (const auto& [anchor, setting] : settings) EXPECT_TRUE(seen.count(anchor)) << anchor;
}

}  // namespace macro_help_examples_test
