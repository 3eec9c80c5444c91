#include "documents/EquationsTextSection.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "compiler/CompilerState.h"
#include "core/BinaryStream.h"
#include "core/EditorText.h"
#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/StoredText.h"
#include "core/TextUtils.h"
#include "documents/DefaultsFile.h"
#include "documents/DocumentHost.h"
#include "documents/ModelDocument.h"
#include "documents/RtfText.h"
#include "platform/CodePage1252.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"

std::string LoadingLibraryName;

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';
constexpr char EntryEnd = '\x01';  // ends each entry of the exclusion list

// Editor text (lines joined by CR) with CR LF line ends.
std::string WithCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16 + 2);
  for (char c : text) {
    out += c;
    if (c == CR) out += LF;
  }
  return out;
}

// The text up to its first NUL.
std::string_view UpToNul(std::string_view text) {
  std::size_t nul = text.find('\0');
  return nul == std::string_view::npos ? text : text.substr(0, nul);
}

// A text for the editor: every line end (CR LF, lone CR, lone LF) one CR, as
// the rich-edit control takes a plain text stream.
std::string AsEditorText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // A line at a time: a long model is read at every load.
  const std::size_t n = text.size();
  // The next CR and the next LF, each found by memchr and kept until passed.
  auto next = [&](char c, std::size_t from) {
    const void* at = from < n ? std::memchr(text.data() + from, c, n - from) : nullptr;
    return at ? static_cast<std::size_t>(static_cast<const char*>(at) - text.data()) : n;
  };
  std::size_t cr = next(CR, 0), lf = next(LF, 0);
  std::size_t i = 0;
  while (i < n) {
    if (cr < i) cr = next(CR, i);
    if (lf < i) lf = next(LF, i);
    const std::size_t end = std::min(cr, lf);
    out.append(text.data() + i, end - i);
    if (end == n) break;
    out += CR;
    i = end + (text[end] == CR && end + 1 < n && text[end + 1] == LF ? 2 : 1);
  }
  return out;
}

void SetEditorText(std::string_view text) {
  if (TEquationEditorText* editor = EquationEditor()) editor->SetText(AsEditorText(text));
}

// The first comment of text beginning with mark (without regard to case):
// from there through the first "}" after it, or to the end of the text
// without one; false when there is none.
bool FindComment(std::string_view text, std::string_view mark, std::size_t& start, std::size_t& stop) {
  start = FindNoCase(text, mark);
  if (start == std::string_view::npos) return false;
  const std::size_t close = text.find('}', start);
  stop = close == std::string_view::npos ? text.size() : close + 1;
  return true;
}

// Takes the comment at start..stop out of text, the editor's text.
std::string TakeComment(TEquationEditorText& editor, std::string text, std::size_t start, std::size_t stop) {
  std::string comment = text.substr(start, stop - start);
  text.erase(start, stop - start);
  editor.SetText(text);
  return comment;
}

// Takes the first comment beginning with mark out of the editor's text (see
// FindComment); false when there is none.
bool TakeEditorComment(std::string_view mark, std::string& comment) {
  TEquationEditorText* editor = EquationEditor();
  if (!editor || !editor->MayHoldNoCase(mark)) return false;
  std::string text = editor->Text();
  std::size_t start = 0, stop = 0;
  if (!FindComment(text, mark, start, stop)) return false;
  comment = TakeComment(*editor, std::move(text), start, stop);
  return true;
}

// The comment without its first five characters and its last one.
std::string CommentBody(const std::string& comment) {
  if (comment.size() <= 5) return {};
  std::string body = comment.substr(5);
  if (!body.empty()) body.pop_back();
  return body;
}

// A plain text as RTF text characters (the comments appended to an RTF stream).
std::string RtfEscaped(std::string_view text) {
  static const char Hex[] = "0123456789abcdef";
  std::string out;
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (ch == '\\' || ch == '{' || ch == '}') {
      out += '\\';
      out += ch;
    } else if (c < 32 || c >= 128) {
      out += "\\'";
      out += Hex[c >> 4];
      out += Hex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

bool IsIn(char c, std::string_view set) { return c != '\0' && set.find(c) != std::string_view::npos; }

}  // namespace

// ---- writing ---------------------------------------------------------------------------------

std::string EditorPlainText() {
  TEquationEditorText* editor = EquationEditor();
  return editor ? WithCrLf(editor->Text()) : std::string();
}

std::string StreamEquationsText(Boolean binary) {
  if (binary) {
    std::string rtf = DocumentHost().EquationsRtf();
    if (rtf.find("\\highlight") != std::string::npos) return rtf;
  }
  return EditorPlainText();
}

void AppendNoUnitCheckComment(std::string& text) {
  if (UnitCheckExcludedTexts.empty()) return;
  text += "{$NC$";
  for (const std::string& entry : UnitCheckExcludedTexts) {
    text += entry;
    text += EntryEnd;
  }
  text += "}";
}

void AppendWorkingFolderComment(std::string& text) {
  // A folder the code page cannot spell is not remembered: the document stays storable.
  UnstorableText unheld;
  if (SameTextNoCase(WorkingFolder, ProgramFolder) || !StorableText(WorkingFolder, unheld)) return;
  text += "{$WD$ " + WorkingFolder + "}";
}

void AppendPasswordComment(std::string& text) {
  TDocumentHost& host = DocumentHost();
  if (!host.EquationsReadOnly()) return;
  std::string password = host.EquationsPassword();
  if (password.size() > 30) password.resize(30);
  text += "{$PW$ " + password + "}";
}

void WriteEquationsTextSection(BinaryWriter& w, Boolean binary) {
  std::string text = StreamEquationsText(binary);
  if (binary) {
    std::string comments;
    AppendNoUnitCheckComment(comments);
    AppendWorkingFolderComment(comments);
    AppendPasswordComment(comments);
    if (!comments.empty()) {
      std::size_t close = text.rfind('}');
      if (text.compare(0, 5, "{\\rtf") == 0 && close != std::string::npos) {
        // At the end of the last line: before the closing paragraph mark.
        std::size_t at = close;
        while (at > 0 && (text[at - 1] == ' ' || text[at - 1] == '\r' || text[at - 1] == '\n')) --at;
        if (at >= 4 && text.compare(at - 4, 4, "\\par") == 0) close = at - 4;
        text.insert(close, RtfEscaped(comments));
      } else {
        text += comments;
      }
    }
  }
  text = StoredTextBytes(text);
  w.WriteInteger(static_cast<Integer>(text.size()));
  w.WriteBytes(text.data(), text.size());
}

// ---- reading ---------------------------------------------------------------------------------

Boolean CheckEditorCapacity(Integer length) {
  Integer limit = DocumentHost().EditorCharacterLimit();
  if (length <= limit) return true;
  SetError(399, {std::to_string(limit)});
  ShowAlert(GetMessageText(399), 1, false);
  return false;
}

void LoadPlainEquations(std::string_view text) {
  std::string out;
  std::string_view t = UpToNul(text);
  out.reserve(t.size() * 2);
  // A line at a time, as AsEditorText.
  const std::size_t n = t.size();
  for (std::size_t i = 0; i < n;) {
    const void* at = std::memchr(t.data() + i, CR, n - i);
    const std::size_t cr = at ? static_cast<std::size_t>(static_cast<const char*>(at) - t.data()) : n;
    out.append(t.data() + i, cr - i);
    if (cr == n) break;
    out += CR;
    if (cr + 1 >= n || t[cr + 1] != LF) out += LF;
    i = cr + 1;
  }
  SetEditorText(out);
}

std::string PlainTextOfRtf(std::string_view rtf) {
  std::string out;
  for (char c : ParseRtfText(rtf).Text) {
    if (c == CR) out += "\r\n";
    else out += c;
  }
  return out;
}

void ConvertDocumentSeparators(std::string& text) {
  char user = DecimalSeparator;
  if (user == DocumentDecimalSeparator) return;
  if (user != '.' && user != ',') return;
  const bool pointUser = user == '.';
  const char equationSeparator = pointUser ? ';' : ':';
  const std::string_view numberNext = "0123456789E";
  const std::string_view before1 = pointUser ? "0123456789(=" : "0123456789(";
  const std::string_view before2 = "=+-*/^};: ";
  int braces = 0, parens = 0;
  bool inQuote = false, inString = false, inDirective = false;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    char c = text[i];
    char prev = i > 0 ? text[i - 1] : '\0';
    char next = i + 1 < n ? text[i + 1] : '\0';
    // State first.
    if (pointUser) {
      if (braces == 0 && !inQuote) {
        if (c == '(') ++parens;
        else if (c == ')' && parens > 0) --parens;
      }
      if (!inQuote) {
        if (c == '{') ++braces;
        else if (c == '}' && braces > 0) --braces;
      }
    } else {
      if (c == '{') ++braces;
      else if (c == '}' && braces > 0) --braces;
    }
    if (c == '"' && braces == 0) inQuote = !inQuote;
    if (c == '\'' && braces == 0 && !inQuote) inString = !inString;
    if (c == '$' && braces == 0 && !inQuote && (i == 0 || prev == LF || prev == CR || prev == '[')) {
      bool integral = !pointUser && i + 3 < n &&
                      Cp1252UpperCase(std::string_view(text).substr(i + 1, 3)) == "INT";
      if (!integral) inDirective = true;
    }
    if (c == '\0' || c == CR) inDirective = false;
    if (braces != 0 || inQuote || inString || inDirective) continue;
    // Then the character.
    bool beforeOk = i < 2 || IsIn(prev, before1) || IsIn(prev, before2);
    if (pointUser) {
      if (c == ',') {
        if (IsIn(next, numberNext) && beforeOk) text[i] = '.';
      } else if (c == ';') {
        text[i] = ',';
      } else if (c == ':' && parens == 0) {
        if (i + 1 >= n || next == '=' || next == '\0') continue;
        std::size_t lineStart = i;
        while (lineStart > 0 && text[lineStart - 1] != CR && text[lineStart - 1] != LF) --lineStart;
        bool label = true;
        for (std::size_t k = lineStart; k < i; ++k)
          if (!((text[k] >= '0' && text[k] <= '9') || text[k] == ' ')) label = false;
        if (!label) text[i] = equationSeparator;
      }
    } else {
      if (c == ',') {
        text[i] = ';';
      } else if (c == '.') {
        if (IsIn(next, numberNext) && beforeOk) text[i] = ',';
      } else if (c == ';') {
        text[i] = equationSeparator;
      }
    }
  }
}

Boolean ReadEquationsTextSection(BinaryReader& r, const EquationsTextReadOptions& options) {
  Integer length;
  if (options.PlainDocument) {
    r.Seek(0);
    length = static_cast<Integer>(std::min<std::size_t>(r.Remaining(), 0x7FFFFFFF));
  } else {
    length = r.ReadInteger();
  }
  if (!CheckEditorCapacity(length)) return false;
  if (r.Failed() || length < 0 || static_cast<std::size_t>(length) > r.Remaining()) {
    SetError(368, {std::to_string(IoReadError), DocumentFileName});
    ShowAlert(GetMessageText(368), 0, true);
    return false;
  }
  std::string buffer;
  try {
    buffer.assign(static_cast<std::size_t>(length) + 1, '\0');
  } catch (const std::bad_alloc&) {
    SetError(75);
    ShowAlert(GetMessageText(75), 0, true);
    return false;
  }
  std::size_t L = static_cast<std::size_t>(length);
  r.ReadBytes(buffer.data(), L);
  if (L >= 2 && buffer[L - 2] == '\0') buffer[L - 1] = '\0';
  if (options.Invert) InvertDocumentText(buffer, L);
  buffer[L] = '\0';
  // A document's bytes are code page 1252 (a plain text was read so before).
  if (!options.PlainDocument && buffer.compare(0, 5, "{\\rtf") != 0) {
    buffer = Cp1252BytesToText(std::string_view(buffer.data(), L)) + '\0';
    L = buffer.size() - 1;
  }

  // The separator comment is "{$DS", the mark and "}"; anything else there
  // is the person's text and stays whole.
  if (L >= 6 && buffer.compare(0, 4, "{$DS") == 0 && buffer[5] == '}') {
    if (buffer[4] == ',') DocumentDecimalSeparator = ',';
    buffer.erase(0, 6);
    L -= 6;
  }

  Byte hilite = ActiveFormatInfo.HiliteComments;
  ActiveFormatInfo.HiliteComments = 0;
  struct Restore {
    Byte value;
    ~Restore() { ActiveFormatInfo.HiliteComments = value; }
  } restore{hilite};

  TDocumentHost& host = DocumentHost();
  if (options.Merge) {
    TEquationEditorText* editor = EquationEditor();
    Integer present = editor ? static_cast<Integer>(EditorPlainText().size()) : 0;
    if (!CheckEditorCapacity(present + length + 1)) return false;
    std::string_view text = UpToNul(std::string_view(buffer.data(), L));
    // Inserted as the text it shows: RTF source must not reach the editor as characters.
    std::string insert = text.compare(0, 5, "{\\rtf") == 0 ? PlainTextOfRtf(text) : std::string(text);
    host.InsertEquationsText(insert);
    ApplyPasswordComment();
    return true;
  }

  if (TEquationEditorText* editor = EquationEditor()) editor->SetText("");
  if (options.HeaderValid) {
    // Blank lines at the end are dropped; one line end stays.
    while (L > 50 && buffer[L - 5] == CR && buffer[L - 4] == LF && buffer[L - 3] == CR &&
           buffer[L - 2] == LF) {
      L -= 2;
      buffer[L - 1] = '\0';
    }
    std::string_view text = UpToNul(std::string_view(buffer.data(), L));
    auto load = [&](std::string_view t) {
      if (t.compare(0, 5, "{\\rtf") == 0) {
        if (!host.LoadEquationsRtf(t)) SetEditorText(PlainTextOfRtf(t));
      } else {
        SetEditorText(t);
      }
    };
    load(text);
    if (DocumentDecimalSeparator != DecimalSeparator) {
      std::string plain = EditorPlainText();
      if (TEquationEditorText* editor = EquationEditor()) editor->SetText("");
      ConvertDocumentSeparators(plain);
      load(plain);
    }
  } else {
    LoadPlainEquations(std::string_view(buffer.data(), L));
  }
  if (LibraryLoading)
    LoadingLibraryName = DocumentFileName;
  else
    host.ShowEquationsWindow();
  return true;
}

// ---- the comments on reading -----------------------------------------------------------------

void ApplyPasswordComment() {
  std::string comment;
  if (!TakeEditorComment("{$PW$", comment)) return;
  std::string password = TrimText(CommentBody(comment));
  if (password.size() > 30) password.resize(30);
  DocumentHost().ProtectEquations(password);
}

void ApplyWorkingFolderComment() {
  std::string comment;
  if (TakeEditorComment("{$WD$", comment)) {
    std::string folder = CommentBody(comment);
    if (!folder.empty() && folder.back() == '}') folder.pop_back();
    folder = TrimText(folder);
    if (!RunningDistributable && !folder.empty() && SameTextNoCase(WorkingFolder, ProgramFolder)) {
      std::string native;
      if (FindFile(folder, native, {}, FileKind::Folder) &&
          FindFileIn(native, "ZOV.PRF", native, FileKind::File))
        WorkingFolder = folder;
    }
  }
  DocumentUnchanged = true;
}

void ApplyNoUnitCheckComment() {
  // Most documents have no such comment: one quick look settles it. The old
  // form of the comment (line numbers, no entry marks) stays in the text: the
  // window that shows the text converts it.
  TEquationEditorText* editor = EquationEditor();
  std::string text = editor && editor->MayHoldNoCase("{$NC$") ? editor->Text() : std::string();
  std::size_t start = 0, stop = 0;
  if (FindComment(text, "{$NC$", start, stop) && text.find(EntryEnd, start) < stop) {
    std::string rest = CommentBody(TakeComment(*editor, std::move(text), start, stop));
    UnitCheckExcludedTexts.clear();
    for (;;) {
      std::size_t a = 0;
      while (a < rest.size() && rest[a] == ' ') ++a;
      rest.erase(0, a);
      std::size_t end = rest.find(EntryEnd);
      if (end == std::string::npos || rest.empty()) break;
      UnitCheckExcludedTexts.push_back(rest.substr(0, end));
      rest.erase(0, end + 1);
    }
  }
  DocumentUnchanged = true;
}
