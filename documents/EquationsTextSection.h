// The second section of every document: the text of the Equations window,
// with the directive comments a save appends ("{$NC$", "{$WD$ ", "{$PW$ ")
// and a read takes out and applies, and the conversion of a text written
// with the other decimal separator.
//
// The comments are appended to the bytes being written, never to the editor,
// so the editor's text is the same after a save, a failed one included.
// Editor text is lines joined by CR (compiler/EditorText.h); stored plain
// text has CR LF line ends.
#pragma once

#include <string>
#include <string_view>

#include "core/Types.h"

class BinaryWriter;
class BinaryReader;

// A read while LibraryLoading (core/ServiceState.h) is set is a library
// load: no reset, no caption, no newer-version question, no window
// restoring. The name of the library being loaded (the file name) is then
// recorded here.
extern std::string LoadingLibraryName;

// ---- writing ---------------------------------------------------------------------------------

// The text bytes of the editor: RTF from the host when the text holds
// highlighting and binary is true; otherwise plain text with CR LF. A
// library (binary false) always stores plain text.
std::string StreamEquationsText(Boolean binary);
// Append their comment to text when its condition holds: the exclusion list
// (UnitCheckExcludedTexts) is not empty ("{$NC$" entries each followed by
// char 1, "}"); WorkingFolder differs from ProgramFolder ignoring case
// ("{$WD$ " folder "}"); the Equations window is read-only ("{$PW$ "
// password "}"). Called in this order.
void AppendNoUnitCheckComment(std::string& text);
void AppendWorkingFolderComment(std::string& text);
void AppendPasswordComment(std::string& text);
// int32 length and the text; a binary document gets the three comments.
void WriteEquationsTextSection(BinaryWriter& w, Boolean binary);

// ---- reading ---------------------------------------------------------------------------------

// What the text reader needs to know about the document.
struct EquationsTextReadOptions {
  Boolean Merge = false;         // insert the text at the caret, read nothing else
  Boolean Invert = false;        // a document stored inside a distributable program
  Boolean HeaderValid = true;    // false: an old plain text (LoadPlainEquations)
  Boolean PlainDocument = false; // the whole file is the text (no length field)
};
// Reads the text section (the int32 length unless PlainDocument) into the
// editor: "{$DS" prefix, trailing blank lines above 50 bytes, RTF or plain,
// separator conversion. False with the error set (399 capacity, 75 memory,
// 368 read error) when the read must end.
Boolean ReadEquationsTextSection(BinaryReader& r, const EquationsTextReadOptions& options);
// True when length fits the editor; otherwise message 399 and false.
Boolean CheckEditorCapacity(Integer length);
// The editor's content as plain text (CR LF line ends).
std::string EditorPlainText();
// Puts a plain text into the editor; a CR not followed by LF counts as a line end.
void LoadPlainEquations(std::string_view text);
// The plain text of RTF: control words and destinations dropped, \par and
// \line as CR LF, \'hh as the byte, \uN as its cp1252 byte or "?".
std::string PlainTextOfRtf(std::string_view rtf);
// Rewrites a text written with DocumentDecimalSeparator into the user's
// notation (decimal marks, argument and equation separators), leaving
// comments, quoted strings and "$" directive lines alone. No change when the
// two separators are the same or the user's is neither "." nor ",".
void ConvertDocumentSeparators(std::string& text);

// Take their comment out of the editor's text and apply it: the read-only
// password (ProtectEquations); the working folder (taken when WorkingFolder
// still equals ProgramFolder and the folder holds "ZOV.PRF"); the exclusion
// list (UnitCheckExcludedTexts, leading blanks trimmed). The last two set
// DocumentUnchanged. No comment: nothing changes but DocumentUnchanged.
void ApplyPasswordComment();
void ApplyWorkingFolderComment();
void ApplyNoUnitCheckComment();
