// The live content of the report text. A live variable is the run
// "##0" + style + "_" + number + "_" + display text + "##99", a live plot
// "##97_" + caption + "_##98" before its picture; the marks are hidden text
// of the run, so the plain text of the report holds them and every scan here
// works on plain text (cp1252), with positions as the editor counts them.
// Variables are those of the main block, by number.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Settings.h"
#include "core/Types.h"

// Character 1 starts a sub/superscript run, character 2 puts the next
// character in the Symbol font (the display text's own codes).
constexpr char SubSupMarker = '\x01';
constexpr char SymbolMarker = '\x02';
// A name's accent over the character before it (W_dot: a dot over the W), as
// the Solution window draws it; bytes that code page 1252 leaves unused.
constexpr char AccentDot = '\x81', AccentTwoDots = '\x8D', AccentBar = '\x8F', AccentTilde = '\x90',
               AccentHat = '\x9D';

// What a live variable showed last.
struct ReportVarInfo {
  Integer VarNo = 0;
  std::string Name;
  Extended Value = -9999;  // -9999: not yet shown
  std::string Units = "aaa";
  DecForm DisplayF;
  Integer InUse = -999;  // -999: not yet shown
  Integer StartPos = 0, EndPos = 0;
  Integer Style = 0;
  Boolean OutOfDate = false;  // its value was last shown out of date
};

// One piece of a display text with one look.
struct DisplaySegment {
  std::string Text;
  Integer Vertical = 0;  // -1 subscript, 1 superscript
  Boolean Symbol = false;
  friend bool operator==(const DisplaySegment&, const DisplaySegment&) = default;
};

// "##0" + style + "_" + number + "_".
std::string VariableMarkPrefix(Integer style, Integer varNo);
inline constexpr std::string_view VariableMarkEnd = "##99";
inline constexpr Integer MaxReportRuns = 2000;
inline constexpr Integer MaxLivePlotRefresh = 10;

// The display text of a main-block variable in a style (1..6) with its
// sub/superscript and Symbol-font runs; empty for an unknown variable.
std::vector<DisplaySegment> VariableDisplay(Integer style, Integer varNo);
// The plain text of segments.
std::string SegmentText(const std::vector<DisplaySegment>& segments);
// The characters of that plain text that are the run's value, [Begin, Begin +
// Length); Length 0 for a style without a value and for "n/a".
struct TextSpan {
  Integer Begin = 0, Length = 0;
};
TextSpan LiveValueSpan(Integer style, Integer varNo);
// The run's value is to be marked out of date, as the Solution window marks
// it: a mixed set of values is never shown as current.
Boolean LiveValueOutOfDate(Integer style, Integer varNo);
// Character 1 at the start of each sub/superscript run, names' "_DOT" and
// the like removed; the runs' looks in segments.
std::vector<DisplaySegment> MarkSubSup(std::string text);

// A live variable run found in the text: [Start, End) from "##0" through "##99".
struct VariableRun {
  Integer Start = 0, End = 0;
  Integer Style = 0, VarNo = 0;
};
// The runs from position from on, at most MaxReportRuns; a run that is not
// well formed ends the scan (the rest keeps its content).
std::vector<VariableRun> FindVariableRuns(std::string_view text, Integer from = 0);

// A live plot mark: [Start, End) from "##97" through "##98".
struct LivePlotMark {
  Integer Start = 0, End = 0;
  std::string Caption;
};
std::vector<LivePlotMark> FindLivePlotMarks(std::string_view text, Integer limit = MaxLivePlotRefresh);

Boolean ReportValuesDiffer(Extended current, Extended shown);
// Whether the run of varNo must be redrawn; records its positions and what
// it is about to show (style and InUse). False when no record has varNo.
Boolean VarMarkChanged(std::vector<ReportVarInfo>& list, Integer style, Integer varNo, Integer start, Integer end);
// Every record takes its variable's current name, value, units, format, InUse.
void NoteShownValues(std::vector<ReportVarInfo>& list);
// A record for varNo unless one exists.
void RegisterVarInfo(std::vector<ReportVarInfo>& list, Integer varNo);
// The records of the live variables the text holds.
std::vector<ReportVarInfo> CreateVarInfoList(std::string_view text);
// " name = value [units]" of the run covering position; empty for none.
std::string VariableHintText(std::vector<ReportVarInfo>& list, Integer position);

// The report text without its marks: "##9x" goes with the two characters
// after it, a variable mark through the "_" ending its number; a "##" that
// is no mark stays as text.
std::string StripReportMarks(std::string_view text);

// The insertion style of the Insert Variable boxes; 0 for a combination
// that has none.
Integer InsertionStyleOf(Boolean value, Boolean name, Boolean units);

// A command link's action: the first command word of the table whose
// condition holds ("SOLVE", "PARAMETRIC", ...); "" when the link is no
// "\\ZOV_" command, "NONE" when no word matches. windowExists answers for
// the words that need a window.
std::string ReportLinkCommand(std::string_view link, const std::function<bool(std::string_view word)>& windowExists);

// Tab positions of the Set Tabs dialog: points shown in inches or
// centimetres with two decimals, and back.
std::string TabPositionText(Double points, Boolean centimetres);
// False when text is not a number.
Boolean ParseTabPosition(std::string_view text, Double& value);
Integer TabPositionPoints(Double value, Boolean centimetres);
