/*
 * Typesets the compiled model's equations, comments and headers in a scrolling window, and prints
 * or copies them. A canvas paint reaches PaintContent, which runs a TFormattedLayout over the
 * model; the pass draws and fills formatRecs_, the boxes that the mouse, menu and copy code
 * search. Selection flags, drag offsets and last rectangles live in the model's records, so
 * ForgetModel must drop the window's pointers when the model is cleared. MaxVPos at 0 requests a
 * full layout at the next paint. Single-equation mode borrows the global display settings until
 * UndoUnitCheckEqns restores them.
 */
#include "reports/ui/TFormattedForm.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/DisplayNames.h"
#include "core/EditorText.h"
#include "core/ErrorState.h"
#include "core/ModelLifecycle.h"
#include "core/Separators.h"
#include "core/Settings.h"
#include "core/Ticks.h"
#include "core/UiHost.h"
#include "core/VariableLookup.h"
#include "shell/ShellState.h"
#include "documents/RtfText.h"
#include "frontend/Comments.h"
#include "frontend/CompileDriver.h"
#include "frontend/CompilePass.h"
#include "reports/records/PrintEngine.h"
#include "reports/formatted/FormattedBuilder.h"
#include "reports/formatted/FormattedHeaders.h"
#include "reports/ui/FormattedFontsQt.h"
#include "reports/ui/FormattedPainter.h"
#include "uikit/PrintEngine.h"
#include "reports/latex/LatexSettings.h"
#include "uikit/QtConversions.h"
#include "uikit/WindowHost.h"
#include "windows/ErrorReport.h"

// Read at the start of each layout pass. Single-equation mode overwrites them for a while, so the
// user's own choice is then found in single_.
Boolean ShowComments = true, ShowUnitsOfConstants = false, ShowUnitsOfVariables = false;

namespace {

// Set by the constructor and cleared by the destructor. Callers of FormattedForm must be ready for
// null when no window exists.
TFormattedForm* theForm = nullptr;

constexpr Integer ScreenPageWidth = 999999;

// The red part sits in the lowest byte: 0x00FF8040 gives red 0x40, green 0x80 and blue 0xFF.
QColor ColorOf(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// TRect's right and bottom are exclusive, while a QRect built from two points includes both. A
// TRect of 0, 0, 10, 10 becomes a QRect 10 wide and 10 high, ending at 9.
QRect ToQRect(const TRect& r) { return QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)); }

// The overall box DrawFormattedEqn reports, without drawing.
SItemBox OverallBox(const SItemRec* chain, Integer ux, Integer uy) {
  SItemBox b;
  if (!chain) return b;
  // The union: signs with limits and raised parts reach above the first item.
  b = ChainUnionBox(chain);
  // The padding leaves room for the highlight and for clicks. With units of 1, a union of 0 to 100
  // across and 10 to 30 down becomes -3 to 103 and 9 to 31. DrawEquation adds or removes the same
  // uy when it goes from a box back to a text position.
  b.Left -= 3 * ux;
  b.Right += 3 * ux;
  b.Top -= uy;
  b.Bottom += uy;
  for (const SItemRec* it = chain; it; it = it->next) b.Right = std::max(b.Right, it->Box.Right);
  return b;
}

std::string UpperCopy(std::string s) {
  // The cast matters for characters above 127: toupper with a negative value is undefined.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

TFormattedForm* FormattedForm() { return theForm; }

namespace {

// The records point into the compiled model: they go with it.
void ForgetFormattedRecords(Integer) {
  if (theForm) theForm->ForgetModel();
}

}  // namespace


// ---- layout -------------------------------------------------------------------------------

struct FormattedLayoutOptions {
  // The defaults describe a screen pass at 96 dots per inch. Print replaces the units, margins,
  // scale and start position with device values; the copy and select functions change DrawAll and
  // leave the rest.
  Boolean Printing = false;
  Boolean ToClip = false;     // only the selected items, none of the extras
  Boolean DrawAll = false;
  QRect Visible;              // window units; ignored with DrawAll
  double Scale = 1;           // device pixels per unit of a 96-dpi screen
  Integer UnitX = 1, UnitY = 1;
  Integer LeftMargin = 10;
  Integer PageWidth = ScreenPageWidth;
  Integer StartY = 5;
  Integer RightMargin = 40;
  Integer ClientWidth = 600;  // comments wrap at it on screen
  // While printing: the page's painter (taken again after a page break).
  std::function<QPainter*()> PagePainter;
};

// One pass over the model. The object is made for a single Run and holds the running position
// FormatY, the box and line of the last equation, the next comment and the next bookmark. Layout
// and Print read FormatY, MaxX, ErrorNo and ErrorEqn from it afterwards. A null painter gives a
// pass that measures and records without drawing.
class TFormattedLayout {
 public:
  TFormattedLayout(TFormattedForm& form, QPainter* painter, const FormattedLayoutOptions& o)
      : form_(form), painter_(painter), o_(o), fonts_(o.Scale), measure_(fonts_) {
    settings_.UnitX = o.UnitX;
    settings_.UnitY = o.UnitY;
    settings_.Printing = o.Printing;
    settings_.ShowSubscripts = ActiveFormatInfo.ShowSubscripts;
    settings_.ShowUnitsOfConstants = ShowUnitsOfConstants;
    settings_.ShowUnitsOfVariables = ShowUnitsOfVariables;
    settings_.PixelsPerInch = o.Printing ? PrintDPI : 96;
    settings_.SingleEquation = form.single_.On;
    const Integer base = o.ToClip ? 13
                                  : BaseFontSizeForSetting(o.Printing ? ActiveFormatInfo.PFontSizeNo
                                                                      : ActiveFormatInfo.SFontSizeNo,
                                                           o.Printing, 13);
    settings_.FontSize = std::min<Integer>(base, FmtMaxFontSize);
    // The line height comes from a capital and a descender measured together, so both extremes
    // count.
    const TTextMetrics hg = measure_.Measure(1, settings_.FontSize, 0, "Hg");
    settings_.FontHeight = std::max<Integer>(hg.Height, 1);
    // On screen a line step is about three quarters of the font height: a height of 16 gives 16 *
    // 3 / 4 + 1 = 13. Most vertical gaps in this class are multiples of it.
    lineStep_ = settings_.FontHeight * 3 / 4 + 1;
    // The font height stays the measured one while printing: the builder
    // tells plain brackets from tall ones by it.
    if (o.Printing && LinesPerPage > 0) lineStep_ = (PageHeight / LinesPerPage + 1) / 2 * 2;
    settings_.IndentIf = o.Printing ? 30 * o.UnitX : 3 * std::max<Integer>(1, hg.Width / 2);
    ctx_.Painter = painter;
    ctx_.Fonts = &fonts_;
    ctx_.UnitX = o.UnitX;
    ctx_.UnitY = o.UnitY;
    ctx_.FontSize = settings_.FontSize;
    ctx_.FontHeight = settings_.FontHeight;
    ctx_.ShowSubscripts = settings_.ShowSubscripts;
    // Comments are cut out of this copy of the editor's text by position. Without an editor the
    // copy stays empty and comments are skipped.
    if (TEquationEditorText* editor = EquationEditor()) text_ = editor->Text();
  }

  Integer FormatY = 0;
  Integer ErrorNo = 0;
  EquationRecHndl ErrorEqn = nullptr;
  Integer LineStep() const { return lineStep_; }
  Integer MaxX() const { return std::max(ctx_.MaxXPos, maxX_); }
  Integer FontSize() const { return settings_.FontSize; }

  // Walks the model in the order of the page: include lines, functions and blocks in definition
  // order, the main program, the comments left over, then the statements left out by directives.
  // The first error ends the walk and stays in ErrorNo. The records of the previous pass are
  // cleared first, so indexes into formatRecs_ mean something just until the next pass.
  void Run() {
    FormatY = o_.StartY;
    AdvanceFormatY(lineStep_);
    form_.formatRecs_.clear();
    form_.uncompiledShown_.clear();
    // A sorted copy lets nextBookmark_ move forward through the bookmarks together with the
    // equations' line numbers. The positions found are written to BookMarkList itself in
    // AttachBookmark.
    bookmarks_ = BookMarkList;
    std::sort(bookmarks_.begin(), bookmarks_.end(),
              [](const BookMarkRec& a, const BookMarkRec& b) { return a.LineNo < b.LineNo; });
    nextBookmark_ = 0;
    comment_ = FirstComment;
    if (form_.single_.On) {
      if (form_.single_.Eqn) DrawEquation(*form_.single_.Eqn, form_.single_.FuncNo, form_.single_.Block);
      return;
    }
    if (!o_.ToClip) DrawIncludeLines();
    for (const std::string& entry : DefinitionOrder) {
      if (ErrorNo != 0) return;
      // An entry is a word, a space and a number. "F 3" draws FunctionTable[3]; an entry with
      // another first letter and the number 2 draws BlockList[2]. Entries without a space are
      // skipped, and so is text that is no number, because atoi then gives 0.
      const auto space = entry.find(' ');
      if (space == std::string::npos) continue;
      const Integer n = std::atoi(entry.c_str() + space + 1);
      if (!entry.empty() && entry[0] == 'F') {
        if (n > 0 && n <= MaxFunctions && FunctionTable[n] && !FunctionTable[n]->isExternal) DrawFunctionSection(n);
      } else if (n > 0 && n < Integer(BlockList.size()) && BlockList[std::size_t(n)]) {
        DrawBlockSection(*BlockList[std::size_t(n)]);
      }
    }
    if (ErrorNo != 0 || !MainBlock) return;
    DrawEquationList(MainBlock->FirstEqnHndl, 0, MainBlock);
    if (ErrorNo != 0) return;
    // The bound 999999 stands for the end of the text, so the comments after the last equation are
    // drawn too.
    DrawCommentsInRange(prevEnd_, 999999);
    if (o_.ToClip) return;
    AdvanceFormatY(lineStep_);
    DrawUncompiledList();
  }

 private:
  QPainter* Painter() {
    // A page break may leave the target with another painter, so while printing it is asked for
    // again before drawing goes on.
    if (o_.Printing && o_.PagePainter) painter_ = o_.PagePainter();
    ctx_.Painter = painter_;
    return painter_;
  }

  // On screen this adds h. On paper it moves by whole half lines, rounded up, so that rows stay on
  // the line grid: with a line step of 20, h = 13 becomes 14, n = (28 + 19) / 20 = 2, and the
  // position moves 20. Near the foot of the page it starts a new page and puts the same advance
  // below its first line.
  void AdvanceFormatY(Integer h) {
    if (!o_.Printing) {
      FormatY += h;
      return;
    }
    h = (h + 1) / 2 * 2;
    const Integer n = (2 * h + lineStep_ - 1) / std::max<Integer>(lineStep_, 1);
    FormatY += n * lineStep_ / 2;
    // One and a half line steps stay free at the foot of the page.
    if (FormatY >= PageHeight - 3 * lineStep_ / 2) {
      NewPrintPage();
      Painter();
      FormatY = lineStep_ + n * lineStep_ / 2;
    }
  }

  // The model's $INCLUDE lines, in dark green above everything else.
  void DrawIncludeLines() {
    for (const IncludeEntry& inc : IncludeList) {
      if (painter_) {
        const QFont& f = fonts_.Font(settings_.FontSize, FmtStyleNormal);
        painter_->setFont(f);
        painter_->setPen(QColor(0, 0x80, 0));
        const QString text = QStringFromCp1252(inc.Text);
        // Run has already advanced one step, so the text goes one step higher than FormatY.
        painter_->drawText(QPointF(o_.LeftMargin, FormatY - lineStep_ + QFontMetricsF(f).ascent()), text);
        maxX_ = std::max<Integer>(maxX_, o_.LeftMargin + Integer(QFontMetricsF(f).horizontalAdvance(text)));
      }
      AdvanceFormatY(lineStep_);
    }
  }

  // The main-program statements that $IF directives left out, greyed under a
  // heading, so that the page shows the whole model.
  void DrawUncompiledList() {
    if (SkippedStatements.empty()) return;
    const Integer x = o_.LeftMargin;
    const QFont& f = fonts_.Font(settings_.FontSize, FmtStyleNormal);
    auto line = [&](const std::string& text, const QColor& colour, bool underline) {
      if (!painter_) return;
      QFont font = f;
      font.setUnderline(underline);
      painter_->setFont(font);
      painter_->setPen(colour);
      const QString q = QStringFromCp1252(text);
      const QFontMetricsF m(font);
      painter_->drawText(QPointF(x, FormatY + m.ascent()), q);
      maxX_ = std::max<Integer>(maxX_, x + Integer(m.horizontalAdvance(q)));
    };
    // The advances before this may have begun a new page, so the painter is fetched before text is
    // drawn.
    Painter();
    line("Uncompiled equations within $IF conditional statements", Qt::black, true);
    for (const std::string& statement : SkippedStatements) {
      // The advance comes before the text, so a page break falls between statements and not inside
      // one.
      AdvanceFormatY(3 * lineStep_ / 2);
      Painter();
      line(statement, QColor(0xC0, 0xC0, 0xC0), false);
      form_.uncompiledShown_.push_back(statement);
    }
    AdvanceFormatY(lineStep_);
  }

  // The gap below an equation is held back until the next item is known. An equation or comment
  // from the same source line is put beside the last one and needs no gap; an item on a new row
  // calls this first.
  void MakePendingAdvance() {
    if (!pendingAdvance_) return;
    pendingAdvance_ = false;
    AdvanceFormatY(lineStep_);
  }

  // ---- selection highlight ----
  void Highlight(const QRect& r) {
    // The highlight belongs to the screen: paper and clipboard output show no selection.
    if (!painter_ || o_.Printing || o_.ToClip) return;
    painter_->fillRect(r, QColor(173, 204, 255));
  }

  // ---- a header or footer line ----
  void DrawHeaderLine(const std::string& word, const std::string& name, const std::vector<std::string>& list,
                      Integer x, SmallInt offX, SmallInt offY, Boolean selected, Integer funcNo, Integer blockNo,
                      const std::string& commonLine = {}) {
    const Integer ux = o_.UnitX;
    // Drag offsets are stored in 96-dpi units and scaled for paper: 48 at 600 dpi becomes 300.
    const Integer dx = o_.Printing ? offX * PrintDPI / 96 : offX, dy = o_.Printing ? offY * PrintDPIY / 96 : offY;
    QRect box;
    // Measure first: the highlight goes under the text.
    for (int pass = 0; pass < 2; ++pass) {
      QPainter* hold = ctx_.Painter;
      if (pass == 0) ctx_.Painter = nullptr;
      else if (selected) Highlight(box.translated(dx, dy));
      SItemRec item;
      item.Size = settings_.FontSize;
      item.S = word;
      Integer cx = DrawUnderScoreString(ctx_, item, x + dx, FormatY + dy);
      cx += 10 * ux;
      item.S = name;
      item.Style = FmtStyleBold;
      cx = DrawUnderScoreString(ctx_, item, cx, FormatY + dy);
      item.Style = FmtStyleNormal;
      // Each name on its own: a subscript ends with its name.
      for (const std::string& part : list) {
        item.S = part;
        if (!part.empty()) cx = DrawUnderScoreString(ctx_, item, cx, FormatY + dy);
      }
      Integer height = settings_.FontHeight + 8;
      if (!commonLine.empty()) {
        item.S = commonLine;
        cx = std::max(cx, DrawUnderScoreString(ctx_, item, x + dx, FormatY + lineStep_ + dy));
        height += lineStep_;
      }
      ctx_.Painter = hold;
      // The offset dx is taken out again, so the stored box is the undragged one. ShownBox adds
      // the current offset, which lets a drag take effect without a new layout.
      if (pass == 0) box = QRect(x - 3, FormatY - 4, cx - dx - x + 6, height);
    }
    FormatRec rec;
    rec.FuncNo = funcNo;
    rec.BlockNo = blockNo;
    // QRect's right and bottom are the last pixels inside, TRect's are one past them: a box from 7
    // with width 50 has right() 56 and is stored as 57.
    rec.theBox = TRect{box.left(), box.top(), box.right() + 1, box.bottom() + 1};
    // A header of a function can carry a bookmark. Footers and block lines pass -1, which
    // AttachBookmark ignores.
    AttachBookmark(rec, funcNo > 0 && FunctionTable[funcNo] ? FunctionTable[funcNo]->LineNo : -1);
    form_.formatRecs_.push_back(rec);
    maxX_ = std::max(maxX_, box.right());
  }

  // " (", the inputs, " : ", the outputs, ")" with separators between names.
  static std::vector<std::string> HeaderListParts(const FunctionHeaderList& params) {
    std::vector<std::string> parts;
    if (params.Inputs.empty() && params.Outputs.empty()) return parts;
    const std::string separator = std::string(1, ListSeparator) + " ";
    parts.push_back(" (");
    auto names = [&](const std::vector<std::string>& list) {
      for (std::size_t k = 0; k < list.size(); ++k) {
        if (k > 0) parts.push_back(separator);
        parts.push_back(list[k]);
      }
    };
    names(params.Inputs);
    if (!params.Outputs.empty()) {
      parts.push_back(" : ");
      names(params.Outputs);
    }
    parts.push_back(")");
    return parts;
  }

  // Takes the text from the first opening to the last closing parenthesis, so nested ones stay
  // whole: "P(a, b(2))" gives " (a, b(2))". Without a closing one the rest of the header is taken,
  // and without an opening one the result is empty.
  std::string ParameterList(const std::string& header, const std::string& name) {
    const auto open = header.find('(');
    if (open == std::string::npos) return {};
    const auto close = header.rfind(')');
    std::string list = header.substr(open, close == std::string::npos ? std::string::npos : close - open + 1);
    (void)name;
    return " " + list;
  }

  // Draws the comments before the header, then header, body and footer. The order counts because
  // each part moves FormatY and prevEnd_: prevEnd_ goes to the header's end before the body, so
  // that comments inside the routine are looked for from there, and to the routine's end after it.
  void DrawFunctionSection(Integer n) {
    FunctionRec& f = *FunctionTable[n];
    DrawCommentsInRange(prevEnd_, f.HeaderPos);
    if (ErrorNo != 0) return;
    const Boolean procedure = f.NOuts > 0;
    if (!(o_.ToClip && !f.FormatHeaderSelected)) {
      MakePendingAdvance();
      AdvanceFormatY(lineStep_);
      const FunctionHeaderList params = FunctionHeaderParameters(f);
      const std::string common = FunctionCommonLineText(params);
      DrawHeaderLine(procedure ? "Procedure" : "Function", f.Name.str(), HeaderListParts(params), o_.LeftMargin,
                     f.HeaderOffsetX, f.HeaderOffsetY, f.FormatHeaderSelected, n, 0, common);
      // On a clipboard pass the flag is used up, so an item already copied is no longer selected.
      if (o_.ToClip) f.FormatHeaderSelected = false;
      if (!common.empty()) AdvanceFormatY(lineStep_);
    }
    AdvanceFormatY(settings_.FontHeight);
    // Formatting state carried from one equation to the next starts afresh for each routine.
    state_.StartRoutine();
    inRoutine_ = true;
    prevEnd_ = f.HeaderEnd;
    DrawEquationList(f.FirstEqnHndl, n, CurrentBlock ? CurrentBlock : MainBlock);
    inRoutine_ = false;
    if (ErrorNo != 0) return;
    if (!(o_.ToClip && !f.FormatFooterSelected)) {
      MakePendingAdvance();
      AdvanceFormatY(lineStep_);
      DrawHeaderLine("End", "", {}, o_.LeftMargin, f.FooterOffsetX, f.FooterOffsetY, f.FormatFooterSelected, -n, 0);
      if (o_.ToClip) f.FormatFooterSelected = false;
      AdvanceFormatY(2 * lineStep_);
    }
    // The footer has already left its own gap, so none is owed to the next section.
    pendingAdvance_ = false;
    prevEnd_ = f.EndPos;
  }

  // Does for a block what DrawFunctionSection does for a function. The records carry the block's
  // Tag, negative for the END line, and FuncNo 0, which is how SelectionFlag and OffsetOf tell the
  // two kinds apart.
  void DrawBlockSection(BlockRec& b) {
    b.orderB = true;
    CurrentBlockScope scope(&b);
    const std::string header = b.HeaderLine.str();
    const Boolean module = UpperCopy(header).find("MODULE") != std::string::npos;
    DrawCommentsInRange(prevEnd_, b.StartPos);
    if (!(o_.ToClip && !b.FormatHeaderSelected)) {
      MakePendingAdvance();
      AdvanceFormatY(lineStep_);
      DrawHeaderLine(module ? "MODULE" : "SUBPROGRAM", b.Name.str(), {ParameterList(header, b.Name.str())},
                     o_.LeftMargin, b.HeaderOffsetX, b.HeaderOffsetY, b.FormatHeaderSelected, 0, b.Tag);
      if (o_.ToClip) b.FormatHeaderSelected = false;
    }
    AdvanceFormatY(settings_.FontHeight);
    state_.StartRoutine();
    inRoutine_ = true;
    prevEnd_ = b.StartPos;
    DrawEquationList(b.FirstEqnHndl, 0, &b);
    inRoutine_ = false;
    if (ErrorNo == 0 && !(o_.ToClip && !b.FormatFooterSelected)) {
      MakePendingAdvance();
      AdvanceFormatY(lineStep_);
      DrawHeaderLine("END", "", {}, o_.LeftMargin, b.FooterOffsetX, b.FooterOffsetY, b.FormatFooterSelected, 0, -b.Tag);
      if (o_.ToClip) b.FormatFooterSelected = false;
      AdvanceFormatY(2 * lineStep_);
    }
    pendingAdvance_ = false;
    prevEnd_ = b.EndPos;
  }

  // Decides whether an equation appears. Clipboard passes take selected ones; hidden and diagram
  // equations are left out. In a block with complex numbers the imaginary part is dropped too,
  // unless the imaginary unit stands on the left or the equation is a loop.
  Boolean Shown(const EquationRec& e, const BlockRec* block) const {
    if (o_.ToClip && !e.Extras().FormatEqnSelected) return false;
    if (e.EHide || e.isDiagramEqn) return false;
    if (block && block->doComplex && e.EType == imagPart && !e.ImagonLeft && !e.IsLoopEqn) return false;
    return true;
  }

  void DrawEquationList(EquationRecHndl first, Integer funcNo, BlockRec* block) {
    // Nothing before this list counts as a neighbour, so its first equation cannot be put beside
    // the last one of another routine.
    havePrev_ = false;
    for (EquationRecHndl e = first; e && ErrorNo == 0; e = e->NextEqn) {
      // A preview command above 1 stops the job between two equations.
      if (o_.Printing && PrintJobActive && PreviewCommand > 1) return;
      if (!Shown(*e, block)) continue;
      DrawCommentsInRange(prevEnd_, e->SelBeg);
      DrawEquation(*e, funcNo, block);
    }
  }

  // Places, draws and records one equation. It either passes it over with the rectangle of an
  // earlier pass, or formats it into a chain of items, moves the chain to the current position and
  // draws it. Either way prevBox_, prevLine_ and prevEnd_ are brought up to date, because the next
  // equation and the comments around it are placed by them.
  void DrawEquation(EquationRec& e, Integer funcNo, BlockRec* block) {
    const Integer ux = o_.UnitX, uy = o_.UnitY;
    const Boolean sameLine = havePrev_ && e.LineNo == prevLine_ && !form_.single_.On;
    // A statement that shows nothing leaves the position as it found it.
    const Integer heldY = FormatY;
    const Boolean heldPending = pendingAdvance_;
    // Equations from one source line share a row. The top of the previous box lies uy above the
    // text, so uy is added back.
    if (sameLine) FormatY = prevBox_.Top + uy;
    else MakePendingAdvance();
    const TRect& last = e.Extras().FormatEqnRect;
    // Passing over is allowed when the pass is not a full one, the equation is outside function
    // bodies, and an earlier pass has left a rectangle wholly above or below the visible band.
    const Boolean stored = !o_.DrawAll && funcNo == 0 && last.Bottom > 0 &&
                           !(last.Top <= o_.Visible.bottom() && last.Bottom >= o_.Visible.top());
    // An equation that shares a row, or whose row begins with a comment, is laid out in full,
    // because its place depends on its neighbour's width.
    if (stored && !sameLine && reserve_ == 0) {
      // Out of view: its bookmarks keep the positions of the last full pass,
      // and it stays the record before the next one shown.
      while (nextBookmark_ < bookmarks_.size() && e.LineNo >= 0 && bookmarks_[nextBookmark_].LineNo <= e.LineNo)
        ++nextBookmark_;
      storedTop_ = last.Top;
      storedAfter_ = form_.formatRecs_.size();
      // The stored box is uy larger at top and bottom. With uy = 1, a box from 99 to 121 sets the
      // position to 100 and advances 20, to 120.
      FormatY = last.Top + uy;
      AdvanceFormatY(last.Bottom - last.Top - 2 * uy);
      prevBox_ = SItemBox{last.Left, last.Top, last.Right, last.Bottom};
      prevLine_ = e.LineNo;
      havePrev_ = true;
      prevEnd_ = e.SelEnd;
      pendingAdvance_ = true;
      return;
    }
    TFormatBuilder builder(measure_, settings_, state_);
    ItemChain chain = builder.Format(e, FormatY, funcNo, block);
    if (builder.Error() != 0) {
      ErrorNo = builder.Error();
      ErrorEqn = &e;
      return;
    }
    // Set before the test for an empty chain, so that the comments already drawn are not looked
    // for again when the equation shows nothing.
    prevEnd_ = e.SelEnd;
    if (!chain) {
      FormatY = heldY;
      pendingAdvance_ = heldPending;
      return;
    }
    // Moves the chain so that its highest part, which may be a limit or an exponent and not the
    // first item, starts at FormatY: a union top of 92 with FormatY at 100 moves it by 8.
    ShiftV(chain.get(), FormatY - ChainUnionBox(chain.get()).Top);
    const SItemBox united = ChainUnionBox(chain.get());
    Integer h = std::max<Integer>(united.Bottom - united.Top, 1);
    Integer x = o_.LeftMargin;
    if (inRoutine_) x += 15 * ux + chain->IFIndent;
    // On a shared row the equation starts to the right of the previous box. After a comment at the
    // start of the row it is pushed right by the room that the comment reserved.
    if (sameLine) x = prevBox_.Right + o_.LeftMargin + 10 * ux;
    else if (reserve_ > 0) x += reserve_;
    reserve_ = 0;
    SItemBox box = OverallBox(chain.get(), ux, uy);
    if (o_.Printing) {
      const Integer usable = PageWidth - PrintLeftMargin - PrintRightMargin;
      // On paper an equation that would run past the right edge of a shared row goes to a row of
      // its own, below the previous box.
      if (sameLine && x + box.Right - box.Left > usable) {
        FormatY = prevBox_.Bottom;
        AdvanceFormatY(lineStep_);
        ShiftV(chain.get(), FormatY - ChainUnionBox(chain.get()).Top);
        x = o_.LeftMargin;
      }
      // An equation that does not fit the rest of the page begins a new one. Near the top of a
      // page no break is made, since a taller equation would gain nothing from the next page.
      if (FormatY + h >= PageHeight - 3 * lineStep_ / 2 && FormatY > 2 * lineStep_) {
        NewPrintPage();
        Painter();
        FormatY = lineStep_;
        ShiftV(chain.get(), FormatY - ChainUnionBox(chain.get()).Top);
      }
      // ShiftV may have moved the chain since the box was taken, so the box is taken again.
      box = OverallBox(chain.get(), ux, uy);
    }
    const SmallInt ox = e.Extras().OffsetX, oy = e.Extras().OffsetY;
    // Drag offsets are in 96-dpi units: an offset of 12 at 600 dpi gives 75 device dots.
    const Integer dx = o_.Printing ? static_cast<Integer>(std::lround(ox * double(PrintDPI) / 96)) : ox;
    const Integer dy = o_.Printing ? static_cast<Integer>(std::lround(oy * double(PrintDPIY) / 96)) : oy;
    const QRect shown(QPoint(box.Left + x + dx, box.Top + dy), QPoint(box.Right + x + dx, box.Bottom + dy));
    if (e.Extras().FormatEqnSelected && !o_.ToClip) Highlight(shown);
    Integer parenNo = 0;
    if (o_.Printing) DrawWrapped(chain.get(), x + dx, dy, h);
    else DrawFormattedEqn(ctx_, chain.get(), x + dx, dy, parenNo);
    const Integer top = box.Top;
    // Later screen passes use this rectangle to pass the equation over, and doJumptoFMTEquation
    // scrolls to it. Printing must leave it alone, because its positions are in printer dots. The
    // drag offset is left out, as in the record's box.
    if (!o_.Printing && !o_.ToClip)
      e.SetExtra(&EquationExtrasRec::FormatEqnRect, TRect{box.Left + x, box.Top, box.Right + x, box.Bottom});
    FormatRec rec;
    rec.theEqn = &e;
    rec.theBox = TRect{box.Left + x, top, box.Right + x, box.Bottom};
    rec.FuncNo = funcNo;
    rec.BlockNo = block ? block->Tag : 0;
    AttachBookmark(rec, e.LineNo);
    form_.formatRecs_.push_back(rec);
    maxX_ = std::max<Integer>(maxX_, box.Right + x + dx);
    if (sameLine) FormatY = std::max<Integer>(prevBox_.Bottom - uy, FormatY);
    // With several equations on a row, FormatY must end below the tallest one. The bottom reached
    // so far is kept here and wins if this equation is lower in height.
    const Integer bottomBefore = FormatY;
    FormatY = ChainUnionBox(chain.get()).Top;
    AdvanceFormatY(h);
    if (sameLine) FormatY = std::max(FormatY, bottomBefore);
    prevBox_ = SItemBox{box.Left + x, box.Top, box.Right + x, std::max(box.Bottom, sameLine ? prevBox_.Bottom : 0)};
    prevLine_ = e.LineNo;
    havePrev_ = true;
    pendingAdvance_ = true;
  }

  // While printing: a chain wider than the page goes on at 4/3 of the left
  // margin, broken only before its break items.
  void DrawWrapped(SItemRec* chain, Integer hOffset, Integer vOffset, Integer h) {
    // The cut is sought where the chain passes this width, counted with half the right margin.
    const Integer usable = PageWidth - PrintLeftMargin - PrintRightMargin / 2;
    const SItemRec* rest = chain;
    Integer parenNo = 0;
    // The bound ends the loop even if the cut does not move forward.
    for (int guard = 0; rest && guard < 10000; ++guard) {
      const SItemRec* cut = WrapPoint(rest, hOffset, usable);
      ctx_.Painter = Painter();
      DrawFormattedEqn(ctx_, rest, hOffset, vOffset, parenNo, cut);
      ++WrappedLines;
      if (!cut) break;
      const Integer before = FormatY;
      AdvanceFormatY(h);
      vOffset += static_cast<Integer>(std::lround(1.2 * h));
      // A smaller FormatY means that a page was turned. The items still have the vertical
      // positions of the page before, so the offset is taken back by that page's lines.
      if (FormatY < before) vOffset -= (LinesPerPage - 6) * PrintLineHeight;
      // Puts the cut item at four thirds of the left margin: with a margin of 60 and an item at
      // 500 the offset is 80 - 500 = -420, and the item lands at 80.
      hOffset = PrintLeftMargin * 4 / 3 - cut->Box.Left;
      rest = cut;
    }
  }

  // Gives the record the next bookmark once its line is reached. The bookmark's scroll position is
  // the top of the item before, so a jump shows a little of what precedes it. One call uses up one
  // bookmark line, and each entry of BookMarkList on that line gets the same position.
  void AttachBookmark(FormatRec& rec, Integer lineNo) {
    if (nextBookmark_ >= bookmarks_.size() || lineNo < 0) return;
    if (bookmarks_[nextBookmark_].LineNo > lineNo) return;
    Integer previousTop = form_.formatRecs_.empty() ? 1 : form_.formatRecs_.back().theBox.Top;
    // When an equation was passed over after the last record was made, that equation is the true
    // neighbour, and its stored top is used.
    if (storedAfter_ == form_.formatRecs_.size() && storedTop_ >= 0) previousTop = storedTop_;
    for (BookMarkRec& b : BookMarkList)
      if (b.LineNo == bookmarks_[nextBookmark_].LineNo) {
        rec.BookMark = &b;
        b.VPos = previousTop;
      }
    ++nextBookmark_;
  }

  // ---- comments ----
  void DrawCommentsInRange(Integer from, Integer to) {
    if (!ShowComments || form_.single_.On) return;
    TEquationEditorText* editor = EquationEditor();
    while (comment_ && comment_->Start - 1 <= to) {
      CommentInfoRec& c = *comment_;
      comment_ = c.next;
      if (!c.ShowinFormat || (o_.ToClip && !c.FormatSelected)) continue;
      // Start is the 1-based position of the comment's first character.
      Integer start = c.Start - 1, length = c.Stop - c.Start;
      if (c.CommentTypeNo == 1) {
        ++start;
        --length;
      }
      if (start < 0 || length <= 0 || start >= Integer(text_.size())) {
        // An empty box cannot be hit, because MouseDownAt asks for a right side beyond the left
        // one.
        c.Box = TRect{};
        continue;
      }
      const std::string text = text_.substr(std::size_t(start), std::size_t(length));
      const Integer lc = editor ? editor->LineFromChar(c.Start) : 0;
      // lc is the comment's line, ln the line of the next item and lp the line of the last one. At
      // the end of the text ln is set beyond the lines that occur, so a comment there does not
      // count as standing before an equation.
      const Integer ln = to > 999998 ? 999999 : editor ? editor->LineFromChar(to) : 999999;
      const Integer lp = from < 0 ? -1 : editor ? editor->LineFromChar(from - 1) : -1;
      Integer x = o_.LeftMargin, y = FormatY;
      Boolean onRow = false;
      // The comment stands before the next equation on its line: it starts a row, and reserve_
      // below moves the equation to its right.
      if (lc >= ln && lc != lp) {
        MakePendingAdvance();
        y = FormatY;
        // The comment follows the last equation on its line. It goes to the right of that box, at
        // about the box's middle, but no lower than the current position.
        onRow = true;
      } else if (lc == lp && havePrev_) {
        x = prevBox_.Right + 10 * o_.UnitX;
        y = (prevBox_.Top + prevBox_.Bottom) / 2 - settings_.FontHeight / 4 - o_.UnitY - 3;
        if (FormatY < y) {
          y = FormatY;
        }
        onRow = true;
      } else {
        MakePendingAdvance();
        y = FormatY;
      }
      const Boolean endedByBreak = DrawCommentText(c, text, x, y);
      // The width taken plus 15 units is left free at the start of the row. DrawEquation uses the
      // value once and resets it.
      if (onRow && lc >= ln && lc != lp) reserve_ = c.Box.Right - c.Box.Left + 15 * o_.UnitX;
      if (!endedByBreak && !onRow) AdvanceFormatY(2 * lineStep_);
      if (o_.ToClip) c.FormatSelected = false;
    }
  }

  // Draws one comment's text; true when it ended with a line break.
  Boolean DrawCommentText(CommentInfoRec& c, std::string text, Integer x0, Integer y0) {
    const Integer ux = o_.UnitX, uy = o_.UnitY;
    const Integer dx = o_.Printing ? Integer(std::lround(c.OffsetX * double(PrintDPI) / 96)) : c.OffsetX;
    const Integer dy = o_.Printing ? Integer(std::lround(c.OffsetY * double(PrintDPIY) / 96)) : c.OffsetY;
    // Units in brackets get their exponents.
    {
      std::string out;
      Integer depth = 0;
      for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '[') ++depth;
        if (ch == ']' && depth > 0) --depth;
        // Inside brackets a digit, or a minus before a digit, that follows a letter gets a caret:
        // "[m2]" becomes "[m^2]" and "[s-1]" becomes "[s^-1]". "[m2s]" stays, since a letter
        // follows the digit. A second run adds nothing, because the digit then follows the caret.
        if (depth > 0 && i > 0 && std::isalpha(static_cast<unsigned char>(text[i - 1]))) {
          const char after = i + 1 < text.size() ? text[i + 1] : '\0';
          if (std::isdigit(static_cast<unsigned char>(ch)) && !std::isalpha(static_cast<unsigned char>(after))) out += '^';
          else if (ch == '-' && std::isdigit(static_cast<unsigned char>(after))) out += '^';
        }
        out += ch;
      }
      text = out;
    }
    // Units at the head of a comment would repeat those shown with the variables, so "[kPa]
    // pressure" is cut to " pressure".
    if (ShowUnitsOfVariables) {
      const auto open = text.find_first_not_of(" \t");
      if (open != std::string::npos && text[open] == '[') {
        const auto close = text.find(']', open);
        if (close != std::string::npos) text.erase(0, close + 1);
      }
    }
    c.Box = TRect{x0, y0, x0, y0};
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
      // A blank comment gets a box with no extent to the right, so it cannot be clicked.
      c.Box = TRect{x0, y0, 0, 0};
      return false;
    }
    const Integer kind = std::clamp<Integer>(c.CommentTypeNo, 0, 1);
    // Print and screen have separate style settings, numbered differently: 1 is bold and 2 italic
    // on paper, the reverse on screen, and 3 underlines on both.
    const Integer styleNo = o_.Printing ? ActiveFormatInfo.PrintCommentStyleNo[std::size_t(kind)]
                                        : ActiveFormatInfo.CommentStyleNo[std::size_t(kind)];
    std::string face;
    FontNameOfIndex(ActiveFormatInfo.PFontNo, face);
    QFont font(QStringFromCp1252(face.empty() ? std::string("Arial") : face));
    const Integer fullPx = std::max<Integer>(1, Integer(std::lround(settings_.FontSize * o_.Scale)));
    font.setPixelSize(fullPx);
    if (o_.Printing) {
      font.setBold(styleNo == 1);
      font.setItalic(styleNo == 2);
    } else {
      font.setItalic(styleNo == 1);
      font.setBold(styleNo == 2);
    }
    font.setUnderline(styleNo == 3);
    QFont small = font;
    small.setPixelSize(std::max<Integer>(1, fullPx * 4 / 5));
    const QColor ink = (o_.Printing && !ActiveFormatInfo.PrintColor)
                           ? QColor(Qt::black)
                           : ColorOf(RGBOfColorIndex(ActiveFormatInfo.CommentColorNo[std::size_t(kind)]));
    const Integer tab = o_.Printing ? Integer(std::lround(20.0 * PrintDPI / 96)) : 20;
    // On screen the page is the window's client width with margins 0 and 40.
    const Integer rightMargin = o_.Printing ? PrintRightMargin : 40;
    const Integer pageWidth = o_.Printing ? PageWidth : std::max<Integer>(o_.ClientWidth, 240);
    const Integer pageRight = pageWidth - rightMargin;
    // Wrapping is considered from this point on, before the hard limit pageRight: a page of 600
    // with margin 40 gives 600 - 100 = 500 against 560.
    const Integer wrapFrom = pageWidth - rightMargin * 5 / 2;
    const Integer startLeft = (o_.Printing ? PrintLeftMargin : 0) + o_.LeftMargin;
    // Subscripts go down by five twelfths of the font size and superscripts up by one fifth: size
    // 13 with unit 1 gives 5 and 3.
    const Integer drop = Integer(std::lround(uy * settings_.FontSize * 5.0 / 12));
    const Integer rise = Integer(std::lround(settings_.FontSize * uy / 5.0));
    const Integer newLine = o_.Printing ? lineStep_ : lineStep_ * 4 / 3 + 2;
    Integer x = x0, y = y0, maxX = x0;
    Integer shift = 0;  // + down, - up
    Boolean inScript = false, bracketDrawn = false;
    Integer runStart = x0;
    Integer parens = 0;
    Boolean endedByBreak = false;
    Boolean wrapWanted = false;
    Boolean trailing = x0 > o_.LeftMargin;
    const QFontMetricsF fullM(font), smallM(small);
    // Draws s in the normal or the script font and moves the pen by its width. Without a painter
    // the pen still moves, so a measuring run finds the same box.
    auto drawText = [&](const QString& s) {
      const QFont& f = inScript ? small : font;
      const QFontMetricsF& m = inScript ? smallM : fullM;
      if (painter_) {
        painter_->setFont(f);
        painter_->setPen(ink);
        painter_->drawText(QPointF(x + dx, y + dy + shift + m.ascent()), s);
      }
      x += Integer(std::lround(m.horizontalAdvance(s)));
      maxX = std::max(maxX, x);
    };
    auto endScript = [&] {
      inScript = false;
      shift = 0;
    };
    // FormatY follows the comment down, but it is not moved back up when the row already reaches
    // lower.
    auto nextLine = [&](Integer step) {
      y += step;
      FormatY = std::max(FormatY, y);
      x = o_.LeftMargin;
    };
    // The highlight of a selected comment goes under its text: measure first.
    if (c.FormatSelected && painter_ && !o_.Printing && !o_.ToClip && !measuring_) {
      measuring_ = true;
      QPainter* hold = painter_;
      painter_ = nullptr;
      const Integer holdY = FormatY;
      CommentInfoRec copy = c;
      DrawCommentText(copy, text, x0, y0);
      FormatY = holdY;
      painter_ = hold;
      measuring_ = false;
      Highlight(ToQRect(copy.Box).translated(dx, dy));
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char ch = text[i];
      const char next = i + 1 < text.size() ? text[i + 1] : '\0';
      if (ch == '(') ++parens;
      if (ch == ')') --parens;
      if (ch == '\r' || ch == '\n') {
        endScript();
        // A carriage return with its line feed counts as one break.
        if (ch == '\r' && next == '\n') ++i;
        // When only blanks remain, the break ends the comment: two more line steps are added and
        // the trailing blanks are dropped.
        const Boolean last = text.find_first_not_of(" \t\r\n", i + 1) == std::string::npos;
        nextLine(newLine + (last ? 2 * lineStep_ : 0));
        endedByBreak = true;
        if (last) break;
        continue;
      }
      endedByBreak = false;
      // Near the right edge a line ends at the next break character, unless
      // what is left would fit in the margin anyway.
      if (x > wrapFrom && !wrapWanted &&
          Integer(std::lround(fullM.horizontalAdvance(QStringFromCp1252(text.substr(i))))) > rightMargin) {
        if (i == 0) {
          // A comment that would start there starts on a line of its own.
          FormatY += lineStep_;
          y = y0 = std::max(y + lineStep_, FormatY);
          x = x0 = runStart = maxX = startLeft;
          trailing = false;
          c.Box = TRect{x0, y0, x0, y0};
        } else {
          wrapWanted = true;
        }
      }
      const Boolean breakChar = ch == '\t' || ch == ' ' || ch == '*' || ch == '+' || ch == '-';
      // Past pageRight the line is cut at the character reached, even inside a word. Before that
      // the code waits for a break character. Blanks alone at the end of a line do not cause a
      // wrap.
      if ((x >= pageRight || (wrapWanted && breakChar)) && !OnlyBlanksAhead(text, i)) {
        nextLine(newLine);
        // A comment beside an equation goes on under its own start, not at the left margin, so it
        // does not run below the equation.
        x = o_.LeftMargin + (trailing ? x0 - o_.LeftMargin : 0);
        runStart = x;
        wrapWanted = false;
        // The break character goes with the line end; any other is drawn on
        // the new line.
        if (breakChar) continue;
      }
      if (ch == '\t') {
        endScript();
        // Goes to the next tab stop and moves on even from a stop: with margin 10 and tab 20, x =
        // 47 gives 50, and x = 50 gives 70.
        x = o_.LeftMargin + ((x - o_.LeftMargin) / tab + 1) * tab;
        continue;
      }
      // A closing bracket or a raised dot ends the script. The bracket is drawn if its opening one
      // was: "[m^2]" keeps both, "T[1]" shows the 1 as a subscript and neither bracket.
      if (inScript && (ch == ']' || ch == '\xB7')) {
        endScript();
        if (ch == '\xB7') drawText(QString(QChar(0xB7)));
        else if (bracketDrawn) drawText("]");
        continue;
      }
      if (ch == '[') {
        if (inScript) {
          drawText(",");
        } else if (i == 0 || text[i - 1] == ' ' || text[i - 1] == '\t') {
          drawText("[");
          bracketDrawn = true;
        } else {
          bracketDrawn = false;
          x += ux;
          inScript = true;
          shift = drop;
        }
        continue;
      }
      if (ch == '_') {
        // These endings put an accent over the word just drawn: for "x_dot" the x is already
        // there, and the dot is centred between runStart and the pen. Another underscore starts a
        // subscript.
        static const char* const marks[] = {"_ddot", "_dot", "_bar", "_hat", "_tilde"};
        const std::string_view rest(text.data() + i, text.size() - i);
        Integer mark = -1;
        for (Integer k = 0; k < 5; ++k)
          if (rest.substr(0, std::char_traits<char>::length(marks[k])) == marks[k]) {
            mark = k;
            break;
          }
        if (mark >= 0) {
          DrawCommentAccent(mark, runStart + dx, x + dx, y + dy, ink);
          // The loop adds one more, so the index stops on the mark's last character.
          i += std::char_traits<char>::length(marks[mark]) - 1;
          continue;
        }
        if (inScript) drawText(",");
        else {
          inScript = true;
          shift = drop;
        }
        continue;
      }
      if (ch == '^') {
        // Scripts do not nest: a further mark inside one draws a comma.
        if (inScript) drawText(",");
        else {
          inScript = true;
          shift = -rise;
        }
        continue;
      }
      const Boolean separator = ch == ' ' || ch == ')' || ch == '*' || ch == '+' || ch == '-' || ch == '/' || ch == '=';
      if (separator) {
        // A blank ends a script. Other separators end it outside parentheses, so in "x^(a+b)" the
        // plus stays raised. A minus right after the caret belongs to the exponent, as in "s^-1".
        if (inScript && (ch == ' ' || parens <= 0) && !(ch == '-' && i > 0 && text[i - 1] == '^')) endScript();
        drawText(QStringFromCp1252(std::string(1, ch)));
        // The next accent spans from here, so it covers the last word and not the whole line.
        runStart = x;
        continue;
      }
      drawText(QStringFromCp1252(std::string(1, ch)));
    }
    maxX_ = std::max(maxX_, maxX + dx);
    c.Box = TRect{x0, y0, std::max(maxX, x0 + 1), std::max(y + lineStep_ + 2, y0 + lineStep_ + 2)};
    // The last break has already moved y to the row after the text, so one row is taken back, or
    // the box would reach over empty space.
    if (endedByBreak) c.Box.Bottom = std::max(y0 + lineStep_ + 2, y - newLine + lineStep_ + 2);
    return endedByBreak;
  }

  // Only blanks and tabs (at most 10) follow position i up to the line's end.
  static Boolean OnlyBlanksAhead(const std::string& text, std::size_t i) {
    Integer blanks = 0;
    for (std::size_t k = i + 1; k < text.size(); ++k) {
      const char ch = text[k];
      if (ch == '\r' || ch == '\n') return true;
      if ((ch != ' ' && ch != '\t') || ++blanks > 10) return false;
    }
    return true;
  }

  // Draws over the span from "from" to "to" at the text's top: 0 two dots, 1 one dot, 2 a bar, 3 a
  // hat, otherwise a tilde at the end of the word. Sizes follow the scale but stay at least 1. Pen
  // and brush are restored for the text that follows.
  void DrawCommentAccent(Integer kind, Integer from, Integer to, Integer y, const QColor& ink) {
    if (!painter_) return;
    const double r = std::max(1.0, o_.Scale);
    const double mid = (from + to) / 2.0;
    painter_->save();
    painter_->setPen(Qt::NoPen);
    painter_->setBrush(ink);
    switch (kind) {
      case 0:
        painter_->drawEllipse(QPointF(mid - 2 * r, y), r, r);
        painter_->drawEllipse(QPointF(mid + 2 * r, y), r, r);
        break;
      case 1: painter_->drawEllipse(QPointF(mid, y), r, r); break;
      case 2:
        painter_->setPen(QPen(ink, std::max(1.0, o_.Scale)));
        painter_->drawLine(QPointF(from, y), QPointF(to, y));
        break;
      case 3:
        painter_->setPen(QPen(ink, std::max(1.0, o_.Scale)));
        painter_->drawLine(QPointF(from, y + 3 * r), QPointF(mid, y));
        painter_->drawLine(QPointF(mid, y), QPointF(to, y + 3 * r));
        break;
      default:
        painter_->setPen(ink);
        painter_->drawText(QPointF(to, y - 3 * r + QFontMetricsF(painter_->font()).ascent()), "~");
        break;
    }
    painter_->restore();
  }

 public:
  // Rows drawn while printing, the first row of each equation included.
  Integer WrappedLines = 0;

 private:
  TFormattedForm& form_;
  QPainter* painter_;
  FormattedLayoutOptions o_;
  TFormattedFonts fonts_;
  TFormattedMeasureQt measure_;
  TFormatSettings settings_;
  TFormatWindowState state_;
  FormattedDrawContext ctx_;
  std::string text_;
  std::vector<BookMarkRec> bookmarks_;
  std::size_t nextBookmark_ = 0;
  // The last equation passed over out of view: its top, and the number of
  // records made before it.
  Integer storedTop_ = -1;
  // The largest value matches no number of records, so the stored top is unused until an equation
  // has been passed over.
  std::size_t storedAfter_ = std::size_t(-1);
  CommentInfoRecHndl comment_ = nullptr;
  Integer lineStep_ = 13;
  Integer maxX_ = 0;
  Integer prevEnd_ = -1;
  Integer prevLine_ = -1;
  SItemBox prevBox_;
  Boolean havePrev_ = false;
  Boolean pendingAdvance_ = false;
  Boolean inRoutine_ = false;
  Boolean measuring_ = false;
  Integer reserve_ = 0;  // room a comment took on the next equation's row
};

// ---- the canvas -------------------------------------------------------------------------------

class TFormattedCanvas : public QWidget {
 public:
  explicit TFormattedCanvas(TFormattedForm* form) : QWidget(nullptr), form_(form) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    // Without tracking, Qt sends moves only while a button is held, and MouseMoveTo is written for
    // drags.
    setMouseTracking(false);
    setFocusPolicy(Qt::StrongFocus);
  }
  QRect DragFrame;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    form_->PaintContent(painter, event->rect());
    if (!DragFrame.isNull()) {
      painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(DragFrame);
    }
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Home) form_->ScrollTo(0, 0);
    else if (e->key() == Qt::Key_End) form_->ScrollTo(form_->ScrollPosition().x(), height());
    else QWidget::keyPressEvent(e);
  }
  void mousePressEvent(QMouseEvent* e) override {
    // A click that only activates the window selects nothing.
    if (GetTickCount() - form_->ActivateTime < 100) return;
    form_->MouseDownAt(e->position().toPoint(), e->button() == Qt::RightButton, e->globalPosition().toPoint());
  }
  void mouseMoveEvent(QMouseEvent* e) override { form_->MouseMoveTo(e->position().toPoint()); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // Other buttons are ignored here, so letting go of the right button after opening the menu
    // does not end a selection or a drag.
    if (e->button() == Qt::LeftButton) form_->MouseUpAt(e->position().toPoint());
  }

 private:
  TFormattedForm* form_;
};

// ---- the window ---------------------------------------------------------------------------------

TFormattedForm::TFormattedForm(QWidget* mainWindow) : TGForm(mainWindow, 5) {
  theForm = this;
  setObjectName("FormattedForm");
  setWindowTitle("Formatted Equations");
  setProperty("HelpContext", 10);
  resize(600, 400);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(this);
  canvas_ = new TFormattedCanvas(this);
  canvas_->resize(600, 400);
  scroll_->setWidget(canvas_);
  scroll_->setWidgetResizable(false);
  scroll_->setBackgroundRole(QPalette::Base);
  layout->addWidget(scroll_);

  // BuildPopup counts on the nine entries made here, separators included, and treats what follows
  // them as bookmark entries. An entry added or removed here needs the start index there changed.
  PopupMenu = new QMenu(this);
  JumpToEquation1 = PopupMenu->addAction("Jump to Equation Window", this, [this] {
    TWindowHost* host = WindowHost();
    if (!host || !popupEqn_) return;
    // The editor counts from 0, the equation's positions from 1.
    host->JumpToEquationText(popupEqn_->SelBeg - 1, popupEqn_->SelEnd - 1);
  });
  PopupMenu->addSeparator();
  DisplayComments1 = PopupMenu->addAction("Display Comments", this, [this] {
    // Switching the comments moves everything below them, so the stored rectangles no longer hold;
    // MaxVPos at 0 forces the full layout. The two unit switches do the same.
    ShowComments = !ShowComments;
    MaxVPos = 0;
    canvas_->update();
  });
  DisplayUnitsforConstants1 = PopupMenu->addAction("Display Units for Constants", this, [this] {
    ShowUnitsOfConstants = !ShowUnitsOfConstants;
    MaxVPos = 0;
    canvas_->update();
  });
  DisplayUnitsforVariables1 = PopupMenu->addAction("Display Units for Variables", this, [this] {
    ShowUnitsOfVariables = !ShowUnitsOfVariables;
    MaxVPos = 0;
    canvas_->update();
  });
  for (QAction* a : {DisplayComments1, DisplayUnitsforConstants1, DisplayUnitsforVariables1}) a->setCheckable(true);
  PopupMenu->addSeparator();
  CopyPic1 = PopupMenu->addAction("Copy as ZOV picture", this,
                                  [this] { CopyPicClick(QGuiApplication::queryKeyboardModifiers()); });
  CopyasLaTeX1 = PopupMenu->addAction("Copy as LaTeX", this, [this] { CopyasLaTeX1Click(); });
  CopyasMathType1 = PopupMenu->addAction("Copy as MathType", this, [this] { CopyasMathType1Click(); });
  HookActivation([this] { FormActivate(); },
                 [this] {
                   // Runs when the window loses activation. A hidden window keeps the position
                   // noted before.
                   if (IsVisible) LastScrollPosition = ScrollPosition().y();
                 });
  RegisterClearCompiledModelHook(ForgetFormattedRecords);
}

TFormattedForm::~TFormattedForm() {
  // The hook must go first, or clearing the model later would call into a window that no longer
  // exists.
  UnregisterClearCompiledModelHook(ForgetFormattedRecords);
  if (theForm == this) theForm = nullptr;
}

QWidget* TFormattedForm::Canvas() const { return canvas_; }

// Drops what points into the compiled model: records, hit items, the popup's equation and the
// saved block. It must run before those records are used again.
void TFormattedForm::ForgetModel() {
  formatRecs_.clear();
  hitFormat_ = -1;
  hitComment_ = nullptr;
  moving_ = false;
  popupEqn_ = nullptr;
  canvas_->DragFrame = QRect();
  if (single_.On) {
    // With the saved block gone, UndoUnitCheckEqns sets CurrentBlock to MainBlock and not to a
    // block that is being cleared.
    single_.HeldBlock = nullptr;
    UndoUnitCheckEqns();
  }
  MaxVPos = 0;
}

void TFormattedForm::FormActivate() {
  ActivateTime = GetTickCount();
  MaxVPos = 0;
  // The full layout of the next paint may first have to grow the canvas back:
  // the position is set again after it.
  if (LastScrollPosition >= 0) {
    restoreScroll_ = true;
    ScrollTo(ScrollPosition().x(), LastScrollPosition);
  }
  canvas_->update();
}

void TFormattedForm::showEvent(QShowEvent* event) {
  TGForm::showEvent(event);
  MaxVPos = 0;
}

void TFormattedForm::closeEvent(QCloseEvent* event) {
  // Leaves single-equation mode first, so the global settings and the window's size return before
  // it closes.
  UndoUnitCheckEqns();
  LastScrollPosition = -1;
  restoreScroll_ = false;
  ScrollTo(ScrollPosition().x(), 0);
  TGForm::closeEvent(event);
}

QPoint TFormattedForm::ScrollPosition() const {
  return QPoint(scroll_->horizontalScrollBar()->value(), scroll_->verticalScrollBar()->value());
}

void TFormattedForm::ScrollTo(Integer x, Integer y) {
  scroll_->horizontalScrollBar()->setValue(x);
  scroll_->verticalScrollBar()->setValue(y);
}

// Runs one pass and keeps its results for the callers. On an error it sets lastError_ and leaves
// lastFormatY_ as it was; callers test lastError_ before they use the records or sizes. A null
// painter is allowed and gives a pass that just fills the records.
void TFormattedForm::Layout(QPainter* painter, const FormattedLayoutOptions& options) {
  TFormattedLayout layout(*this, painter, options);
  layout.Run();
  lineStep_ = layout.LineStep();
  maxXPos_ = layout.MaxX();
  if (layout.ErrorNo != 0) {
    const Integer err = layout.ErrorNo;
    EquationRecHndl e = layout.ErrorEqn;
    if (!options.Printing && !options.ToClip) {
      MaxVPos = 0;
      // The window closes after the paint that found the error.
      QMetaObject::invokeMethod(
          this,
          [this, err, e] {
            Hide();
            ReportError(err, e ? e->SelBeg : 0, e ? e->SelEnd : 0, e ? e->LineNo : 0);
            if (OnLayoutError) OnLayoutError();
          },
          Qt::QueuedConnection);
    }
    lastError_ = err;
    return;
  }
  lastError_ = 0;
  lastFormatY_ = layout.FormatY;
}

// One screen paint: lay out, then adjust canvas size, scroll position and pending jump. These
// changes are queued because they must not happen inside the paint event, and queued calls run in
// the order posted, so the canvas has its new size before it is scrolled.
void TFormattedForm::PaintContent(QPainter& painter, const QRect& visible) {
  FormattedLayoutOptions o;
  // The band is wider than the part to be painted, so that equations dragged a little or standing
  // at its edge are drawn and not passed over.
  o.Visible = visible.adjusted(-5, -64, 5, 64);
  // A full pass runs after a change, or while the Ctrl key is down.
  o.DrawAll = MaxVPos == 0 || Ui().CtrlKeyDown();
  o.ClientWidth = scroll_->viewport()->width();
  painter.fillRect(visible, palette().color(QPalette::Base));
  Layout(&painter, o);
  if (lastError_ != 0) return;
  // Adds about 4 percent below the last row: a layout ending at 2400 wants a canvas of 2500. The
  // canvas is never wanted smaller than the viewport, so a short model still fills it.
  const QSize wanted(std::max<Integer>(maxXPos_ + 25, scroll_->viewport()->width()),
                     std::max<Integer>(lastFormatY_ * 100 / 96, scroll_->viewport()->height()));
  // Growth is applied at once, shrinking just when more than 200 too high, so small changes
  // between passes do not resize the canvas again and again.
  if (canvas_->width() < wanted.width() || canvas_->height() < wanted.height() ||
      canvas_->height() > wanted.height() + 200)
    QMetaObject::invokeMethod(this, [this, wanted] { canvas_->resize(wanted); }, Qt::QueuedConnection);
  // A value above 0 lets the next paint pass over equations out of view.
  MaxVPos = lastFormatY_;
  // After activation the remembered position is set again, since the first attempt may have been
  // cut off by a canvas still too small. In other paints the current position is remembered
  // instead.
  if (restoreScroll_) {
    restoreScroll_ = false;
    const Integer wantedY = LastScrollPosition;
    QMetaObject::invokeMethod(
        this, [this, wantedY] { if (wantedY >= 0) ScrollTo(ScrollPosition().x(), wantedY); }, Qt::QueuedConnection);
  } else {
    LastScrollPosition = ScrollPosition().y();
  }
  // The jump waits for this point because it reads the rectangles that the layout has just stored.
  if (JumptoEqn) {
    JumptoEqn = false;
    QMetaObject::invokeMethod(this, [this] { doJumptoFMTEquation(); }, Qt::QueuedConnection);
  }
}

// Scrolls to the last equation of the main program's list that begins before the editor's caret. A
// caret before the first equation leads to the top; without a caret position nothing moves.
void TFormattedForm::doJumptoFMTEquation() {
  TWindowHost* host = WindowHost();
  const Integer caret = host ? host->EquationCaret() : -1;
  if (caret < 0 || !MainBlock) return;
  Integer top = 0;
  for (EquationRecHndl e = MainBlock->FirstEqnHndl; e; e = e->NextEqn)
    if (e->SelBeg < caret) top = e->Extras().FormatEqnRect.Top;
  ScrollTo(0, top);
}

// ---- selection ----------------------------------------------------------------------------------

void TFormattedForm::UnselectAll() {
  for (Integer i = 1; i <= MaxFunctions; ++i)
    if (FunctionRec* f = FunctionTable[i]) {
      f->FormatHeaderSelected = f->FormatFooterSelected = false;
      for (EquationRecHndl e = f->FirstEqnHndl; e; e = e->NextEqn) e->SetExtra(&EquationExtrasRec::FormatEqnSelected, false);
    }
  for (BlockRec* b : BlockList)
    if (b) {
      b->FormatHeaderSelected = b->FormatFooterSelected = false;
      for (EquationRecHndl e = b->FirstEqnHndl; e; e = e->NextEqn) e->SetExtra(&EquationExtrasRec::FormatEqnSelected, false);
    }
  if (MainBlock)
    for (EquationRecHndl e = MainBlock->FirstEqnHndl; e; e = e->NextEqn) e->SetExtra(&EquationExtrasRec::FormatEqnSelected, false);
  // The lists above may not reach an equation shown alone or one kept in a record, so both are
  // cleared separately.
  if (single_.Eqn) single_.Eqn->SetExtra(&EquationExtrasRec::FormatEqnSelected, false);
  for (const FormatRec& r : formatRecs_)
    if (r.theEqn) r.theEqn->SetExtra(&EquationExtrasRec::FormatEqnSelected, false);
  for (CommentInfoRecHndl c = FirstComment; c; c = c->next) c->FormatSelected = false;
}

namespace {

// The selection flag a record stands for.
Boolean* SelectionFlag(const FormatRec& r) {
  if (r.theEqn) return &r.theEqn->EditExtras().FormatEqnSelected;
  if (r.FuncNo != 0) {
    FunctionRec* f = std::abs(r.FuncNo) <= MaxFunctions ? FunctionTable[std::abs(r.FuncNo)] : nullptr;
    if (!f) return nullptr;
    return r.FuncNo > 0 ? &f->FormatHeaderSelected : &f->FormatFooterSelected;
  }
  const std::size_t b = std::size_t(std::abs(r.BlockNo));
  if (r.BlockNo == 0 || b >= BlockList.size() || !BlockList[b]) return nullptr;
  return r.BlockNo > 0 ? &BlockList[b]->FormatHeaderSelected : &BlockList[b]->FormatFooterSelected;
}

// The user offset of a record (16-bit fields of the model).
std::pair<SmallInt*, SmallInt*> OffsetOf(const FormatRec& r) {
  if (r.theEqn) {
    EquationExtrasRec& x = r.theEqn->EditExtras();
    return {&x.OffsetX, &x.OffsetY};
  }
  if (r.FuncNo != 0) {
    FunctionRec* f = std::abs(r.FuncNo) <= MaxFunctions ? FunctionTable[std::abs(r.FuncNo)] : nullptr;
    if (!f) return {nullptr, nullptr};
    return r.FuncNo > 0 ? std::make_pair(&f->HeaderOffsetX, &f->HeaderOffsetY)
                        : std::make_pair(&f->FooterOffsetX, &f->FooterOffsetY);
  }
  const std::size_t b = std::size_t(std::abs(r.BlockNo));
  if (r.BlockNo == 0 || b >= BlockList.size() || !BlockList[b]) return {nullptr, nullptr};
  BlockRec* k = BlockList[b];
  return r.BlockNo > 0 ? std::make_pair(&k->HeaderOffsetX, &k->HeaderOffsetY)
                       : std::make_pair(&k->FooterOffsetX, &k->FooterOffsetY);
}

// Where an item is seen now. The record's box was stored without the offset, so a drag since the
// last layout is already counted here.
QRect ShownBox(const FormatRec& r) {
  if (r.theEqn) return ToQRect(r.theBox).translated(r.theEqn->Extras().OffsetX, r.theEqn->Extras().OffsetY);
  auto [ox, oy] = OffsetOf(r);
  return ToQRect(r.theBox).translated(ox ? *ox : 0, oy ? *oy : 0);
}

// Keeps a drag inside the 16-bit field: 32760 + 20 gives 32767 and does not wrap to a negative
// offset.
SmallInt Clamp16(Integer v) { return static_cast<SmallInt>(std::clamp<Integer>(v, -32768, 32767)); }

}  // namespace

void TFormattedForm::SelectAll() {
  const Integer heldV = MaxVPos;
  MaxVPos = 0;
  FormattedLayoutOptions o;
  o.DrawAll = true;
  // A paint may have passed over equations out of view and made no records for them. This full
  // pass without a painter gives each shown item a record, so that the loop below reaches them
  // too.
  Layout(nullptr, o);
  MaxVPos = heldV;
  // Clears comments as well, and they are not selected again: the loop goes through records, which
  // comments do not have.
  UnselectAll();
  for (const FormatRec& r : formatRecs_)
    if (Boolean* flag = SelectionFlag(r)) *flag = true;
  canvas_->update();
}

// Looks through the records of the last layout, headers and footers included. Comments are added
// to the search when onlyEqns is false.
Boolean TFormattedForm::IsSelected(Boolean onlyEqns) const {
  for (const FormatRec& r : formatRecs_)
    if (Boolean* flag = SelectionFlag(r); flag && *flag) return true;
  if (!onlyEqns)
    for (CommentInfoRecHndl c = FirstComment; c; c = c->next)
      if (c->ShowinFormat && c->FormatSelected) return true;
  return false;
}

// ---- mouse --------------------------------------------------------------------------------------

void TFormattedForm::MouseDownAt(const QPoint& p, Boolean right, const QPoint& global) {
  if (right) {
    BuildPopup(p);
    if (!global.isNull()) PopupMenu->popup(global);
    return;
  }
  hitFormat_ = -1;
  hitComment_ = nullptr;
  for (std::size_t i = 0; i < formatRecs_.size(); ++i)
    if (ShownBox(formatRecs_[i]).contains(p)) {
      // An index is kept and not a pointer, because each paint during the drag rebuilds the
      // records.
      hitFormat_ = Integer(i);
      break;
    }
  if (hitFormat_ < 0 && ShowComments)
    for (CommentInfoRecHndl c = FirstComment; c; c = c->next)
      if (c->ShowinFormat && c->Box.Right > c->Box.Left && ToQRect(c->Box).translated(c->OffsetX, c->OffsetY).contains(p)) {
        hitComment_ = c;
        break;
      }
  hitPt_ = lastPt_ = p;
  moving_ = hitFormat_ >= 0 || hitComment_ != nullptr;
  if (!moving_) {
    UnselectAll();
    canvas_->update();
  }
}

void TFormattedForm::MouseMoveTo(const QPoint& p) {
  if (!moving_) return;
  lastPt_ = p;
  QRect box = hitFormat_ >= 0 ? ShownBox(formatRecs_[std::size_t(hitFormat_)])
                              : ToQRect(hitComment_->Box).translated(hitComment_->OffsetX, hitComment_->OffsetY);
  // The frame is the item's box moved by the distance since the press. The item itself stays until
  // the button is released.
  canvas_->DragFrame = box.translated(lastPt_ - hitPt_);
  canvas_->update();
}

void TFormattedForm::MouseUpAt(const QPoint& p) {
  if (!moving_) return;
  moving_ = false;
  lastPt_ = p;
  const QPoint d = lastPt_ - hitPt_;
  canvas_->DragFrame = QRect();
  if (hitComment_) {
    hitComment_->OffsetX += d.x();
    hitComment_->OffsetY += d.y();
    // Less than 2 units in both directions counts as a click and switches the comment's selection.
    if (std::abs(d.x()) < 2 && std::abs(d.y()) < 2) hitComment_->FormatSelected = !hitComment_->FormatSelected;
  } else if (hitFormat_ >= 0 && std::size_t(hitFormat_) < formatRecs_.size()) {
    const FormatRec& r = formatRecs_[std::size_t(hitFormat_)];
    // A distance of (1, -1) is a click and switches the selection, (2, 0) is a drag and changes
    // the offset. A drag leaves the selection alone.
    if (std::abs(d.x()) > 1 || std::abs(d.y()) > 1) {
      auto [ox, oy] = OffsetOf(r);
      if (ox && oy) {
        *ox = Clamp16(*ox + d.x());
        *oy = Clamp16(*oy + d.y());
      }
    } else if (Boolean* flag = SelectionFlag(r)) {
      *flag = !*flag;
    }
  }
  // The hit is dropped after each release, so the next press starts without an old item.
  hitComment_ = nullptr;
  hitFormat_ = -1;
  canvas_->update();
}

// Brings the menu up to date for the point p: entries enabled, checks set, bookmarks listed anew
// by caption. popupEqn_ becomes the equation under the mouse, or null over a header, a footer or
// empty ground, which disables the jump.
void TFormattedForm::BuildPopup(const QPoint& p) {
  const QList<QAction*> actions = PopupMenu->actions();
  // Entries 0 to 8 are the fixed ones from the constructor; the separator and the bookmarks of the
  // last opening are removed.
  for (qsizetype i = 9; i < actions.size(); ++i) {
    PopupMenu->removeAction(actions[i]);
    actions[i]->deleteLater();
  }
  CopyPic1->setEnabled(IsSelected(true));
  popupEqn_ = nullptr;
  for (const FormatRec& r : formatRecs_)
    if (ShownBox(r).contains(p)) {
      popupEqn_ = r.theEqn;
      break;
    }
  JumpToEquation1->setEnabled(popupEqn_ != nullptr);
  DisplayComments1->setChecked(ShowComments);
  DisplayUnitsforConstants1->setChecked(ShowUnitsOfConstants);
  DisplayUnitsforVariables1->setChecked(ShowUnitsOfVariables);
  if (!BookMarkList.empty()) {
    PopupMenu->addSeparator();
    std::vector<BookMarkRec> sorted = BookMarkList;
    std::sort(sorted.begin(), sorted.end(),
              [](const BookMarkRec& a, const BookMarkRec& b) { return a.Caption.str() < b.Caption.str(); });
    for (const BookMarkRec& b : sorted) {
      // The line number is captured and not the position, so the click looks up VPos as it is
      // then, after any layout in between.
      const Integer line = b.LineNo;
      PopupMenu->addAction(QStringFromCp1252(b.Caption.str()), this, [this, line] {
        for (const BookMarkRec& k : BookMarkList)
          if (k.LineNo == line) ScrollTo(0, k.VPos);
        canvas_->update();
      });
    }
  }
}

// ---- single-equation mode ----------------------------------------------------------------------

void TFormattedForm::ShowSingleEquation(EquationRecHndl eqn, Integer funcNo, BlockRec* block, const QRect& beside) {
  if (!eqn) return;
  QWidget* frame = SubWindow() ? static_cast<QWidget*>(SubWindow()) : this;
  // Saved just on entry. On a second call the globals already hold the mode's own values and would
  // overwrite the user's.
  if (!single_.On) {
    single_.HeldBlock = CurrentBlock;
    single_.Comments = ShowComments;
    single_.UnitsOfConstants = ShowUnitsOfConstants;
    single_.UnitsOfVariables = ShowUnitsOfVariables;
    single_.HeldRect = frame->geometry();
  }
  single_.On = true;
  single_.Eqn = eqn;
  single_.FuncNo = funcNo;
  single_.Block = block ? block : MainBlock;
  CurrentBlock = single_.Block;
  ShowComments = false;
  ShowUnitsOfVariables = true;
  ShowUnitsOfConstants = true;
  frame->setGeometry(beside.right() + 1, beside.top(), std::max(beside.width(), 300), 100);
  MaxVPos = 0;
  // A jump that is still waiting belongs to the full page and would scroll this view away.
  JumptoEqn = false;
  if (TWindowHost* host = WindowHost()) host->ShowChildOnTop(this);
  else Show();
  canvas_->update();
}

namespace {
// The comment bit is set when comments are hidden, so the starting settings, comments on and units
// off, give the word 0.
constexpr SmallInt CommentsHiddenFlag = 1, UnitsOfConstantsFlag = 2, UnitsOfVariablesFlag = 4;
}  // namespace

SmallInt TFormattedForm::DisplayFlagsWord() const {
  // While one equation is shown alone the globals are borrowed, so the user's settings are taken
  // from single_.
  const Boolean comments = single_.On ? single_.Comments : ShowComments;
  const Boolean constants = single_.On ? single_.UnitsOfConstants : ShowUnitsOfConstants;
  const Boolean variables = single_.On ? single_.UnitsOfVariables : ShowUnitsOfVariables;
  // Hidden comments with units of variables shown give 1 + 4 = 5.
  return SmallInt((comments ? 0 : CommentsHiddenFlag) | (constants ? UnitsOfConstantsFlag : 0) |
                  (variables ? UnitsOfVariablesFlag : 0));
}

void TFormattedForm::SetDisplayFlagsWord(SmallInt word) {
  // In single-equation mode the saved copies are written. The view keeps its own settings, and the
  // new ones take effect when UndoUnitCheckEqns restores them.
  Boolean& comments = single_.On ? single_.Comments : ShowComments;
  Boolean& constants = single_.On ? single_.UnitsOfConstants : ShowUnitsOfConstants;
  Boolean& variables = single_.On ? single_.UnitsOfVariables : ShowUnitsOfVariables;
  comments = (word & CommentsHiddenFlag) == 0;
  constants = (word & UnitsOfConstantsFlag) != 0;
  variables = (word & UnitsOfVariablesFlag) != 0;
  MaxVPos = 0;
  canvas_->update();
}

// Leaves single-equation mode and gives back the block, the display settings and the window's
// place. Does nothing outside the mode, so closing and clearing the model can call it freely.
void TFormattedForm::UndoUnitCheckEqns() {
  if (!single_.On) return;
  single_.On = false;
  // Without a saved block the main program becomes the current one.
  CurrentBlock = single_.HeldBlock ? single_.HeldBlock : MainBlock;
  ShowComments = single_.Comments;
  ShowUnitsOfConstants = single_.UnitsOfConstants;
  ShowUnitsOfVariables = single_.UnitsOfVariables;
  QWidget* frame = SubWindow() ? static_cast<QWidget*>(SubWindow()) : this;
  if (single_.HeldRect.isValid()) frame->setGeometry(single_.HeldRect);
  single_.Eqn = nullptr;
  MaxVPos = 0;
}

void ShowFormattedEquationFromDebug(EquationRecHndl eqn, Integer funcNo, BlockRec* block, const QRect& debugFrame) {
  if (TFormattedForm* form = FormattedForm()) form->ShowSingleEquation(eqn, funcNo, block, debugFrame);
  else ReportNotAvailableYet("Formatted Equations");
}

// ---- printing -----------------------------------------------------------------------------------

void TFormattedForm::Print() {
  auto* target = dynamic_cast<TQtPrintTarget*>(PrintTarget());
  if (!target || !target->Painter()) return;
  FormattedLayoutOptions o;
  o.Printing = true;
  o.DrawAll = true;
  // At 600 dpi the unit is 600 / 96 = 6 in whole dots, while the font scale keeps the exact 6.25.
  o.UnitX = std::max<Integer>(1, PrintDPI / 96);
  o.UnitY = std::max<Integer>(1, PrintDPIY / 96);
  o.Scale = PrintDPI / 96.0;
  o.LeftMargin = PrintLeftMargin;
  o.PageWidth = PageWidth;
  o.RightMargin = PrintRightMargin;
  // Starts below what earlier parts of the job have printed.
  o.StartY = CurrentLine * std::max<Integer>(PrintLineHeight, 1);
  o.PagePainter = [target] { return target->Painter(); };
  QPainter* painter = target->Painter();
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, true);
  TFormattedLayout layout(*this, painter, o);
  layout.Run();
  // Saved state belongs to the painter it was saved on, so it is restored just when the target
  // still has that one.
  if (QPainter* now = target->Painter(); now == painter) painter->restore();
  LastPrintWrappedLines = layout.WrappedLines;
  const Integer lh = std::max<Integer>(PrintLineHeight, 1);
  CurrentLine = (layout.FormatY + lh - 1) / lh;
  if (layout.ErrorNo != 0) SetError(layout.ErrorNo);
}

// ---- copying ------------------------------------------------------------------------------------

std::string TFormattedForm::GetSelectedText(const FormatRec& rec) {
  std::string text;
  // Cuts the text at the first quote or opening brace, where a comment begins, and trims the
  // blanks at both ends.
  auto cutComments = [](std::string s) {
    const auto q = s.find_first_of("\"{");
    if (q != std::string::npos) s.resize(q);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.pop_back();
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.erase(0, 1);
    return s;
  };
  const std::string all = EquationEditor() ? EquationEditor()->Text() : std::string();
  if (rec.theEqn) {
    EquationRec* e = rec.theEqn;
    if (!e->Extras().FormatEqnSelected) return {};
    e->SetExtra(&EquationExtrasRec::FormatEqnSelected, false);
    EquationRec* used = e;
    LoopIndexRecHndl loops = nullptr;
    if (e->IsLoopEqn && e->Extras().LoopEqnInfo) {
      // For a loop equation the text comes from the equation that its loop record names, if there
      // is one, and the index ranges are added at the end.
      if (e->Extras().LoopEqnInfo->LoopEqnHndl) used = e->Extras().LoopEqnInfo->LoopEqnHndl;
      loops = e->Extras().LoopEqnInfo->LoopIndexInfo;
      used->SetExtra(&EquationExtrasRec::FormatEqnSelected, false);
    }
    text = used->PEqn;
    if (text.size() >= 6 && text[0] == '3' && text[5] == ':') return {};
    // A stored equation with one of these characters is not used as text; the user's own line is
    // taken from the editor instead.
    if (text.find_first_of("\xFE@\xC7") != std::string::npos) {
      const Integer from = used->SelBeg - 1, n = used->SelEnd - used->SelBeg - 1;
      text = (from >= 0 && n > 0 && from < Integer(all.size())) ? cutComments(all.substr(std::size_t(from), std::size_t(n)))
                                                                 : std::string();
      // The line already holds both branches of the test, so their equations are deselected and
      // not copied a second time.
      if (used->Extras().TestHndl && UpperCopy(text).find(" THEN ") != std::string::npos) {
        const TestInfoRec& test = *used->Extras().TestHndl;
        for (EquationRecHndl t = test.ThenEqnHndl; t; t = t->NextEqn) t->SetExtra(&EquationExtrasRec::FormatEqnSelected, false);
        for (EquationRecHndl t = test.ElseEqnHndl; t; t = t->NextEqn) t->SetExtra(&EquationExtrasRec::FormatEqnSelected, false);
      }
    }
    if (!text.empty() && text[0] == '~') text.erase(0, 1);
    // Index i from 1 to 10 adds "    for i=1 to 10", once for each loop index.
    for (LoopIndexRecHndl l = loops; l; l = l->next)
      text += "    for " + l->LoopVar.str() + "=" + l->LowLoopS.str() + " to " + l->HighLoopS.str();
  } else if (Boolean* flag = SelectionFlag(rec); flag && *flag) {
    *flag = false;
    if (rec.FuncNo > 0 && FunctionTable[rec.FuncNo]) {
      const FunctionRec& f = *FunctionTable[rec.FuncNo];
      if (f.HeaderPos >= 0 && f.HeaderEnd > f.HeaderPos && f.HeaderPos < Integer(all.size()))
        text = cutComments(all.substr(std::size_t(f.HeaderPos), std::size_t(f.HeaderEnd - f.HeaderPos - 1)));
      else text = f.HeaderText.str();
    } else if (rec.BlockNo > 0) {
      const BlockRec& b = *BlockList[std::size_t(rec.BlockNo)];
      std::string line = b.HeaderLine.str();
      if (b.StartPos >= 0 && b.StartPos < Integer(all.size())) {
        const auto end = all.find_first_of("\r\n", std::size_t(b.StartPos));
        // A block's header is its first line in the editor. The stored line serves when the
        // position lies outside the text.
        line = all.substr(std::size_t(b.StartPos), end == std::string::npos ? std::string::npos : end - b.StartPos);
      }
      text = cutComments(line);
    } else {
      text = "End \r\n\r\n";
    }
  }
  if (!ShowUnitsOfConstants && rec.theEqn) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '[') {
        const auto last = out.find_last_not_of(' ');
        const auto close = text.find(']', i);
        // Removes units after a number and keeps array indexes: in "x=5 [m]" the last character
        // before the bracket is a digit, so "[m]" is dropped, while in "T[1]" it is a letter and
        // the bracket stays. An unclosed bracket is kept.
        if (last != std::string::npos && std::isdigit(static_cast<unsigned char>(out[last])) && close != std::string::npos) {
          i = close;
          continue;
        }
      }
      out += text[i];
    }
    text = out;
  }
  return text;
}

namespace {

QByteArray PngOf(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

}  // namespace

// Collects the source text of the selected items, one per line, converts it to LaTeX and puts it
// on the clipboard as plain text. False when the layout fails or nothing is selected; the
// clipboard then keeps what it had.
Boolean TFormattedForm::CopyasLaTeX1Click() {
  {
    FormattedLayoutOptions o;
    o.DrawAll = true;
    // A full pass without a painter, so that selected equations outside the view have records too.
    Layout(nullptr, o);
    if (lastError_ != 0) return false;
  }
  std::string source;
  const std::vector<FormatRec> recs = formatRecs_;
  for (const FormatRec& r : recs) {
    const std::string text = GetSelectedText(r);
    if (!text.empty()) source += text + "\r\n";
  }
  UnselectAll();
  if (canvas_) canvas_->update();
  if (source.empty()) return false;
  const std::string latex = LatexForClipboard(source);
  QGuiApplication::clipboard()->setText(QStringFromCp1252(latex));
  return true;
}

// Copies the selected items in page order, equations as pictures and headers or footers as text.
// One picture is offered as SVG and PNG, other selections as rich text and HTML. The selection is
// used up even when formatting fails, and then the clipboard is left alone.
Boolean TFormattedForm::CopytoClip() {
  // Everything laid out once, so that every item has its record.
  {
    FormattedLayoutOptions o;
    o.DrawAll = true;
    Layout(nullptr, o);
    if (lastError_ != 0) return false;
  }
  struct Picture {
    QByteArray Svg, Png;
    QSize Size;
  };
  std::vector<Picture> pictures;
  std::vector<std::string> texts;  // per piece: text, or empty for the picture of the same index
  std::vector<int> order;          // >= 0 picture index, < 0 text index - 1
  const std::vector<FormatRec> recs = formatRecs_;
  Boolean failed = false;
  for (const FormatRec& r : recs) {
    if (!r.theEqn) {
      Boolean* flag = SelectionFlag(r);
      if (!flag || !*flag) continue;
      std::string t;
      if (r.FuncNo > 0 || r.BlockNo > 0) t = GetSelectedText(r) + "\r\n";
      else if (r.FuncNo < 0 && FunctionTable[-r.FuncNo]) t = "End " + FunctionTable[-r.FuncNo]->Name.str() + "\r\n\r\n";
      else if (r.BlockNo < 0 && BlockList[std::size_t(-r.BlockNo)])
        t = "end " + BlockList[std::size_t(-r.BlockNo)]->Name.str() + "\r\n\r\n";
      *flag = false;
      texts.push_back(t);
      // Texts are stored as negative numbers so that one list holds both kinds: the first text is
      // -1, and -k - 1 leads back to index 0.
      order.push_back(-Integer(texts.size()));
      continue;
    }
    if (!r.theEqn->Extras().FormatEqnSelected) continue;
    // The equation alone, at the clipboard's size, its top at 0.
    TFormatWindowState state;
    TFormattedFonts fonts(1.0);
    TFormattedMeasureQt measure(fonts);
    TFormatSettings settings;
    settings.FontSize = 13;
    settings.FontHeight = std::max<Integer>(1, measure.Measure(1, 13, 0, "Hg").Height);
    settings.ShowSubscripts = ActiveFormatInfo.ShowSubscripts;
    settings.ShowUnitsOfConstants = ShowUnitsOfConstants;
    settings.ShowUnitsOfVariables = ShowUnitsOfVariables;
    TFormatBuilder builder(measure, settings, state);
    BlockRec* block = r.BlockNo > 0 && std::size_t(r.BlockNo) < BlockList.size() ? BlockList[std::size_t(r.BlockNo)]
                                                                                  : MainBlock;
    ItemChain chain = builder.Format(*r.theEqn, 0, r.FuncNo > 0 ? r.FuncNo : 0, block);
    if (builder.Error() != 0) {
      failed = true;
      SetError(builder.Error());
      break;
    }
    if (!chain) continue;
    ShiftV(chain.get(), -ChainUnionBox(chain.get()).Top);
    const SItemBox box = OverallBox(chain.get(), 1, 1);
    // The box with a 5-unit border: a box from -3 to 103 with its bottom at 21 gives 126 by 31,
    // and the drawing offset 5 - (-3) = 8 puts its left edge at 5.
    const QSize size(box.Right - box.Left + 20, box.Bottom + 10);
    FormattedDrawContext ctx;
    ctx.Fonts = &fonts;
    ctx.FontSize = 13;
    ctx.FontHeight = settings.FontHeight;
    ctx.ShowSubscripts = settings.ShowSubscripts;
    Picture pic;
    pic.Size = size;
    {
      QBuffer buffer(&pic.Svg);
      buffer.open(QIODevice::WriteOnly);
      QSvgGenerator svg;
      svg.setOutputDevice(&buffer);
      svg.setSize(size);
      svg.setViewBox(QRect(QPoint(0, 0), size));
      svg.setTitle("Formatted equation");
      // Declared after the generator and the buffer, so it ends first at the closing brace, and
      // the SVG is complete before the picture is stored.
      QPainter painter(&svg);
      ctx.Painter = &painter;
      Integer parenNo = 0;
      DrawFormattedEqn(ctx, chain.get(), 5 - box.Left, 5, parenNo);
    }
    {
      QImage image(size * 2, QImage::Format_ARGB32);
      // Twice the pixels at a ratio of 2: the drawing calls use the same coordinates as for the
      // SVG, and the picture stays sharp when enlarged.
      image.setDevicePixelRatio(2);
      image.fill(Qt::white);
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing, true);
      ctx.Painter = &painter;
      Integer parenNo = 0;
      DrawFormattedEqn(ctx, chain.get(), 5 - box.Left, 5, parenNo);
      // The image must be finished before it is encoded.
      painter.end();
      pic.Png = PngOf(image);
    }
    r.theEqn->SetExtra(&EquationExtrasRec::FormatEqnSelected, false);
    pictures.push_back(std::move(pic));
    order.push_back(Integer(pictures.size()) - 1);
  }
  UnselectAll();
  canvas_->update();
  if (failed || order.empty()) return false;
  auto* mime = new QMimeData;
  if (pictures.size() == 1) {
    mime->setData("image/svg+xml", pictures[0].Svg);
    mime->setData("image/png", pictures[0].Png);
  } else {
    RichDocument doc;
    QString html = "<html><body>";
    for (int k : order) {
      RichParagraph para;
      if (k >= 0) {
        const Picture& p = pictures[std::size_t(k)];
        RichRun run;
        RichPicture pic;
        pic.Kind = "png";
        pic.Data = std::string(p.Png.constData(), std::size_t(p.Png.size()));
        pic.PicW = p.Size.width() * 2;
        pic.PicH = p.Size.height() * 2;
        // The goal size is in twips, 1440 to the inch, which makes 15 per pixel at 96 dpi: 126
        // pixels become 1890. The picture itself has twice the pixels, hence the factor 2 above.
        pic.GoalW = p.Size.width() * 15;
        pic.GoalH = p.Size.height() * 15;
        run.Picture.push_back(std::move(pic));
        para.Runs.push_back(std::move(run));
        doc.Paragraphs.push_back(std::move(para));
        // An empty paragraph separates the picture from what follows.
        doc.Paragraphs.emplace_back();
        html += QString("<p><img width=\"%1\" height=\"%2\" src=\"data:image/png;base64,%3\"></p>")
                    .arg(p.Size.width())
                    .arg(p.Size.height())
                    .arg(QString::fromLatin1(p.Png.toBase64()));
      } else {
        const std::string& t = texts[std::size_t(-k - 1)];
        RichRun run;
        run.Text = QStringFromCp1252(t).trimmed().toStdString();
        para.Runs.push_back(std::move(run));
        doc.Paragraphs.push_back(std::move(para));
        // Names and text are escaped, so a "<" in them is shown and not read as a tag.
        html += "<p>" + QStringFromCp1252(t).trimmed().toHtmlEscaped() + "</p>";
      }
    }
    html += "</body></html>";
    const std::string rtf = ComposeRichText(doc);
    mime->setData("text/rtf", QByteArray(rtf.data(), qsizetype(rtf.size())));
    mime->setHtml(html);
  }
  // The clipboard takes ownership of the data object, so it is not deleted here.
  QGuiApplication::clipboard()->setMimeData(mime);
  return true;
}
