// The desktop automation object: LibreOffice Writer and Calc through the UNO
// helper script (data/OfficeBridge.py), GNU Octave through a pipe. Both
// helpers start on attach and are reused while they run; anything they send
// back is bounded and checked before it is believed.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Folders.h"
#include "core/UiHost.h"
#include "macro/OfficeAutomation.h"
#include "platform/CodePage1252.h"
#include "platform/PipedProcess.h"

namespace {

// Callbacks shared by the whole program and set through SetOfficeClipboardPictures. Either one may
// be empty, so each is tested before it is called.
OfficeClipboardPictures clipboardPictures;

constexpr std::size_t MaxReplyLine = 16u << 20;   // a copied range as text
// Compared with the finished line in Request, so escapes, tabs and the closing line feed count
// too.
constexpr std::size_t MaxRequestLine = 8u << 20;  // what the helper reads as one line
// Exchange goes on adding lines while it holds less than this, so its last line may run past the
// limit; ReadOctaveReply then cuts the reply to exactly this size.
constexpr std::size_t MaxOctaveKept = 64u << 10;  // what a reply keeps of Octave's output
constexpr std::size_t MaxOctaveLine = 1u << 20;
constexpr int CloseGraceMs = 15000;               // the office saves nothing, but may take a while to end

// The regular-file test is needed because a folder that may be entered also passes the X_OK check.
bool IsExecutable(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// A program name as a native path: names holding "/" as they are, bare
// names looked for on PATH; empty when it is not there.
std::string FindProgram(const std::string& name) {
  if (name.find('/') != std::string::npos) return IsExecutable(name) ? name : std::string();
  const char* path = std::getenv("PATH");
  std::string list = path != nullptr ? path : "/usr/bin:/bin";
  std::size_t from = 0;
  // The loop runs up to and including the list's size, so an empty list or a closing ":" ends as
  // an empty entry. Empty entries are skipped, which means the current folder is not searched:
  // "/a::/b" tries /a and /b only.
  while (from <= list.size()) {
    const std::size_t colon = list.find(':', from);
    const std::string folder = list.substr(from, colon == std::string::npos ? std::string::npos : colon - from);
    if (!folder.empty() && IsExecutable(folder + "/" + name)) return folder + "/" + name;
    if (colon == std::string::npos) break;
    from = colon + 1;
  }
  return std::string();
}

// Links are resolved first because the soffice found on PATH is usually a link into the
// installation, and Attach looks for the application's library beside the real program. The result
// is empty when the path cannot be resolved.
std::string RealFolder(const std::string& path) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) == nullptr) return std::string();
  std::string full = resolved;
  return full.substr(0, full.rfind('/'));
}

bool FileThere(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Rounds up, so a limit is not reported as shorter than it was: 1500 ms gives (1500 + 999) / 1000
// = "2 s", and 2000 ms also gives "2 s".
std::string Seconds(int ms) { return std::to_string((ms + 999) / 1000) + " s"; }

class DesktopOfficeAutomation final : public TOfficeAutomation {
 public:
  // Only fills the gaps in the options; no process starts before Attach. The system's own Python
  // is preferred because Debian installs the UNO module for that one, and another python3 earlier
  // on PATH may not see it.
  explicit DesktopOfficeAutomation(const OfficeBridgeOptions& options) : options_(options) {
    if (options_.Python.empty()) options_.Python = FileThere("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    if (options_.BridgeScript.empty()) options_.BridgeScript = DefaultBridgeScript();
    if (options_.Soffice.empty()) options_.Soffice = "soffice";
    if (options_.Octave.empty()) options_.Octave = "octave-cli";
  }
  ~DesktopOfficeAutomation() override {
    // The error code form keeps a failed removal from throwing out of the destructor.
    if (!pictureFolder_.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(pictureFolder_, ec);
    }
    if (office_.Running()) office_.Write("EXIT\n", 1000);
    office_.Close(CloseGraceMs);
    if (octave_.Running()) octave_.Write("exit\n", 1000);
    octave_.Close(3000);
  }

  // Checks the installation before it starts anything, so a machine with Calc but no Writer gets a
  // message naming the package it lacks. A running helper is reused, yet START is sent on each
  // Writer or Calc attach, with the longer-purpose start timeout instead of the one for ordinary
  // calls.
  void Attach(OfficeApp app) override {
    if (app == OfficeApp::Matlab) return AttachOctave();
    const bool word = app == OfficeApp::Word;
    const std::string needs = word ? "WORD. commands need LibreOffice Writer (Debian package libreoffice-writer-nogui)"
                                   : "EXCEL. commands need LibreOffice Calc (Debian package libreoffice-calc-nogui)";
    const std::string soffice = FindProgram(options_.Soffice);
    if (soffice.empty()) throw OfficeAutomationError(needs + ", which is not installed.");
    const std::string module = RealFolder(soffice) + (word ? "/libswlo.so" : "/libsclo.so");
    if (!FileThere(module)) throw OfficeAutomationError(needs + ", which is not installed.");
    if (!office_.Running()) StartBridge(soffice, needs);
    Request({"START"}, options_.StartTimeoutMs);
  }

  unsigned ClipboardFormats() override {
    unsigned formats = Ui().ClipboardText().empty() ? 0u : OfficeClipboardText;
    // The mask lets the callback report pictures and bitmaps only; whether there is text is
    // decided by the clipboard text above.
    if (clipboardPictures.Formats) formats |= clipboardPictures.Formats() & (OfficeClipboardPicture | OfficeClipboardBitmap);
    return formats;
  }

  void WordDocumentsAdd() override { Request({"W.ADD"}); }
  // Paths go to the helper as they are, since they are already native names. Sheet names, cells
  // and typed text are held in code page 1252 and are converted to UTF-8 first.
  void WordDocumentsOpen(const std::string& path) override { Request({"W.OPEN", path}); }
  void WordActivate() override { Request({"W.ACTIVATE"}); }
  void WordCollapseSelection(int direction) override { Request({"W.COLLAPSE", std::to_string(direction)}); }
  void WordPasteSpecial(int dataType) override {
    // Both types send the same clipboard text; the number alone tells the helper which one was
    // asked for.
    if (dataType == 1 || dataType == 2) {
      Request({"W.PASTE", std::to_string(dataType), "text", Cp1252ToUtf8(Ui().ClipboardText())});
      return;
    }
    // Bitmaps (4, 5) as PNG, pictures (3, 9) as SVG, through a file of our own.
    const bool bitmap = dataType == 4 || dataType == 5;
    // The file has to be complete before the request names it, and can go once the reply is in.
    // When the request throws, the file stays behind until the destructor removes the folder.
    const std::string path = PictureFile(bitmap ? "clipboard.png" : "clipboard.svg");
    if (!clipboardPictures.Save || !clipboardPictures.Save(bitmap, path))
      throw OfficeAutomationError(bitmap ? "The clipboard holds no bitmap to paste." : "The clipboard holds no picture to paste.");
    Request({"W.PASTE", std::to_string(dataType), "picture", path});
    std::remove(path.c_str());
  }
  void WordPaste() override {
    const std::string text = Ui().ClipboardText();
    if (text.empty()) throw OfficeAutomationError("The clipboard holds nothing to paste.");
    Request({"W.PASTE", "0", "text", Cp1252ToUtf8(text)});
  }
  void WordSaveAs(const std::string& path) override { Request({"W.SAVEAS", path}); }
  void WordTypeText(const std::string& text) override { Request({"W.TYPE", Cp1252ToUtf8(text)}); }

  void ExcelWorkbooksAdd() override { Request({"X.ADD"}); }
  void ExcelWorkbooksOpen(const std::string& path) override { Request({"X.OPEN", path}); }
  void ExcelFetchSheet(const std::string& name) override { Request({"X.SHEET", Cp1252ToUtf8(name)}); }
  void ExcelActivateSheet(const std::string& name) override { Request({"X.ACTIVATE", Cp1252ToUtf8(name)}); }
  void ExcelSetCell(const std::string& cell, const std::string& value) override {
    Request({"X.CELL", Cp1252ToUtf8(cell), Cp1252ToUtf8(value)});
  }
  // The range goes to the program's clipboard as tab-separated lines, where
  // PASTE and the tables read it.
  void ExcelCopyRange(const std::string& from, const std::string& to) override {
    // The reply's escaped tabs and line feeds are real characters again by now, so the clipboard
    // receives proper rows and columns.
    Ui().CopyTextToClipboard(Utf8ToCp1252(Request({"X.COPY", Cp1252ToUtf8(from), Cp1252ToUtf8(to)})));
  }
  void ExcelSelectRange(const std::string& from, const std::string& to) override {
    Request({"X.SELECT", Cp1252ToUtf8(from), Cp1252ToUtf8(to)});
  }
  void ExcelPaste() override {
    const std::string text = Ui().ClipboardText();
    if (text.empty()) throw OfficeAutomationError("The clipboard holds nothing to paste.");
    Request({"X.PASTE", Cp1252ToUtf8(text)});
  }
  // The helper never asks: it always overwrites.
  void ExcelSetDisplayAlerts(bool on) override {}
  void ExcelSaveAs(const std::string& path) override { Request({"X.SAVEAS", path}); }

  std::string MatlabExecute(const std::string& command) override;

  void SetVisible(OfficeApp app, bool visible) override {
    // octave-cli has no window to show or hide.
    if (app == OfficeApp::Matlab) return;
    Request({"VISIBLE", visible ? "1" : "0", app == OfficeApp::Word ? "writer" : "calc"});
  }
  // Octave's process is closed here, and the next attach starts a new one. For Writer and Calc
  // only a request is sent: the helper is left running, because the other application may still be
  // using it.
  void Quit(OfficeApp app) override {
    if (app == OfficeApp::Matlab) {
      if (octave_.Running()) octave_.Write("exit\n", 1000);
      octave_.Close(3000);
      return;
    }
    Request({"QUIT", app == OfficeApp::Word ? "writer" : "calc"});
  }

 private:
  // A file in a private folder of ours (mode 0700), made on first use.
  std::string PictureFile(const std::string& name) {
    if (pictureFolder_.empty()) {
      std::error_code ec;
      std::string folder = std::filesystem::temp_directory_path(ec).string();
      // mkdtemp writes the final name over the X characters, so it needs a writable string of our
      // own. The member is set only after success; a failed attempt is therefore tried again at
      // the next picture, and the destructor has no folder to remove.
      std::string pattern = (ec || folder.empty() ? std::string("/tmp") : folder) + "/zov-clip-XXXXXX";
      if (mkdtemp(pattern.data()) == nullptr) throw OfficeAutomationError("No folder for the clipboard's picture.");
      pictureFolder_ = pattern;
    }
    return pictureFolder_ + "/" + name;
  }

  static std::string DefaultBridgeScript() {
    // The program keeps this folder with backslashes and in code page 1252; the helper's path
    // needs slashes and UTF-8.
    std::string folder = ProgramFolder;
    for (char& c : folder)
      if (c == '\\') c = '/';
    return Cp1252ToUtf8(folder) + "/OfficeBridge.py";
  }

  // The helper gives up starting the office a little before we stop waiting
  // for it, so that its own reason arrives.
  int StartSeconds() const { return std::max(1, options_.StartTimeoutMs / 1000 - 2); }

  // Starts the helper and checks its greeting before any real request goes out. Each failure after
  // the start ends the process again, so a helper that did not pass is not found running by a
  // later Attach.
  void StartBridge(const std::string& soffice, const std::string& needs) {
    const std::string uno = needs + " and Python 3 with its UNO module (Debian package python3-uno), which is not installed.";
    const std::string python = FindProgram(options_.Python);
    if (python.empty()) throw OfficeAutomationError(uno);
    if (!FileThere(options_.BridgeScript))
      throw OfficeAutomationError("The office helper " + options_.BridgeScript + " is missing.");
    std::vector<std::string> environment = {"ZOV_SOFFICE=" + soffice,
                                            "ZOV_OFFICE_START_TIMEOUT=" + std::to_string(StartSeconds())};
    if (!options_.ProfileFolder.empty()) environment.push_back("ZOV_OFFICE_PROFILE=" + options_.ProfileFolder);
    std::string error;
    if (!office_.Start({python, "-u", options_.BridgeScript}, environment, false, error))
      throw OfficeAutomationError("The office helper cannot be started: " + error);
    const std::string hello = Request({"PING"});
    // The helper itself works here but reports that it has no UNO, so the user gets the same
    // installation message as for a missing Python.
    if (hello == "ZOV-OFFICE-BRIDGE 1 nouno") {
      office_.Close(2000);
      throw OfficeAutomationError(uno);
    }
    if (hello != "ZOV-OFFICE-BRIDGE 1") {
      office_.Kill();
      throw OfficeAutomationError("The office helper " + options_.BridgeScript + " is of another version.");
    }
  }

  // One request; the reply's text (UTF-8). A failed request throws with the
  // helper's reason; a helper that does not answer in time is ended.
  std::string Request(const std::vector<std::string>& fields, int timeoutMs = 0) {
    // The limit holds for the writing and for the reading separately, so one call may take up to
    // twice as long.
    if (timeoutMs <= 0) timeoutMs = options_.CallTimeoutMs;
    if (!office_.Running()) throw OfficeAutomationError("LibreOffice is not running: attach it first.");
    std::string line;
    // Tabs inside a field are escaped, so a raw tab can only be a separator. The fields X.CELL, A1
    // and 5 become one line with two tabs, closed by a line feed.
    for (const std::string& f : fields) {
      if (!line.empty()) line += '\t';
      line += EscapeOfficeBridgeText(f);
    }
    line += '\n';
    // Tested before the first byte is written, so a request that is too long leaves the helper
    // usable. The shift turns 8388608 bytes into the 8 of the message.
    if (line.size() > MaxRequestLine)
      throw OfficeAutomationError(fields[0] + " carries more than " + std::to_string(MaxRequestLine >> 20) +
                                  " MiB; nothing was sent.");
    if (!office_.Write(line, timeoutMs)) {
      office_.Kill();
      throw OfficeAutomationError("The office helper ended unexpectedly.");
    }
    std::string answer;
    const PipedProcess::Read r = office_.ReadLine(answer, MaxReplyLine, timeoutMs);
    OfficeBridgeReply reply;
    // Requests and replies are matched by order alone. A late or garbled reply would be taken for
    // the answer to the next request, so the helper is ended here, and later calls fail until the
    // application is attached again.
    if (r != PipedProcess::Read::Line || !ReadOfficeBridgeReply(answer, reply)) {
      office_.Kill();
      if (r == PipedProcess::Read::Timeout)
        throw OfficeAutomationError("LibreOffice did not answer " + fields[0] + " within " + Seconds(timeoutMs) +
                                    "; it was stopped.");
      throw OfficeAutomationError("The office helper broke off at " + fields[0] + "; it was stopped.");
    }
    // A refusal is an ordinary answer and the helper keeps running. The text is cut after the
    // conversion, when each character is one byte, so the cut cannot split one.
    if (!reply.Ok) throw OfficeAutomationError(Utf8ToCp1252(reply.Text).substr(0, 240));
    return reply.Text;
  }

  void AttachOctave() {
    if (octave_.Running()) return;
    const std::string octave = FindProgram(options_.Octave);
    if (octave.empty())
      throw OfficeAutomationError("MATLAB. commands need GNU Octave (Debian package octave), which is not installed.");
    std::string error;
    if (!octave_.Start({octave, "--norc", "--quiet", "--no-history", "--no-window-system", "--no-line-editing"}, {},
                       true, error))
      throw OfficeAutomationError("GNU Octave cannot be started: " + error);
    // A statement that prints nothing. Waiting for its end mark shows that Octave answers, and
    // gives a slow start the start timeout instead of charging it to the first command.
    Exchange("1;", options_.StartTimeoutMs);
  }

  // Sends one Octave command; its output up to the end mark.
  std::string Exchange(const std::string& command, int timeoutMs) {
    // The counter gives each command its own mark, such as ZOV-END-4711-1 and then ZOV-END-4711-2,
    // so output that repeats an earlier mark does not end the reply.
    const std::string mark = "ZOV-END-" + std::to_string(getpid()) + "-" + std::to_string(++exchanges_);
    std::string quoted;
    for (char c : command) {
      // One line: the command is one statement of the macro.
      if (c == '\n' || c == '\r') c = ' ';
      quoted += c;
      // Inside an Octave string in single quotes, a quote is written twice: disp('a') becomes
      // disp(''a'').
      if (c == '\'') quoted += '\'';
    }
    // Because the command is a string for eval, even a syntax error in it is caught and shown as
    // text, and the mark still follows. The flush is needed since output to a pipe is buffered,
    // and the mark could otherwise stay in Octave while we wait for it.
    const std::string line = "try, eval('" + quoted + "'), catch zov__error, disp(zov__error.message), end, disp('" +
                             mark + "'), fflush(stdout);\n";
    if (!octave_.Write(line, timeoutMs)) {
      octave_.Kill();
      throw OfficeAutomationError("GNU Octave ended unexpectedly.");
    }
    std::string kept, reply, out;
    while (true) {
      // The time limit applies to each line, so a command that keeps printing may run longer than
      // timeoutMs in all.
      const PipedProcess::Read r = octave_.ReadLine(out, MaxOctaveLine, timeoutMs);
      if (r != PipedProcess::Read::Line) {
        octave_.Kill();
        if (r == PipedProcess::Read::Timeout)
          throw OfficeAutomationError("GNU Octave did not answer within " + Seconds(timeoutMs) + "; it was stopped.");
        throw OfficeAutomationError("GNU Octave ended unexpectedly.");
      }
      // Past the limit lines are still read but dropped, which keeps the pipe from filling up. The
      // mark is added at any size, or the loop would not find the end.
      if (kept.size() < MaxOctaveKept || out == mark) kept += out + "\n";
      if (ReadOctaveReply(kept, mark, MaxOctaveKept, reply)) return reply;
    }
  }

  OfficeBridgeOptions options_;
  std::string pictureFolder_;
  PipedProcess office_;
  PipedProcess octave_;
  // Not set back when Octave is restarted, so marks stay different for the life of this object.
  unsigned exchanges_ = 0;
};

std::string DesktopOfficeAutomation::MatlabExecute(const std::string& command) {
  if (!octave_.Running()) throw OfficeAutomationError("GNU Octave is not running: MATLAB.OPEN starts it.");
  return Utf8ToCp1252(Exchange(Cp1252ToUtf8(command), options_.CallTimeoutMs));
}

}  // namespace

std::unique_ptr<TOfficeAutomation> MakeDesktopOfficeAutomation(const OfficeBridgeOptions& options) {
  return std::make_unique<DesktopOfficeAutomation>(options);
}

void SetOfficeClipboardPictures(OfficeClipboardPictures pictures) { clipboardPictures = std::move(pictures); }

// The return value tells whether the line is a well-formed reply, and Ok whether the request
// succeeded. On false the text is empty but Ok may already be set, so callers must look at the
// return value first.
bool ReadOfficeBridgeReply(std::string_view line, OfficeBridgeReply& reply) {
  reply = OfficeBridgeReply();
  std::string_view rest;
  if (line == "OK" || line == "ERR") {
    reply.Ok = line == "OK";
    return true;
  }
  if (line.starts_with("OK ")) {
    reply.Ok = true;
    rest = line.substr(3);
  } else if (line.starts_with("ERR ")) {
    rest = line.substr(4);
  } else {
    return false;
  }
  std::string text;
  text.reserve(rest.size());
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    // Control characters come escaped; a raw one means the line is not ours.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    if (c != '\\') {
      text += c;
      continue;
    }
    // Steps on to the character after the backslash; a line that ends in a single backslash was
    // cut off and is refused. An unknown escape is refused too, instead of being passed on as
    // text.
    if (++i == rest.size()) return false;
    switch (rest[i]) {
      case '\\': text += '\\'; break;
      case 'n': text += '\n'; break;
      case 't': text += '\t'; break;
      case 'r': text += '\r'; break;
      default: return false;
    }
  }
  reply.Text = std::move(text);
  return true;
}

// The counterpart of the decoding in ReadOfficeBridgeReply: the result holds no raw tab or line
// end, so it fits in one field of one line. Bytes from 0x80 up pass unchanged, which keeps UTF-8
// text whole.
std::string EscapeOfficeBridgeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default:
        // Other control characters have no business in a name or a cell.
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out += c;
    }
  }
  return out;
}

// False means that the mark has not arrived yet and more output must be read. Only a complete line
// equal to the mark counts, not one that merely contains it. With mark M, the output "ans = 5",
// line feed, "M", line feed gives "ans = 5" and its line feed.
bool ReadOctaveReply(std::string_view output, std::string_view endMark, std::size_t maxBytes, std::string& reply) {
  // An empty mark would match the first blank line of the output.
  if (endMark.empty()) return false;
  std::size_t from = 0;
  while (from < output.size()) {
    const std::size_t feed = output.find('\n', from);
    if (feed == std::string_view::npos) return false;
    if (output.substr(from, feed - from) == endMark) {
      reply = std::string(output.substr(0, from).substr(0, maxBytes));
      return true;
    }
    from = feed + 1;
  }
  return false;
}
