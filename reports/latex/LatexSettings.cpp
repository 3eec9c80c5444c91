/*
 * Keeps the LaTeX report settings as fifteen lines of text in which a value's place is its only
 * label, so the writer and the reader must change together. LatexSettingsLines builds the lines
 * and SaveLatexSettings writes them; LoadLatexSettings finds and reads the file, then hands the
 * lines to ApplyLatexSettings. That parser goes from top to bottom and stops at the first line it
 * can't accept, leaving the values already taken in place. The equation options used for the
 * clipboard take a separate path that reads just the flags on line six.
 */
#include "reports/latex/LatexSettings.h"

#include <algorithm>

#include "core/Folders.h"
#include "core/NumberFormat.h"
#include "core/Settings.h"
#include "reports/latex/LatexPreamble.h"
#include "platform/CodePage1252.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"

namespace {

// The trimmers return views into the caller's text, so that text must outlive the result.
std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}
std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}
std::string_view Trim(std::string_view s) { return TrimRight(TrimLeft(s)); }

// Cut to the longest text kept; blanks the cut leaves at the end go too, as a
// read of the saved line would drop them.
std::string Bounded(std::string_view s) { return std::string(TrimRight(s.substr(0, MaxLatexSettingsText))); }

// The result is stored only when the whole trimmed text is an integer within low and high, both
// included; on failure the caller's earlier value stays.
bool ReadInt(std::string_view text, Integer low, Integer high, Integer& out) {
  Integer v = 0;
  if (!TryShortStrToInt(std::string(Trim(text)), v) || v < low || v > high) return false;
  out = v;
  return true;
}

// A width or page value: a number written with "." or ",".
bool IsNumberText(std::string_view text) {
  // The comma is changed in a copy, so "6,5" passes the test while the caller's text keeps its
  // comma.
  std::string t(Trim(text));
  std::replace(t.begin(), t.end(), ',', '.');
  Extended v = 0;
  return !t.empty() && TryParsePointNumber(t, v);
}

bool IsUnitCaption(std::string_view u) { return u == "in" || u == "cm"; }

// "<width> <units>"; a line without a blank is the width alone.
bool ReadWidth(std::string_view line, std::string& width, std::string& units) {
  // A tab parts values as a blank does: the saved line puts a blank there.
  const auto blank = line.find_first_of(" \t");
  std::string_view w = blank == std::string_view::npos ? line : line.substr(0, blank);
  // A line that begins with a blank gives an empty width and is refused. The width is not tested
  // for being a number here.
  if (w.empty() || w.size() > 32) return false;
  // Without a unit on the line the units already set remain: "6" changes the width alone, "15 cm"
  // changes both.
  std::string_view u = units;
  if (blank != std::string_view::npos) {
    u = Trim(line.substr(blank + 1));
    if (!IsUnitCaption(u)) return false;
  }
  // The view may point into units itself, so a separate string is made before the assignment.
  units = std::string(u);
  width = std::string(w);
  return true;
}

// The trailing blank makes each flag two characters wide, which puts the flags at offsets 0, 2, 4
// and so on, where the reader looks for them.
const char* Flag(Boolean b) { return b ? "1 " : "0 "; }

}  // namespace

// Returns true only when all fifteen lines were accepted. Each line is checked before its own
// values are stored, but a later failure doesn't undo earlier lines.
bool ApplyLatexSettings(const std::vector<std::string>& lines, std::string_view texFileName, char decimalMark,
                        LatexSettings& s) {
  // Counts from 1 and doesn't check the index, so have(n) must be tested first.
  auto line = [&](std::size_t n) { return TrimRight(std::string_view(lines[n - 1])); };
  auto have = [&](std::size_t n) { return lines.size() >= n; };

  // Line 1 is the version; nothing depends on it.
  if (!have(2)) return false;
  {
    std::string_view program = Trim(line(2));
    if (program.empty()) return false;
    s.PdfLatexProgram = Bounded(program);
  }
  if (!have(4)) return false;
  // The saved title is taken only when it was saved for the same .tex file; otherwise the title in
  // s stays and reading goes on.
  if (line(3) == TrimRight(texFileName)) s.Title = Bounded(line(4));
  if (!have(5) || !ReadWidth(line(5), s.DiagramWidth, s.DiagramUnits)) return false;

  if (!have(6)) return false;
  {
    std::string_view f = TrimLeft(line(6));
    // Past the end this gives a null character, so a line with too few flags fails the test below
    // instead of being read out of bounds.
    auto at = [&](std::size_t i) { return i < f.size() ? f[i] : '\0'; };
    for (std::size_t i : {0u, 2u, 4u, 6u, 8u})
      if (at(i) != '0' && at(i) != '1') return false;
    s.Equations = at(0) != '0';
    s.LineNumbers = at(2) == '1';
    s.OneEquationPerLine = at(4) == '1';
    s.CommentsSeparate = at(6) == '1';
    s.LeftJustify = at(8) == '1';
  }
  // Lines 7 and 8 begin with two characters that are not read back.
  if (!have(7) || line(7).size() < 3 || !ReadInt(line(7).substr(2), 1, 8, s.SolutionCols)) return false;
  if (!have(8) || line(8).size() < 3 || !ReadInt(line(8).substr(2), 1, 20, s.ArrayCols)) return false;
  if (!have(9) || !ReadInt(line(9), 1, 20, s.ParametricCols)) return false;
  if (!have(10) || !ReadInt(line(10), 1, 20, s.LookupCols)) return false;
  if (!have(11)) return false;
  {
    // Accepts a lone number or one with another value before it: "5" and "1 5" both give 5.
    std::string_view l = line(11);
    const auto blank = TrimLeft(l).find(' ');
    if (blank != std::string_view::npos) l = TrimLeft(l).substr(blank + 1);
    if (!ReadInt(l, 1, 20, s.IntegralCols)) return false;
  }
  if (!have(12) || !ReadWidth(line(12), s.PlotWidth, s.PlotUnits)) return false;

  if (!have(13)) return false;
  {
    std::string_view l = line(13);
    Integer size = 0;
    // The font size is the first two characters, so the flags are looked for from the third on.
    if (!ReadInt(TrimRight(l.substr(0, 2)), 10, 12, size)) return false;
    std::vector<std::string_view> flags;
    std::string_view rest = l.size() > 2 ? l.substr(2) : std::string_view();
    while (!(rest = TrimLeft(rest)).empty()) {
      const auto blank = rest.find(' ');
      flags.push_back(rest.substr(0, blank));
      rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank);
    }
    // Values missing at the end of the line get defaults: quality 75, no colour, page numbers on.
    // "12 1 0 80" gives size 12, colour, no page numbers and quality 80.
    Integer quality = 75;
    if (flags.size() > 2 && !ReadInt(flags[2], 1, 99, quality)) return false;
    s.FontSize = size;
    s.Color = !flags.empty() && flags[0] == "1";
    s.PageNumbers = !(flags.size() > 1 && flags[1] == "0");
    s.JpgQuality = quality;
  }

  if (!have(14)) return false;
  {
    std::string l(TrimLeft(line(14)));
    // Both marks are brought to the one in use: with a decimal comma, "in 6.5 9" becomes "in 6,5
    // 9".
    const char other = decimalMark == ',' ? '.' : ',';
    std::replace(l.begin(), l.end(), other, decimalMark);
    // At least four characters are needed, which also keeps the substr(3) below within the text.
    if (l.size() < 4 || !IsUnitCaption(l.substr(0, 2))) return false;
    std::string_view rest = std::string_view(l).substr(3);
    std::string values[4];
    for (std::string& v : values) {
      rest = TrimLeft(rest);
      const auto blank = rest.find_first_of(" \t");
      v = std::string(rest.substr(0, blank));
      rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank);
      // A missing value is empty and fails here, so fewer than four numbers refuse the line before
      // any page value is stored.
      if (!IsNumberText(v) || v.size() > 32) return false;
    }
    s.PageUnits = l.substr(0, 2);
    s.TextWidth = values[0];
    s.TextHeight = values[1];
    s.LeftMargin = values[2];
    s.TopMargin = values[3];
    // The saved width and height are already those of the landscape page.
    s.Landscape = TrimLeft(rest).substr(0, 1) == "L";
  }

  if (!have(15)) return false;
  {
    std::string_view l = line(15);
    auto at = [&](std::size_t i) { return i < l.size() ? l[i] : '\0'; };
    s.CreatePdf = at(0) == '1';
    // Showing the PDF depends on creating it, so "0 1 0" leaves both off.
    s.ShowPdf = s.CreatePdf && at(2) == '1';
    // A line too short to hold the third flag leaves DeleteTex as it was.
    if (l.size() >= 5) s.DeleteTex = at(4) == '1';
  }
  return true;
}

std::vector<std::string> LatexSettingsLines(const LatexSettings& s) {
  auto n = [](Integer v) { return std::to_string(v); };
  std::vector<std::string> out;
  out.push_back(LatexSettingsVersionLine);
  out.push_back(s.PdfLatexProgram);
  out.push_back(s.TexFileName);
  out.push_back(s.Title);
  out.push_back(s.DiagramWidth + " " + s.DiagramUnits);
  out.push_back(std::string(Flag(s.Equations)) + Flag(s.LineNumbers) + Flag(s.OneEquationPerLine) +
                Flag(s.CommentsSeparate) + Flag(s.LeftJustify));
  out.push_back(n(s.SolutionWindows) + " " + n(s.SolutionCols));
  out.push_back("1 " + n(s.ArrayCols));
  out.push_back(n(s.ParametricCols));
  out.push_back(n(s.LookupCols));
  out.push_back(n(s.IntegralCols));
  out.push_back(s.PlotWidth + " " + s.PlotUnits);
  out.push_back(n(s.FontSize) + " " + Flag(s.Color) + Flag(s.PageNumbers) + n(s.JpgQuality));
  out.push_back(s.PageUnits + " " + s.TextWidth + " " + s.TextHeight + " " + s.LeftMargin + " " + s.TopMargin +
                (s.Landscape ? " L" : ""));
  out.push_back(std::string(Flag(s.CreatePdf)) + Flag(s.ShowPdf) + Flag(s.DeleteTex));
  // One line each: a value holding a line break would shift the lines after it.
  for (std::string& l : out) std::replace_if(l.begin(), l.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return out;
}

// True means that a file was found and read; the settings may still have been applied only up to a
// line that was refused.
bool LoadLatexSettings(std::string_view texFileName, char decimalMark, LatexSettings& s) {
  std::string native = ProgramFileForRead(LatexSettingsFileName);
  if (native.empty()) {
    std::string found;
    if (!FindFile(JoinFileName(WorkingFolder, LatexSettingsFileName), found)) return false;
    native = found;
  }
  std::vector<std::string> lines;
  std::int32_t code = 0;
  UnheldCharacter unheld;
  if (!ReadPersonTextLines(native, MaxLatexSettingsBytes, lines, code, unheld, true)) return false;
  ApplyLatexSettings(lines, texFileName, decimalMark, s);
  return true;
}

std::int32_t SaveLatexSettings(const LatexSettings& s) {
  const std::string native = ProgramFileForWrite(LatexSettingsFileName);
  if (native.empty()) return IoPathNotFound;
  std::string text;
  for (const std::string& l : LatexSettingsLines(s)) text += l + "\r\n";
  return WriteNativeFileReplacing(native, TextFileBytes(text));
}

latex::LatexEquationOptions LatexEquationOptionsFromSettings() {
  latex::LatexEquationOptions options;
  // The colours come from the active format and are set first, so the early returns below carry
  // them too.
  options.CommentColour = ActiveFormatInfo.CommentColorNo[0];
  options.BoldCommentColour = ActiveFormatInfo.CommentColorNo[1];
  const std::string path = ProgramFileForRead(LatexSettingsFileName);
  if (path.empty()) return options;
  std::vector<std::string> lines;
  std::int32_t code = 0;
  if (!ReadNativeTextLines(path, MaxLatexSettingsBytes, lines, code) || lines.size() < 6) return options;
  std::string flags = lines[5];
  // For a line of blanks the search finds nothing and min limits the count to the size, which
  // empties the line.
  flags.erase(0, std::min(flags.size(), flags.find_first_not_of(' ')));
  // "1 1 1 0 1": equations, line numbers, one per line, comments on new line.
  auto flag = [&flags](size_t i, bool fallback) {
    // Each flag falls back on its own here, whereas ApplyLatexSettings refuses the whole line for
    // one bad flag.
    return i < flags.size() && (flags[i] == '0' || flags[i] == '1') ? flags[i] == '1' : fallback;
  };
  options.HasEquationNumber = flag(2, options.HasEquationNumber);
  options.OneEquationPerLine = flag(4, options.OneEquationPerLine);
  options.CommentsSeparate = flag(6, options.CommentsSeparate);
  return options;
}

// The settings file is read again on each call, so a saved change takes effect at the next copy.
std::string LatexForClipboard(const std::string& source) {
  return latex::LatexClipboardText(source, LatexEquationOptionsFromSettings());
}
