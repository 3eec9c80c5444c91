// The choices of the LaTeX report dialog and their settings file
// "ZOV_TEX.ini": plain cp1252 text, one value per line, 15 lines. The file is
// read when the dialog opens and written after a report was made.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"
#include "reports/latex/LatexEquations.h"

inline constexpr const char* LatexSettingsFileName = "ZOV_TEX.ini";
inline constexpr const char* LatexSettingsVersionLine = "1   //Version number: do not change";
// The settings file is small; anything larger is not ours.
inline constexpr std::size_t MaxLatexSettingsBytes = 64 * 1024;
// Longest text taken from one line (program, file name, title, widths).
inline constexpr std::size_t MaxLatexSettingsText = 1024;

struct LatexSettings {
  std::string PdfLatexProgram = "pdflatex";  // a name found on PATH or a full name
  std::string TexFileName;                    // the .tex file (cp1252)
  std::string Title;
  std::string DiagramWidth = "5.0", DiagramUnits = "in";
  Boolean Equations = true, LineNumbers = true, OneEquationPerLine = true, CommentsSeparate = false,
          LeftJustify = true;
  Integer SolutionWindows = 1;  // written, not read back
  Integer SolutionCols = 2;     // 1..8
  Integer ArrayCols = 8, ParametricCols = 8, LookupCols = 8, IntegralCols = 8;  // 1..20
  std::string PlotWidth = "5.0", PlotUnits = "in";
  Integer FontSize = 10;  // 10..12
  Boolean Color = false, PageNumbers = true;
  Integer JpgQuality = 75;  // 1..99
  std::string PageUnits = "in";
  std::string TextWidth = "6.5", TextHeight = "9", LeftMargin = "1.0", TopMargin = "1.0";
  Boolean Landscape = false;
  Boolean CreatePdf = true, ShowPdf = true, DeleteTex = true;

  friend bool operator==(const LatexSettings&, const LatexSettings&) = default;
};

// Applies the lines of a settings file to s, line by line. A missing line, or
// a line without the number or unit it must hold, ends the reading: the
// values read before it stay and the rest keep what s held. The title is
// taken only when the saved .tex name equals texFileName. Page values written
// with the other decimal mark are read with decimalMark. False when the
// reading ended early.
bool ApplyLatexSettings(const std::vector<std::string>& lines, std::string_view texFileName, char decimalMark,
                        LatexSettings& s);
// The 15 lines of the file.
std::vector<std::string> LatexSettingsLines(const LatexSettings& s);

// Reads the settings file from the user's configuration copy, the program
// folder or the working folder (the first that exists) into s; false when
// none exists or it cannot be read as a whole (s then keeps its values).
bool LoadLatexSettings(std::string_view texFileName, char decimalMark, LatexSettings& s);
// Writes the settings file to the user's configuration folder; 0 or the I/O code.
std::int32_t SaveLatexSettings(const LatexSettings& s);

// The equation options of the settings file (its sixth line: sections, line
// numbers, one equation per line, comments on new line) and the comment
// colours of the display settings; defaults where the file is missing, short
// or damaged.
latex::LatexEquationOptions LatexEquationOptionsFromSettings();
// The LaTeX of the source text for the clipboard, with those options.
std::string LatexForClipboard(const std::string& source);
