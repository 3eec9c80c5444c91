// The new-plot dialog's OK command: the rows and axis entries are checked
// before the first curve; then one curve per chosen Y column, its macro
// line, legend, the Y title of several columns and the labels of a text X
// column.
#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "compiler/BlockVariables.h"
#include "compiler/MainBlockVariable.h"
#include "core/DisplayNames.h"
#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "plots/CurveTitles.h"
#include "plots/PlotMacroLines.h"
#include "plots/PlotSetup.h"
#include "plots/PlotSetupTables.h"
#include "plots/PlotWindowState.h"
#include "plots/drawing/PlotCoordinates.h"

using namespace plotsetup;

namespace {

// More divisions than this are no scale a reader can use.
constexpr Extended MaxDivisions = 1000;

// The values count: ReadVariable adds them to a base slot, so Minimum, Maximum and Interval have
// to stay 0, 1 and 2 in this order.
enum Role { Minimum = 0, Maximum = 1, Interval = 2 };

// The digits caption shows one digit.
SmallInt LabelDigits(const std::string& caption) {
  // Clamping to one digit also keeps the cast to 16 bits from losing anything; a caption of 12
  // gives 9.
  return static_cast<SmallInt>(std::clamp<Integer>(ShortStrToInt(caption), 0, 9));
}

const char* RoleName(Role role) { return role == Minimum ? "minimum" : role == Maximum ? "maximum" : "interval"; }

// Text is a reference into the dialog's controls, so an Entry may live only as long as they do.
// The callers build one as a temporary for a single read.
struct Entry {
  const std::string& Text;
  PlotSetupField Field;
  const char* Label;  // as the message names the box
  int Axis;           // 0 X, 1 Y
  Role What;
};

// Carries out one OK and is then dropped. a_ is an alias of s_.aPlotInfo, the settings from which
// each curve is made, so whatever one curve leaves in a_ is the starting point of the next.
class OkCommand {
 public:
  OkCommand(PlotSetupState& s, const PlotSetupControls& c, const PlotSetupHost& host, MultiplePlotRec& plot)
      : s_(s), c_(c), host_(host), plot_(plot), a_(s.aPlotInfo) {}

  PlotSetupOkResult Run();

 private:
  // Returns false in every case, so a check can report and leave with one return statement.
  Boolean Fail(PlotSetupField field, const std::string& message, Boolean sound = true);
  Boolean FailEntry(const Entry& e) {
    return Fail(e.Field, MessageTextWith(IllegalInputMessage, {std::string(e.Label)}), false);
  }
  // 1 read as a variable, 0 not a variable name, -1 failed.
  int ReadVariable(const Entry& e, Extended& value);
  // lowerBound counts only when checkLower is set; the maximum is read this way, with the minimum
  // just read as its bound.
  Boolean ReadLimit(const Entry& e, Extended lowerBound, Boolean checkLower, Extended& value);
  Boolean ReadInterval(const Entry& e, Boolean shown, Boolean enabled);
  Boolean Rows();
  Boolean CurveLimits(Boolean isFirstSelected);
  void Placement();
  void Record(Boolean newPlotFirst);
  Boolean AskYTitle(const std::vector<Integer>& items);
  Boolean TextLabels(const TDataLink& link);
  Integer PlotNumber() const;
  std::string MacroTableName() const;

  PlotSetupState& s_;
  const PlotSetupControls& c_;
  const PlotSetupHost& host_;
  MultiplePlotRec& plot_;
  PlotInfoRec& a_;
  // Run fills this before any other method indexes it.
  std::vector<PlotSetupColumn> columns_;
  PlotSetupOkResult r_;
  int xe_ = 0;  // the X scale store entry of the chosen scale
  Boolean upperChosen_ = false, rightChosen_ = false;
  // Axis limits bound to variables, taken into the plot with the curve.
  std::vector<std::pair<Integer, Integer>> pendingBindings_;
};

// Records the field to focus and clears Done, which Run has set to true beforehand. An empty
// message shows no alert.
Boolean OkCommand::Fail(PlotSetupField field, const std::string& message, Boolean sound) {
  r_.Done = false;
  r_.Focus = field;
  if (sound) PlaySoundNo(ActiveFormatInfo.Sounds[0]);
  if (!message.empty()) ShowAlert(message, 0, false);
  return false;
}

// A name a limit may be bound to: a letter first, then letters, digits,
// "_" and an array index.
Boolean IsLimitName(const std::string& name) {
  if (name.empty() || !((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) return false;
  for (char ch : name) {
    // The character classifier is undefined for negative values, so a char above 127 has to become
    // unsigned first; the next test then refuses it.
    const unsigned char u = static_cast<unsigned char>(ch);
    if (u > 127 || !(std::isalnum(u) || ch == '_' || ch == '[' || ch == ']' || ch == ',')) return false;
  }
  return true;
}

// A result of 0 is no failure: the callers go on to read the same text as a number. After -1 the
// user has already been told, so they must return without a second message.
int OkCommand::ReadVariable(const Entry& e, Extended& value) {
  const std::string name = TrimText(e.Text).substr(0, 30);
  if (!IsLimitName(name) || !MainBlock) return 0;
  Integer varNo = 0;
  {
    // The main block is current only inside these braces, for the lookup and for the adding of a
    // new variable.
    CurrentBlockScope scope(MainBlock);
    varNo = FindVariable(name);
    if (varNo <= 0) {
      // Without a handler, or when the user declines, no variable is created and the text is left
      // to be tried as a number.
      if (!host_.AskAllocateVariable || !host_.AskAllocateVariable(name, RoleName(e.What))) return 0;
      varNo = FindOrAddMainVariable(name);
    }
  }
  VariableRec* v = BlockVariableAt(MainBlock, varNo);
  // The error state is cleared first, so that nothing left by the failed lookup or adding outlives
  // the dialog's own message.
  if (varNo <= 0 || !v) {
    ClearErrorState();
    FailEntry(e);
    return -1;
  }
  // Each scale owns three consecutive slots: upper X from 1, lower X from 4, left Y from 7, right
  // Y from 10. The maximum of the right Y scale is thus 10 + 1 = 11. The pair is only noted here;
  // Run stores it once the curve exists.
  const Boolean second = e.Axis == 0 ? upperChosen_ : rightChosen_;
  const Integer slot = (e.Axis == 0 ? (second ? 1 : 4) : (second ? 10 : 7)) + e.What;
  pendingBindings_.push_back({slot, varNo});
  // This changes the variable itself, not just the value read: an unset one becomes -9999, which
  // the line below takes as the mark of no value.
  if (v->Value == NotSetValue) v->Value = -9999;
  // A variable not yet given a value draws its axis from a small positive
  // number, so that a log axis works too.
  value = v->Value == -9999 ? 0.01L : v->Value;
  return 1;
}

// Tries the text as a variable name first and as a number second. LogLinear of the axis must be
// set before the call, since the last check depends on it.
Boolean OkCommand::ReadLimit(const Entry& e, Extended lowerBound, Boolean checkLower, Extended& value) {
  const int asVariable = ReadVariable(e, value);
  if (asVariable < 0) return false;
  if (asVariable == 0 && !ReadNumberFromText(e.Text, checkLower ? 1 : 0, lowerBound, 0, value))
    return FailEntry(e);
  // Also covers a value that came from a variable, which has not passed through the number reader.
  if (!std::isfinite(value)) return FailEntry(e);
  const Boolean logarithmic = !s_.isPolarPlot && a_.LogLinear[e.Axis] == 1;
  // A logarithm needs limits above zero. Polar plots are exempt, whatever LogLinear still holds.
  if (logarithmic && value <= 0) return Fail(e.Field, MessageTextWith(IllegalInputMessage, {std::string(e.Label)}));
  return true;
}

// Needs the final MinV and MaxV of the axis, because the range between them decides which
// intervals are allowed and how many divisions result.
Boolean OkCommand::ReadInterval(const Entry& e, Boolean shown, Boolean enabled) {
  const int i = e.Axis;
  const Extended range = a_.MaxV[i] - a_.MinV[i];
  Extended v = 0;
  const int asVariable = ReadVariable(e, v);
  if (asVariable < 0) return false;
  if (asVariable == 0) {
    // A hidden box has no number to parse, but a variable name in it has been honoured above.
    if (!shown) {
      // A log axis keeps what it has; it counts decades, five to begin with.
      if (a_.MajorTicks[i] < 1) a_.MajorTicks[i] = 5;
      return true;
    }
    Integer errorPos = 0;
    ParseNumberText(e.Text, v, errorPos);
    // Written as !(v > 0) so that a NaN is refused too. An interval longer than the axis is
    // refused only while the box is enabled.
    if (errorPos != 0 || !(v > 0) || !std::isfinite(v) || (enabled && v > range)) {
      // Before failing, the axis falls back to five divisions and no interval, so a_ does not keep
      // the values of an earlier entry.
      a_.Interval[i] = 0;
      a_.MajorTicks[i] = 5;
      return FailEntry(e);
    }
    // With a range of 5000 an interval of 2 would give 2500 divisions; the message then offers
    // 5000 / 1000 = 5 as the smallest interval.
    if (!(range / v <= MaxDivisions)) {
      a_.Interval[i] = 0;
      a_.MajorTicks[i] = 5;
      DecForm form;
      return Fail(e.Field, MessageTextWith(IntervalTooSmallMessage, {FormatNumber(form, range / MaxDivisions)}), false);
    }
  }
  a_.Interval[i] = v;
  // A range of 10 with an interval of 4 gives 2.5, rounded to 2 divisions. Values from variables
  // skip the checks above, so zero or less gets five divisions and a tiny interval is held at
  // MaxDivisions.
  const Extended divisions = v > 0 ? RoundHalfEven(range / v) : 5;
  a_.MajorTicks[i] = static_cast<SmallInt>(std::isfinite(divisions) ? std::clamp<Extended>(divisions, 1, MaxDivisions) : 5);
  return true;
}

// Turns the rows typed in the dialog into table rows from 1 up. For arrays with index base 0 the
// offset is 1, so typed row 0 is table row 1, and the messages subtract the offset again.
Boolean OkCommand::Rows() {
  const Integer rows = RowsOf(s_.TN);
  // The sum is made in 64 bits, so a huge typed row cannot overflow before the range check.
  const long long first = static_cast<long long>(c_.FirstRow) + s_.Offset;
  if (first < 1 || first > rows)
    return Fail(PlotSetupField::FirstRow,
                MessageTextWith(ValueBetweenMessage, {"First Run", std::to_string(1 - s_.Offset), std::to_string(rows - s_.Offset)}));
  // Tested before the order of the rows, also in 64 bits: a span of 32766 still means 32767 rows,
  // the most that 16 bits can number.
  if (static_cast<long long>(c_.LastRow) - c_.FirstRow > 32766)
    return Fail(PlotSetupField::LastRow, GetMessageText(452), false);
  if (c_.LastRow < c_.FirstRow)
    return Fail(PlotSetupField::LastRow, MessageTextWith(ValueBetweenMessage, {"Last Run", std::to_string(c_.FirstRow),
                                                              std::to_string(rows - s_.Offset)}));
  // A last row past the end is cut without a message: 500 in a table of 100 rows gives 100. As the
  // first row lies in the table and is not above the last one typed, the range holds at least one
  // row.
  const long long last = std::min<long long>(c_.LastRow, rows - s_.Offset) + s_.Offset;
  // The curve keeps its rows in 16 bits.
  if (last > 32767) return Fail(PlotSetupField::LastRow, GetMessageText(452), false);
  a_.FirstRun = static_cast<SmallInt>(first);
  a_.LastRun = static_cast<SmallInt>(last);
  return true;
}

// Fills the scale part of a_ for one curve. Limits come before intervals, because ReadInterval
// works on their difference.
Boolean OkCommand::CurveLimits(Boolean isFirstSelected) {
  // A text X column has no numeric scale, so both X parts below are skipped; its tick spacing is
  // set in TextLabels.
  const Boolean xText = columns_[static_cast<std::size_t>(c_.XItem)].IsText;
  // X limits.
  if (!xText) {
    if (s_.isPolarPlot) {
      a_.MinV[0] = 0;
      a_.MaxV[0] = c_.Radians ? 6.28L : 360;
    } else {
      // The X boxes are read for the first curve only, and only when that curve opens a scale: on
      // a new plot, or as the first on the upper scale. Other curves take the stored limits.
      const Boolean read = isFirstSelected && (s_.isNewPlot || (upperChosen_ && !s_.HasX2Scale));
      Extended minX = s_.XScaleMin[xe_], maxX = s_.XScaleMax[xe_];
      if (read) {
        if (!ReadLimit({c_.MinX, PlotSetupField::MinX, "X Minimum", 0, Minimum}, 0, false, minX)) return false;
        if (!ReadLimit({c_.MaxX, PlotSetupField::MaxX, "X Maximum", 0, Maximum}, minX, true, maxX)) return false;
        // Stored so that the remaining chosen columns, which do not read the boxes, get the same X
        // scale.
        s_.XScaleMin[xe_] = minX;
        s_.XScaleMax[xe_] = maxX;
      } else if (a_.LogLinear[0] == 1 && (minX <= 0 || maxX <= 0)) {
        return Fail(PlotSetupField::MinX, MessageTextWith(IllegalInputMessage, {"X Minimum"}));
      }
      a_.MinV[0] = minX;
      a_.MaxV[0] = maxX;
    }
  }
  // Y limits, while the plot has no right scale.
  if (!s_.HasY2Scale) {
    const char f = c_.YStyle.empty() ? 'A' : c_.YStyle[0];
    a_.Style[1] = f == 'E' ? 0 : f == 'F' ? 1 : 3;
    a_.PlotDigits[1] = LabelDigits(c_.YDigits);
    // Must precede the two reads below, as ReadLimit refuses limits of zero or less according to
    // this flag.
    a_.LogLinear[1] = !s_.isPolarPlot && c_.LogY ? 1 : 0;
    Extended minY = 0, maxY = 0;
    if (!ReadLimit({c_.MinY, PlotSetupField::MinY, "Y Minimum", 1, Minimum}, 0, false, minY)) return false;
    if (!ReadLimit({c_.MaxY, PlotSetupField::MaxY, "Y Maximum", 1, Maximum}, minY, true, maxY)) return false;
    // Both limits are copied only after both have been accepted, so a bad maximum does not leave a
    // new minimum behind.
    a_.MinV[1] = minY;
    a_.MaxV[1] = maxY;
  }
  // Intervals.
  if (!xText) {
    if (s_.isPolarPlot) {
      a_.MajorTicks[0] = static_cast<SmallInt>(std::clamp<Integer>(c_.Segments, 2, 36));
      a_.Interval[0] = -1000;
    } else if (!ReadInterval({c_.IntervalX, PlotSetupField::IntervalX, "X Interval", 0, Interval},
                             c_.IntervalXShown, c_.IntervalXEnabled)) {
      return false;
    }
  }
  if (!s_.HasY2Scale && !ReadInterval({c_.IntervalY, PlotSetupField::IntervalY, "Y Interval", 1, Interval},
                                      c_.IntervalYShown, c_.IntervalYEnabled))
    return false;
  // Done for both axes last, since the minor ticks derive from the interval and the major ticks
  // settled above.
  for (int i = 0; i < 2; ++i) {
    a_.MinorTicks[i] = static_cast<SmallInt>(MinorTicksFor(a_.Interval[i], a_.MajorTicks[i]));
    a_.Ticksat239[i] = false;
    a_.ZeroLine[i] = 0;
  }
  return true;
}

// Chooses the scales and the number of the curve. For an overlay it may replace the Y limits that
// CurveLimits has just read, so it has to run after it.
void OkCommand::Placement() {
  a_.YScale = 1;
  a_.XScale = 1;
  a_.ContourVarNo = 0;
  a_.PlotNo = 1;
  if (!s_.IsOverlay) return;
  // The box counts its choices from 0, the scales count from 1: choice 1 is scale 2, the right
  // one.
  if (c_.YScaleBoxShown) a_.YScale = static_cast<SmallInt>(c_.YScaleChoice + 1);
  if (c_.XScaleBoxShown) a_.XScale = static_cast<SmallInt>(c_.XScaleChoice + 1);
  a_.PlotNo = static_cast<SmallInt>(plot_.CurveCount() + 1);
  const PlotInfoRec* first = plot_.PlotWInfo.FirstPlotInfo;
  if (!s_.HasY2Scale) {
    // A further curve on the left scale must share the axis already drawn, so it copies the first
    // curve's scale. A curve that opens the right scale keeps the limits from the dialog.
    if (a_.YScale == 1 && first) {
      a_.MinV[1] = first->MinV[1];
      a_.MaxV[1] = first->MaxV[1];
      a_.Interval[1] = first->Interval[1];
      a_.MajorTicks[1] = first->MajorTicks[1];
      a_.LogLinear[1] = first->LogLinear[1];
      a_.MinorTicks[1] = first->MinorTicks[1];
    }
    return;
  }
  // The first curve found on the right scale refreshes that scale's store entry from what the plot
  // really holds; the later ones are not looked at.
  for (const PlotInfoRec* p = first; p; p = p->next) {
    if (p->YScale != 2) continue;
    s_.YScaleMin[1] = p->MinV[1];
    s_.YScaleMax[1] = p->MaxV[1];
    s_.YScaleTicks[1] = p->MajorTicks[1];
    s_.YLogLinear[1] = p->LogLinear[1];
    s_.YScaleForm[1].Style = p->Style[1] == 1 ? 1 : p->Style[1] == 0 ? 0 : 3;
    s_.YScaleForm[1].Digits = p->PlotDigits[1];
    break;
  }
  // Entry 0 of the store is the left scale and entry 1 the right.
  const int e = a_.YScale == 2 ? 1 : 0;
  a_.MinV[1] = s_.YScaleMin[e];
  a_.MaxV[1] = s_.YScaleMax[e];
  a_.Interval[1] = s_.YScaleInt[e];
  a_.MajorTicks[1] = static_cast<SmallInt>(s_.YScaleTicks[e]);
  a_.LogLinear[1] = s_.YLogLinear[e];
  a_.MinorTicks[1] = static_cast<SmallInt>(MinorTicksFor(a_.Interval[1], a_.MajorTicks[1]));
}

// Finds the plot by address and counts from 1; a plot that is not in the list answers with its own
// window number.
Integer OkCommand::PlotNumber() const {
  for (std::size_t i = 0; i < PlotList.size(); ++i)
    if (PlotList[i].get() == &plot_) return static_cast<Integer>(i) + 1;
  return plot_.PlotWindowNo;
}

// Run has made sure that the store exists before this is called. Arrays and integrals are named by
// number, such as ARR2, other tables by their quoted name.
std::string OkCommand::MacroTableName() const {
  const TTableStore* store = StoreOf(s_.TN);
  if (s_.TN == TableKindArrays) return "ARR" + std::to_string(store->MultipleTableID);
  if (s_.TN == TableKindIntegral) return "INT" + std::to_string(store->MultipleTableID);
  return MacroQuotedText(store->TableName.str());
}

// Reads the curve from a_, so it must run before Run steps the number, colour and symbol on to the
// next curve.
void OkCommand::Record(Boolean newPlotFirst) {
  if (!MacroRecording) return;
  const std::string numbered = "Plot " + std::to_string(PlotNumber());
  // A new plot takes the name typed in the dialog at the end of this OK: the
  // replay names it so, and its later lines find it by that name.
  const std::string caption = s_.isNewPlot ? c_.TabName.substr(0, 80) : plot_.UserCaption.str();
  const std::string plotName = caption.empty() ? numbered : caption;
  RecordMacroLine(PlotMacroLine(newPlotFirst, plotName, MacroTableName(), a_));
}

// Proposes the names of the chosen columns joined by commas and passes the user's refusal on as
// false. Without a handler the joined names are used as they are.
Boolean OkCommand::AskYTitle(const std::vector<Integer>& items) {
  std::string title;
  for (Integer item : items) {
    if (!title.empty()) title += ",  ";
    title += columns_[static_cast<std::size_t>(item)].Name;
  }
  if (host_.AskYAxisTitle && !host_.AskYAxisTitle(title)) return false;
  for (const auto& t : plot_.PlotTextList) {
    if (!t || t->IsAxisTitle != 2) continue;
    t->theText = title.substr(0, 255);
    const SmallRect& r = plot_.PlotWInfo.PlotClipRect;
    // The title runs vertically, so its width is its height on screen. With the plot from 100 to
    // 300 and a width of 80, the top is 200 - 40 = 160.
    t->theRect.Top = ClampToSmallInt((r.Top + r.Bottom) / 2 - NameDisplayWidth(title) / 2);
    t->myCopyRect = t->theRect;
    break;
  }
  return true;
}

// Writes the X column's strings along the axis as plot texts, leaving rows out where they would
// crowd, and sets the curve's ticks to match. Returns false only when the user declines the skip
// question.
Boolean OkCommand::TextLabels(const TDataLink& link) {
  PlotInfoRec* curve = s_.PlotInfoPtr;
  if (!curve) return true;
  const SmallRect r = plot_.PlotWInfo.PlotClipRect;
  const Integer first = curve->FirstRun, last = curve->LastRun;
  const Integer rows = std::max<Integer>(last - first + 1, 1);
  const Integer lineHeight = ScreenLineHeight, charWidth = ScreenCharWidth;
  // A cell of a text column holds the number of a string in the pool. Unset and non-finite cells
  // give an empty text, which gets no label.
  auto textOf = [&link](Integer row) {
    const Extended v = CellOf(link, row);
    return v == NotSetValue || !std::isfinite(v) ? std::string() : PooledString(static_cast<Integer>(std::lround(v)));
  };
  auto widthOf = [this, charWidth](const std::string& t) {
    return host_.LabelTextWidth ? host_.LabelTextWidth(t) * 9 / 10 : static_cast<Integer>(t.size()) * charWidth;
  };
  const Integer orientation = std::clamp<Integer>(c_.LabelOrientation, 0, 2);
  Integer labelWidth = 3 * charWidth / 2;
  // Only horizontal labels take up their whole width along the axis. Vertical and inclined ones
  // are reckoned at one and a half characters, whatever their length.
  if (orientation == 0) {
    Integer widest = 0;
    for (Integer row = first; row <= last; ++row) widest = std::max(widest, widthOf(textOf(row)));
    labelWidth = widest + charWidth;
  }
  const Integer plotWidth = std::max<Integer>(r.Right - r.Left, 1);
  // k is how many rows to leave out between labels: 20 rows at 50 pixels on a plot 400 wide give
  // 1000 / 400, so k is 2 and every third row is labelled. The product is made in 64 bits against
  // overflow.
  Integer k = static_cast<Integer>(static_cast<long long>(labelWidth) * rows / plotWidth);
  if (k >= 1 && host_.AskLabelSkip && !host_.AskLabelSkip(k)) return false;
  // Bounds k after the question as well, so the tick counts below fit their 16 bits.
  k = std::clamp<Integer>(k, 0, rows);
  curve->MajorTicks[0] = static_cast<SmallInt>(k + 1);
  curve->Interval[0] = k + 1;
  curve->MinorTicks[0] = static_cast<SmallInt>(k);

  NewTextStyle style;
  style.Orient = orientation == 0 ? Horizontal : orientation == 1 ? Vertical : Inclined;
  style.FontNo = static_cast<SmallInt>(c_.LabelFont);
  style.SizeNo = static_cast<SmallInt>(c_.LabelSize);
  style.StyleNo = static_cast<SmallInt>(c_.LabelStyle);
  const Boolean below = s_.isNewPlot;
  const Extended cos45 = std::sqrt(0.5L);
  // The high start makes the counter wrap to 0 on the first row. A label is due when it reaches k,
  // so with k = 2 the third, sixth and ninth rows get one.
  Integer counter = 32766, lowest = INT_MIN;
  for (Integer row = first; row <= last; ++row) {
    if (++counter > k) counter = 0;
    const std::string text = textOf(row);
    if (text.empty() || counter != k) continue;
    const Integer w = widthOf(text);
    // The middle of the row's share of the width: with four rows on a plot 400 wide starting at
    // 50, the first label is centred at 100.
    const Extended x = static_cast<Extended>(r.Right - r.Left) * (row - first + 0.5L) / rows + r.Left;
    std::unique_ptr<PlotTextRec> t = MakePlotText(text, style);
    Integer left, top;
    if (below) {
      top = r.Bottom + lineHeight / 5;
      if (orientation == 0) {
        left = static_cast<Integer>(std::lround(x - w / 2.0L));
      } else if (orientation == 1) {
        left = static_cast<Integer>(std::lround(x - lineHeight / 2.0L));
        top += lineHeight / 4;
        // Vertical text reaches down by its width, so the lowest point depends on the longest
        // label.
        lowest = std::max(lowest, top + w + 6);
      } else {
        // Inclined text rises to the right and has to end at x, so its start moves left and down
        // by the width times cos 45: 71 each way for a width of 100.
        left = static_cast<Integer>(std::lround(x - w * cos45));
        top += static_cast<Integer>(std::lround(w * cos45));
        lowest = std::max(lowest, top + 6);
      }
    } else {
      top = r.Top - 3 * lineHeight / 4;
      if (orientation == 0) {
        left = static_cast<Integer>(std::lround(x - w / 2.0L));
      } else {
        left = static_cast<Integer>(std::lround(x - lineHeight / 2.0L));
        if (orientation == 1) top -= lineHeight / 2;
      }
    }
    if (orientation == 2) t->Angle = 45;
    t->theRect.Left = ClampToSmallInt(left);
    t->theRect.Top = ClampToSmallInt(top);
    // 999 stands for an edge not known yet; code that shifts a text, such as the title below,
    // tests for it first.
    t->theRect.Right = t->theRect.Bottom = 999;
    t->myCopyRect = t->theRect;
    plot_.PlotTextList.push_back(std::move(t));
    // The X title stays below the lowest label.
    PlotTextRec* title = s_.XAxisTextPtr;
    // The title only ever moves down. For horizontal labels lowest keeps its start value and the
    // title stays where it is.
    if (below && title && lowest != INT_MIN && title->theRect.Top < lowest) {
      const Integer dy = lowest - title->theRect.Top;
      title->theRect.Top = ClampToSmallInt(lowest);
      if (title->theRect.Bottom != 999) title->theRect.Bottom = ClampToSmallInt(title->theRect.Bottom + dy);
      title->myCopyRect = title->theRect;
    }
  }
  return true;
}

// Prepares a_ from the controls, then makes the curves one after another and lets each leave its
// mark on the state the next one reads. The steps after the loop act on the whole plot or on the
// curve made last.
PlotSetupOkResult OkCommand::Run() {
  ClearErrorState();
  a_.TableNo = static_cast<SmallInt>(s_.TN);
  const TTableStore* store = StoreOf(s_.TN);
  // Without a table, or below without a usable column, the command ends without any message.
  if (!store || !store->Table(store->MultipleTableID)) return r_;
  columns_ = PlotSetupColumns(s_.TN);
  s_.Columns = columns_;
  const Integer nColumns = static_cast<Integer>(columns_.size());
  std::vector<Integer> items;
  for (Integer item : c_.YItems)
    if (item >= 0 && item < nColumns && !columns_[static_cast<std::size_t>(item)].IsText) items.push_back(item);
  if (c_.XItem < 0 || c_.XItem >= nColumns || items.empty()) return r_;
  // Rows depends on this offset, so it is set before the rows are checked.
  s_.Offset = s_.TN == TableKindArrays ? 1 - ArrayIndexBase : 0;
  // Success is assumed from here on; Fail and the refusals further down take it back.
  r_.Done = true;
  if (!Rows()) return r_;

  const Boolean bar = s_.isBarPlot;
  a_.DoSpline = c_.SplineChecked ? 1 : 0;
  a_.CanSmooth = c_.SplineEnabled ? 1 : 0;
  a_.HotWire = c_.AutoUpdate;
  a_.LineNo = static_cast<SmallInt>(c_.LineItem);
  const Boolean autoSymbol = c_.AutoSymbol && !bar;
  // The bar patterns follow the point symbols in one numbering, so the first bar item is symbol
  // 16.
  a_.SymbolNo = static_cast<SmallInt>(bar ? c_.BarItem + 16 : c_.SymbolItem);
  // Cycles through symbols 1 to 15: start number 15 gives 15 and 16 gives 1 again. Symbol 0 is
  // left out.
  if (autoSymbol) a_.SymbolNo = static_cast<SmallInt>((std::max<Integer>(s_.StartPlotNo, 1) - 1) % 15 + 1);
  a_.ColorNo = static_cast<SmallInt>(c_.ColorItem);
  if (c_.AutoColor) a_.ColorNo = FirstAutoColor(s_);
  a_.SymbolSize = bar ? BarSymbolSize : 6;
  a_.SymbolShowEvery = 1;
  s_.WantPointIDs = c_.ShowArrayIndices;
  upperChosen_ = !s_.isNewPlot && c_.XScaleBoxShown && c_.XScaleChoice == 1;
  rightChosen_ = c_.YScaleBoxShown && c_.YScaleChoice == 1;
  // Entry 1 serves a new plot as well as the upper scale, entry 0 the existing lower scale.
  xe_ = s_.isNewPlot || upperChosen_ ? 1 : 0;
  const Boolean holdOverlay = s_.IsOverlay;
  // x points into columns_, which therefore must not be refilled while the loop and the labels
  // below use it.
  const PlotSetupColumn& x = columns_[static_cast<std::size_t>(c_.XItem)];

  Boolean isFirstSelected = true;
  for (Integer item : items) {
    const PlotSetupColumn& y = columns_[static_cast<std::size_t>(item)];
    a_.AxisVar[0] = static_cast<SmallInt>(x.VarNo);
    a_.AxisUnits[0] = x.Units;
    a_.AxisName[0] = x.Name.substr(0, 30);
    a_.AxisVar[1] = static_cast<SmallInt>(y.VarNo);
    a_.AxisUnits[1] = y.Units;
    a_.AxisName[1] = y.Name.substr(0, 30);
    if (!s_.isPolarPlot) {
      const char f = c_.XStyle.empty() ? 'A' : c_.XStyle[0];
      a_.Style[0] = f == 'E' ? 0 : f == 'F' ? 1 : 3;
      a_.PlotDigits[0] = LabelDigits(c_.XDigits);
      if (!x.IsText) a_.LogLinear[0] = c_.LogX ? 1 : 0;
    }
    if (!x.IsText && s_.isNewPlot) a_.GridLines[0] = c_.GridX;
    if (!s_.HasY2Scale) a_.GridLines[1] = c_.GridY;
    // Bindings belong to one curve, so none may be carried over from the column before.
    pendingBindings_.clear();
    if (!CurveLimits(isFirstSelected)) return r_;
    Placement();
    a_.DoUncertainty[0] = a_.DoUncertainty[1] = c_.ErrorBars;
    const Boolean newPlotFirst = s_.isNewPlot && !s_.IsOverlay;
    if (!NewPlotLine(s_, plot_, host_)) {
      r_.Done = false;
      return r_;
    }
    // Done only once the curve exists, so a curve that could not be made binds nothing. Slots
    // count from 1 and the array from 0, and every settings record of the plot gets the binding.
    for (const auto& [slot, varNo] : pendingBindings_)
      for (PlotWInfoRec* w : PlotSettings(plot_)) w->MinMaxVarNo[slot - 1] = static_cast<SmallInt>(varNo);
    pendingBindings_.clear();
    Record(newPlotFirst);
    ++r_.CurvesMade;
    isFirstSelected = false;
    // From now on the plot holds a curve, so the next column is placed as an overlay and takes
    // over the scales in Placement.
    s_.IsOverlay = true;
    if (a_.XScale == 2) s_.HasX2Scale = true;
    if (a_.YScale == 2) {
      s_.HasY2Scale = true;
      // The new curve may carry a different maximum from the one in a_, so a_ takes it over.
      a_.MaxV[1] = s_.PlotInfoPtr->MaxV[1];
    }
    a_.PlotNo = static_cast<SmallInt>(a_.PlotNo + 1);
    // The next curve's animation order is this curve's number plus one. Placement sets PlotNo anew
    // for it but leaves this field alone.
    a_.AnimateOrder = a_.PlotNo;
    // Colours run from 0 to 15 and begin again at 0, symbols from 1 to 15 and begin again at 1.
    if (c_.AutoColor) a_.ColorNo = static_cast<SmallInt>(a_.ColorNo >= 15 ? 0 : a_.ColorNo + 1);
    if (autoSymbol) a_.SymbolNo = static_cast<SmallInt>(a_.SymbolNo >= 15 ? 1 : a_.SymbolNo + 1);
    a_.SymbolSize = bar ? BarSymbolSize : 6;
    a_.SymbolShowEvery = 1;
    if (c_.Legend) AddLegendText(plot_, *s_.PlotInfoPtr);
  }

  // The curves are already in the plot at this point. A refusal does not remove them; it only
  // restores the overlay flag and reports the command as not done.
  if (items.size() > 1 && s_.isNewPlot && !AskYTitle(items)) {
    s_.IsOverlay = holdOverlay;
    r_.Done = false;
    return r_;
  }
  if (c_.AxisLabelsShown && c_.AxisLabelsEnabled && s_.PlotInfoPtr) {
    s_.PlotInfoPtr->XScale = 1;
    s_.PlotInfoPtr->YScale = 1;
    if (x.IsText && x.Link && !TextLabels(*x.Link)) {
      r_.Done = false;
      return r_;
    }
  }
  plot_.UserCaption = c_.TabName.substr(0, 80);
  // The plot on screen also has a working copy, which has to get the same caption.
  if (PlotWork.Lists == &plot_) PlotWork.UserCaption = plot_.UserCaption;
  for (PlotWInfoRec* w : PlotSettings(plot_)) {
    w->Description = c_.Description.substr(0, 255);
    w->PrintDescription = c_.PrintDescription;
  }
  // The last argument is the index shown for table row 1: for arrays with base 0 the offset is 1,
  // which gives 0.
  if (c_.ShowArrayIndices && s_.PlotInfoPtr)
    AddArrayIndexLabels(plot_, *s_.PlotInfoPtr, s_.PointID.empty() ? nullptr : &s_.PointID, 1 - s_.Offset);
  return r_;
}

}  // namespace

// The command keeps references to all three arguments, so it is built and run within this call.
PlotSetupOkResult PlotSetupOk(PlotSetupState& s, const PlotSetupControls& c, const PlotSetupHost& host) {
  if (!s.MPRPtr) return {};
  OkCommand command(s, c, host, *s.MPRPtr);
  return command.Run();
}
