/*
 * Checks that values and plot pictures in a report stay tied to their source through marks hidden
 * in the text. A value stands between a mark such as ##03_1_, which carries the variable's number,
 * and ##99; a picture stands between ##97_caption_ and ##98. The tests insert such runs, change
 * the variable or caption behind them, call UpdateReportContent and compare the text and the
 * number of runs redrawn. Storing as RTF has to keep the marks, as a reopened report is refreshed
 * from them. Link detection and the choice of drop action are tested without an editor.
 */
#include "uikit/TReportEdit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "uikit/ReportRichText.h"
#include "support/MainVariables.h"

namespace {

// Each character goes straight to the widget as a key press, so no focus is needed. The key code
// is 0: the event's text alone carries the character.
void Type(QWidget& w, const QString& text) {
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(&w, &press);
  }
}

// A new main block with two variables in use, T_1 as number 1 and Q as number 2, and an editor
// whose plots come from the fixture. Tests change captions to rename tabs and read pictures to see
// how often a plot was drawn.
class ReportEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes first, as the variables are added to this block.
    CreateMainBlock();
    t1 = AddMainVariable("T_1", "K", DecForm{1, 0});
    Var(t1).Value = 300;
    Var(t1).InUse = 1;
    q = AddMainVariable("Q", "W", DecForm{1, 1});
    Var(q).Value = -12.5;
    Var(q).InUse = 1;
    QFont font("DejaVu Sans");
    font.setPointSize(12);
    edit.document()->setDefaultFont(font);
    // Both callbacks capture the fixture, of which the editor is a member. The captions are asked
    // for again at each refresh, so a change to the list takes effect without telling the editor.
    edit.PlotCaptions = [this] { return captions; };
    edit.PlotPicture = [this](Integer tab) {
      ++pictures;
      QImage image(40, 20, QImage::Format_RGB32);
      image.fill(QColor(tab * 20, 100, 200));
      return image;
    };
  }
  static VariableRec& Var(Integer n) { return *MainBlock->Variable[n]; }
  QString Plain() const { return edit.document()->toPlainText(); }
  // Width of the first line as laid out.
  static qreal LineWidth(QTextDocument& d) {
    // The text has to be laid out before its first line can be read; these two calls see to that.
    d.setTextWidth(2000);
    d.adjustSize();
    return d.begin().layout()->lineAt(0).naturalTextWidth();
  }

  TReportEdit edit;
  Integer t1 = 0, q = 0;
  std::vector<std::string> captions;
  int pictures = 0;
};

TEST_F(ReportEditTest, LiveVariableIsPlainTextWithHiddenMarks) {
  edit.InsertVariableMark(3, t1, false);
  // For T_1 this is "##03_1_": the first argument in two digits, then the variable's number. The
  // name T_1 shows as T with a subscript 1, so the visible text has no underscore.
  const QString mark = QString("##03_%1_").arg(t1);
  EXPECT_EQ(Plain(), mark + "T1=300 [K]##99");
  EXPECT_EQ(report::VisibleText(*edit.document()), "T1=300 [K]");
  // The 1 is a subscript; the marks are hidden and protected.
  QTextCursor c(edit.document());
  // charFormat describes the character before the cursor, so the position after "T" and "1" gives
  // the format of the 1. Position 2 further down gives that of the second # of the mark.
  c.setPosition(mark.size() + 2);
  EXPECT_EQ(c.charFormat().verticalAlignment(), QTextCharFormat::AlignSubScript);
  c.setPosition(2);
  EXPECT_TRUE(c.charFormat().boolProperty(report::HiddenProperty));
  EXPECT_TRUE(c.charFormat().boolProperty(report::ProtectedProperty));
  ASSERT_EQ(edit.VarInfoList.size(), 1u);

  // The hidden marks take no room on the line.
  QTextDocument visible;
  // The same visible text, built by hand without marks, gives the width that the line must have
  // while the marks are hidden.
  visible.setDefaultFont(edit.document()->defaultFont());
  QTextCursor v(&visible);
  v.insertText("T");
  QTextCharFormat sub;
  sub.setVerticalAlignment(QTextCharFormat::AlignSubScript);
  v.insertText("1", sub);
  v.insertText("=300 [K]", QTextCharFormat());
  EXPECT_NEAR(LineWidth(*edit.document()), LineWidth(visible), 1.0);

  // Shown, the marks are struck out and take room; still in the text.
  edit.ShowHideHiddenText();
  EXPECT_TRUE(edit.HiddenTextShown());
  c.setPosition(2);
  EXPECT_TRUE(c.charFormat().fontStrikeOut());
  // The margin of 20 is far above the tolerance of 1 used for equal widths, so rounding cannot
  // pass for shown marks.
  EXPECT_GT(LineWidth(*edit.document()), LineWidth(visible) + 20);
  EXPECT_EQ(Plain(), mark + "T1=300 [K]##99");
  edit.ShowHideHiddenText();
  EXPECT_NEAR(LineWidth(*edit.document()), LineWidth(visible), 1.0);
}

// A hidden mark leaves nothing on the page (a one-point letter still drew a
// dot), and its colour comes back when it is shown or made visible.
TEST_F(ReportEditTest, HiddenMarksDrawNothingAndKeepTheirColour) {
  QTextDocument doc;
  doc.setDefaultFont(edit.document()->defaultFont());
  QTextCharFormat red;
  red.setForeground(QColor(Qt::red));
  QTextCharFormat hidden = red;
  // The colour is set before the format is hidden, so that there is one to bring back.
  report::SetHiddenLook(hidden, true, false);
  QTextCursor(&doc).insertText("##03_12_##99", hidden);
  QImage page(200, 40, QImage::Format_RGB32);
  page.fill(Qt::white);
  QPainter painter(&page);
  doc.drawContents(&painter);
  painter.end();
  // Any pixel that is not pure white counts, so even a faint dot fails the test.
  int marked = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) marked += page.pixel(x, y) != qRgb(255, 255, 255);
  EXPECT_EQ(marked, 0);

  EXPECT_EQ(report::VisibleFormat(hidden).foreground().color(), QColor(Qt::red));
  QTextCharFormat shown = hidden;
  report::SetHiddenLook(shown, true, true);
  EXPECT_EQ(shown.foreground().color(), QColor(Qt::red));
  QTextCharFormat plain;
  report::SetHiddenLook(plain, true, false);
  // A format that had no colour must not come back with one, or the text would no longer follow
  // the default colour.
  EXPECT_FALSE(report::VisibleFormat(plain).hasProperty(QTextFormat::ForegroundBrush));
}

TEST_F(ReportEditTest, RefreshRedrawsOnlyChangedRunsAndNeverTheClipboard) {
  // A refresh that moved text by copy and paste would overwrite this.
  QApplication::clipboard()->setText("the user's own");
  QTextCursor c(edit.document());
  c.insertText("Q = ");
  edit.setTextCursor(c);
  edit.InsertVariableMark(1, q, false);
  QTextCursor end(edit.document());
  end.movePosition(QTextCursor::End);
  edit.setTextCursor(end);
  Type(edit, " W; T = ");  // typed after a run: visible, unprotected
  edit.InsertVariableMark(2, t1, false);
  edit.UpdateReportContent();
  EXPECT_EQ(report::VisibleText(*edit.document()), "Q = -12.5 W; T = 300 [K]");
  QTextCursor typed(edit.document());
  // One past the start of " W;" gives the format of the typed blank, the character right after the
  // run's closing mark, where hiding or protection would carry over first.
  typed.setPosition(Plain().indexOf(" W;") + 1);
  EXPECT_FALSE(typed.charFormat().boolProperty(report::ProtectedProperty));
  edit.UpdateReportContent();
  // The first refresh brought the runs up to date, so the second finds nothing to do.
  EXPECT_EQ(edit.RedrawnRuns, 0);  // nothing changed, the negative value neither

  Var(t1).Value = 310;
  edit.UpdateReportContent();
  EXPECT_EQ(edit.RedrawnRuns, 1);
  EXPECT_EQ(report::VisibleText(*edit.document()), "Q = -12.5 W; T = 310 [K]");
  // A variable no longer in use shows as n/a, and its run stays in place.
  Var(q).InUse = 0;
  edit.UpdateReportContent();
  EXPECT_EQ(report::VisibleText(*edit.document()), "Q = n/a W; T = 310 [K]");
  EXPECT_EQ(QApplication::clipboard()->text(), "the user's own");

  // Purge: variable 1 (T_1) goes, 2 (Q) becomes 1.
  edit.UpdateafterPurge({0, 0, 1});
  EXPECT_TRUE(Plain().startsWith("Q = ##01_1_")) << Plain().toStdString();
  EXPECT_TRUE(Plain().endsWith("T = ##02_0_##99")) << Plain().toStdString();
  EXPECT_EQ(edit.VarInfoList.at(0).VarNo, 1);
}

TEST_F(ReportEditTest, ElevenLivePlotsRefreshTheFirstTen) {
  for (int i = 1; i <= 11; ++i) captions.push_back("Plot " + std::to_string(i));
  for (int i = 1; i <= 11; ++i) {
    edit.InsertLivePlot(i);
    edit.textCursor().insertText("\n");
  }
  EXPECT_EQ(pictures, 11);
  EXPECT_EQ(Plain().count(QChar::ObjectReplacementCharacter), 11);
  // Inserting drew each of the 11 plots once; from here only the refresh is counted.
  pictures = 0;
  edit.UpdateReportContent();
  EXPECT_EQ(edit.RedrawnPlots, 10);
  EXPECT_EQ(pictures, 10);
  EXPECT_EQ(Plain().count(QChar::ObjectReplacementCharacter), 11);  // old pictures replaced, not added to
  // A caption that names no tab any more: the mark stays, the picture goes.
  captions[0] = "Renamed";
  edit.UpdateReportContent();
  // One of the first ten has no tab left, and the eleventh does not move up to take its place.
  EXPECT_EQ(edit.RedrawnPlots, 9);
  EXPECT_TRUE(Plain().startsWith("##97_Plot 1_##98\n"));
}

TEST_F(ReportEditTest, StoredTextReopensAndRefreshes) {
  QTextCursor c(edit.document());
  c.insertText("Result: ");
  edit.setTextCursor(c);
  edit.InsertVariableMark(3, t1, true);
  QTextCharFormat link;
  link.setAnchor(true);
  link.setAnchorHref("https://example.org");
  edit.textCursor().insertText("site", link);
  captions = {"Plot 1"};
  // The empty format ends the link, which would otherwise go on into the text that follows.
  edit.textCursor().insertText("\n", QTextCharFormat());
  edit.InsertLivePlot(1);
  const std::string rtf = edit.ReportRtf();
  // \v is the RTF control word for hidden text, so the marks were stored as hidden.
  EXPECT_NE(rtf.find("\\v"), std::string::npos);

  TReportEdit reopened;
  reopened.PlotCaptions = edit.PlotCaptions;
  reopened.PlotPicture = edit.PlotPicture;
  // Changed between storing and loading: the reopened text must still show the stored 300, equal
  // to the first editor's, and only the refresh turns it into 275.
  Var(t1).Value = 275;
  reopened.LoadReportRtf(rtf);
  EXPECT_EQ(reopened.document()->toPlainText(), Plain());
  ASSERT_EQ(reopened.VarInfoList.size(), 1u);
  EXPECT_EQ(reopened.LinkAt(reopened.document()->toPlainText().indexOf("site") + 1), "https://example.org");
  reopened.UpdateReportContent();
  EXPECT_EQ(reopened.RedrawnRuns, 1);
  EXPECT_EQ(report::VisibleText(*reopened.document()), QString("Result: T1=275 [K]  site\n"));
  // Stored again without loss.
  EXPECT_EQ(reopened.ReportRtf(), ComposeRichText(ParseRichText(reopened.ReportRtf())));
}

TEST(ReportLinks, DetectorFindsAddressesPathsAndCommands) {
  // A full stop that ends a sentence is not part of the address, and the four backslashes in the
  // source are two in the text. A slash alone makes no path, as the last case shows.
  struct Case {
    QString text;
    std::vector<QString> links;
  } cases[] = {
      {"see https://example.org/a?b=1. next", {"https://example.org/a?b=1"}},
      {"www.example.com and http://x.y", {"www.example.com", "http://x.y"}},
      {"run \\\\ZOV_SOLVETABLE now", {"\\\\ZOV_SOLVETABLE"}},
      {"file /home/me/report.pdf here", {"/home/me/report.pdf"}},
      {"ratio 1/2 and a/b and /x", {}},
  };
  for (const Case& c : cases) {
    std::vector<QString> found;
    for (const auto& [start, length] : DetectLinks(c.text)) found.push_back(c.text.mid(start, length));
    EXPECT_EQ(found, c.links) << c.text.toStdString();
  }
}

TEST(ReportDrop, CtrlCopiesOnlyWhereAllowedElseMoves) {
  const Qt::DropActions all = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
  // The keys decide, not the proposed action: Copy is proposed here, yet without a key the drop
  // moves.
  EXPECT_EQ(TOLEEdit::DropEffect(Qt::NoModifier, all, Qt::CopyAction), Qt::MoveAction);
  EXPECT_EQ(TOLEEdit::DropEffect(Qt::ControlModifier, all, Qt::MoveAction), Qt::CopyAction);
  EXPECT_EQ(TOLEEdit::DropEffect(Qt::ControlModifier | Qt::ShiftModifier, all, Qt::MoveAction), Qt::LinkAction);
  // Ctrl asks for a copy, but the source allows only a move, so the drop falls back to that.
  EXPECT_EQ(TOLEEdit::DropEffect(Qt::ControlModifier, Qt::MoveAction, Qt::MoveAction), Qt::MoveAction);
}

}  // namespace
