// WORD., EXCEL. and MATLAB.: the sub-command reader against an automation
// object that only checks its calls (never a real program), and the office
// helper's reply reader. A call reaches an application only while the
// command layer holds its reference; a reply read is one the helper could
// have sent.
#include <cctype>
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/Messages.h"
#include "documents/DocumentReset.h"
#include "fuzz/FuzzCore.h"
#include "macro/MacroHost.h"
#include "macro/MacroInterpreter.h"
#include "macro/OfficeAutomation.h"
#include "platform/FileNames.h"

namespace fuzz {

namespace {

// Runs macro text through the office commands against an object that checks calls where Word,
// Excel or MATLAB would act, and tries the reply readers on arbitrary bytes. CheckingAutomation
// notes a broken rule in fault and lets the macro go on; OfficeCommandTarget looks at fault once
// the text has run. QuietHost counts the message polls and asks a long macro to stop. The inert
// object is installed at start-up and put back after each command run, so the program is not left
// with a pointer to a local one.
class CheckingAutomation : public TOfficeAutomation {
 public:
  void Attach(OfficeApp) override {}
  unsigned ClipboardFormats() override { return formats; }
  void WordDocumentsAdd() override { Need(OfficeApp::Word); }
  void WordDocumentsOpen(const std::string& path) override { NeedFile(OfficeApp::Word, path); }
  void WordActivate() override { Need(OfficeApp::Word); }
  void WordCollapseSelection(int direction) override {
    Need(OfficeApp::Word);
    if (direction != 0) fault = "Collapse with " + std::to_string(direction);
  }
  // Types 1 to 5 and 9 pass; 7, for instance, is a fault.
  void WordPasteSpecial(int dataType) override {
    Need(OfficeApp::Word);
    if (dataType < 1 || (dataType > 5 && dataType != 9)) fault = "paste data type " + std::to_string(dataType);
  }
  void WordPaste() override { Need(OfficeApp::Word); }
  void WordSaveAs(const std::string& path) override { NeedFile(OfficeApp::Word, path); }
  // A size of 2 is the line break alone: "a\r\n" passes, "\r\n" does not.
  void WordTypeText(const std::string& text) override {
    Need(OfficeApp::Word);
    if (!text.ends_with("\r\n") || text.size() == 2) fault = "typed text without a line or a line break";
  }
  void ExcelWorkbooksAdd() override { Need(OfficeApp::Excel); }
  void ExcelWorkbooksOpen(const std::string& path) override { NeedFile(OfficeApp::Excel, path); }
  void ExcelFetchSheet(const std::string&) override { Need(OfficeApp::Excel); }
  void ExcelActivateSheet(const std::string&) override { Need(OfficeApp::Excel); }
  void ExcelSetCell(const std::string&, const std::string&) override { Need(OfficeApp::Excel); }
  void ExcelCopyRange(const std::string&, const std::string&) override { Need(OfficeApp::Excel); }
  void ExcelSelectRange(const std::string&, const std::string&) override { Need(OfficeApp::Excel); }
  void ExcelPaste() override { Need(OfficeApp::Excel); }
  void ExcelSetDisplayAlerts(bool) override { Need(OfficeApp::Excel); }
  void ExcelSaveAs(const std::string& path) override { NeedFile(OfficeApp::Excel, path); }
  // Echoes at most 300 characters of the command, so the reply varies with the input but stays
  // short.
  std::string MatlabExecute(const std::string& command) override {
    Need(OfficeApp::Matlab);
    if (command.empty()) fault = "an empty command executed";
    return "ans =\n\n   " + command.substr(0, 300) + "\n";
  }
  void SetVisible(OfficeApp app, bool) override { Need(app); }
  // The reference is checked before the throw, so a refused quit still counts as a call. The throw
  // puts the command layer's handling of a failing application to the test.
  void Quit(OfficeApp app) override {
    Need(app);
    if (failQuit) throw OfficeAutomationError("refused");
  }

  // MATLAB has a reference of its own, while Word and Excel share one: a Word call while Excel is
  // held is a fault. The first fault is kept, since later ones may only follow from it.
  void Need(OfficeApp app) {
    const bool held = app == OfficeApp::Matlab ? MatlabReferenceHeld() : SharedOfficeReference() == app;
    if (!held && fault.empty()) fault = "a call without its application attached";
  }
  void NeedFile(OfficeApp app, const std::string& path) {
    Need(app);
    if (!path.starts_with(ScratchWorkingFolder()) && fault.empty()) fault = "a file outside the scratch folder: " + path;
  }

  unsigned formats = 0;
  bool failQuit = false;
  std::string fault;
};

class QuietHost : public TMacroHost {
 public:
  // The 2,001st poll asks for the stop, which ends a macro that jumps back for ever.
  void ProcessMessages() override {
    if (++statements > 2000) MacroRun.StopRequested = true;
  }
  bool EscapePressed() override { return false; }
  int statements = 0;
};

}  // namespace

// No target's macro ever starts a real program.
TOfficeAutomation& InertOfficeAutomation() {
  static CheckingAutomation inert;
  return inert;
}

namespace {
// The comma expression makes the call during static initialization; the true only gives the
// constant a value.
[[maybe_unused]] const bool inertInstalled = (SetOfficeAutomation(&InertOfficeAutomation()), true);
}  // namespace

std::vector<std::string> OfficeCommandSeeds() {
  return {
      "WORD.NEW\nWORD.PASTESPECIAL(ENHANCED)\nWORD.INSERT('Result: ' )\nWORD.FILESAVEAS(out.docx)\nWORD.QUIT\n",
      "WORD.OPEN(report.doc)\nWORD.INSERT(see file.open)\nWORD.PASTESPECIAL\nWORD.SHOW\nWORD.HIDE\n",
      "EXCEL.NEW\nEXCEL.CELL(A1,42)\nEXCEL.RANGE(A1:B5)\nEXCEL.COPY('A1:B2')\nEXCEL.PASTE\nEXCEL.SHEET(Sheet2)\n",
      "EXCEL.OPEN(book.xlsx)\nEXCEL.FILESAVEAS(copy.xlsx)\nEXCEL.RANGE(A1)\nEXCEL.QUIT\nWORD.PASTE\n",
      "S$ = 'A1:C3'\nEXCEL.NEW\nEXCEL.COPY(S$)\nEXCEL.CELL(S$,S$)\nONERROR GOTO 9\nEXCEL.SORT\n9: WORD.NEW\n",
      "MATLAB.OPEN\nMATLAB.EXECUTE(x = 2+3)\nMATLAB.EXECUTE()\nMATLAB.HIDE\nMATLAB.QUIT\nMATLAB.EXECUTE(1)\n",
  };
}

Result OfficeCommandTarget(const std::string& bytes) {
  // File names stay in the scratch folder: no folder, no parent, no drive
  // ("o:t.docx" names /t.docx); a range's ":" follows a digit.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    // "A1:B5" and the label "9:" pass because a digit stands before the colon; a range of whole
    // columns such as "A:B" is refused along with drives.
    const bool drive = c == ':' && i > 0 && std::isalpha(static_cast<unsigned char>(bytes[i - 1]));
    if (c == '/' || c == '\\' || drive || bytes.compare(i, 2, "..") == 0)
      return Refused("names a file outside the scratch folder");
  }
  ResetForNewDocument();
  ClearErrorState();
  // Plain file names then resolve inside the folder that NeedFile demands.
  SetCurrentFolder(ScratchWorkingFolder());
  QuietHost host;
  SetMacroHost(&host);
  CheckingAutomation automation;
  // Both settings come from the length, so an input replays the same way. With 21 bytes formats is
  // 5 and quitting fails; with 22 it is 6 and quitting works.
  automation.formats = static_cast<unsigned>(bytes.size() % 8);
  automation.failQuit = bytes.size() % 3 == 0;
  SetOfficeAutomation(&automation);
  std::vector<std::string> lines(1);
  for (char c : bytes) {
    if (c == '\n') lines.emplace_back();
    else if (c != '\r') lines.back() += c;
  }
  RunMacroText(lines, ScratchWorkingFolder() + "/office.zmf");
  // Saved now because the single lines run below can change the error state.
  const Integer error = ErrorNo;
  const std::string message = error > 0 ? ErrorText.str() : std::string();
  // A second pass gives the first 20 lines one by one, reaching those that an error or a jump
  // skipped in the whole text. The count and the stop request start afresh for each, or one
  // stopped line would hold up the rest.
  for (std::size_t i = 0; automation.fault.empty() && i < lines.size() && i < 20; ++i) {
    host.statements = 0;
    MacroRun.StopRequested = false;
    RunMacroLine(lines[i], false);
  }
  MacroRun.StopRequested = false;
  AbortFlag = false;
  // automation and host are locals, so both have to be replaced before the function returns.
  SetOfficeAutomation(&InertOfficeAutomation());
  SetMacroHost(nullptr);
  SetCurrentFolder(ScratchFolder());
  // A fault outranks a macro error, which is an ordinary refusal.
  if (!automation.fault.empty()) return NonFinite(automation.fault);
  return error > 0 ? Refused(message) : Accepted();
}

std::vector<std::string> OfficeReplySeeds() {
  return {"OK", "ERR", "OK ZOV-OFFICE-BRIDGE 1", "OK 1.5\\t3\\r\\n2\\ttwo\\r\\n",
          "ERR LibreOffice cannot open file:///x.doc: \\\\server", "OK 4711",
          "x =\n\n   5\n\nZOV-END-1\n", "A =\n\n   1   2\n   3   4\n\nZOV-END-1\ntrailing"};
}

// The bytes as one reply line of the UNO helper and as Octave's output: a
// line read has no raw control character and escapes back to itself; an
// Octave reply is a bounded prefix of what came before the end mark.
Result OfficeReplyTarget(const std::string& bytes) {
  OfficeBridgeReply reply;
  const bool read = ReadOfficeBridgeReply(bytes, reply);
  if (read) {
    // An empty text is written without the space, as plain "OK" or "ERR". The check compares the
    // fields read and not the bytes, so the input may be spelt differently from its escaped form.
    const std::string again = (reply.Ok ? "OK" : "ERR") +
                              (reply.Text.empty() ? std::string() : " " + EscapeOfficeBridgeText(reply.Text));
    OfficeBridgeReply back;
    if (!ReadOfficeBridgeReply(again, back) || back.Text != reply.Text || back.Ok != reply.Ok)
      return NonFinite("a reply that does not read back: " + again.substr(0, 80));
  }
  std::string octave;
  // Tried whether or not the bytes were a helper line; the result at the end depends on the helper
  // line alone unless a check fails here.
  if (ReadOctaveReply(bytes, "ZOV-END-1", 64, octave)) {
    if (octave.size() > 64 || bytes.compare(0, octave.size(), octave) != 0)
      return NonFinite("an Octave reply that is not a bounded prefix");
    // The added line break lets the search find an end mark on the very first line too.
    if (("\n" + octave).find("\nZOV-END-1\n") != std::string::npos)
      return NonFinite("a reply read past its end mark");
  }
  return read ? Accepted() : Refused("not a reply line");
}

}  // namespace fuzz
