/*
 * Lays a table out on the print target, in device pixels and lines of the running print job.
 * PrintTable makes the wanted table current, and a TablePrinter then reads its columns, measures
 * the chosen cells and prints one band of columns after another. Each band has a header and a pass
 * over all chosen rows, and the header is repeated when a row lands on a new page. Position is
 * shared with the print engine through CurrentLine and PageNumber, which AdvancePrintLines moves.
 * The free functions hold the width and line-breaking rules and take their measurements from the
 * caller, so they need no device.
 */
#include "tables/TablePrinting.h"

#include <algorithm>

#include "core/DisplayNames.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "core/VariableLookup.h"
#include "reports/records/PrintEngine.h"
#include "tables/ArraysTables.h"
#include "tables/TableHeaderLayout.h"
#include "tables/TableStore.h"

namespace {

// Row background colours (0xRRGGBB), the grid's eight.
constexpr Cardinal RowColours[8] = {0xFFFFFF, 0x00FFFF, 0xC0C0C0, 0xFFFF00, 0x008080, 0xFF00FF, 0x00FF00, 0xFFFFCE};
// Length limit of a header text printed with subscripts off; longer names and units are cut in
// DrawCentred.
constexpr std::size_t PlainHeaderLength = 60;

std::string Cut(std::string s, std::size_t n) {
  if (s.size() > n) s.resize(n);
  return s;
}

// The table being printed: its columns and what the header shows of them.
struct PrintColumn {
  TDataLink* Link = nullptr;
  std::string Name, Units;
  Cardinal UnitsColour = HeaderUnitsRgb;
  Integer Width = 0;
};

// Prints one table and lives only for that call. The store's current table has to be the one to
// print and a print target has to exist before construction, because the constructor dereferences
// the target and reads the current column chain. Column and row limits are inclusive; columns
// count from 0 and rows from 1.
class TablePrinter {
 public:
  TablePrinter(TTableStore& store, Integer kind, Integer tableNo, const TableSelection* sel)
      : s_(store), kind_(kind), tableNo_(tableNo), t_(*PrintTarget()), subscripts_(ActiveFormatInfo.ShowSubscripts) {
    // Tables print two points smaller than the page's text.
    static const Integer PrintPoints[7] = {10, 9, 10, 11, 12, 14, 16};
    const Integer sizeNo = ActiveFormatInfo.PFontSizeNo;
    // A size number outside 0 to 6 falls back to 10 points, less the two points, so 8.
    const Integer points = (sizeNo >= 0 && sizeNo <= 6 ? PrintPoints[sizeNo] : 10) - 2;
    for (int i = 0; i < 3; ++i) {
      fonts_[i] = PrintFonts[i];
      // Points to pixels, rounded to the nearest: 9 points at 300 dpi give (300 * 9 * 2 + 72) /
      // 144 = 38, where the exact value is 37.5. The lower limit keeps a height of at least one
      // pixel.
      fonts_[i].Height = std::max<Integer>((PrintDPI * points * 2 + 72) / 144, 1);
    }
    Integer height = 0, leading = 0, charWidth = 0;
    t_.FontMetrics(fonts_[0], height, leading, charWidth);
    gap_ = 4 * std::max<Integer>(charWidth, 1);
    const Integer rows = TableRows[kind];
    const Integer extra = kind == TableKindParametric && ActiveFormatInfo.ShowSum ? 1 : 0;
    for (TDataLink* l = s_.FirstDataLink; l; l = l->Next) cols_.push_back(Describe(l));
    const Integer nCols = static_cast<Integer>(cols_.size());
    if (sel && !sel->Empty()) {
      // The selection counts columns from 1. Its right and bottom edges are cut to the table, and
      // the sum row can be reached only when extra is 1.
      firstCol_ = sel->Left - 1;
      lastCol_ = std::min(sel->Right, nCols) - 1;
      firstRow_ = sel->Top;
      lastRow_ = std::min(sel->Bottom, rows + extra);
    } else {
      firstCol_ = 0;
      lastCol_ = nCols - 1;
      firstRow_ = 1;
      lastRow_ = rows + extra;
    }
    label_ = kind == TableKindParametric ? "Run " : kind == TableKindArrays ? " " : "Row ";
  }

  // Measure has to come first, since both the label width and the column widths decide where a
  // band ends. Each band starts at the exclusive end of the one before, so no column is repeated
  // or left out. An abort or a preview command above 1 is noticed only between bands.
  void Print() {
    if (firstCol_ > lastCol_) return;
    Measure();
    available_ = PageWidth - PrintLeftMargin - PrintRightMargin - labelWidth_;
    Integer first = firstCol_;
    while (first <= lastCol_) {
      const Integer end = PrintBandEnd(Widths(), first, lastCol_, available_);
      PrintBand(first, end);
      AdvancePrintLines(1);
      first = end;
      if (AbortFlag || PreviewCommand > 1) break;
    }
  }

 private:
  // Title holds the name, then a carriage return and the units. A Parametric column takes both
  // from its variable instead, and keeps the title's name when the variable is not found. In an
  // Arrays table, units found automatically replace the ones in the title.
  PrintColumn Describe(TDataLink* l) {
    PrintColumn c;
    c.Link = l;
    const std::string title = l->Title.str();
    const std::size_t cr = title.find('\r');
    c.Name = title.substr(0, cr);
    if (kind_ == TableKindParametric) {
      const VariableRec* v = BlockVariableAt(MainBlock, l->VarNo);
      if (v) c.Name = v->Name.str();
      if (v && !v->Units.empty()) c.Units = "[" + v->Units.str() + "]";
      if (v && v->AutoSetUnits) c.UnitsColour = HeaderAutoUnitsRgb;
    } else if (cr != std::string::npos) {
      c.Units = title.substr(cr + 1);
    }
    if (kind_ == TableKindArrays) {
      const MultipleTableRec* t = s_.Table(s_.MultipleTableID);
      const std::string autoUnits = ArraysColumnAutoUnits(t ? t->Name.view() : s_.TableName.view(), *l);
      if (!autoUnits.empty()) {
        c.Units = "[" + autoUnits + "]";
        c.UnitsColour = HeaderAutoUnitsRgb;
      }
    }
    return c;
  }

  // Column widths with the gap included, as PrintBandEnd expects them; the index matches cols_.
  std::vector<Integer> Widths() const {
    std::vector<Integer> w;
    for (const PrintColumn& c : cols_) w.push_back(c.Width + gap_);
    return w;
  }

  Integer TextW(std::string_view text, const PrintFontSpec& font) {
    return PrintTextWidth(text, subscripts_, [&](std::string_view part) { return t_.TextWidth(font, std::string(part)); });
  }

  // The cell text and whether the cell was entered.
  std::string CellText(Integer row, const PrintColumn& c, Boolean& entered) {
    String255 text;
    entered = false;
    const Integer holdError = ErrorNo;
    // Mode 2 accepts numbers and strings alike, so a column's type raises no error here. ErrorNo
    // is put back afterwards so that reading a cell for print leaves the caller's error state
    // alone.
    s_.GetMyCell(0, row, c.Link->Column, text, 255, entered, 2);
    ErrorNo = holdError;
    // Only Parametric cells are highlighted by how they got their value, so the mark is dropped
    // for the other kinds.
    if (kind_ != TableKindParametric) entered = false;
    std::string t = text.str();
    if (t == "not defined" || (c.Link->isStrVar && t == "??")) t.clear();
    return t;
  }

  // Only the rows to be printed count, so a selection can give narrower columns than the whole
  // table. The blank added to each cell text is the same one PrintBand adds; the two must agree or
  // right-aligned text would start outside its column.
  void Measure() {
    for (Integer c = firstCol_; c <= lastCol_; ++c) {
      PrintColumn& col = cols_[c];
      col.Width = std::max(TextW(col.Name, fonts_[1]), TextW(col.Units, fonts_[0]));
      for (Integer r = firstRow_; r <= lastRow_; ++r) {
        Boolean entered = false;
        col.Width = std::max(col.Width, TextW(CellText(r, col, entered) + " ", fonts_[0]));
      }
    }
    labelWidth_ = PrintLabelWidth(t_.TextWidth(fonts_[0], "Run "), t_.TextWidth(fonts_[0], "9"),
                                  TableRows[kind_], gap_);
  }

  Integer Y() const { return CurrentLine * PrintLineHeight; }

  // Sums from the band's first column, not from column 0, so every band starts right after the row
  // labels. With c equal to the band's end it gives the position just past the last gap.
  Integer ColumnLeft(Integer first, Integer c) const {
    Integer x = PrintLeftMargin + labelWidth_;
    for (Integer k = first; k < c; ++k) x += cols_[k].Width + gap_;
    return x;
  }

  std::string Title() const {
    std::string kindName = TableKindName(kind_).str();
    MultipleTableRec* t = s_.Table(s_.MultipleTableID);
    const std::string tab = t ? t->Name.str() : s_.TableName.str();
    if (kind_ == TableKindArrays || kind_ == TableKindIntegral || tableNo_ != 0) return kindName + ": " + tab;
    return kindName;
  }

  // Runs of a header name or units, drawn from x on the current line.
  void DrawRuns(const std::vector<HeaderRun>& runs, Integer x, Integer y, const PrintFontSpec& base, Cardinal rgb,
                Boolean measureOnly, Integer& width) {
    width = 0;
    Integer baseWidth = 0;
    for (const HeaderRun& r : runs) {
      if (r.Accent != 0) {
        // The accent run comes after its base, so baseWidth already holds the width of the first
        // full-size run on the base line.
        if (!measureOnly) DrawAccent(r.Accent, x, baseWidth, y, base, rgb);
        continue;
      }
      PrintFontSpec f = base;
      if (r.Symbol) f.Face = "Symbol";
      if (r.SizeStep != 0) f.Height = std::max<Integer>(base.Height * 4 / 5, 1);
      // For a base height of 100 pixels a subscript is 80 high and starts 30 lower, while an
      // exponent starts 25 higher.
      const Integer shift = r.Shift > 0 ? base.Height * 3 / 10 : r.Shift < 0 ? -base.Height / 4 : 0;
      if (!measureOnly) t_.DrawText(x + width, y + shift, r.Text, f, rgb);
      const Integer w = t_.TextWidth(f, r.Text);
      if (r.Shift == 0 && r.SizeStep == 0 && baseWidth == 0) baseWidth = w;
      width += w;
    }
  }

  // An accent over the base of a name (the text from x, width wide) on the
  // line whose top is y: a bar, a hat, a tilde, one dot or two.
  void DrawAccent(char accent, Integer x, Integer width, Integer y, const PrintFontSpec& base, Cardinal rgb) {
    // One screen pixel at 96 dpi, scaled to the printer: 6 device pixels at 600 dpi. Strokes and
    // dots keep their proportions this way.
    const Integer unit = std::max<Integer>(PrintDPI / 96, 1);
    const Integer top = y + base.Height / 10;
    const Integer middle = x + width / 2;
    auto dot = [&](Integer cx) { t_.FillRect(cx - unit, top - unit, cx + unit + 1, top + unit + 1, rgb); };
    switch (accent) {
      case '_': t_.DrawLine(x, top, x + width, top, rgb); break;
      case '^':
        t_.DrawLine(x + unit, top + 3 * unit, middle, top, rgb);
        t_.DrawLine(middle, top, x + width - unit, top + 3 * unit, rgb);
        break;
      case '~': {
        PrintFontSpec f = base;
        f.Height = std::max<Integer>(base.Height * 4 / 5, 1);
        t_.DrawText(middle - t_.TextWidth(f, "~") / 2, top - base.Height / 2, "~", f, rgb);
        break;
      }
      case '.': dot(middle); break;
      default:
        dot(middle - 2 * unit);
        dot(middle + 2 * unit);
    }
  }

  // A header text centred over a column; subscripts drawn as the grid draws them.
  void DrawCentred(const std::string& text, Boolean units, Integer left, Integer width, Integer y,
                   const PrintFontSpec& font, Cardinal rgb) {
    if (subscripts_) {
      const std::vector<HeaderRun> runs =
          units ? HeaderUnitsRuns(text, true) : HeaderNameRuns(text, true);
      Integer w = 0;
      DrawRuns(runs, 0, 0, font, rgb, true, w);
      DrawRuns(runs, left + (width - w) / 2, y, font, rgb, false, w);
      return;
    }
    const std::string shown = Cut(text, PlainHeaderLength);
    t_.DrawText(left + (width - t_.TextWidth(font, shown)) / 2, y, shown, font, rgb);
  }

  // Leaves the current line on the one holding the rule, or one further for a continuation. The
  // description is printed only in the first header of a band and never for Arrays tables.
  void PrintHeader(Integer first, Integer end, Boolean continuation) {
    if (!continuation) AdvancePrintLines(1);
    PrintFontSpec title = fonts_[1];
    title.Underline = true;
    t_.DrawText(PrintLeftMargin, Y(), Title(), title, 0);
    AdvancePrintLines(1);
    MultipleTableRec* t = s_.Table(s_.MultipleTableID);
    if (!continuation && kind_ != TableKindArrays && t && t->PrintDescription && !t->Description.empty()) {
      const std::string d = t->Description.str();
      const Integer room = PageWidth - 3 * PrintLeftMargin;
      std::vector<std::string> lines{d};
      // A description that fits the line stays whole; otherwise PrintDescriptionLines breaks it,
      // using the same room as its limit.
      if (t_.TextWidth(fonts_[0], d) >= room)
        lines = PrintDescriptionLines(
            d, [&](std::string_view part) { return t_.TextWidth(fonts_[0], std::string(part)) < room; });
      for (const std::string& line : lines) {
        t_.DrawText(PrintLeftMargin, Y(), line, fonts_[0], 0);
        AdvancePrintLines(1);
      }
    }
    Boolean anyUnits = false;
    for (Integer c = first; c < end; ++c) {
      const Integer left = ColumnLeft(first, c);
      // Centred over the cell texts, which end 10 device pixels past the width.
      DrawCentred(cols_[c].Name, false, left + 10, cols_[c].Width, Y(), fonts_[1], 0);
      if (!cols_[c].Units.empty()) {
        // Units are drawn one line below the names before the line advances. The extra line is
        // taken only if some column of this band has units.
        DrawCentred(cols_[c].Units, true, left + 10, cols_[c].Width, Y() + PrintLineHeight, fonts_[0], cols_[c].UnitsColour);
        anyUnits = true;
      }
    }
    if (anyUnits) AdvancePrintLines(1);
    AdvancePrintLines(1);
    const Integer ruleY = Y() + PrintLineHeight / 2;
    const Integer right = ColumnLeft(first, end) - gap_ + 10;
    t_.DrawLine(PrintLeftMargin, ruleY, right, ruleY, 0);
    const Integer edge = PrintLeftMargin + labelWidth_ - gap_;
    t_.DrawLine(edge, ruleY, edge, Y() + PrintLineHeight, 0);
    // On a new page the row that caused it has already made its advance, so the header has to step
    // to that row's line itself. After a first header the row loop makes this step.
    if (continuation) AdvancePrintLines(1);
  }

  void PrintBand(Integer first, Integer end) {
    PrintHeader(first, end, false);
    const Integer rows = TableRows[kind_];
    MultipleTableRec* t = s_.Table(s_.MultipleTableID);
    const Integer right = ColumnLeft(first, end) - gap_ + 10;
    for (Integer r = firstRow_; r <= lastRow_; ++r) {
      const Boolean sumRow = r > rows;
      const Integer page = PageNumber;
      AdvancePrintLines(1);
      // The page number is compared around the advance because the advance is what can start a new
      // page. Y() is read only afterwards, as the header moves the line again.
      if (PageNumber != page) PrintHeader(first, end, true);
      const Integer y = Y();
      const TRowInfoItem* info =
          t && r >= 1 && static_cast<std::size_t>(r) <= t->RowInfo.size() ? &t->RowInfo[r - 1] : nullptr;
      // A row colour is printed only under a border.
      if (info && info->Border) {
        // The rule lies at nine tenths of the line and the colour fills one line height above it:
        // for y = 500 and a line height of 100, the fill runs from 490 to 590. The fill comes
        // before the rule and the texts, which would otherwise be painted over.
        const Integer ruleY = y + PrintLineHeight * 9 / 10;
        if (info->ColorNo >= 0 && info->ColorNo <= 7)
          t_.FillRect(PrintLeftMargin, ruleY - PrintLineHeight, right, ruleY, RowColours[info->ColorNo]);
        t_.DrawLine(PrintLeftMargin, ruleY, right, ruleY, 0);
      }
      // Arrays rows are numbered from the array's lowest index: with ArrayIndexBase 0 the first
      // row is labelled 0.
      const Integer number = kind_ == TableKindArrays ? r + ArrayIndexBase - 1 : r;
      if (sumRow) t_.DrawText(PrintLeftMargin, y, "Sum", fonts_[1], 0);
      else t_.DrawText(PrintLeftMargin, y, label_ + std::to_string(number), fonts_[0], 0);
      for (Integer c = first; c < end; ++c) {
        Boolean entered = false;
        const std::string text = CellText(r, cols_[c], entered) + " ";
        const PrintFontSpec* font = &fonts_[0];
        Cardinal rgb = 0;
        if (kind_ == TableKindParametric) {
          if (sumRow) {
            font = &fonts_[1];
          } else {
            // Entry 0 of the highlight settings is for entered cells and entry 1 for computed
            // ones. Style 1 prints bold, 2 italic, anything else normal.
            const SmallInt style = ActiveFormatInfo.PrintHiliteTable[entered ? 0 : 1];
            font = style == 1 ? &fonts_[1] : style == 2 ? &fonts_[2] : &fonts_[0];
            if (ActiveFormatInfo.PrintColor)
              rgb = TColorToRgb(RGBOfColorIndex(ActiveFormatInfo.HiliteTableColorNo[entered ? 0 : 1]));
          }
        }
        // Cells are right-aligned, so the text's own width in its chosen font is taken off the
        // right edge.
        const Integer cellRight = ColumnLeft(first, c) + cols_[c].Width + 10;
        t_.DrawText(cellRight - t_.TextWidth(*font, text), y, text, *font, rgb);
      }
      const Integer edge = PrintLeftMargin + labelWidth_ - gap_;
      t_.DrawLine(edge, y, edge, y + PrintLineHeight, 0);
    }
  }

  TTableStore& s_;
  Integer kind_, tableNo_;
  TPrintTarget& t_;
  Boolean subscripts_;
  std::vector<PrintColumn> cols_;
  Integer firstCol_ = 0, lastCol_ = -1, firstRow_ = 1, lastRow_ = 0;
  Integer gap_ = 0, labelWidth_ = 0, available_ = 0;
  std::string label_;
  PrintFontSpec fonts_[3];  // normal, bold, italic
};

}  // namespace

Integer PrintLabelDigits(Integer rows) { return rows <= 9 ? 1 : rows <= 99 ? 2 : rows <= 999 ? 3 : 4; }

// Widths of 40 for "Run " and 10 for a digit, with 25 rows and a gap of 30, give 40 + 2 * 10 + 2 *
// 30 = 120.
Integer PrintLabelWidth(Integer runWidth, Integer digitWidth, Integer rows, Integer gap) {
  return runWidth + PrintLabelDigits(rows) * digitWidth + 2 * gap;
}

// With widths 300, 400 and 500 and 750 available, the band from column 0 ends at 2, since 300 +
// 400 fits and another 500 does not. The next band takes column 2 alone. The end always lies past
// first, even when that column is too wide, so the loop in Print moves on.
Integer PrintBandEnd(const std::vector<Integer>& widths, Integer first, Integer last, Integer available) {
  last = std::min<Integer>(last, static_cast<Integer>(widths.size()) - 1);
  Integer end = first + 1;
  Integer sum = first < static_cast<Integer>(widths.size()) ? widths[first] : 0;
  while (end <= last && sum + widths[end] <= available) sum += widths[end++];
  return end;
}

Integer PrintTextWidth(std::string_view text, Boolean subscripts,
                       const std::function<Integer(std::string_view)>& widthOf) {
  if (!subscripts) return widthOf(text);
  const std::size_t mark = text.find_first_of("_^");
  if (mark == std::string_view::npos) return widthOf(text);
  Integer w = widthOf(text.substr(0, mark));
  for (std::size_t i = mark + 1; i < text.size(); ++i) {
    if (text[i] == '_' || text[i] == '^') continue;
    // Rounds four fifths to the nearest pixel: a width of 7 counts (28 + 2) / 5 = 6.
    w += (widthOf(text.substr(i, 1)) * 4 + 2) / 5;
  }
  return w;
}

std::vector<std::string> PrintDescriptionLines(std::string_view text,
                                               const std::function<bool(std::string_view)>& fits) {
  std::vector<std::string> lines;
  std::string rest(text);
  for (int n = 0; n < 2 && !rest.empty(); ++n) {
    std::size_t take = std::string::npos, firstBreak = std::string::npos;
    // Index 49 is the 50th character, so no line is broken earlier. The search stops at the first
    // break that does not fit, and the break character itself opens the next line.
    for (std::size_t i = 49; i < rest.size(); ++i) {
      const char c = rest[i];
      if (c != ' ' && c != '+' && c != '-' && c != '^') continue;
      if (firstBreak == std::string::npos) firstBreak = i;
      if (fits(std::string_view(rest).substr(0, i))) take = i;
      else break;
    }
    if (take == std::string::npos) take = firstBreak;
    // Without a break the remaining text stays in one piece, however wide, and is added below.
    if (take == std::string::npos) break;
    lines.push_back(rest.substr(0, take));
    rest.erase(0, take);
  }
  const std::size_t lead = rest.find_first_not_of(' ');
  if (lead != std::string::npos) lines.push_back(rest.substr(lead));
  return lines;
}

// Does nothing for an unknown kind, without a print target or for a store without tables. A
// tableNo that names no table prints the current one.
void PrintTable(Integer kind, Integer tableNo, const TableSelection* selection) {
  TTableStore* s = kind >= 1 && kind <= NTableKinds ? TableStores[kind] : nullptr;
  if (!s || !PrintTarget() || s->Tables.empty()) return;
  const Integer held = s->MultipleTableID;
  const Boolean other = tableNo > 0 && tableNo != held && s->Table(tableNo);
  if (other) s->SelectTable(tableNo);
  const Integer holdExtra = s->NExtraRows;
  if (kind == TableKindParametric) s->NExtraRows = ActiveFormatInfo.ShowSum ? 1 : 0;
  TablePrinter(*s, kind, tableNo, selection).Print();
  // The row count goes back before the other table is left, because SelectTable stores NExtraRows
  // in the record of the table it leaves.
  s->NExtraRows = holdExtra;
  if (other) s->SelectTable(held);
}
