// The WORD., EXCEL. and MATLAB. macro commands: they read the statement and
// make their calls, in a fixed order, on an automation object. The calls are
// the word processor's, the spreadsheet's and the numeric program's own
// (documents, selection, ranges, visibility); what the applications do with
// them is theirs. The installed automation object drives LibreOffice Writer
// and Calc (through a small UNO helper script) and GNU Octave; tests install
// a recording one.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

struct MacroStatement;

// The applications the commands attach to.
enum class OfficeApp { None, Word, Excel, Matlab };

// What the clipboard holds, as PASTESPECIAL asks.
enum OfficeClipboardFormat : unsigned {
  OfficeClipboardText = 1u << 0,
  OfficeClipboardPicture = 1u << 1,  // a picture or a metafile picture
  OfficeClipboardBitmap = 1u << 2,
};

// A call the automation layer could not make or the application refused; the
// command that made it ends with error 100 and this text.
class OfficeAutomationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The calls the commands make. Every call may throw OfficeAutomationError.
// Names are the engine's cp1252 text; file names are native paths.
class TOfficeAutomation {
 public:
  virtual ~TOfficeAutomation() = default;

  // The running instance of app, else a new one. Throws (naming the
  // application and the package that brings it) when it cannot be had.
  virtual void Attach(OfficeApp app) = 0;
  // OfficeClipboardFormat bits of the clipboard now.
  virtual unsigned ClipboardFormats() = 0;

  // ---- the word processor ----
  virtual void WordDocumentsAdd() = 0;
  virtual void WordDocumentsOpen(const std::string& path) = 0;
  virtual void WordActivate() = 0;
  // Selection.Collapse(direction): 0 to its end.
  virtual void WordCollapseSelection(int direction) = 0;
  // Selection.Range.PasteSpecial with a paste data type (1 rich text, 2 text,
  // 3 metafile picture, 4 bitmap, 5 device-independent bitmap, 9 enhanced metafile).
  virtual void WordPasteSpecial(int dataType) = 0;
  virtual void WordPaste() = 0;
  virtual void WordSaveAs(const std::string& path) = 0;
  virtual void WordTypeText(const std::string& text) = 0;

  // ---- the spreadsheet ----
  virtual void ExcelWorkbooksAdd() = 0;
  virtual void ExcelWorkbooksOpen(const std::string& path) = 0;
  // Worksheets.Item(name): fetched only (after an open) or activated.
  virtual void ExcelFetchSheet(const std::string& name) = 0;
  virtual void ExcelActivateSheet(const std::string& name) = 0;
  // ActiveSheet.Range(cell, cell).Value = value (a text the sheet reads).
  virtual void ExcelSetCell(const std::string& cell, const std::string& value) = 0;
  virtual void ExcelCopyRange(const std::string& from, const std::string& to) = 0;
  virtual void ExcelSelectRange(const std::string& from, const std::string& to) = 0;
  virtual void ExcelPaste() = 0;
  virtual void ExcelSetDisplayAlerts(bool on) = 0;
  virtual void ExcelSaveAs(const std::string& path) = 0;

  // ---- the numeric program ----
  // Runs one command line; its reply (output and error text) as it came.
  virtual std::string MatlabExecute(const std::string& command) = 0;

  // ---- every application ----
  virtual void SetVisible(OfficeApp app, bool visible) = 0;
  virtual void Quit(OfficeApp app) = 0;
};

// The installed automation object (the desktop one until another is installed).
TOfficeAutomation& OfficeAutomation();
// Installs one; nullptr restores the desktop one. The caller keeps ownership.
void SetOfficeAutomation(TOfficeAutomation* automation);

// The shared word-processor/spreadsheet reference is released at the start
// of every run; the numeric program's lasts until its QUIT.
void OfficeAutomationRunStart();
// The application each reference holds now (OfficeApp::None when released).
OfficeApp SharedOfficeReference();
bool MatlabReferenceHeld();
// Releases both (program end, tests).
void ReleaseOfficeReferences();

// The handlers of the dispatcher's WORD., EXCEL. and MATLAB. rows.
void WordMacroCommand(MacroStatement& s);
void ExcelMacroCommand(MacroStatement& s);
void MatlabMacroCommand(MacroStatement& s);

// The clipboard's pictures, which only the user interface can read: it
// registers them here. Formats gives OfficeClipboardPicture and
// OfficeClipboardBitmap bits; Save writes the picture (SVG) or the bitmap
// (PNG) to a native path, false when the clipboard holds none.
struct OfficeClipboardPictures {
  std::function<unsigned()> Formats;
  std::function<bool(bool bitmap, const std::string& nativePath)> Save;
};
void SetOfficeClipboardPictures(OfficeClipboardPictures pictures);

// ---- the desktop automation object ----

// Where the helper programs are and how long a call may take. Empty names
// take the defaults: /usr/bin/python3 (the system one, which has the UNO
// module), OfficeBridge.py in the program folder, soffice and octave-cli on
// PATH.
struct OfficeBridgeOptions {
  std::string Python;
  std::string BridgeScript;
  std::string Soffice;
  std::string Octave;
  // The office's user profile folder (native); empty: a private one in the
  // temporary folder, removed when the office ends.
  std::string ProfileFolder;
  int StartTimeoutMs = 90000;  // starting the office or Octave
  int CallTimeoutMs = 60000;   // any other call
};

// A new desktop automation object: LibreOffice Writer and Calc through the
// UNO helper, Octave through a pipe. The programs start on attach, are
// reused while they run and end with the object. The office starts hidden;
// SHOW shows its document where it has a display and a windowing plug-in
// (headless, as the -nogui packages are, it has no window), octave-cli never.
std::unique_ptr<TOfficeAutomation> MakeDesktopOfficeAutomation(const OfficeBridgeOptions& options = {});

// ---- the line protocol of the helper (exposed for tests) ----

// One reply line of the UNO helper: "OK", "OK <text>" or "ERR <text>", the
// text escaped (\\, \n, \t, \r). False for anything else (the line is not
// trusted: a broken or foreign helper).
struct OfficeBridgeReply {
  bool Ok = false;
  std::string Text;  // UTF-8 as the helper sent it
};
bool ReadOfficeBridgeReply(std::string_view line, OfficeBridgeReply& reply);
// Escapes a request argument for one line (the reverse of the reply's text).
std::string EscapeOfficeBridgeText(std::string_view text);
// The reply of one Octave command from its output: the lines before the end
// mark, joined with line feeds, at most maxBytes. False when the mark never came.
bool ReadOctaveReply(std::string_view output, std::string_view endMark, std::size_t maxBytes,
                     std::string& reply);
