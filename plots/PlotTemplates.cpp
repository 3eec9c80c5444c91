/*
 * Writes the look of a plot as numbered lines of text and applies such text to a plot again.
 * PlotTemplateText puts the settings in a fixed order and ParsePlotTemplate finds them by line
 * number, so the two must be changed together. Parsing fills a complete set of values before any
 * is applied, which is why a damaged file leaves the plot as it was. Loading and cancelling share
 * one path, which parses the lines and applies them to the working plot in PlotWork. A session
 * saves the plot's own text before its first template, and cancelling plays that text back.
 */
#include "plots/PlotTemplates.h"

#include <algorithm>
#include <cstdint>

#include "core/DisplayNames.h"
#include "core/Settings.h"
#include "platform/FileIO.h"
#include "plots/PlotWindowState.h"

namespace {

// Needed where negative values have a meaning of their own, as for tick sizes and positions. Where
// they have none, the code simply skips all negatives, this one included.
constexpr SmallInt Keep = -99;
// Template order bottom, left, top, right as plot axes.
constexpr int AxisOfColumn[4] = {1, 2, 0, 3};

// The position is the colour number. The loop that lists the names runs to 16, so it must change
// along with the array.
const char* const ColorNames[17] = {"Black", "Blue",   "Red",  "Green", "Purple",  "Maroon", "Yellow", "Lime",  "Olive",
                                    "Aqua",  "Gray",   "Fuchsia", "Navy", "Teal", "Silver", "ltGray", "White"};
// The position is the symbol number, listed up to 21; 16 to 21 are the bar patterns.
const char* const SymbolNames[22] = {
    "none",          "open circle",           "open square",           "open triangle (up)",   "open butterfly (horz)",
    "open triangle (down)", "open butterfly (vert)", "open diamond",   "filled circle",       "filled square",
    "filled triangle (up)", "filled butterfly (horz)", "filled triangle (down)", "filled butterfly (vert)",
    "filled diamond", "x", "filled bar", "crosshatched bar", "diagonal bar (NE)", "diagonal bar (NW)",
    "rectangular fill bar", "open bar"};
// Each entry begins with one backslash, and the writing loop adds the second that marks a comment
// line.
const char* const StyleLines[8] = {"\\0. none",      "\\1. bold",           "\\2. italic",
                                   "\\3. bold italic", "\\4. underline",     "\\5. bold underline",
                                   "\\6. italic underline", "\\7. bold italic underline"};

struct Writer {
  std::string out;
  void Line(std::string_view s) {
    out += s;
    out += "\r\n";
  }
  // Writes the numbers separated by single blanks, then two backslashes and the comment, as in
  // "640 480  \\plot window width and height". ReadInts stops after the numbers, so the comment
  // may hold anything.
  void Values(std::initializer_list<int> v, std::string_view comment) {
    std::string s;
    for (int x : v) {
      if (!s.empty()) s += ' ';
      s += std::to_string(x);
    }
    s += "  \\\\";
    s += comment;
    Line(s);
  }
};

// Style from the markup codes at the start of a text: \b adds 1, \i 2, \? 3, \- 4.
SmallInt StyleOfMarkup(std::string_view t) {
  static constexpr std::string_view codes = "bi?-";
  int style = 0;
  // Looks at the first three pairs of characters at most: a text starting with \b\i gives 1 + 2 =
  // 3, bold italic.
  for (std::size_t p = 0; p + 1 < t.size() && p < 6; p += 2) {
    if (t[p] != '\\') continue;
    const std::size_t k = codes.find(t[p + 1]);
    if (k != std::string_view::npos) style += static_cast<int>(k) + 1;
  }
  return static_cast<SmallInt>(style);
}

// The left and top edges belong to the rectangle, the right and bottom ones do not.
bool Inside(const SmallRect& r, SmallInt x, SmallInt y) {
  return r.Left <= x && x < r.Right && r.Top <= y && y < r.Bottom;
}

// Reads count integers from the start of the line; the rest is the comment.
bool ReadInts(const std::string& line, int count, SmallInt* v) {
  // Fails on a missing number or one outside 16 bits. Values read before the failure are already
  // in v, so the caller must not use them.
  std::size_t p = 0;
  for (int i = 0; i < count; ++i) {
    while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
    bool negative = false;
    if (p < line.size() && line[p] == '-') {
      negative = true;
      ++p;
    }
    std::int32_t n = 0;
    std::size_t digits = 0;
    while (p < line.size() && line[p] >= '0' && line[p] <= '9') {
      n = n * 10 + (line[p] - '0');
      // Checked at every digit, so n cannot overflow however long the number is. 32768 has to pass
      // here because -32768 is valid; without the minus sign it is refused below.
      if (n > 32768) return false;
      ++p;
      ++digits;
    }
    // Catches a line with too few numbers, where the comment or the end comes too soon.
    if (digits == 0) return false;
    if (negative) n = -n;
    if (n > 32767) return false;
    v[i] = static_cast<SmallInt>(n);
  }
  return true;
}

// Has no lower limit, so a negative value comes through and still means no change.
SmallInt AtMost(SmallInt v, SmallInt top) { return v > top ? top : v; }

// Null while no plot is being worked on; the users of the texts all allow for that.
PlotTextItems* WorkTexts() { return PlotWork.Lists ? &PlotWork.Lists->PlotTextList : nullptr; }

// The curves are counted first, because the parser reads no more curve lines than the plot can
// use. Nothing is applied unless the whole text has been parsed.
bool ApplyLines(const std::vector<std::string>& lines, const PlotTemplateHost& host, int& badLine) {
  int curves = 0;
  for (const PlotInfoRec* c = PlotWork.PlotWInfo.FirstPlotInfo; c; c = c->next) ++curves;
  PlotTemplateValues values;
  if (!ParsePlotTemplate(lines, curves, values, badLine)) return false;
  ApplyPlotTemplateValues(values, PlotWork.PlotWInfo, WorkTexts(), host);
  return true;
}

}  // namespace

// The order of the Values calls up to the terminator is the file format: each one is a line that
// the parser reads by its number.
std::string PlotTemplateText(const PlotWInfoRec& w, const PlotTextItems* texts) {
  Writer f;
  f.Line("V1    \\\\version number for .zpt file - do not change");
  const SmallRect& r = w.PlotClipRect;
  f.Values({w.PlotWindowWidth, w.PlotWindowHeight}, "plot window width and height");
  f.Values({r.Left, r.Top}, "left and top of plot rectangle");
  f.Values({r.Right - r.Left, r.Bottom - r.Top}, "plot rectangle width and height");
  int v[4];
  // The file lists the axes as bottom, left, top, right, and AxisOfColumn turns each column into
  // the index the plot uses.
  for (int i = 0; i < 4; ++i) v[i] = w.AutoAxisScaling[AxisOfColumn[i]] ? 1 : 0;
  f.Values({v[0], v[1], v[2], v[3]}, "auto axis scaling; bottom, left, top, right (0=off, 1=on)");
  f.Values({w.BorderPenThick ? 1 : 0}, "border thickness (0=thin, 1=thick)");
  f.Values({w.BorderColorNo}, "border color number  (See color list below)");
  f.Values({w.PlotWindowBackgroundColor}, "plot window background color number  (See color list below)");
  f.Values({w.GridLineNo}, "grid line type  (0=solid, 1 = dotted)");
  f.Values({w.GridLineColorNo}, "grid line color number (See color list below)");
  f.Values({w.MajorTickSize},
           "major tick size (default=5, can be <0 for ticks outside of the plot rectangle)");
  f.Values({w.MinorTickSize}, "minor tick size (default=3)");
  f.Values({w.AxisFontNo[1]}, "axis font number (See font list below)");
  // Axis 1 speaks for all four axes here, and loading gives all four the same font, style and
  // colour. The size is written negated, so 16 becomes -16, which asks for centred titles on
  // loading.
  f.Values({-w.AxisSizeNo[1]}, "axis font size number (default=16, use a negative number to center text wrt axis)");
  f.Values({w.AxisStyleNo[1]}, "axis style number (see list below)");
  f.Values({w.AxisColorNo[1]}, "axis color number (See color list below)");
  for (int i = 0; i < 4; ++i) v[i] = w.Angle[AxisOfColumn[i]];
  f.Values({v[0], v[1], v[2], v[3]}, "angle of axis text, bottom, left, top, right");
  for (int i = 0; i < 4; ++i) v[i] = w.ShiftAxis[AxisOfColumn[i]];
  f.Values({v[0], v[1], v[2], v[3]}, "reverseshift axis position, 0 is default position");
  // Taken from the first curve; a plot without curves writes 0, which changes nothing on loading.
  f.Values({w.FirstPlotInfo ? w.FirstPlotInfo->SymbolSize : 0}, "symbol size (4 to 18)");

  int font, size, style, color;
  const bool anyText = texts && !texts->empty();
  if (anyText) {
    const PlotTextRec& t = *texts->front();
    font = t.FontNo;
    size = t.SizeNo;
    color = t.ColorNo;
    // A text without a style number may have its style in markup codes instead, so these are
    // converted into the number.
    style = t.StyleNo != 0 ? t.StyleNo : StyleOfMarkup(t.theText.view());
  } else {
    font = ActiveFormatInfo.AxisFontNo[1];
    size = ActiveFormatInfo.AxisSizeNo[1];
    style = ActiveFormatInfo.AxisStyleNo[1];
    color = ActiveFormatInfo.AxisColorNo[1];
  }
  f.Values({font}, "Axis label text font number (See font list below)");
  f.Values({size}, "Axis label size number (default = 14)");
  f.Values({style}, "Axis label style number (See style number list below)");
  f.Values({color}, "Axis label color number (See color list below)");
  // The last text stands for the legend only if there are more than two. Otherwise the legend
  // takes the title's settings, two sizes smaller, so 14 gives 12.
  if (texts && texts->size() > 2) {
    const PlotTextRec& t = *texts->back();
    font = t.FontNo;
    size = t.SizeNo;
    style = t.StyleNo;
    color = t.ColorNo;
  } else {
    size -= 2;
  }
  f.Values({font}, "Legend text font number (See font list below)");
  f.Values({size}, "Legend size number (Default=12)");
  f.Values({style}, "Legend style number (See style list below)");
  // Written negated, and loading skips a negative legend colour. A saved colour above 0 thus takes
  // effect only when the minus sign is removed.
  f.Values({-color}, "Legend color number (See color number below)");

  int k = 0;
  for (const PlotInfoRec* c = w.FirstPlotInfo; c; c = c->next) ++k;
  f.Values({k}, "number of template plot lines in template");
  int i = 0;
  for (const PlotInfoRec* c = w.FirstPlotInfo; c; c = c->next) {
    ++i;
    f.Values({c->LineNo, c->SymbolNo, c->ColorNo},
             " LineNo, SymbolNo, ColorNo for plot line " + std::to_string(i) + "  (See lists below)");
  }
  f.Values({-999}, "terminator");

  // From here on the text is help for whoever edits the file; the parser stops after the curve
  // lines.
  f.Line("\\\\");
  f.Line("\\\\------  Color Numbers ------");
  for (int j = 0; j <= 16; ++j) f.Line("\\\\ " + std::to_string(j) + ". " + ColorNames[j]);
  f.Line("\\\\");
  f.Line("\\\\------  Font Numbers ------");
  for (int j = 0; j <= 7; ++j) {
    std::string name;
    FontNameOfIndex(j, name);
    f.Line("\\\\ " + std::to_string(j) + ". " + name);
  }
  f.Line("\\\\");
  f.Line("\\\\------  Style Numbers ------");
  for (const char* s : StyleLines) f.Line(std::string("\\") + s);
  f.Line("\\\\");
  f.Line("\\\\------  Symbol Numbers ------");
  for (int j = 0; j <= 21; ++j) f.Line("\\\\ " + std::to_string(j) + ". " + SymbolNames[j]);
  f.Line("\\\\");
  f.Line("\\\\Enter -99 in any field if you do not wish to change that plot characteristic");
  return f.out;
}

// Collects everything in a local copy and hands it over at the end, so out is untouched on
// failure. badLine counts from 1 and is 0 after success.
bool ParsePlotTemplate(const std::vector<std::string>& lines, int curveCount, PlotTemplateValues& out,
                       int& badLine) {
  PlotTemplateValues v;
  badLine = 0;
  auto read = [&lines, &badLine](int n, int count, SmallInt* to) {
    // The length is tested first, so a file that is cut short reports the first missing line as
    // the bad one.
    if (static_cast<std::size_t>(n) > lines.size() || !ReadInts(lines[n - 1], count, to)) {
      badLine = n;
      return false;
    }
    return true;
  };
  if (lines.empty()) {
    badLine = 1;
    return false;
  }
  SmallInt one[1];
  SmallInt pair[2];
  // The chain stops at the first bad line, which keeps badLine on it. The comma expressions empty
  // the shared pair before the next read overwrites it.
  const bool ok =
      read(2, 2, pair) && ((v.WindowWidth = pair[0]), (v.WindowHeight = pair[1]), read(3, 2, pair)) &&
      ((v.Left = pair[0]), (v.Top = pair[1]), read(4, 2, pair)) &&
      ((v.Width = pair[0]), (v.Height = pair[1]), read(5, 4, v.AutoScaling)) && read(6, 1, &v.BorderThick) &&
      read(7, 1, &v.BorderColor) && read(8, 1, &v.Background) && read(9, 1, &v.GridLine) &&
      read(10, 1, &v.GridColor) && read(11, 1, &v.MajorTick) && read(12, 1, &v.MinorTick) &&
      read(13, 1, &v.AxisFont) && read(14, 1, &v.AxisSize) && read(15, 1, &v.AxisStyle) &&
      read(16, 1, &v.AxisColor) && read(17, 4, v.Angle) && read(18, 4, v.Shift) && read(19, 1, &v.SymbolSize) &&
      read(20, 1, &v.TitleFont) && read(21, 1, &v.TitleSize) && read(22, 1, &v.TitleStyle) &&
      read(23, 1, &v.TitleColor) && read(24, 1, &v.LegendFont) && read(25, 1, &v.LegendSize) &&
      read(26, 1, &v.LegendStyle) && read(27, 1, &v.LegendColor) && read(28, 1, one);
  if (!ok) return false;
  const int k = std::min<int>(one[0], curveCount);
  for (int i = 0; i < k; ++i) {
    SmallInt c[3];
    if (!read(29 + i, 3, c)) return false;
    v.Curves.push_back({c[0], c[1], c[2]});
  }
  out = std::move(v);
  return true;
}

// The window and plot rectangle come first, since the sorting and centring of the texts further
// down depend on where the rectangle lies.
void ApplyPlotTemplateValues(const PlotTemplateValues& v, PlotWInfoRec& w, PlotTextItems* texts,
                             const PlotTemplateHost& host) {
  if (v.WindowWidth != Keep) w.PlotWindowWidth = v.WindowWidth;
  if (v.WindowHeight != Keep) w.PlotWindowHeight = v.WindowHeight;
  if ((v.WindowWidth != Keep || v.WindowHeight != Keep) && host.ResizeWindow)
    host.ResizeWindow(w.PlotWindowWidth, w.PlotWindowHeight);

  const SmallRect old = w.PlotClipRect;
  // Worked out as int, so that a left of 30000 plus a width of 10000 gives 40000 and is then held
  // at 32767 instead of wrapping.
  const int left = v.Left == Keep ? old.Left : v.Left;
  const int top = v.Top == Keep ? old.Top : v.Top;
  const int width = v.Width == Keep ? old.Right - old.Left : v.Width;
  const int height = v.Height == Keep ? old.Bottom - old.Top : v.Height;
  SmallRect r;
  r.Left = static_cast<SmallInt>(left);
  r.Top = static_cast<SmallInt>(top);
  r.Right = static_cast<SmallInt>(std::clamp(left + width, -32768, 32767));
  r.Bottom = static_cast<SmallInt>(std::clamp(top + height, -32768, 32767));
  if (!(r == old)) {
    // A host with a handler takes over the change of rectangle. The code below reads
    // w.PlotClipRect, not r.
    if (host.ResizePlotRect) host.ResizePlotRect(r);
    else w.PlotClipRect = r;
  }

  for (int i = 0; i < 4; ++i)
    if (v.AutoScaling[i] == 0 || v.AutoScaling[i] == 1) w.AutoAxisScaling[AxisOfColumn[i]] = v.AutoScaling[i] == 1;
  if (v.BorderThick >= 0) w.BorderPenThick = v.BorderThick != 0;
  if (v.BorderColor >= 0) w.BorderColorNo = v.BorderColor;
  if (v.Background >= 0) w.PlotWindowBackgroundColor = v.Background;
  if (v.GridLine == 0 || v.GridLine == 1) w.GridLineNo = v.GridLine;
  if (v.GridColor >= 0) w.GridLineColorNo = v.GridColor;
  // Negative tick sizes are allowed and put the ticks outside the plot, so only -99 can mean no
  // change.
  if (v.MajorTick != Keep) w.MajorTickSize = v.MajorTick;
  if (v.MinorTick != Keep) w.MinorTickSize = v.MinorTick;
  // The sign asks for centring and the rest is the font size. The bound turns -32768 into -32767,
  // whose positive value still fits 16 bits.
  const bool centre = v.AxisSize < 0;
  const SmallInt axisSize = centre ? static_cast<SmallInt>(-std::max<int>(v.AxisSize, -32767)) : v.AxisSize;
  for (int a = 0; a < 4; ++a) {
    if (v.AxisFont >= 0) w.AxisFontNo[a] = v.AxisFont;
    w.AxisSizeNo[a] = axisSize;
    if (v.AxisStyle >= 0 && v.AxisStyle <= 7) w.AxisStyleNo[a] = v.AxisStyle;
    if (v.AxisColor >= 0 && v.AxisColor <= 16) w.AxisColorNo[a] = v.AxisColor;
  }
  for (int i = 0; i < 4; ++i) {
    if (v.Angle[i] != Keep) w.Angle[AxisOfColumn[i]] = v.Angle[i];
    if (v.Shift[i] != Keep) w.ShiftAxis[AxisOfColumn[i]] = v.Shift[i];
  }
  // Sizes are held between 4 and 18, so 30 gives 18; 0 and below leave the curves alone.
  if (v.SymbolSize > 0) {
    const SmallInt size = std::clamp<SmallInt>(v.SymbolSize, 4, 18);
    for (PlotInfoRec* c = w.FirstPlotInfo; c; c = c->next) c->SymbolSize = size;
  }

  if (texts) {
    const SmallInt tf = AtMost(v.TitleFont, 7), ts = v.TitleSize, tst = AtMost(v.TitleStyle, 7),
                   tc = AtMost(v.TitleColor, 16);
    const SmallInt lf = AtMost(v.LegendFont, 7), ls = v.LegendSize, lst = v.LegendStyle,
                   lc = AtMost(v.LegendColor, 16);
    for (auto& p : *texts) {
      PlotTextRec& t = *p;
      // The top left corner decides: texts that start outside the plot rectangle are treated as
      // axis titles, those inside as legends.
      if (!Inside(w.PlotClipRect, t.theRect.Left, t.theRect.Top)) {
        if (tf >= 0) t.FontNo = tf;
        if (ts >= 0) t.SizeNo = ts;
        // Style 0 does not reset a title, whereas for a legend it does.
        if (tst > 0) t.StyleNo = tst;
        if (tc >= 0) t.ColorNo = tc;
      } else {
        if (lf >= 0) t.FontNo = lf;
        if (ls >= 0) t.SizeNo = ls;
        if (lst >= 0) t.StyleNo = lst;
        if (lc >= 0) t.ColorNo = lc;
      }
    }

    // The first two texts are taken as the X and Y titles, so centring needs both to exist.
    if (centre && texts->size() >= 2) {
      for (int n = 0; n < 2; ++n) {
        PlotTextRec& t = *(*texts)[n];
        const std::string s(t.theText.view());
        // With a plain axis style the bold codes round the whole title are removed, so "\bTime\b"
        // becomes "Time". The length test makes sure that the two codes are not the same
        // characters.
        if (w.AxisStyleNo[n + 1] == 0 && s.size() >= 4 && s.compare(0, 2, "\\b") == 0 &&
            s.compare(s.size() - 2, 2, "\\b") == 0)
          t.theText = s.substr(2, s.size() - 4);
      }
      // Comes after the changes of font and text and before the centring, which reads the text
      // rectangles.
      if (host.Repaint) host.Repaint();
      const SmallRect& pr = w.PlotClipRect;
      PlotTextRec& t1 = *(*texts)[0];
      // A right edge of 999 is no real position, so such a title has no known middle and is left
      // alone.
      if (t1.Orientation == Horizontal && t1.theRect.Right != 999) {
        // With the plot from 100 to 500 and the title from 180 to 280, the middles are 300 and
        // 230, so the title moves right by 70 and keeps its width.
        const int dx = (pr.Left + pr.Right) / 2 - (t1.theRect.Left + t1.theRect.Right) / 2;
        t1.theRect.Left = static_cast<SmallInt>(t1.theRect.Left + dx);
        t1.theRect.Right = static_cast<SmallInt>(t1.theRect.Right + dx);
      }
      PlotTextRec& t2 = *(*texts)[1];
      if (t2.Orientation == Vertical) {
        const int dy = (pr.Top + pr.Bottom) / 2 - (t2.theRect.Top + t2.theRect.Bottom) / 2;
        t2.theRect.Top = static_cast<SmallInt>(t2.theRect.Top + dy);
        t2.theRect.Bottom = static_cast<SmallInt>(t2.theRect.Bottom + dy);
      }
    }
  }

  std::size_t i = 0;
  // Curves and template lines are paired in order; curves beyond the last line keep their look, as
  // does any field with a negative number.
  for (PlotInfoRec* c = w.FirstPlotInfo; c && i < v.Curves.size(); c = c->next, ++i) {
    const PlotTemplateValues::Curve& k = v.Curves[i];
    if (k.LineNo >= 0) c->LineNo = k.LineNo;
    if (k.SymbolNo >= 0) c->SymbolNo = k.SymbolNo;
    if (k.ColorNo >= 0) c->ColorNo = k.ColorNo;
  }
  if (host.Repaint) host.Repaint();
}

// Saves the working plot, not a given one, and returns the writer's result code.
std::int32_t SavePlotTemplate(const std::string& fileName) {
  return WriteNativeFileReplacing(fileName, PlotTemplateText(PlotWork.PlotWInfo, WorkTexts()));
}

// message is empty after success. Both failures occur before the first change to the plot, as
// their texts promise.
bool LoadPlotTemplate(const std::string& fileName, const PlotTemplateHost& host, std::string& message) {
  message.clear();
  std::vector<std::uint8_t> data;
  std::int32_t code = 0;
  if (!ReadRegularFile(fileName, data, code, PlotTemplateMaxBytes)) {
    message = "The plot template " + fileName + " could not be read (I/O error " + std::to_string(code) +
              "); the plot is unchanged.";
    return false;
  }
  // The lines are copies, so they do not depend on the byte buffer.
  const std::vector<std::string> lines =
      SplitTextLines(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
  int badLine = 0;
  if (!ApplyLines(lines, host, badLine)) {
    message = "The plot template " + fileName + " is damaged at line " + std::to_string(badLine) +
              "; the plot is unchanged.";
    return false;
  }
  return true;
}

bool PlotTemplateSession::Apply(const std::string& fileName, std::string& message) {
  // Saved once per session, so after several templates in a row Cancel still returns to the look
  // before the first.
  if (!backup_) backup_ = PlotTemplateText(PlotWork.PlotWInfo, WorkTexts());
  return LoadPlotTemplate(fileName, host_, message);
}

// Returns false if no template was tried. It restores what a template text carries, through the
// same parsing and applying as a file.
bool PlotTemplateSession::Cancel() {
  if (!backup_) return false;
  int badLine = 0;
  return ApplyLines(SplitTextLines(*backup_), host_, badLine);
}
