// The Formatted Equations window of the running program: layout of
// equations and comments, selection and drags, single-equation mode, the
// window's life with compiles and documents, printing and copying.
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

#include "support/RunningProgramFixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QClipboard>
#include <QImage>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPainter>
#include <QSvgGenerator>
#include <QBuffer>
#include <QProcess>
#include <QStandardPaths>
#include <QCheckBox>
#include <QPushButton>
#include <QThread>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/QtDocumentHost.h"
#include "app/TPreferencesDlg.h"
#include "documents/DistributableProgram.h"
#include "documents/DocumentHost.h"
#include "documents/StateSections.h"
#include "frontend/Comments.h"
#include "frontend/CompilePass.h"
#include "frontend/FrontEndHost.h"
#include "reports/records/PrintEngine.h"
#include "reports/formatted/FormattedItems.h"
#include "reports/ui/FormattedFontsQt.h"
#include "reports/ui/FormattedPainter.h"
#include "uikit/PrintEngine.h"
#include "reports/ui/TFormattedForm.h"
#include "uikit/TPrintDlg.h"
#include "reports/formatted/FormattedBuilder.h"
#include "reports/formatted/FormattedLookups.h"
#include "tables/LookupFiles.h"
#include "tables/TableStore.h"
#include "units/UserConstants.h"
#include "windows/ui/TDebugForm.h"
#include "tests/support/ProgramEnvironment.h"

namespace {

class FormattedWindowTest : public RunningProgramTest {
 protected:
  void SetUp() override {
    RunningProgramTest::SetUp();
    heldFlags_[0] = ShowComments;
    heldFlags_[1] = ShowUnitsOfConstants;
    heldFlags_[2] = ShowUnitsOfVariables;
    ShowComments = true;
    ShowUnitsOfConstants = false;
    ShowUnitsOfVariables = false;
    form = FormattedForm();
    ASSERT_NE(form, nullptr);
  }
  void TearDown() override {
    ShowComments = heldFlags_[0];
    ShowUnitsOfConstants = heldFlags_[1];
    ShowUnitsOfVariables = heldFlags_[2];
    RunningProgramTest::TearDown();
  }
  // Compiles the text and shows the window as the menu command does.
  void Open(const std::string& text) {
    equations->Editor->SetPlainText(text);
    main->RunMenuCommand("FormattedEquations1");
    ASSERT_TRUE(form->IsVisible);
    Paint();
  }
  // One paint of the whole content.
  QImage Paint() {
    QImage image(1000, 2000, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    form->PaintContent(painter, QRect(0, 0, 1000, 2000));
    return image;
  }
  const FormatRec& Rec(std::size_t i) { return form->FormatRecs().at(i); }
  QPoint Middle(const TRect& r) { return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2); }

  TFormattedForm* form = nullptr;

 private:
  Boolean heldFlags_[3] = {};
};

TEST_F(FormattedWindowTest, EquationsOnOneTextLineStandSideBySide) {
  Open("x = 1; y = x + 2\rz = y/3");
  ASSERT_EQ(form->FormatRecs().size(), 3u);
  const TRect a = Rec(0).theBox, b = Rec(1).theBox, c = Rec(2).theBox;
  EXPECT_EQ(a.Top, b.Top);
  // The second starts LeftMargin + 10 right of the first one's box (boxes are
  // widened by 3 on each side).
  EXPECT_EQ(b.Left + 3, a.Right + form->LeftMargin() + 10);
  EXPECT_GT(c.Top, std::max(a.Bottom, b.Bottom) - 2);
  EXPECT_EQ(c.Left, a.Left);
}

TEST_F(FormattedWindowTest, StatementsLeftOutByIfAreListedGreyBelowTheModel) {
  Open("$UNITSYSTEM SI\rx = 1\r$IF UNITSYSTEM(ENG)\ry = 2\rz = 3\r$ENDIF\rw = x + 1");
  ASSERT_EQ(form->FormatRecs().size(), 2u);
  EXPECT_EQ(form->UncompiledShown(), (std::vector<std::string>{"y = 2", "z = 3"}));
  const Integer lastBottom = Rec(1).theBox.Bottom;
  const QImage image = Paint();
  // The grey lines stand below the last equation.
  bool greyBelow = false;
  for (int y = lastBottom + 1; y < image.height() && !greyBelow; ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) == QColor(0xC0, 0xC0, 0xC0)) greyBelow = true;
  EXPECT_TRUE(greyBelow);

  // A model without left-out statements has no list.
  Open("x = 1");
  EXPECT_TRUE(form->UncompiledShown().empty());
}

TEST_F(FormattedWindowTest, AHeaderWithCommonNamesTakesASecondLine) {
  Open("FUNCTION f(x)\r  f := 2*x\rEND\rFUNCTION g(x)\r  $COMMON k\r  g := x*k\rEND\rk = 2\ry = f(1) + g(1)");
  const FormatRec *plain = nullptr, *common = nullptr, *firstOfF = nullptr, *firstOfG = nullptr;
  for (const FormatRec& r : form->FormatRecs()) {
    if (r.FuncNo > 0 && !r.theEqn) (plain ? common : plain) = &r;
    if (r.theEqn && plain && !firstOfF) firstOfF = &r;
    if (r.theEqn && common && !firstOfG) firstOfG = &r;
  }
  ASSERT_TRUE(plain && common && firstOfF && firstOfG);
  const Integer plainHeight = plain->theBox.Bottom - plain->theBox.Top;
  EXPECT_GE(common->theBox.Bottom - common->theBox.Top, plainHeight + form->LineStep());
  // The body follows the "$Common" line as it follows a plain header.
  EXPECT_EQ(firstOfG->theBox.Top - common->theBox.Bottom, firstOfF->theBox.Top - plain->theBox.Bottom);
}

// A model long enough to scroll, with two bookmarks (captions out of line order).
std::string LongModelWithBookmarks() {
  std::string model;
  for (int i = 1; i <= 120; ++i) {
    if (i == 40) model += "$BOOKMARK Zeta\r";
    if (i == 90) model += "$BOOKMARK Alpha\r";
    model += "a" + std::to_string(i) + " = " + std::to_string(i) + "/3\r";
  }
  return model;
}

TEST_F(FormattedWindowTest, TheScrollPositionComesBackOnActivationButNotAfterClosing) {
  Open(LongModelWithBookmarks());
  QCoreApplication::processEvents();
  form->ScrollTo(0, 600);
  ASSERT_EQ(form->ScrollPosition().y(), 600);
  Paint();
  EXPECT_EQ(form->LastScrollPosition, 600);
  // Something else moved the view (a shorter canvas while the layout was
  // incomplete): activating again brings the position back.
  form->ScrollTo(0, 0);
  form->FormActivate();
  Paint();
  QCoreApplication::processEvents();
  EXPECT_EQ(form->ScrollPosition().y(), 600);

  form->close();
  EXPECT_EQ(form->LastScrollPosition, -1);
  EXPECT_EQ(form->ScrollPosition().y(), 0);
  main->RunMenuCommand("FormattedEquations1");
  form->FormActivate();
  Paint();
  QCoreApplication::processEvents();
  EXPECT_LT(form->ScrollPosition().y(), 600);
}

TEST_F(FormattedWindowTest, PopupBookmarksAreSortedByCaptionAndScrollToTheirEquations) {
  Open(LongModelWithBookmarks());
  ASSERT_EQ(BookMarkList.size(), 2u);
  QCoreApplication::processEvents();
  form->MaxVPos = 0;
  Paint();
  // Each bookmark scrolls to the record before its line.
  Integer zetaTop = -1, alphaTop = -1;
  for (std::size_t i = 1; i < form->FormatRecs().size(); ++i)
    if (const BookMarkRec* b = Rec(i).BookMark) (b->Caption.str() == "ZETA" ? zetaTop : alphaTop) = Rec(i - 1).theBox.Top;
  ASSERT_GT(zetaTop, 0);
  ASSERT_GT(alphaTop, zetaTop);
  form->MouseDownAt(QPoint(1, 1), true);
  const QList<QAction*> actions = form->PopupMenu->actions();
  ASSERT_GE(actions.size(), 11);
  const QAction* first = actions[actions.size() - 2];
  const QAction* second = actions[actions.size() - 1];
  EXPECT_TRUE(actions[actions.size() - 3]->isSeparator());
  EXPECT_EQ(first->text().toUpper(), "ALPHA");
  EXPECT_EQ(second->text().toUpper(), "ZETA");
  // Scrolling repaints only the visible part.
  const_cast<QAction*>(second)->trigger();
  QCoreApplication::processEvents();
  const Integer zeta = form->ScrollPosition().y();
  const_cast<QAction*>(first)->trigger();
  QCoreApplication::processEvents();
  const Integer alpha = form->ScrollPosition().y();
  EXPECT_GT(zeta, 0);
  EXPECT_GT(alpha, zeta);
  // The positions stay those of the full layout after partial repaints.
  EXPECT_EQ(zeta, zetaTop);
  EXPECT_EQ(alpha, alphaTop);
  // A partial repaint whose first shown equation is the bookmarked one keeps
  // the position.
  for (Integer y = zetaTop; y < zetaTop + 240; y += 4) {
    QImage image(1000, 400, QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.translate(0, -y);
    form->PaintContent(painter, QRect(0, y, 1000, 400));
    for (const BookMarkRec& b : BookMarkList)
      if (b.Caption.str() == "ZETA") ASSERT_EQ(b.VPos, zetaTop) << "view at " << y;
  }
  // Opening the popup again does not pile up the bookmark items.
  form->MouseDownAt(QPoint(1, 1), true);
  EXPECT_EQ(form->PopupMenu->actions().size(), actions.size());
}

TEST_F(FormattedWindowTest, LongCommentsWrapAtBreaksBeforeTheRightEdge) {
  std::string words;
  for (int i = 0; i < 60; ++i) words += "word ";
  std::string wide = "z = a1";
  for (int i = 2; i <= 40; ++i) wide += " + a" + std::to_string(i);
  std::string model = "\"" + words + "\"\rx = 1\r" + wide + " \"a trailing note long enough to need a line\"\r";
  for (int i = 1; i <= 40; ++i) model += "a" + std::to_string(i) + " = 1\r";
  Open(model);
  const Integer width = form->Canvas()->parentWidget()->width();
  ASSERT_GT(width, 200);
  const CommentInfoRec* own = FirstComment;
  ASSERT_TRUE(own && own->next);
  const CommentInfoRec* trailing = own->next;
  // Lines end at a blank once they pass the wrapping zone, not at the edge.
  EXPECT_LT(own->Box.Right, width - 40);
  EXPECT_GT(own->Box.Right, width - 160);
  EXPECT_GT(own->Box.Bottom - own->Box.Top, 3 * form->LineStep());
  // A trailing comment that would begin in the wrapping zone starts at the
  // left margin below its equation.
  const FormatRec* z = nullptr;
  for (const FormatRec& r : form->FormatRecs())
    if (r.theEqn && r.theEqn->PEqn.rfind("z", 0) == 0) z = &r;
  ASSERT_NE(z, nullptr);
  ASSERT_GT(z->theBox.Right, width);
  EXPECT_EQ(trailing->Box.Left, form->LeftMargin());
  EXPECT_GE(trailing->Box.Top, z->theBox.Top + form->LineStep() / 2);
}

TEST_F(FormattedWindowTest, ShortDragTogglesSelectionLongerDragMovesAndStays) {
  Open("x = 1\ry = 2");
  ASSERT_EQ(form->FormatRecs().size(), 2u);
  EquationRec* first = Rec(0).theEqn;
  const QPoint p = Middle(Rec(0).theBox);
  form->MouseDownAt(p, false);
  form->MouseUpAt(p + QPoint(1, 1));
  EXPECT_TRUE(first->Extras().FormatEqnSelected);
  EXPECT_EQ(first->Extras().OffsetX, 0);
  form->MouseDownAt(p, false);
  form->MouseUpAt(p + QPoint(1, 0));
  EXPECT_FALSE(first->Extras().FormatEqnSelected);

  form->MouseDownAt(p, false);
  form->MouseMoveTo(p + QPoint(3, 2));
  form->MouseUpAt(p + QPoint(5, 5));
  EXPECT_FALSE(first->Extras().FormatEqnSelected);
  EXPECT_EQ(first->Extras().OffsetX, 5);
  EXPECT_EQ(first->Extras().OffsetY, 5);
  Paint();
  EXPECT_EQ(first->Extras().OffsetX, 5);
  // The moved equation is hit where it is drawn now, not where it was.
  form->MouseDownAt(Middle(Rec(0).theBox) + QPoint(5, 5), false);
  form->MouseUpAt(Middle(Rec(0).theBox) + QPoint(5, 5));
  EXPECT_TRUE(first->Extras().FormatEqnSelected);
  // A click on empty space clears every selection.
  form->MouseDownAt(QPoint(900, 1900), false);
  EXPECT_FALSE(first->Extras().FormatEqnSelected);
}

TEST_F(FormattedWindowTest, CommentOnItsOwnLineIsFollowedByTwoLineSteps) {
  Open("x = 1\r\"a comment alone\"\ry = 2");
  ASSERT_EQ(form->FormatRecs().size(), 2u);
  ASSERT_NE(FirstComment, nullptr);
  const TRect comment = FirstComment->Box;
  EXPECT_GT(comment.Right, comment.Left);
  EXPECT_GT(comment.Top, Rec(0).theBox.Top);
  // The next equation's first item starts 2 LineStep below the comment's top.
  EXPECT_EQ(Rec(1).theBox.Top + 1, comment.Top + 2 * form->LineStep());
}

TEST_F(FormattedWindowTest, LeadingUnitsOfACommentGoWhileUnitsShow) {
  Open("x = 1\r\"[m2] area of the plate\"\ry = 2");
  ASSERT_NE(FirstComment, nullptr);
  const Integer withUnits = FirstComment->Box.Right - FirstComment->Box.Left;
  ShowUnitsOfVariables = true;
  Paint();
  const Integer without = FirstComment->Box.Right - FirstComment->Box.Left;
  EXPECT_LT(without, withUnits);
  EXPECT_GT(without, 0);
}

TEST_F(FormattedWindowTest, CommentOnTheNextEquationsRowPushesThatEquationRight) {
  Open("x = 1\r\"note\" y = 2");
  ASSERT_EQ(form->FormatRecs().size(), 2u);
  ASSERT_NE(FirstComment, nullptr);
  EXPECT_GE(Rec(1).theBox.Left, FirstComment->Box.Right);
}

TEST_F(FormattedWindowTest, SingleEquationModeRestoresPlaceSizeAndFlags) {
  Open("x = 1\ry = 2*x");
  QWidget* frame = form->SubWindow() ? static_cast<QWidget*>(form->SubWindow()) : form;
  frame->setGeometry(40, 50, 420, 300);
  const QRect before = frame->geometry();
  ShowComments = true;
  ShowUnitsOfConstants = false;
  ShowUnitsOfVariables = false;
  EquationRec* second = MainBlock->FirstEqnHndl->NextEqn;
  ASSERT_NE(second, nullptr);
  ShowFormattedEquationFromDebug(second, 0, MainBlock, QRect(10, 10, 300, 200));
  EXPECT_TRUE(form->SingleEquationMode());
  EXPECT_FALSE(ShowComments);
  EXPECT_TRUE(ShowUnitsOfConstants);
  EXPECT_TRUE(ShowUnitsOfVariables);
  EXPECT_EQ(frame->geometry().height(), 100);
  Paint();
  ASSERT_EQ(form->FormatRecs().size(), 1u);
  EXPECT_EQ(Rec(0).theEqn, second);
  form->close();
  EXPECT_FALSE(form->SingleEquationMode());
  EXPECT_EQ(frame->geometry(), before);
  EXPECT_TRUE(ShowComments);
  EXPECT_FALSE(ShowUnitsOfConstants);
  EXPECT_FALSE(ShowUnitsOfVariables);
}

TEST_F(FormattedWindowTest, ACompileOrSettingsChangeClosesTheWindow) {
  Open("x = 1");
  FrontEndHost().CloseFormattedEquations();
  EXPECT_FALSE(form->IsVisible);
  main->RunMenuCommand("FormattedEquations1");
  EXPECT_TRUE(form->IsVisible);
  main->RunMenuCommand("ChecKFormat1");
  EXPECT_FALSE(form->IsVisible);
  main->RunMenuCommand("FormattedEquations1");
  ASSERT_TRUE(form->IsVisible);
  dialogs.Expect("PreferencesDlg", [](QDialog& d) {
    auto& dlg = static_cast<TPreferencesDlg&>(d);
    dlg.OKBtn->click();
    return dlg.result();
  });
  main->RunMenuCommand("StopCriteria1");
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("\n").toStdString();
  EXPECT_FALSE(form->IsVisible);
}

TEST_F(FormattedWindowTest, ADocumentReopensTheWindowInItsPlace) {
  Open("x = 1");
  form->Hide();
  DocumentWindows.Read = true;
  DocumentWindows.Placements[5] = {70, 60, 333, 222};
  DocumentWindows.OrderValue[5] = 2;
  DocumentHost().ShowDocumentWindows();
  EXPECT_TRUE(form->IsVisible);
  QWidget* frame = form->SubWindow() ? static_cast<QWidget*>(form->SubWindow()) : form;
  EXPECT_EQ(frame->geometry(), QRect(70, 60, 333, 222));

  // A distributable program whose entry keeps the window closed.
  const std::vector<Byte> heldImage = DistributableSettingsImage;
  DistributableSettings settings;
  settings.Entries[1].FmtEqnVisible() = 0;
  DistributableSettingsImage = EncodeDistributableSettings(settings);
  RunningDistributable = true;
  DocumentWindows.OrderValue[5] = 2;
  DocumentHost().ShowDocumentWindows();
  RunningDistributable = false;
  DistributableSettingsImage = heldImage;
  EXPECT_FALSE(form->IsVisible);
  DocumentWindows = DocumentWindowState();
}

TEST_F(FormattedWindowTest, SelectAllAndCopyOneEquationGivesAPictureOnly) {
  Open("x = 1\ry = 2/x");
  QGuiApplication::clipboard()->setText("before");
  Rec(1).theEqn->EditExtras().FormatEqnSelected = true;
  ASSERT_TRUE(form->CopytoClip());
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  QStringList formats = mime->formats();
  formats.sort();
  EXPECT_EQ(formats, (QStringList{"image/png", "image/svg+xml"}));
  EXPECT_TRUE(mime->data("image/svg+xml").contains("<svg"));
  EXPECT_FALSE(form->IsSelected(false));

  form->SelectAll();
  EXPECT_TRUE(Rec(0).theEqn->Extras().FormatEqnSelected && Rec(1).theEqn->Extras().FormatEqnSelected);
  ASSERT_TRUE(form->CopytoClip());
  mime = QGuiApplication::clipboard()->mimeData();
  EXPECT_TRUE(mime->hasFormat("text/rtf"));
  EXPECT_TRUE(mime->hasHtml());
  EXPECT_FALSE(mime->hasFormat("image/svg+xml"));
  const QByteArray rtf = mime->data("text/rtf");
  EXPECT_EQ(rtf.count("\\pict"), 2);
  EXPECT_EQ(mime->html().count("<img"), 2);
}

TEST_F(FormattedWindowTest, CopyWithNothingSelectedLeavesTheClipboard) {
  Open("x = 1");
  QGuiApplication::clipboard()->setText("kept");
  EXPECT_FALSE(form->CopytoClip());
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
}

TEST_F(FormattedWindowTest, EquationEditorCommandsDecodeOrSayTheyAreUnavailable) {
  Open("x = 1");
  QClipboard* clipboard = QGuiApplication::clipboard();
  // Ctrl+Shift on the picture copy decodes the editor's text form.
  clipboard->setText("% MathType 5\r\naBaa-aaa");
  form->CopyPicClick(Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(clipboard->text(), "192 6 0 63 0 0 ");
  // Copy as MathType says why nothing happens and leaves the clipboard.
  clipboard->setText("kept");
  const std::size_t alerts = ui.texts.size();
  form->CopyasMathType1Click();
  ASSERT_EQ(ui.texts.size(), alerts + 1);
  EXPECT_NE(ui.texts.back().find("not available on Linux; use Copy as LaTeX. Nothing was copied."), std::string::npos);
  EXPECT_EQ(clipboard->text(), "kept");
}

TEST_F(FormattedWindowTest, SelectedTextOfAnEquationIsItsSource) {
  Open("N = 3\rDUPLICATE i=1,N\r  x[i] = i*2 {twice}\rEND");
  std::string loopText;
  for (EquationRecHndl e = MainBlock->FirstEqnHndl; e; e = e->NextEqn) {
    if (!e->IsLoopEqn || !e->Extras().LoopEqnInfo) continue;
    FormatRec r;
    r.theEqn = e;
    e->EditExtras().FormatEqnSelected = true;
    loopText = form->GetSelectedText(r);
    EXPECT_FALSE(e->Extras().FormatEqnSelected);
    EXPECT_EQ(form->GetSelectedText(r), "");
    break;
  }
  // The loop's statement as written, with its range.
  EXPECT_EQ(loopText, "x[i]=i*2    for i=1 to N");
}

TEST_F(FormattedWindowTest, AWideEquationPrintsOnSeveralLinesAtItsBreakPoints) {
  std::string rhs = "a1";
  for (int i = 2; i <= 60; ++i) rhs += " + a" + std::to_string(i);
  std::string model = "y = " + rhs;
  for (int i = 1; i <= 60; ++i) model += "\ra" + std::to_string(i) + " = " + std::to_string(i);
  Open(model);
  const std::string pdf = temp.Path("wide.pdf");
  ASSERT_TRUE(PrintJobToPdf(pdf, "wide", [this](TQtPrintTarget&) { form->Print(); }));
  EXPECT_GT(form->LastPrintWrappedLines, 61);
  std::ifstream in(pdf, std::ios::binary);
  EXPECT_TRUE(in.good());
}

TEST_F(FormattedWindowTest, AnUnwritablePdfPathFailsClearlyAndChangesNothing) {
  Open("x = 1\ry = 2");
  Rec(0).theEqn->EditExtras().FormatEqnSelected = true;
  Rec(1).theEqn->EditExtras().OffsetX = 7;
  const std::string bad = temp.Path("no/such/folder/out.pdf");
  TQtPrintTarget target(bad);
  const PrintOutcome outcome = RunPrintJob(target, "x", [this](TQtPrintTarget&) { form->Print(); });
  EXPECT_EQ(outcome, PrintOutcome::NotWritten);
  EXPECT_FALSE(PrintOutcomeText(outcome, target).empty());
  EXPECT_TRUE(Rec(0).theEqn->Extras().FormatEqnSelected);
  EXPECT_EQ(Rec(1).theEqn->Extras().OffsetX, 7);
  EXPECT_FALSE(IsPrinting);
}

// ---- drawing -----------------------------------------------------------------------------------

SItemRec* Item(Integer kind, Integer left, Integer width, Integer height, std::string text = {}) {
  auto* it = new SItemRec;
  it->SpecialChar = kind;
  it->Size = kind == fsText || kind == fsBreak ? 13 : 0;
  it->S = std::move(text);
  it->Box = SItemBox{left, 0, left + width, height};
  it->Width = width;
  it->Height = height;
  return it;
}

TEST(FormattedDrawing, BracketsAreSquareRoundSquareByLevel) {
  TFormattedFonts fonts;
  // One opening bracket drawn at nesting levels 1, 2 and 3: only the even
  // level draws an arc.
  for (Integer level = 1; level <= 3; ++level) {
    ItemChain chain(Item(fsTallLeft, 0, 8, 40));
    QByteArray svgBytes;
    QBuffer buffer(&svgBytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(QSize(50, 60));
    {
      QPainter painter(&svg);
      FormattedDrawContext ctx;
      ctx.Painter = &painter;
      ctx.Fonts = &fonts;
      Integer parenNo = level - 1;
      DrawFormattedEqn(ctx, chain.get(), 5, 5, parenNo);
      EXPECT_EQ(parenNo, level);
    }
    const bool arc = svgBytes.contains("<path");
    EXPECT_EQ(arc, level == 2) << level;
  }
}

TEST(FormattedDrawing, AWideChainBreaksOnlyBeforeItsBreakItems) {
  // "a + b + c + d": text items 30 wide, operators as break items.
  ItemChain chain(Item(fsText, 0, 30, 16, "aaaa"));
  SItemRec* last = chain.get();
  Integer x = 30;
  for (int k = 0; k < 6; ++k) {
    SItemRec* op = Item(fsBreak, x, 10, 16, "+");
    SItemRec* term = Item(fsText, x + 10, 30, 16, "bbbb");
    last->next = op;
    op->next = term;
    last = term;
    x += 40;
  }
  EXPECT_EQ(WrapPoint(chain.get(), 0, 1000), nullptr);
  const SItemRec* cut = WrapPoint(chain.get(), 0, 125);
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->SpecialChar, fsBreak);
  EXPECT_LE(cut->Box.Left, 125);
  // The part before the cut fits, and no later break point would.
  EXPECT_GE(cut->Box.Left + 40, 125);
  // A chain without break points is never cut.
  ItemChain plain(Item(fsText, 0, 300, 16, "long"));
  plain->next = Item(fsText, 300, 300, 16, "longer");
  EXPECT_EQ(WrapPoint(plain.get(), 0, 100), nullptr);
}

}  // namespace

namespace {

// A look at the window on a real display: ZOV_SHOT_SECONDS=n keeps the main
// window with the sample model on view for n seconds (skipped otherwise).
TEST_F(FormattedWindowTest, ShowsTheSampleModelOnADisplay) {
  const char* seconds = std::getenv("ZOV_SHOT_SECONDS");
  if (seconds == nullptr) GTEST_SKIP() << "only for screenshots";
  main->show();
  main->resize(1500, 950);
  Open(
      "\"Sample of the Formatted Equations window\"\r"
      "FUNCTION f(x)\r"
      "  IF (x > 0) THEN\r"
      "    f := sqrt(x)/2\r"
      "  ELSE\r"
      "    f := -x^2\r"
      "  ENDIF\r"
      "END\r"
      "T = 100 [C]  \"water temperature\"\r"
      "P = 1 [bar]\r"
      "h = Enthalpy(Water, T=T, P=P)  \"property call\"\r"
      "a = 2/3; b = (a + 1)/(a - 1)\r"
      "r = sqrt(b^2 + 4*a) + abs(a - b)\r"
      "I = INTEGRAL(2*tt, tt, 0, 1)\r"
      "N = 4\r"
      "DUPLICATE i=1,N\r"
      "  X[i] = i^2\r"
      "END\r"
      "S = SUM(X[j], j=1, N)\r"
      "y = f(a) + sin(a)^2 + exp(-a/2)\r"
      "\"The end: [m2] units and x_dot accents in a comment\"\r");
  QWidget* frame = form->SubWindow() ? static_cast<QWidget*>(form->SubWindow()) : form;
  frame->setGeometry(20, 20, 900, 800);
  EXPECT_EQ(form->LastLayoutError(), 0);
  if (const char* pdf = std::getenv("ZOV_SHOT_PDF"))
    EXPECT_TRUE(PrintJobToPdf(pdf, "sample", [this](TQtPrintTarget&) { form->Print(); }));
  // One equation selected, to show the highlight.
  for (const FormatRec& r : form->FormatRecs())
    if (r.theEqn && r.theEqn->PEqn.find("INTEGRAL") != std::string::npos) r.theEqn->EditExtras().FormatEqnSelected = true;
  form->Canvas()->update();
  const int n = std::atoi(seconds);
  for (int i = 0; i < n * 20; ++i) {
    QApplication::processEvents();
    QThread::msleep(50);
  }
}

}  // namespace

namespace {

// The Print dialog offers the window once a model is compiled; its pages go
// into the job with the other sections, and a PDF that cannot be written is
// reported and leaves the window as it was.
TEST_F(FormattedWindowTest, ThePrintDialogPrintsTheWindow) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  ResetPrintChoices();
  Open("alpha = 1\rbeta = alpha/3");
  const std::string pdf = temp.Path("formatted.pdf");
  dialogs.FileNames.push_back(QString::fromStdString(pdf));
  dialogs.Expect("PrintDlg", [](QDialog& d) {
    auto& print = static_cast<TPrintDlg&>(d);
    EXPECT_TRUE(print.Box(5)->isEnabled());
    print.Box(5)->setChecked(true);
    print.Box(1)->setChecked(false);
    print.OKBtn->click();
    return print.result();
  });
  main->RunMenuCommand("Print1");
  QProcess text;
  text.start("pdftotext", {QString::fromStdString(pdf), "-"});
  ASSERT_TRUE(WaitForProgramEnd(text, 20));
  const std::string all = text.readAllStandardOutput().toStdString();
  // Greek names print as their letters; the equations' text does not print.
  EXPECT_NE(all.find("\xCE\xB1"), std::string::npos) << all;
  EXPECT_NE(all.find("\xCE\xB2"), std::string::npos) << all;
  EXPECT_EQ(all.find("alpha"), std::string::npos) << all;

  Rec(0).theEqn->EditExtras().FormatEqnSelected = true;
  Rec(1).theEqn->EditExtras().OffsetX = 9;
  dialogs.FileNames.push_back(QString::fromStdString(temp.Path("no/such/folder/f.pdf")));
  ui.dialogs.clear();
  dialogs.Expect("PrintDlg", [](QDialog& d) {
    auto& print = static_cast<TPrintDlg&>(d);
    print.Box(5)->setChecked(true);
    print.Box(1)->setChecked(false);
    print.OKBtn->click();
    return print.result();
  });
  main->RunMenuCommand("Print1");
  EXPECT_FALSE(ui.dialogs.empty());
  EXPECT_TRUE(Rec(0).theEqn->Extras().FormatEqnSelected);
  EXPECT_EQ(Rec(1).theEqn->Extras().OffsetX, 9);
  EXPECT_FALSE(IsPrinting);
}

}  // namespace

namespace {

// A call that names a Lookup table and a user constant typeset with the
// program's names: the window stays open.
TEST_F(FormattedWindowTest, LookupTablesAndConstantsAreNamedByTheProgram) {
  ASSERT_NE(MultipleTableSetup(TableKindLookup, "Data", 3, 2), nullptr);
  TTableStore* store = TableStores[TableKindLookup];
  for (Integer r = 1; r <= 3; ++r)
    for (Integer c = 1; c <= 2; ++c) store->SetmyCell(store->MultipleTableID, 0, r * c, r, c, 1);
  main->SyncTableWindows(TableKindLookup, false);
  AddConstant("kk#", "a constant of the test", "2.5", "m", "2.5", "m");
  Open("x = Lookup('Data', 2, 1) + kk#");
  EXPECT_EQ(form->LastLayoutError(), 0);
  ASSERT_EQ(form->FormatRecs().size(), 1u);
  TRect box = Rec(0).theBox;
  EXPECT_GT(box.Right - box.Left, 100);
  QApplication::processEvents();
  EXPECT_TRUE(form->IsVisible);
  std::string name, text;
  Extended value = 0;
  ASSERT_TRUE(formatted::UserConstant(FindConstantIndex("kk#"), name, value, text));
  EXPECT_EQ(name, "kk#");
  EXPECT_NEAR(double(value), 2.5, 1e-9);
  EXPECT_EQ(formatted::TableName(-1), "Data");
}

// A Lookup column named in the equation shows the title of that column, both
// as the tables give it and in the window's layout.
TEST_F(FormattedWindowTest, LookupColumnsShowTheirTitles) {
  CloseAllTableStores();
  main->SyncTableWindows(TableKindLookup, false);
  ASSERT_NE(MultipleTableSetup(TableKindLookup, "Data", 3, 2), nullptr);
  TTableStore* store = TableStores[TableKindLookup];
  ASSERT_NE(store->theDataLink(2), nullptr);
  store->theDataLink(2)->Title = "Speed";
  main->SyncTableWindows(TableKindLookup, false);
  // Written in lower case: the title shown comes from the table.
  Open("x = Lookup('Data', 2, 'speed')");
  EXPECT_EQ(form->LastLayoutError(), 0);

  for (const auto& [table, column, title] : std::vector<std::tuple<Integer, Integer, std::string>>{
           {-1, 2, "Speed"}, {0, 2, "Speed"}, {-1, 1, "Column1"}, {-1, 3, ""}, {7, 1, ""}})
    EXPECT_EQ(TableColumnTitle(table, column), title) << table << " " << column;

  TFixedTextMeasure measure;
  TFormatSettings settings;
  TFormatWindowState state;
  TFormatBuilder builder(measure, settings, state);
  ASSERT_NE(MainBlock->FirstEqnHndl, nullptr);
  ItemChain chain = builder.Format(*MainBlock->FirstEqnHndl, 100, 0, MainBlock);
  ASSERT_TRUE(chain) << builder.Error();
  bool titled = false, numbered = false;
  for (const SItemRec* p = chain.get(); p; p = p->next) {
    titled = titled || p->S.find("'Speed'") != std::string::npos;
    numbered = numbered || p->S.find("#2") != std::string::npos;
  }
  EXPECT_TRUE(titled);
  EXPECT_FALSE(numbered);
}

}  // namespace

namespace {

// Edit > Select All and Copy act on the window while it is the active one;
// Copy as LaTeX puts the selection's LaTeX on the clipboard; the MathType
// copy is not there yet and says so.
TEST_F(FormattedWindowTest, EditMenuSelectsAndCopiesTheWindow) {
  Open("x = 1\ry = x/2");
  ActiveChildWindow = form;
  main->RunMenuCommand("SelectAll1");
  EXPECT_TRUE(Rec(0).theEqn->Extras().FormatEqnSelected);
  EXPECT_TRUE(Rec(1).theEqn->Extras().FormatEqnSelected);
  QGuiApplication::clipboard()->clear();
  main->RunMenuCommand("Copy1");
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  EXPECT_TRUE(mime->hasFormat("text/rtf"));
  EXPECT_FALSE(form->IsSelected(false));

  ui.dialogs.clear();
  main->RunMenuCommand("SelectAll1");
  form->CopyasLaTeX1->trigger();
  EXPECT_TRUE(ui.dialogs.empty());
  EXPECT_NE(QGuiApplication::clipboard()->text().indexOf("\\begin{equation}\\label{ZOV Eqn:2}"), -1)
      << QGuiApplication::clipboard()->text().toStdString();
  EXPECT_FALSE(form->IsSelected(false));
  form->CopyasMathType1->trigger();
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].text,
            "Copy as MathType needs the MathType editor, which is not available on Linux; use Copy as LaTeX. Nothing "
            "was copied.");
}

// The Debug window's "Show Formatted Eqn" shows its equation alone.
TEST_F(FormattedWindowTest, DebugWindowShowsItsEquationFormatted) {
  Open("x = 1\ry = 2*x");
  form->Hide();
  TDebugForm debug(main.get());
  debug.EqnHndl = MainBlock->FirstEqnHndl->NextEqn;
  QAction* show = nullptr;
  for (QAction* a : debug.UnitCheckPopUp->actions())
    if (a->text() == "Show Formatted Eqn") show = a;
  ASSERT_NE(show, nullptr);
  ui.dialogs.clear();
  show->trigger();
  EXPECT_TRUE(ui.dialogs.empty());
  EXPECT_TRUE(form->IsVisible);
  EXPECT_TRUE(form->SingleEquationMode());
  Paint();
  ASSERT_EQ(form->FormatRecs().size(), 1u);
  EXPECT_EQ(Rec(0).theEqn, debug.EqnHndl);
  form->close();
}

}  // namespace

namespace {

// A compile frees the model the window's records point into: they go with
// it, and a later click or copy finds nothing stale.
TEST_F(FormattedWindowTest, ARecompileForgetsTheRecords) {
  Open("x = 1\ry = 2");
  const QPoint p = Middle(Rec(0).theBox);
  main->RunMenuCommand("ChecKFormat1");
  EXPECT_TRUE(form->FormatRecs().empty());
  form->MouseDownAt(p, false);
  form->MouseUpAt(p);
  EXPECT_FALSE(form->IsSelected(false));
}

}  // namespace

namespace {

// Brackets around a term of one line print as the characters they are on
// the screen, not as drawn tall brackets.
TEST_F(FormattedWindowTest, PlainBracketsPrintAsCharacters) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  Open("y = (a + b)*c\ra = 1; b = 2; c = 3");
  const std::string pdf = temp.Path("brackets.pdf");
  ASSERT_TRUE(PrintJobToPdf(pdf, "brackets", [this](TQtPrintTarget&) { form->Print(); }));
  QProcess text;
  text.start("pdftotext", {QString::fromStdString(pdf), "-"});
  ASSERT_TRUE(WaitForProgramEnd(text, 20));
  const std::string all = text.readAllStandardOutput().toStdString();
  EXPECT_NE(all.find('('), std::string::npos) << all;
  EXPECT_NE(all.find(')'), std::string::npos) << all;
}

}  // namespace
