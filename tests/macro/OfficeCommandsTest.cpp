// WORD., EXCEL. and MATLAB. against an automation object that records its calls.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "MacroFixture.h"
#include "core/Separators.h"
#include "core/TextUtils.h"
#include "macro/OfficeAutomation.h"

namespace {

using Lines = std::vector<std::string>;

// Takes the place of the office programs: each action appends one line of text to a shared list,
// and the tests compare the whole list, so order and repeats matter as much as content. Asking for
// the clipboard formats is a query and leaves no entry.
class RecordingAutomation : public TOfficeAutomation {
 public:
  void Attach(OfficeApp app) override {
    // The throw comes before the entry is made, so a refused attach leaves nothing in the list.
    // The same holds for a refused Quit.
    if (!attachFails.empty()) throw OfficeAutomationError(attachFails);
    Call(std::string("Attach ") + (app == OfficeApp::Word ? "Word" : app == OfficeApp::Excel ? "Excel" : "Matlab"));
  }
  unsigned ClipboardFormats() override { return formats; }
  void WordDocumentsAdd() override { Call("Documents.Add"); }
  void WordDocumentsOpen(const std::string& path) override { Call("Documents.Open " + Short(path)); }
  void WordActivate() override { Call("Activate"); }
  void WordCollapseSelection(int direction) override { Call("Collapse(" + std::to_string(direction) + ")"); }
  void WordPasteSpecial(int dataType) override { Call("PasteSpecial " + std::to_string(dataType)); }
  void WordPaste() override { Call("Paste"); }
  void WordSaveAs(const std::string& path) override { Call("SaveAs " + Short(path)); }
  void WordTypeText(const std::string& text) override { Call("TypeText [" + text + "]"); }
  void ExcelWorkbooksAdd() override { Call("Workbooks.Add"); }
  void ExcelWorkbooksOpen(const std::string& path) override { Call("Workbooks.Open " + Short(path)); }
  void ExcelFetchSheet(const std::string& name) override { Call("Worksheets.Item " + name); }
  void ExcelActivateSheet(const std::string& name) override { Call("Worksheets.Item " + name + " activate"); }
  void ExcelSetCell(const std::string& cell, const std::string& value) override {
    Call("Range(" + cell + ").Value=" + value);
  }
  void ExcelCopyRange(const std::string& from, const std::string& to) override {
    Call("Range(" + from + "," + to + ").Copy");
  }
  void ExcelSelectRange(const std::string& from, const std::string& to) override {
    Call("Range(" + from + "," + to + ").Select");
  }
  void ExcelPaste() override { Call("Sheet.Paste"); }
  void ExcelSetDisplayAlerts(bool on) override { Call(on ? "DisplayAlerts=1" : "DisplayAlerts=0"); }
  void ExcelSaveAs(const std::string& path) override { Call("Workbook.SaveAs " + Short(path)); }
  std::string MatlabExecute(const std::string& command) override {
    Call("Execute [" + command + "]");
    return reply;
  }
  void SetVisible(OfficeApp app, bool visible) override {
    Call(std::string(app == OfficeApp::Word ? "Word" : app == OfficeApp::Excel ? "Excel" : "Matlab") +
         ".Visible=" + (visible ? "1" : "0"));
  }
  void Quit(OfficeApp app) override {
    if (quitFails) throw OfficeAutomationError("refused");
    Call("Quit");
  }

  // Paths inside the test folder without the folder.
  std::string Short(const std::string& path) const {
    // The slash is part of the comparison, so a folder whose name merely begins the same is not
    // shortened. With folder "/t/a", the path "/t/a/x.doc" becomes "x.doc" and "/t/ab/x.doc" stays
    // whole. This keeps the expected lists independent of where the test folder lies.
    return !folder.empty() && path.starts_with(folder + "/") ? path.substr(folder.size() + 1) : path;
  }
  void Call(const std::string& text) { calls.push_back(text); }

  // Grows until Play clears it, so the entries span all statements of one macro.
  Lines calls;
  // Flags of the formats the clipboard is said to hold; 0 means none.
  unsigned formats = 0;
  // Handed back unchanged by every MatlabExecute.
  std::string reply;
  // When not empty, every attach is refused with this text.
  std::string attachFails;
  bool quitFails = false;
  std::string folder;
};

// Puts the recording object in place of the desktop one for each test and gives the macro runner's
// outcome as plain text. The fixture owns the object and installs only its address, so it has to
// be taken out again before the fixture goes.
class OfficeCommandsTest : public MacroTest {
 protected:
  void SetUp() override {
    // The base set-up runs first, and the folder's root is then copied so that recorded paths can
    // be shortened.
    MacroTest::SetUp();
    fake.folder = folder.Root();
    SetOfficeAutomation(&fake);
  }
  void TearDown() override {
    SetOfficeAutomation(nullptr);
    // The separator is a setting outside the fixture, and the Excel test changes it. Without the
    // reset, later tests would read numbers and lists with the decimal comma.
    SetDecimalSeparator('.');
    MacroTest::TearDown();
  }
  // Runs the lines; the error text ("" without an error).
  std::string Play(const Lines& lines) {
    // Only the list of calls is emptied. Clipboard formats, the reply and the refusal settings
    // stay as the test set them, and attached references follow the macro runner's own rules.
    fake.calls.clear();
    Run(lines);
    return ErrorNo > 0 ? Message() : std::string();
  }
  RecordingAutomation fake;
};

// One macro run with everything it should leave behind: the calls of all its statements in order,
// the error text, and the log where that matters.
struct Case {
  Lines Macro;
  unsigned Formats;
  Lines Calls;
  std::string Error;
  Lines Log;  // empty: not looked at
};

TEST_F(OfficeCommandsTest, WordSubCommandsCallInOrder) {
  // The file must exist for the OPEN rows. They ask for REPORT.DOC and expect "report.doc", so the
  // name is found whatever its letter case.
  WriteFileText(folder.Path("report.doc"), "x");
  // A paste word is carried out only if the clipboard holds its format: ENHANCED with a picture
  // present asks for type 9, but with text alone it is only logged. TEXT, RTF and the bare form
  // ask for 2, 1 and 2. PASTESPECIAL collapses the selection first each time, plain PASTE does
  // not. An unknown command such as WORD.PRINT fails before anything is attached, whereas a bad
  // file name fails after the attach. WORD.NEWS still acts as NEW and attaches again.
  const Case cases[] = {
      {{"WORD.NEW", "WORD.PASTESPECIAL(ENHANCED)"},
       OfficeClipboardPicture,
       {"Attach Word", "Documents.Add", "Collapse(0)", "PasteSpecial 9"},
       "",
       {"WORD.NEW", "WORD.PASTESPECIAL(ENHANCED)"}},
      // Without parentheses: text, whatever the clipboard holds.
      {{"WORD.FILENEW", "WORD.PASTESPECIAL"}, 0, {"Attach Word", "Documents.Add", "Collapse(0)", "PasteSpecial 2"}, ""},
      {{"WORD.NEW", "WORD.PASTESPECIAL( RTF)"}, 0, {"Attach Word", "Documents.Add", "Collapse(0)", "PasteSpecial 1"}, ""},
      {{"WORD.NEW", "WORD.PASTESPECIAL(TEXT)"}, OfficeClipboardText,
       {"Attach Word", "Documents.Add", "Collapse(0)", "PasteSpecial 2"}, ""},
      {{"WORD.NEW", "WORD.PASTESPECIAL(PICTURE)"}, OfficeClipboardPicture,
       {"Attach Word", "Documents.Add", "Collapse(0)", "PasteSpecial 3"}, ""},
      {{"WORD.NEW", "WORD.PASTESPECIAL(BITMAP)", "WORD.PASTESPECIAL(DEVICE)"}, OfficeClipboardBitmap,
       {"Attach Word", "Documents.Add", "Collapse(0)", "PasteSpecial 4", "Collapse(0)", "PasteSpecial 5"}, ""},
      // A format the clipboard lacks, or an unknown word: a log line and nothing else.
      {{"WORD.NEW", "WORD.PASTESPECIAL(ENHANCED)", "WORD.PASTESPECIAL(SOUND)"},
       OfficeClipboardText,
       {"Attach Word", "Documents.Add"},
       "",
       {"WORD.NEW", "Unrecognized PASTESPECIAL type or format not available on clipboard",
        "Unrecognized PASTESPECIAL type or format not available on clipboard"}},
      {{"WORD.NEW", "WORD.PASTE"}, 0, {"Attach Word", "Documents.Add", "Paste"}, ""},
      // The text keeps its letter case and gets a line break; an empty one types nothing but is logged.
      {{"WORD.NEW", "WORD.INSERT('Result: ' )", "WORD.INSERT()"},
       0,
       {"Attach Word", "Documents.Add", "TypeText [Result: \r\n]"},
       "",
       {"WORD.NEW", "WORD.INSERT('RESULT: ' )", "WORD.INSERT()"}},
      {{"WORD.NEW", "WORD.INSERT(the new plan)"}, 0, {"Attach Word", "Documents.Add", "TypeText [the new plan\r\n]"}, ""},
      // ".OPEN" is looked for before ".INSERT".
      {{"WORD.INSERT(see file.open)"}, 0, {"Attach Word"}, "File see file.open was not found."},
      {{"WORD.OPEN C:\\X.DOC"}, 0, {"Attach Word"}, "Illegal WORD filename .OPEN C:\\X.DOC"},
      {{"WORD.OPEN(REPORT.DOC)"}, 0, {"Attach Word", "Documents.Open report.doc", "Activate"}, ""},
      {{"WORD.FILEOPEN('report.doc')", "WORD.FILESAVEAS( Out.odt )"},
       0,
       {"Attach Word", "Documents.Open report.doc", "Activate", "SaveAs Out.odt"},
       ""},
      {{"WORD.NEW", "WORD.SHOW", "WORD.HIDE", "WORD.QUIT"},
       0,
       {"Attach Word", "Documents.Add", "Word.Visible=1", "Word.Visible=0", "Quit"},
       ""},
      {{"WORD.NEW", "WORD.NEWS"}, 0, {"Attach Word", "Documents.Add", "Attach Word", "Documents.Add"}, ""},
      {{"WORD.PRINT"}, 0, {}, "Unrecognized WORD command"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Macro.back());
    // Set for every row because Play does not reset it, so a row would otherwise inherit the
    // formats of the one before.
    fake.formats = c.Formats;
    EXPECT_EQ(Play(c.Macro), c.Error);
    EXPECT_EQ(fake.calls, c.Calls);
    // Rows without a log list skip this check; an empty list cannot be used to demand an empty
    // log.
    if (!c.Log.empty()) EXPECT_EQ(LogBody(), c.Log);
  }
}

TEST_F(OfficeCommandsTest, ExcelSubCommandsCallInOrder) {
  WriteFileText(folder.Path("book.xlsx"), "x");
  // A folder and a symbolic link serve the rows that refuse to save. The link points to a regular
  // file, so the refusal shows that the link itself is judged and not its target.
  std::filesystem::create_directory(folder.Path("sub"));
  std::filesystem::create_symlink(folder.Path("book.xlsx"), folder.Path("link.xlsx"));
  // OPEN also fetches Sheet1 after the workbook, NEW does not. A range is split at its colon and
  // put in capitals, so 'c3:d4' arrives as C3 and D4. The log holds the statement in capitals,
  // while the cell receives 'two words' as written. Where parentheses are missing, the error
  // quotes everything from the dot on, as in ".SHEET". A refused save stops before DisplayAlerts,
  // so no call follows Workbooks.Add.
  const Case cases[] = {
      {{"EXCEL.NEW", "EXCEL.CELL(A1,42)", "EXCEL.CELL(B2, 'two words' )"},
       0,
       {"Attach Excel", "Workbooks.Add", "Range(A1).Value=42", "Range(B2).Value=two words"},
       "",
       {"EXCEL.NEW", "EXCEL.CELL(A1,42)", "EXCEL.CELL(B2, 'TWO WORDS' )"}},
      // No parentheses or no list separator: nothing happens, nothing is logged.
      {{"EXCEL.NEW", "EXCEL.CELL A1,42", "EXCEL.CELL(A1 42)"}, 0, {"Attach Excel", "Workbooks.Add"}, "", {"EXCEL.NEW"}},
      {{"EXCEL.NEW", "EXCEL.RANGE(A1:B5)", "EXCEL.COPY('c3:d4')", "EXCEL.PASTE"},
       0,
       {"Attach Excel", "Workbooks.Add", "Range(A1,B5).Select", "Range(C3,D4).Copy", "Sheet.Paste"},
       ""},
      {{"EXCEL.NEW", "EXCEL.RANGE(A1)"}, 0, {"Attach Excel", "Workbooks.Add"}, "Illegal EXCEL range A1"},
      {{"EXCEL.NEW", "EXCEL.COPY A1:B2"}, 0, {"Attach Excel", "Workbooks.Add"}, "Illegal EXCEL range .COPY A1:B2"},
      {{"EXCEL.NEW", "EXCEL.SHEET(Data)"}, 0, {"Attach Excel", "Workbooks.Add", "Worksheets.Item Data activate"}, ""},
      {{"EXCEL.NEW", "EXCEL.SHEET"}, 0, {"Attach Excel", "Workbooks.Add"}, "Illegal EXCEL sheet name .SHEET"},
      // Saving turns the prompts off first.
      {{"EXCEL.OPEN(BOOK.XLSX)", "EXCEL.FILESAVEAS(Copy.xlsx)"},
       0,
       {"Attach Excel", "Workbooks.Open book.xlsx", "Worksheets.Item Sheet1", "DisplayAlerts=0",
        "Workbook.SaveAs Copy.xlsx"},
       "",
       {"EXCEL.OPEN(BOOK.XLSX)", "EXCEL.FILESAVEAS(COPY.XLSX)"}},
      {{"EXCEL.OPEN(missing.xls)"}, 0, {"Attach Excel"}, "File missing.xls was not found."},
      // Saving needs a name, an existing folder and, where something is there already, a regular file.
      {{"EXCEL.NEW", "EXCEL.FILESAVEAS()"}, 0, {"Attach Excel", "Workbooks.Add"}, "EXCEL.FILESAVEAS needs a file name."},
      {{"EXCEL.NEW", "EXCEL.FILESAVEAS(nowhere\\x.xlsx)"}, 0, {"Attach Excel", "Workbooks.Add"},
       "Cannot save to nowhere\\x.xlsx: its folder does not exist."},
      {{"EXCEL.NEW", "EXCEL.FILESAVEAS(sub)"}, 0, {"Attach Excel", "Workbooks.Add"},
       "Cannot save to sub: it is not a regular file."},
      {{"EXCEL.NEW", "EXCEL.FILESAVEAS(link.xlsx)"}, 0, {"Attach Excel", "Workbooks.Add"},
       "Cannot save to link.xlsx: it is not a regular file."},
      {{"EXCEL.FILEOPEN"}, 0, {"Attach Excel"}, "Illegal EXCEL filename .FILEOPEN"},
      {{"EXCEL.NEW", "EXCEL.SHOW", "EXCEL.HIDE", "EXCEL.QUIT"},
       0,
       {"Attach Excel", "Workbooks.Add", "Excel.Visible=1", "Excel.Visible=0", "Quit"},
       ""},
      {{"EXCEL.SORT"}, 0, {}, "Unrecognized EXCEL command"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Macro.back());
    EXPECT_EQ(Play(c.Macro), c.Error);
    EXPECT_EQ(fake.calls, c.Calls);
    if (!c.Log.empty()) EXPECT_EQ(LogBody(), c.Log);
  }
  // With the decimal comma the list separator is ";".
  SetDecimalSeparator(',');
  // The comma in 4,2 now belongs to the number, so the text splits into the cell A1 and the value
  // "4,2", which is passed on without conversion to a point. This comes after the table, whose
  // rows rely on the comma as list separator.
  EXPECT_EQ(Play({"EXCEL.NEW", "EXCEL.CELL(A1;4,2)"}), "");
  EXPECT_EQ(fake.calls, (Lines{"Attach Excel", "Workbooks.Add", "Range(A1).Value=4,2"}));
}

TEST_F(OfficeCommandsTest, MatlabLogsTheStatementAndTheReply) {
  // Removing the line feeds joins "x =" and "   5" into "x =   5"; the spaces of the reply are
  // kept.
  fake.reply = "\nx =\n\n   5\n\n";
  EXPECT_EQ(Play({"MATLAB.OPEN", "MATLAB.EXECUTE(x = 2+3)", "MATLAB.EXECUTE()", "MATLAB.EXECUTE", "MATLAB.HIDE",
                  "MATLAB.SHOW", "MATLAB.QUIT"}),
            "");
  // Seven statements give five calls: an EXECUTE with nothing to run is logged but not sent. OPEN
  // only attaches, since no document call follows it.
  EXPECT_EQ(fake.calls, (Lines{"Attach Matlab", "Execute [x = 2+3]", "Matlab.Visible=0", "Matlab.Visible=1", "Quit"}));
  EXPECT_EQ(LogBody(), (Lines{"MATLAB.OPEN", "MATLAB.EXECUTE(x = 2+3)", "     MATLAB Response: x =   5",
                              "MATLAB.EXECUTE()", "MATLAB.EXECUTE", "MATLAB.HIDE", "MATLAB.SHOW", "MATLAB.QUIT"}));
  // QUIT gives the reference up. This must be asked before the next Play, which attaches again.
  EXPECT_FALSE(MatlabReferenceHeld());
  // A reply is cut to 255 characters before its line feeds go.
  fake.reply = std::string(250, 'a') + "\n\n\n\n\nbbbbbbbb";
  EXPECT_EQ(Play({"MATLAB.NEW", "MATLAB.EXECUTE(long)"}), "");
  EXPECT_EQ(LogBody().back(), "     MATLAB Response: " + std::string(250, 'a'));
  EXPECT_EQ(Play({"MATLAB.PLOT"}), "Unrecognized MATLAB command");
}

// Word and Excel share a single reference, so attaching one displaces the other, while MATLAB has
// its own that outlives a run.
TEST_F(OfficeCommandsTest, EachRunStartsWithoutTheSharedReference) {
  // The other application's attach takes the shared reference; a new run drops it.
  const Case cases[] = {
      {{"WORD.NEW", "EXCEL.NEW", "WORD.PASTE"},
       0,
       {"Attach Word", "Documents.Add", "Attach Excel", "Workbooks.Add"},
       "No WORD application is attached: WORD.NEW or WORD.OPEN attaches one first."},
      {{"EXCEL.NEW", "WORD.NEW", "EXCEL.SHOW"},
       0,
       {"Attach Excel", "Workbooks.Add", "Attach Word", "Documents.Add"},
       "No EXCEL application is attached: EXCEL.NEW or EXCEL.OPEN attaches one first."},
      {{"WORD.NEW", "MATLAB.OPEN"}, 0, {"Attach Word", "Documents.Add", "Attach Matlab"}, ""},
      // Word's reference went with the run; MATLAB's lasts until its QUIT.
      {{"MATLAB.EXECUTE(1)", "WORD.INSERT(x)"}, 0, {"Execute [1]"},
       "No WORD application is attached: WORD.NEW or WORD.OPEN attaches one first."},
      {{"MATLAB.QUIT", "MATLAB.EXECUTE(1)"}, 0, {"Quit"},
       "No MATLAB application is attached: MATLAB.NEW or MATLAB.OPEN attaches one first."},
  };
  // The rows build on each other and must keep their order. The third leaves MATLAB attached, the
  // fourth executes without a new attach, and the fifth quits and is then refused. Play empties
  // the list of calls but does not detach MATLAB.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Macro.back());
    EXPECT_EQ(Play(c.Macro), c.Error);
    EXPECT_EQ(fake.calls, c.Calls);
  }
}

TEST_F(OfficeCommandsTest, RefusedCallsAreMacroErrorsThatOnErrorCatches) {
  fake.quitFails = true;
  for (const std::string app : {"WORD", "EXCEL", "MATLAB"}) {
    // The message names the application and leaves out the automation's own text, "refused".
    EXPECT_EQ(Play({app + ".NEW", app + ".QUIT"}), "Unable to Quit " + app);
    EXPECT_EQ(ErrorNo, ExplainedError);
  }
  fake.attachFails = "EXCEL. commands need LibreOffice Calc (Debian package libreoffice-calc-nogui), which is not installed.";
  // Unlike a refused Quit, a refused attach passes its text on word for word, because that text
  // tells the user which package to install.
  EXPECT_EQ(Play({"EXCEL.NEW"}), fake.attachFails);
  EXPECT_EQ(ErrorNo, ExplainedError);
  // The attach still fails here. The handler jumps to label 20, so Y is set, the assignment to X
  // is skipped and the run ends without an error.
  EXPECT_EQ(Play({"ONERROR GOTO 20", "EXCEL.NEW", "X = 1", "20: Y = 2"}), "");
  EXPECT_EQ(Value("Y"), 2);
  EXPECT_NE(Value("X"), 1);
}

// The desktop object names the package of a program that is not there.
TEST_F(OfficeCommandsTest, MissingApplicationNamesItsPackage) {
  // Both paths lead to files that do not exist in the test folder, so the outcome is the same
  // whether or not the programs are installed on the machine.
  OfficeBridgeOptions options;
  options.Soffice = folder.Path("no-soffice");
  options.Octave = folder.Path("no-octave");
  auto desktop = MakeDesktopOfficeAutomation(options);
  SetOfficeAutomation(desktop.get());
  const std::pair<std::string, std::string> cases[] = {
      {"WORD.NEW", "LibreOffice Writer (Debian package libreoffice-writer-nogui)"},
      {"EXCEL.FILENEW", "LibreOffice Calc (Debian package libreoffice-calc-nogui)"},
      {"MATLAB.OPEN", "GNU Octave (Debian package octave)"},
  };
  for (const auto& [statement, names] : cases) {
    SCOPED_TRACE(statement);
    // Only the package part is looked for, so the rest of the sentence may change without breaking
    // the test.
    EXPECT_NE(Play({statement}).find(names), std::string::npos) << Message();
    EXPECT_EQ(ErrorNo, ExplainedError);
  }
  EXPECT_EQ(Play({"ONERROR GOTO 20", "WORD.NEW", "20: LOG caught"}), "");
  // A failed attach must not leave Word recorded as the shared application, even when the macro
  // caught the error and went on.
  EXPECT_EQ(SharedOfficeReference(), OfficeApp::None);
}

}  // namespace

namespace {

// Ended: no such process, or a zombie nobody has reaped yet. A minute at
// least, for a busy machine.
bool ProcessGone(pid_t pid) {
  // 3000 rounds with a pause of 20 ms each make 60 s; an ended process returns at once.
  for (int i = 0; i < 3000; ++i) {
    // Signal 0 delivers nothing and only asks whether the process exists. The errno test matters
    // because kill also fails with EPERM for a process that is alive but belongs to someone else.
    if (kill(pid, 0) != 0 && errno == ESRCH) return true;
    const std::string stat = ReadFileText("/proc/" + std::to_string(pid) + "/stat");
    // The program name stands in parentheses and may itself contain one, so the last ")" is the
    // one that ends it. The state letter follows after a space: in "4711 (sh) Z" the parenthesis
    // is at 8 and the Z at 10.
    const std::size_t close = stat.rfind(')');
    if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z') return true;
    usleep(20000);
  }
  return false;
}

// A helper that hangs or talks nonsense is ended with everything it started,
// and the statement fails with a message instead of stalling the run.
TEST_F(OfficeCommandsTest, HelperThatHangsOrBabblesIsEnded) {
  // This local name hides the fixture's recording object, which is why that object is reached
  // through this-> further down.
  const std::string fake = folder.Path("office");
  std::filesystem::create_directory(fake);
  // The program file and the library file make the folder look like a Writer installation, so the
  // attach gets as far as starting the helper.
  WriteFileText(fake + "/soffice", "#!/bin/sh\n");
  std::filesystem::permissions(fake + "/soffice", std::filesystem::perms::owner_all);
  WriteFileText(fake + "/libswlo.so", "");
  // Each script reads the PING line and then misbehaves: it stays silent, sends an unknown escape,
  // sends a line that is no reply, reports version 0, or reports that the UNO module is absent.
  // The limit of 300 ms appears in the message as 1 s.
  const std::pair<std::string, std::string> cases[] = {
      {"read line; sleep 300", "LibreOffice did not answer PING within 1 s; it was stopped."},
      {"read line; echo 'OK ZOV-OFFICE-BRIDGE 1\\q'", "The office helper broke off at PING; it was stopped."},
      {"read line; echo 'HELLO'; sleep 300", "The office helper broke off at PING; it was stopped."},
      {"read line; echo 'OK ZOV-OFFICE-BRIDGE 0'", "The office helper " + folder.Path("bridge.sh") +
                                                     " is of another version."},
      {"read line; echo 'OK ZOV-OFFICE-BRIDGE 1 nouno'",
       "WORD. commands need LibreOffice Writer (Debian package libreoffice-writer-nogui) and Python 3 with its UNO "
       "module (Debian package python3-uno), which is not installed."},
  };
  for (const auto& [script, message] : cases) {
    SCOPED_TRACE(script);
    const std::string pids = folder.Path("pids");
    // The script first notes its own process number, then that of a sleep it starts in the
    // background. Where the row's script does not sleep itself, the shell ends on its own and the
    // background process is what remains to be stopped.
    WriteFileText(folder.Path("bridge.sh"), "echo $$ > '" + pids + "'\nsleep 300 &\necho $! >> '" + pids + "'\n" +
                                                script + "\n");
    OfficeBridgeOptions options;
    // The shell takes the place of Python, so the bridge script can be a few lines of shell.
    options.Python = "/bin/sh";
    options.BridgeScript = folder.Path("bridge.sh");
    options.Soffice = fake + "/soffice";
    options.CallTimeoutMs = 300;
    auto desktop = MakeDesktopOfficeAutomation(options);
    SetOfficeAutomation(desktop.get());
    EXPECT_EQ(Play({"WORD.NEW"}), message);
    desktop.reset();
    // The desktop object is gone by now, so the fixture's object is installed again before the
    // next row.
    SetOfficeAutomation(&this->fake);
    std::vector<pid_t> started;
    for (const std::string& line : SplitTextLines(ReadFileText(pids)))
      if (!line.empty()) started.push_back(std::stoi(line));
    // Without this check a missing or half-written file would leave the loop below with too little
    // to test, and it would pass. Both the helper and its child must be listed.
    ASSERT_EQ(started.size(), 2u);
    for (pid_t pid : started) EXPECT_TRUE(ProcessGone(pid)) << pid;
  }
}

// A reply is OK or ERR in capitals, alone or followed by a space and escaped text. A raw tab, an
// unknown escape or a backslash at the end makes the whole line unreadable.
TEST(OfficeBridgeProtocol, RepliesAreCheckedAndTextsEscaped) {
  const struct {
    std::string line;
    bool read, ok;
    std::string text;
  } cases[] = {
      {"OK", true, true, ""},
      {"ERR", true, false, ""},
      {"OK 1.5\\t3\\r\\n2\\ttwo\\r\\n", true, true, "1.5\t3\r\n2\ttwo\r\n"},
      {"ERR No Writer document is open.", true, false, "No Writer document is open."},
      {"OK a\\\\b", true, true, "a\\b"},
      {"OK trailing\\", false, false, ""},
      {"OK \\x", false, false, ""},
      {"OK raw\ttab", false, false, ""},
      {"OKAY", false, false, ""},
      {"ok fine", false, false, ""},
      {"", false, false, ""},
  };
  for (const auto& c : cases) {
    // A new object for each row, so the empty text expected after an unreadable line cannot be
    // left over from an earlier one.
    OfficeBridgeReply reply;
    EXPECT_EQ(ReadOfficeBridgeReply(c.line, reply), c.read) << c.line;
    // Ok is compared only for lines that could be read; the text is compared for all of them.
    if (c.read) EXPECT_EQ(reply.Ok, c.ok) << c.line;
    EXPECT_EQ(reply.Text, c.text) << c.line;
  }
  // What the helper reads back: nothing breaks the line.
  const std::string sent = EscapeOfficeBridgeText("a\tb\nc\\d\re\x01");
  EXPECT_EQ(sent, "a\\tb\\nc\\\\d\\re");
  OfficeBridgeReply back;
  ASSERT_TRUE(ReadOfficeBridgeReply("OK " + sent, back));
  EXPECT_EQ(back.Text, "a\tb\nc\\d\re");

  std::string reply;
  // The reply is everything before the line that consists of the marker, blank line included.
  EXPECT_TRUE(ReadOctaveReply("x = 5\n\nEND-1\n", "END-1", 100, reply));
  EXPECT_EQ(reply, "x = 5\n\n");
  // Without its line feed the marker line may still be incomplete, so the reply does not count as
  // finished. A marker in the middle of a line does not end it either.
  EXPECT_FALSE(ReadOctaveReply("x = 5\nEND-1", "END-1", 100, reply));
  EXPECT_FALSE(ReadOctaveReply("x END-1\n", "END-1", 100, reply));
  // The limit shortens the text, not the search: "abcdef" is cut to three characters, yet the
  // marker after it is still found. What follows the marker is left out.
  EXPECT_TRUE(ReadOctaveReply("abcdef\nEND-1\nmore", "END-1", 3, reply));
  EXPECT_EQ(reply, "abc");
}

}  // namespace
