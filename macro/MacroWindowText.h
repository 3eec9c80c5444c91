// The Macro window's text without Qt: the lines of a macro file with the
// window's own "//LOCKED" and "//WINDOWSIZE" lines, commenting lines in and
// out, and where a line's comment starts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"

// The window state a saved macro file carries ahead of its text.
struct MacroWindowState {
  Boolean Locked = false;
  Boolean HasSize = false;
  Integer Left = 0, Top = 0, Width = 0, Height = 0;
};

// Takes the "//LOCKED" and "//WINDOWSIZE l t w h" lines off the front of
// lines (two passes, so either order is honoured) and returns what they say.
// A size line's numbers end at the first one missing or unreadable; the line
// goes all the same.
MacroWindowState TakeMacroWindowLines(std::vector<std::string>& lines);

// The bytes of a saved macro file: "//LOCKED" when locked, then the size line,
// then the text's lines, each ended by CR LF.
std::string MacroFileBytes(const std::vector<std::string>& lines, const MacroWindowState& state);

// The bytes of the text alone (what a modified window saves on closing).
std::string MacroTextBytes(const std::vector<std::string>& lines);

// Comment or Uncomment over lines first..last (from 0, clamped): a line blank
// after its leading blanks stays; one starting with "//" loses them; any
// other gets "//" in front.
void ToggleMacroComments(std::vector<std::string>& lines, std::size_t first, std::size_t last);

// The first place of what in line outside a pair of quotes (a doubled quote
// stays inside; a quote without its pair counts as no quote); npos when none.
std::size_t FindOutsideMacroQuotes(std::string_view line, std::string_view what);
// Where the comment of a line starts: its first "//" outside a pair of
// quotes; npos when none.
std::size_t MacroCommentStart(std::string_view line);

// Whether a recorded line must be preceded by CHECK to replay: its command
// looks the model's variables up before it compiles (VARINFO, NEWTABLE and the
// MINIMIZE/MAXIMIZE family), and the recorded lines before it open a document
// (OPEN, NEW, MERGE) with nothing that compiles after that.
bool RecordedLineNeedsCheck(const std::vector<std::string>& recorded, std::string_view line);
