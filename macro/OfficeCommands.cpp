// WORD., EXCEL. and MATLAB.: the sub-command is the first of each list whose
// name occurs anywhere in the command text, so the list order decides
// ("WORD.INSERT(see file.open)" opens a file).
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/SystemFiles.h"
#include "core/TextUtils.h"
#include "macro/MacroArguments.h"
#include "macro/MacroInterpreter.h"
#include "macro/OfficeAutomation.h"
#include "platform/FileNames.h"

namespace {

// Not owned. While it is set, it takes the place of the desktop object.
TOfficeAutomation* installed = nullptr;
// Made at the first use and kept until the program ends; its destructor then closes the helpers.
std::unique_ptr<TOfficeAutomation> desktop;

// Word's and Excel's shared reference: whichever attached last.
OfficeApp sharedReference = OfficeApp::None;
// Held apart from the shared reference, so attaching MATLAB leaves Word's or Excel's reference as
// it is.
bool matlabReference = false;

constexpr std::size_t MaxReply = 255;

// The statement from the prefix's dot on, as written and in capitals.
struct CommandText {
  std::string Text;
  std::string Upper;
};

// The prefix length includes the dot: for "WORD." it is 5, so the text starts at index 4 and
// "WORD.NEW" gives ".NEW". Positions found in Upper are used to cut Text, so the two must stay
// aligned character by character.
CommandText CommandTextOf(const MacroStatement& s, std::size_t prefixLength) {
  const std::size_t dot = prefixLength - 1;
  CommandText c;
  c.Text = dot < s.Text.size() ? TrimLeftText(std::string_view(s.Text).substr(dot)) : std::string();
  c.Upper = dot < s.Upper.size() ? TrimLeftText(std::string_view(s.Upper).substr(dot)) : std::string();
  return c;
}

// The text after the first "(", trailing blanks and one ")" removed; false
// without "(".
bool ArgumentInParentheses(std::string_view text, std::string& argument) {
  const std::size_t open = text.find('(');
  if (open == std::string_view::npos) return false;
  argument = TrimRightText(text.substr(open + 1));
  if (!argument.empty() && argument.back() == ')') argument.pop_back();
  return true;
}

// The text after a sub-command's name at the start of the command text:
// leading blanks, one leading "(" and one trailing ")" removed.
std::string TextAfterName(std::string_view text, std::size_t nameLength) {
  std::string rest = nameLength < text.size() ? TrimLeftText(text.substr(nameLength)) : std::string();
  if (!rest.empty() && rest.front() == '(') rest.erase(0, 1);
  if (!rest.empty() && rest.back() == ')') rest.pop_back();
  return rest;
}

// Trailing blanks go, a string variable gives its text, then the quotes go.
// File names are never cut: a cut name is another file.
std::string ExpandedName(const std::string& text, std::size_t maxLength = 255) {
  std::string name = ResolveNameArgument(TrimRightText(text), maxLength);
  // Keeps the error state that ResolveNameArgument left; whatever the removal of the quotes does
  // to ErrorNo is undone.
  const Integer held = ErrorNo;
  RemoveQuotesAnsi(name);
  ErrorNo = held;
  return name;
}

// The first name of the list the command text holds; -1 for none.
template <std::size_t N>
int FindSubCommand(const std::string& upper, const std::array<std::string_view, N>& names) {
  for (std::size_t i = 0; i < N; ++i)
    if (upper.find(names[i]) != std::string::npos) return static_cast<int>(i);
  return -1;
}

// An existing regular file on the search path; error 100 with message 374's
// text otherwise.
bool ExistingFile(const std::string& name, std::string& native) {
  std::error_code ec;
  if (FileExistsWithSearch(name, &native) && !native.empty() &&
      std::filesystem::is_regular_file(std::filesystem::path(native), ec))
    return true;
  SetError(FileNotFoundMessage, {name});
  RaiseMacroError(GetMessageText(FileNotFoundMessage));
  return false;
}

// A name to save under, exactly as given: its folder must exist. The office
// writes the file, so nothing but a regular file (no link, no folder) is
// handed over to be replaced.
bool NewFileName(const std::string& command, const std::string& name, std::string& native) {
  if (name.empty()) {
    RaiseMacroError(command + " needs a file name.");
    return false;
  }
  // The search fails for more than one reason; asking for the folder afterwards only chooses the
  // wording of the message.
  if (!FindNewFile(name, native)) {
    RaiseMacroError("Cannot save to " + name +
                    (FolderExistsNoCase(name) ? ": it is not a regular file." : ": its folder does not exist."));
    return false;
  }
  std::error_code ec;
  // Looks at the entry itself and does not follow a link, so a link is refused even when it leads
  // to a regular file. A name that does not exist yet passes, being the usual case of a new file.
  const auto status = std::filesystem::symlink_status(std::filesystem::path(native), ec);
  if (!ec && status.type() != std::filesystem::file_type::not_found &&
      status.type() != std::filesystem::file_type::regular) {
    RaiseMacroError("Cannot save to " + name + ": it is not a regular file.");
    return false;
  }
  return true;
}

const char* AppWord(OfficeApp app) {
  switch (app) {
    case OfficeApp::Word: return "WORD";
    case OfficeApp::Excel: return "EXCEL";
    case OfficeApp::Matlab: return "MATLAB";
    default: return "";
  }
}

// Calls through the shared reference reach the application attached last;
// with none or the other one the call fails as the automation layer would.
bool Holds(OfficeApp app) {
  const bool held = app == OfficeApp::Matlab ? matlabReference : sharedReference == app;
  if (held) return true;
  const std::string word = AppWord(app);
  RaiseMacroError("No " + word + " application is attached: " + word + ".NEW or " + word +
                  ".OPEN attaches one first.");
  return false;
}

void Attach(OfficeApp app) {
  if (app == OfficeApp::Matlab) matlabReference = false;
  else sharedReference = OfficeApp::None;
  OfficeAutomation().Attach(app);
  if (app == OfficeApp::Matlab) matlabReference = true;
  else sharedReference = app;
}

// Catches the automation's error itself, so the macro gets the fixed text and not the helper's
// reason. The reference is kept when quitting fails. Nothing is returned; callers that go on
// afterwards look at ErrorNo.
void Quit(OfficeApp app) {
  if (!Holds(app)) return;
  try {
    OfficeAutomation().Quit(app);
  } catch (const OfficeAutomationError&) {
    RaiseMacroError(std::string("Unable to Quit ") + AppWord(app));
    return;
  }
  if (app == OfficeApp::Matlab) matlabReference = false;
  else sharedReference = OfficeApp::None;
}

// Runs one sub-command; a refused call ends the statement with error 100.
template <typename Body>
void Guarded(Body body) {
  try {
    body();
  } catch (const OfficeAutomationError& e) {
    RaiseMacroError(e.what());
  }
}

// ---- WORD. ----

constexpr std::array<std::string_view, 11> WordNames = {".NEW",    ".FILENEW",    ".FILEOPEN", ".OPEN",
                                                        ".PASTESPECIAL", ".PASTE", ".FILESAVEAS",
                                                        ".INSERT", ".SHOW",       ".HIDE",     ".QUIT"};

// The paste data type of PASTESPECIAL's word; 0 when the word is unknown or
// the clipboard lacks its format.
int PasteDataType(const std::string& word) {
  if (word.starts_with("RTF")) return 1;
  const auto has = [](unsigned format) { return (OfficeAutomation().ClipboardFormats() & format) != 0; };
  if (word.starts_with("TEXT")) return has(OfficeClipboardText) ? 2 : 0;
  if (word.starts_with("PICTURE")) return has(OfficeClipboardPicture) ? 3 : 0;
  if (word.starts_with("BITMAP")) return has(OfficeClipboardBitmap) ? 4 : 0;
  if (word.starts_with("DEVICE")) return has(OfficeClipboardBitmap) ? 5 : 0;
  if (word.starts_with("ENHANCED")) return has(OfficeClipboardPicture) ? 9 : 0;
  return 0;
}

// A case that ends in break is logged at the bottom; one that returns early has already raised its
// error or written its own log line.
void WordCommand(MacroStatement& s, const CommandText& c) {
  TOfficeAutomation& w = OfficeAutomation();
  const std::string& upper = c.Upper;
  const int sub = FindSubCommand(upper, WordNames);
  switch (sub) {
    case 0:
    case 1:
      Attach(OfficeApp::Word);
      w.WordDocumentsAdd();
      break;
    case 2:
    case 3: {
      // Comes before the argument is read, so Writer stays attached even when the file name turns
      // out to be missing or wrong.
      Attach(OfficeApp::Word);
      std::string argument;
      if (!ArgumentInParentheses(c.Text, argument)) {
        RaiseMacroError("Illegal WORD filename " + c.Text);
        return;
      }
      std::string native;
      if (!ExistingFile(ResolveNameArgument(argument, std::string::npos), native)) return;
      w.WordDocumentsOpen(native);
      w.WordActivate();
      break;
    }
    case 4: {
      // Without parentheses the paste is plain text, and the clipboard is not asked whether it
      // holds any.
      int type = 2;
      std::string argument;
      if (ArgumentInParentheses(upper, argument)) type = PasteDataType(TrimLeftText(argument));
      if (type == 0) {
        MacroLog("Unrecognized PASTESPECIAL type or format not available on clipboard", s);
        return;
      }
      if (!Holds(OfficeApp::Word)) return;
      // Collapsing first leaves an insertion point, so the paste adds to the document and does not
      // replace selected text.
      w.WordCollapseSelection(0);
      w.WordPasteSpecial(type);
      break;
    }
    case 5:
      if (!Holds(OfficeApp::Word)) return;
      w.WordPaste();
      break;
    case 6: {
      if (!Holds(OfficeApp::Word)) return;
      // As written: the letter case of a file name on this system matters.
      const std::size_t at = upper.find(".FILESAVEAS");
      std::string native;
      if (!NewFileName("WORD.FILESAVEAS",
                       ResolveNameArgument(TrimText(TextAfterName(std::string_view(c.Text).substr(at), 11)),
                                           std::string::npos),
                       native))
        return;
      w.WordSaveAs(native);
      break;
    }
    case 7: {
      const std::size_t at = upper.find(".INSERT");
      // Trailing blanks go, while blanks just after the "(" stay. An empty result types nothing
      // and needs no attached application, but the statement is still logged.
      const std::string text = ResolveNameArgument(TrimRightText(TextAfterName(std::string_view(c.Text).substr(at), 7)));
      if (!text.empty()) {
        if (!Holds(OfficeApp::Word)) return;
        // Each insertion carries its own line end, so the next one starts on a new line.
        w.WordTypeText(text + "\r\n");
      }
      break;
    }
    case 8:
    case 9:
      if (!Holds(OfficeApp::Word)) return;
      w.SetVisible(OfficeApp::Word, sub == 8);
      break;
    case 10:
      Quit(OfficeApp::Word);
      // Quit reports a failure only through the error state; without this test a failed statement
      // would be logged like a successful one.
      if (ErrorNo > 0) return;
      break;
    default:
      RaiseMacroError("Unrecognized WORD command");
      return;
  }
  MacroLog(s.Upper, s);
}

// ---- EXCEL. ----

constexpr std::array<std::string_view, 13> ExcelNames = {
    ".NEW",  ".FILENEW", ".FILEOPEN", ".OPEN",       ".CELL", ".COPY", ".RANGE",
    ".SHEET", ".PASTE",  ".FILESAVEAS", ".SHOW",     ".HIDE", ".QUIT"};

// The range argument "A1:B5" of COPY and RANGE; error 100 when it is missing
// or has no ":".
bool RangeArgument(const CommandText& c, std::string& from, std::string& to) {
  std::string argument;
  if (!ArgumentInParentheses(c.Upper, argument)) {
    RaiseMacroError("Illegal EXCEL range " + c.Text);
    return false;
  }
  const std::string range = ExpandedName(argument);
  const std::size_t colon = range.find(':');
  if (colon == std::string::npos) {
    RaiseMacroError("Illegal EXCEL range " + range);
    return false;
  }
  from = range.substr(0, colon);
  to = range.substr(colon + 1);
  return true;
}

void ExcelCommand(MacroStatement& s, const CommandText& c) {
  TOfficeAutomation& x = OfficeAutomation();
  const std::string& upper = c.Upper;
  const int sub = FindSubCommand(upper, ExcelNames);
  switch (sub) {
    case 0:
    case 1:
      Attach(OfficeApp::Excel);
      x.ExcelWorkbooksAdd();
      break;
    case 2:
    case 3: {
      Attach(OfficeApp::Excel);
      // Logged once Calc is attached and before the file is looked for, so the line is there even
      // when opening fails. This is why the case ends in return: a break would log the statement
      // twice.
      MacroLog(s.Upper, s);
      std::string argument;
      if (!ArgumentInParentheses(c.Text, argument)) {
        RaiseMacroError("Illegal EXCEL filename " + c.Text);
        return;
      }
      std::string native;
      if (!ExistingFile(ExpandedName(argument, std::string::npos), native)) return;
      x.ExcelWorkbooksOpen(native);
      x.ExcelFetchSheet("Sheet1");
      return;
    }
    case 4: {
      std::string argument;
      if (!ArgumentInParentheses(c.Text, argument)) return;
      // Cuts at the first separator only, so the value may contain more of them. With ";" as the
      // separator, "B2; 4;5" sets B2 to "4;5". Without a separator the statement ends with no
      // error and no log line.
      const std::size_t separator = argument.find(MacroListSeparator());
      if (separator == std::string::npos) return;
      const std::string cell = ResolveNameArgument(TrimText(argument.substr(0, separator)));
      const std::string value = ResolveNameArgument(TrimText(argument.substr(separator + 1)));
      if (!Holds(OfficeApp::Excel)) return;
      x.ExcelSetCell(cell, value);
      break;
    }
    case 5:
    case 6: {
      std::string from, to;
      // The range is checked first, and the reference only when it is good, so one statement
      // raises at most one of the two errors.
      if (!RangeArgument(c, from, to) || !Holds(OfficeApp::Excel)) return;
      if (sub == 5) x.ExcelCopyRange(from, to);
      else x.ExcelSelectRange(from, to);
      break;
    }
    case 7: {
      std::string argument;
      if (!ArgumentInParentheses(c.Text, argument)) {
        RaiseMacroError("Illegal EXCEL sheet name " + c.Text);
        return;
      }
      // Taken from the text as written, so the sheet's name keeps its letter case.
      const std::string name = ExpandedName(argument);
      if (!Holds(OfficeApp::Excel)) return;
      x.ExcelActivateSheet(name);
      break;
    }
    case 8:
      if (!Holds(OfficeApp::Excel)) return;
      x.ExcelPaste();
      break;
    case 9: {
      if (!Holds(OfficeApp::Excel)) return;
      const std::size_t at = upper.find(".FILESAVEAS");
      std::string native;
      if (!NewFileName("EXCEL.FILESAVEAS",
                       ExpandedName(TrimText(TextAfterName(std::string_view(c.Text).substr(at), 11)),
                                    std::string::npos),
                       native))
        return;
      // Has to come before the save, so that an automation which does ask gives no question about
      // replacing an existing file.
      x.ExcelSetDisplayAlerts(false);
      x.ExcelSaveAs(native);
      break;
    }
    case 10:
    case 11:
      if (!Holds(OfficeApp::Excel)) return;
      x.SetVisible(OfficeApp::Excel, sub == 10);
      break;
    case 12:
      Quit(OfficeApp::Excel);
      if (ErrorNo > 0) return;
      break;
    default:
      RaiseMacroError("Unrecognized EXCEL command");
      return;
  }
  MacroLog(s.Upper, s);
}

// ---- MATLAB. ----

constexpr std::array<std::string_view, 6> MatlabNames = {".OPEN", ".NEW", ".EXECUTE", ".SHOW", ".HIDE", ".QUIT"};

// The statement was already logged by MatlabMacroCommand, so there is no log line at the end as
// for Word and Excel, and a failed Quit needs no test of its own.
void MatlabCommand(MacroStatement& s, const CommandText& c) {
  TOfficeAutomation& m = OfficeAutomation();
  const int sub = FindSubCommand(c.Upper, MatlabNames);
  switch (sub) {
    case 0:
    case 1:
      Attach(OfficeApp::Matlab);
      break;
    case 2: {
      std::string argument;
      // An empty command is passed over without an error, before the reference is checked.
      if (!ArgumentInParentheses(c.Text, argument) || argument.empty()) return;
      const std::string command = ResolveNameArgument(argument);
      if (!Holds(OfficeApp::Matlab)) return;
      // Cut first and joined afterwards, so the logged reply may be shorter than 255. Lines are
      // joined without a blank: "a = 5" and "b = 6" on two lines are logged as "a = 5b = 6".
      std::string reply = m.MatlabExecute(command).substr(0, MaxReply);
      std::erase(reply, '\n');
      MacroLog("     MATLAB Response: " + TrimText(reply), s);
      break;
    }
    case 3:
    case 4:
      if (!Holds(OfficeApp::Matlab)) return;
      m.SetVisible(OfficeApp::Matlab, sub == 3);
      break;
    case 5:
      Quit(OfficeApp::Matlab);
      break;
    default:
      RaiseMacroError("Unrecognized MATLAB command");
      break;
  }
}

}  // namespace

// Making the desktop object starts no program; that waits for the first Attach. The installed
// object is asked for at each call, so a change takes effect with the next command.
TOfficeAutomation& OfficeAutomation() {
  if (installed != nullptr) return *installed;
  if (!desktop) desktop = MakeDesktopOfficeAutomation();
  return *desktop;
}

// The caller keeps the object and must keep it alive while it is installed; null goes back to the
// desktop one. The references are dropped because they were gained through the previous object.
void SetOfficeAutomation(TOfficeAutomation* automation) {
  installed = automation;
  ReleaseOfficeReferences();
}

// Each run must attach Word or Excel again, whereas MATLAB's reference lasts from one run to the
// next.
void OfficeAutomationRunStart() { sharedReference = OfficeApp::None; }
OfficeApp SharedOfficeReference() { return sharedReference; }
bool MatlabReferenceHeld() { return matlabReference; }

// Forgets the references only; no application is told to quit.
void ReleaseOfficeReferences() {
  sharedReference = OfficeApp::None;
  matlabReference = false;
}

void WordMacroCommand(MacroStatement& s) {
  if (!s.Upper.starts_with("WORD.")) return;
  // Set before the command runs, so a refused command still counts as handled.
  s.Handled = true;
  const CommandText c = CommandTextOf(s, 5);
  Guarded([&] { WordCommand(s, c); });
}

void ExcelMacroCommand(MacroStatement& s) {
  if (!s.Upper.starts_with("EXCEL.")) return;
  s.Handled = true;
  const CommandText c = CommandTextOf(s, 6);
  Guarded([&] { ExcelCommand(s, c); });
}

void MatlabMacroCommand(MacroStatement& s) {
  if (!s.Upper.starts_with("MATLAB.")) return;
  s.Handled = true;
  // Logged before the command runs, so that the response line of EXECUTE comes after its
  // statement.
  MacroLog(s.Text, s);
  const CommandText c = CommandTextOf(s, 7);
  Guarded([&] { MatlabCommand(s, c); });
}
