// Text items of the diagram as drawn (recorded): what is shown for inputs
// and outputs, grey and starred outputs, raised units, subscripts, accents
// and Greek names.
#include <gtest/gtest.h>

#include <QPainter>
#include <algorithm>
#include <memory>

#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "diagram/DiagramRun.h"
#include "diagram/records/DiagramItems.h"
#include "diagram/ui/DiagramPainter.h"
#include "diagram/ui/RecordingPaintDevice.h"
#include "support/MainVariables.h"

namespace {

// Checks text items by recording what is drawn instead of looking at pixels. Text adds an item,
// Var gives it a variable with units and a value, and Paint runs PaintDiagram on a recording
// device and returns the drawn pieces with their string, position, size and colour. Joined and
// Find then search those pieces. Number formatting and the solution flags are global, so SetUp
// sets them to a solved model with subscripts on and TearDown puts them back.
class DiagramTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateMainBlock();
    held_ = ActiveFormatInfo;
    ActiveFormatInfo.ShowSubscripts = true;
    SolutionValid = true;
    ModelSolved = true;
  }
  void TearDown() override {
    lists.Clear();
    DisposeAllModelRecords();
    ActiveFormatInfo = held_;
    SolutionValid = false;
    ModelSolved = false;
  }

  // The item starts at (10, 100), the corner that the bounds are later expected to have.
  DiagramTextRec& Text(DiagTextType kind, const char* text, Integer varNo = 0) {
    auto t = std::make_unique<DiagramTextRec>();
    t->TextType = kind;
    t->theText = text;
    t->VarNo = static_cast<SmallInt>(varNo);
    t->theRect = SmallRect{10, 100, 9999, 9999};
    t->SizeNo = 12;
    lists.TextList.push_back(std::move(t));
    return *lists.TextList.back();
  }

  // The format asks for two decimals, so 25.3 is drawn as "25.30" and 4 as "4.00".
  Integer Var(const char* name, const char* units, Extended value) {
    const Integer n = AddMainVariable(name, units, DecForm{1, 2});
    MainBlock->Variable[static_cast<std::size_t>(n)]->Value = value;
    MainBlock->Variable[static_cast<std::size_t>(n)]->InUse = 1;
    return n;
  }

  std::vector<RecordingPaintEngine::Text> Paint(const DiagramPaintContext& ctx = {}) {
    RecordingPaintDevice device;
    {
      // The painter ends with the inner block, so drawing is finished before the pieces are read.
      QPainter p(&device);
      PaintDiagram(p, lists, ctx);
    }
    return device.Texts();
  }

  // One item may be drawn in several pieces, for example around a subscript. Joining them in
  // drawing order lets a test look for text that spans pieces.
  static std::string Joined(const std::vector<RecordingPaintEngine::Text>& texts) {
    std::string s;
    for (const auto& t : texts) s += t.S;
    return s;
  }
  // Matches a whole piece, not part of one. The result points into texts, so it must not be used
  // after that vector is assigned again.
  static const RecordingPaintEngine::Text* Find(const std::vector<RecordingPaintEngine::Text>& texts,
                                                const std::string& s) {
    for (const auto& t : texts)
      if (t.S == s) return &t;
    return nullptr;
  }

  TDiagramLists lists;
  FormatInfoRec held_;
};

TEST_F(DiagramTexts, NewTextIsNotDrawnAndUnsetOutputsShowQuestionMarks) {
  // An item still reading exactly "new text" counts as not yet filled in and is skipped, unlike
  // "Pump".
  Text(justtext, "new text");
  Text(justtext, "Pump");
  Text(outputvar, "", Var("Q_out", "", NotSetValue));
  const auto texts = Paint();
  EXPECT_EQ(Joined(texts).find("new text"), std::string::npos);
  EXPECT_NE(Find(texts, "Pump"), nullptr);
  EXPECT_NE(Joined(texts).find("????"), std::string::npos) << Joined(texts);
}

TEST_F(DiagramTexts, OutputsAfterAnEditAreGreyOnScreenAndStarsOnPaper) {
  DiagramTextRec& out = Text(outputvar, "", Var("W", "", 25.3L));
  // TColor keeps red in its low byte, so this is the QColor(255, 0, 0) expected below.
  out.TextColor = 0x0000FF;
  auto texts = Paint();
  ASSERT_NE(Find(texts, "25.30"), nullptr) << Joined(texts);
  EXPECT_EQ(Find(texts, "25.30")->Color, QColor(255, 0, 0));

  DiagramPaintContext edited;
  // Stale outputs keep their value on screen, but grey replaces the item's own colour.
  edited.OutputsStale = true;
  texts = Paint(edited);
  ASSERT_NE(Find(texts, "25.30"), nullptr) << Joined(texts);
  EXPECT_EQ(Find(texts, "25.30")->Color, QColor(128, 128, 128));

  edited.Printing = true;
  texts = Paint(edited);
  // The comparison covers all that was drawn, so on paper the old value must be gone and not
  // merely joined by stars.
  EXPECT_EQ(Joined(texts), "*****");
}

TEST_F(DiagramTexts, UnitExponentsAreRaisedUnlessASlashFollows) {
  struct Case {
    const char* units;
    int raisedDigits;
  } cases[] = {{"m2", 1}, {"m2/s", 0}, {"m2.K2", 2}};
  for (const Case& c : cases) {
    lists.Clear();
    DiagramTextRec& out = Text(outputvar, "", Var("A", c.units, 4));
    out.WithUnits = true;
    const auto texts = Paint();
    const RecordingPaintEngine::Text* value = nullptr;
    for (const auto& t : texts)
      if (t.S.rfind("4.00", 0) == 0) value = &t;
    ASSERT_NE(value, nullptr) << c.units << ": " << Joined(texts);
    int raised = 0;
    std::string raisedText;
    for (const auto& t : texts)
      if (t.At.y() < value->At.y() - 1 && t.PixelSize < value->PixelSize) {
        // Raised means more than one pixel higher, as y grows downwards, and also smaller than the
        // value. Digits are counted instead of pieces because a piece can hold more than one
        // character.
        raised += static_cast<int>(std::count(t.S.begin(), t.S.end(), '2'));
        raisedText += t.S;
      }
    EXPECT_EQ(raised, c.raisedDigits) << c.units << ": " << Joined(texts);
    // Only the exponents go up: the unit after the product dot stays down.
    EXPECT_EQ(raisedText.find_first_not_of('2'), std::string::npos) << c.units << ": " << raisedText;
    // The characters that mark an exponent are instructions to the painter and must not be drawn.
    EXPECT_EQ(Joined(texts).find_first_of("^\\"), std::string::npos) << Joined(texts);
  }
}

TEST_F(DiagramTexts, NamesShowSubscriptsAccentsAndGreekLetters) {
  struct Case {
    // An underscore or an index in brackets lowers what follows, while _DOT becomes an accent over
    // the Q and leaves no lowered text to look for.
    const char* text;
    const char* base;
    const char* lowered;  // drawn smaller below the base line, "" none
  } cases[] = {{"T_1", "T", "1"}, {"x[2] = 3", "x", "2"}, {"Q_DOT", "Q", ""}};
  for (const Case& c : cases) {
    lists.Clear();
    Text(justtext, c.text);
    const auto texts = Paint();
    const auto* base = Find(texts, c.base);
    ASSERT_NE(base, nullptr) << c.text << ": " << Joined(texts);
    if (*c.lowered) {
      const auto* low = Find(texts, c.lowered);
      ASSERT_NE(low, nullptr) << c.text << ": " << Joined(texts);
      // A larger y is further down the page.
      EXPECT_GT(low->At.y(), base->At.y()) << c.text;
      EXPECT_LT(low->PixelSize, base->PixelSize) << c.text;
    }
    EXPECT_EQ(Joined(texts).find_first_of("_[]"), std::string::npos) << c.text << ": " << Joined(texts);
  }
  lists.Clear();
  Text(justtext, "theta");
  // The recorded string is UTF-8, so it is turned into a QString before it is compared with the
  // single letter.
  EXPECT_EQ(QString::fromStdString(Joined(Paint())), QString(QChar(0x03B8)));
}

TEST_F(DiagramTexts, BoundsCoverTheDrawnText) {
  DiagramTextRec& t = Text(justtext, "A fairly long text");
  const QRect b = TextItemBounds(t, {});
  EXPECT_EQ(b.left(), 10);
  EXPECT_EQ(b.top(), 100);
  EXPECT_GT(b.width(), 60);
  EXPECT_GT(b.height(), 8);
  t.Orientation = 1;
  // Orientation 1 turns the text a quarter, so width and height change places exactly.
  const QRect v = TextItemBounds(t, {});
  EXPECT_EQ(v.width(), b.height());
  EXPECT_EQ(v.height(), b.width());
}

}  // namespace
