// The painter's control paths and the formatted text's live values: printed
// check boxes, sliders and typeset drop-down entries on pictures, and marks
// replaced by values in run mode while the written text stays.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>

#include "RecordingPaintDevice.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "core/VariableLookup.h"
#include "diagram/DiagramRun.h"
#include "diagram/records/DiagramItems.h"
#include "diagram/ui/DiagramControlsRichEdit.h"
#include "diagram/ui/DiagramPaintControls.h"
#include "diagram/ui/DiagramPainter.h"
#include "documents/RtfText.h"
#include "support/MainVariables.h"

namespace {

// Checks text and controls as they are drawn, mostly without a diagram window. The first group
// puts variables in the main block and replaces # marks in text by their values, in a document, in
// the edit control and in the painter, while the written text must survive. The second paints
// check boxes, radio groups and sliders as pictures and inspects the recorded text or the pixels.
// Both groups create the main block before a test and dispose of the model records after it.
class LiveText : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateMainBlock();
    CurrentBlock = MainBlock;
    tIn_ = Add("T_in", 25.3L, "C", DecForm{1, 1});
    Add("DELTAT", 5, "", DecForm{1, 0});
    Add("T_DELTA", 7, "", DecForm{1, 0});
    Add("V_BAR", 2, "", DecForm{1, 0});
  }
  void TearDown() override {
    // These lists and SolutionValid are global, so they are reset here and one test's items and
    // solved state do not reach the next.
    DiagramLists.Clear();
    DisposeAllModelRecords();
    SolutionValid = false;
  }
  Integer Add(const char* name, Extended value, const char* units, DecForm form) {
    const Integer n = AddMainVariable(name, units, form);
    // The upper-case key is set before the name is entered in the block, so that marks such as
    // #1T_in can find the variable.
    MainBlock->Variable[n]->SetKey(UpperCaseName(name));
    MainBlock->Variable[n]->Value = value;
    InsertVariableName(*MainBlock, n);
    return n;
  }
  Integer tIn_ = 0;
};

}  // namespace

TEST_F(LiveText, MarksBecomeValuesKeepingTheirFormat) {
  QTextDocument doc;
  QTextCursor c(&doc);
  c.insertText("T = ");
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  c.insertText("#1T_in", bold);
  // The plain format is given explicitly; without it the insertion would carry on in bold.
  c.insertText(" [C]", QTextCharFormat());
  // The result is the number of marks replaced.
  EXPECT_EQ(ProcessLiveValues(doc), 1);
  EXPECT_EQ(doc.toPlainText(), "T = 25.3 [C]");
  QTextCursor probe(&doc);
  // A cursor reports the format of the character before it: position 6 lies in the value 25.3, and
  // 12 is after the closing bracket.
  probe.setPosition(6);
  EXPECT_EQ(probe.charFormat().fontWeight(), QFont::Bold);
  probe.setPosition(12);
  EXPECT_NE(probe.charFormat().fontWeight(), QFont::Bold);

  // The digit after # chooses the form: 1 gives the value, 2 adds the units, 3 gives the typeset
  // name and the value, 5 the typeset name alone, and 6 the plain name and the value. With the
  // digit 9 both # and digit vanish, while an unknown variable loses only its #.
  struct Case {
    const char* written;
    QString shown;
  } cases[] = {
      {"#9X", "X"},
      {"#1Nosuchvar ", "1Nosuchvar "},
      {"#3DELTAT", QString(QChar(0x0394)) + "T=5"},
      {"#6DELTAT", "DELTAT=5"},
      {"a #2T_in\nb #5T_DELTA", "a 25.3 [C]\nb TDELTA"},
  };
  for (const Case& k : cases) {
    QTextDocument d;
    d.setPlainText(k.written);
    ProcessLiveValues(d);
    EXPECT_EQ(d.toPlainText(), k.shown) << k.written;
  }
  // The subscript of T_DELTA is set as one.
  QTextDocument d;
  d.setPlainText("#5T_DELTA");
  ProcessLiveValues(d);
  QTextCursor s(&d);
  // The text is now TDELTA: position 3 is after the E, in the subscript, and position 1 is after
  // the T, on the line.
  s.setPosition(3);
  EXPECT_EQ(s.charFormat().verticalAlignment(), QTextCharFormat::AlignSubScript);
  s.setPosition(1);
  EXPECT_EQ(s.charFormat().verticalAlignment(), QTextCharFormat::AlignNormal);
  // An overbar is recorded over the V of V_BAR for the painter.
  std::vector<TLiveSymbolMark> marks;
  d.setPlainText("x #5V_BAR");
  ProcessLiveValues(d, &marks);
  ASSERT_EQ(marks.size(), 1u);
  // Location is counted from zero in the text: the V follows the two characters of "x ".
  EXPECT_EQ(marks[0].Location, 2);
  EXPECT_EQ(marks[0].Type, 0);
}

TEST_F(LiveText, TheControlShowsValuesInRunModeAndTheWrittenTextOtherwise) {
  // The control is given a pointer to owner, so owner is declared first and outlives it.
  PlotObjectRec owner;
  owner.ObjectType = PRTF;
  owner.RichText = ComposeRtfText("T = #1T_in [C]", {}, {});
  TmyRichEdit edit(&owner);
  EXPECT_EQ(edit.toPlainText(), "T = #1T_in [C]");
  edit.CopyfromLines();
  EXPECT_EQ(edit.toPlainText(), "T = 25.3 [C]");
  // What the document stores is the written text.
  EXPECT_EQ(ParseRtfText(edit.WrittenText()).Text, "T = #1T_in [C]");
  // A new value shows once the solution state changes.
  MainBlock->Variable[tIn_]->Value = 30;
  edit.ProcessLines();
  // The value is already 30, but the solution state has not changed, so the old text stays.
  EXPECT_EQ(edit.toPlainText(), "T = 25.3 [C]");
  SolutionValid = true;
  ModelSolved = true;
  edit.ProcessLines();
  // The variable's format has one decimal, so 30 is shown as 30.0.
  EXPECT_EQ(edit.toPlainText(), "T = 30.0 [C]");
  edit.CopytoLines();
  EXPECT_EQ(edit.toPlainText(), "T = #1T_in [C]");
  EXPECT_EQ(ParseRtfText(edit.WrittenText()).Text, "T = #1T_in [C]");
}

TEST_F(LiveText, TheRunModePainterShowsValuesAndLeavesTheStoredText) {
  auto o = std::make_unique<PlotObjectRec>();
  o->ObjectType = PRTF;
  o->theRect = {10, 10, 300, 80};
  o->RichText = ComposeRtfText("T = #1T_in [C]", {}, {});
  const std::string stored = o->RichText;
  DiagramLists.ObjectList.push_back(std::move(o));
  for (const Boolean run : {false, true}) {
    RecordingPaintDevice device;
    DiagramPaintContext ctx;
    ctx.RunMode = run;
    {
      // The inner scope ends the painter before the device is read.
      QPainter p(&device);
      PaintDiagram(p, DiagramLists, ctx);
    }
    EXPECT_EQ(device.All().find(run ? "25.3" : "#1T_in") != std::string::npos, true) << device.All();
  }
  EXPECT_EQ(DiagramLists.ObjectList[0]->RichText, stored);
}

namespace {

// These tests paint from their own lists, not from the global DiagramLists.
class PrintedControls : public ::testing::Test {
 protected:
  void SetUp() override { CreateMainBlock(); }
  void TearDown() override {
    lists.Clear();
    DisposeAllModelRecords();
  }
  TDiagramLists lists;
};

}  // namespace

TEST_F(PrintedControls, ACheckBoxCaptionStandsTwoScaledDotsRightOfItsImage) {
  auto box = std::make_unique<TmyCheckBox>();
  box->Caption = "Insulated";
  box->HoldLeft = 0, box->HoldTop = 0, box->Width = 100, box->Height = 20;
  lists.CheckButtonList.push_back(std::move(box));
  RecordingPaintDevice device;
  DiagramPaintContext ctx;
  ctx.Scale = 6.25;
  // With ControlsAsPictures the controls are drawn by the painter, so no widgets are needed for
  // them to appear.
  ctx.Printing = true;
  ctx.ControlsAsPictures = true;
  {
    QPainter p(&device);
    PaintDiagram(p, lists, ctx);
  }
  ASSERT_EQ(device.Texts().size(), 1u);
  // The image ends at round(13 * 6.25 + 1) = 82. Two dots scale to 12.5, rounded to 13, so the
  // caption starts near 95.
  const double imageRight = std::round(13 * 6.25 + 1);
  EXPECT_NEAR(device.Texts()[0].At.x() - imageRight, 13, 0.5);
}

TEST_F(PrintedControls, ARadioGroupPrintsOnItsOwnColourOrItsColourVariablesInRunMode) {
  const Integer color = AddMainVariable("RG.color");
  MainBlock->Variable[color]->Value = 0x00FF00;
  auto g = std::make_unique<TmyRadioGroup>();
  g->HoldLeft = 10, g->HoldTop = 10, g->Width = 160, g->Height = 90;
  g->Items = {"Air", "Water"};
  g->FillColorVarNo = color;
  // Kept so that the colour can be changed between the cases; the record does not move when its
  // owner goes into the list.
  TmyRadioGroup& group = *g;
  lists.RadioGroupList.push_back(std::move(g));
  struct Case {
    TColor own;
    Boolean run;
    QRgb seen;
  } cases[] = {
      {0x0000FF, false, 0xFF0000},                        // red, stored as BGR
      {0x0000FF, true, 0x00FF00},                         // the variable's green
      {static_cast<TColor>(0x8000000F), false, 0xFFFFFF},  // the usual face: no fill
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.own << " run " << c.run);
    group.NativeColor = c.own;
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    DiagramPaintContext ctx;
    ctx.ControlsAsPictures = true;
    ctx.RunMode = c.run;
    {
      QPainter p(&image);
      PaintDiagram(p, lists, ctx);
    }
    // The group covers 10 to 170 across and 10 to 100 down, so this point is inside it near the
    // lower right, clear of the short captions. The mask drops the alpha byte.
    EXPECT_EQ(image.pixel(150, 90) & 0xFFFFFF, c.seen);
  }
}

TEST_F(PrintedControls, ASliderPrintsItsTrackAndItsValueAbove) {
  const Integer x = AddMainVariable("X", "", DecForm{1, 1});
  MainBlock->Variable[x]->Value = 4.5;
  auto t = std::make_unique<DiagramTextRec>();
  t->TextType = inputvar;
  t->VarNo = SmallInt(x);
  t->HasSlider = true;
  t->SliderShowValue = true;
  t->SliderWidth = 100;
  t->SliderPosition = 0;
  t->theText = "4.5";
  t->theRect = {50, 100, 9999, 9999};
  lists.TextList.push_back(std::move(t));
  QImage image(300, 200, QImage::Format_RGB32);
  image.fill(Qt::white);
  DiagramPaintContext ctx;
  ctx.ControlsAsPictures = true;
  {
    QPainter p(&image);
    PaintDiagram(p, lists, ctx);
  }
  // True if any pixel in the rectangle is not white. It captures the image by reference, so it
  // also sees the second painting; the rectangle must lie inside the image.
  const auto ink = [&](QRect r) {
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int xx = r.left(); xx <= r.right(); ++xx)
        if ((image.pixel(xx, y) & 0xFFFFFF) != 0xFFFFFF) return true;
    return false;
  };
  // The track starts at 50 and is 100 wide, so its middle is at 100, and the rectangle covers 95
  // to 104.
  EXPECT_TRUE(ink(QRect(95, 102, 10, 18)));   // the thumb in the middle
  EXPECT_TRUE(ink(QRect(50, 80, 100, 19)));   // the value above
  EXPECT_FALSE(ink(QRect(0, 0, 300, 70)));
  // Off, nothing stands above the track.
  lists.TextList[0]->SliderShowValue = false;
  // The page is made white again, or the value from the first painting would still be found.
  image.fill(Qt::white);
  {
    QPainter p(&image);
    PaintDiagram(p, lists, ctx);
  }
  EXPECT_FALSE(ink(QRect(50, 80, 100, 19)));
}

// The first underscore starts a subscript and the second becomes a comma, so x_1_2 is drawn as x
// and a lowered 1,2. Since y grows downwards, lower means a larger y.
TEST(FancyEntries, TypesetEntriesDrawTheirPiecesLoweredAndSmaller) {
  RecordingPaintDevice device;
  QFont f("Arial");
  // The size is set in pixels so that it can be compared with the recorded PixelSize.
  f.setPixelSize(12);
  {
    QPainter p(&device);
    DrawFancyText(&p, "x_1_2", QRectF(0, 0, 200, 25), f, Qt::black);
  }
  ASSERT_EQ(device.Texts().size(), 2u);
  EXPECT_EQ(device.Texts()[0].S, "x");
  EXPECT_EQ(device.Texts()[1].S, "1,2");
  EXPECT_LT(device.Texts()[1].PixelSize, 12);
  EXPECT_GT(device.Texts()[1].At.y(), device.Texts()[0].At.y());
}
