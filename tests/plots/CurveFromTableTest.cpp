/*
 * Feeds two in-memory columns to ReadCurvePoints and checks the points, the count, the questions
 * and the messages that come out. The fixture keeps the curve and askMissing between reads, so the
 * reads inside a test build on the state left by the one before. Questions go to a callback that
 * records them and returns a preset answer, while messages land in the recording UI.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Globals.h"
#include "plots/CurveFromTable.h"
#include "support/RecordingUi.h"
#include "tables/TableStore.h"

namespace {

constexpr Extended E = NotSetValue;

class CurveFromTableTest : public ::testing::Test {
 protected:
  void Columns(std::vector<Extended> x, std::vector<Extended> y) {
    xLink.Data = std::move(x);
    yLink.Data = std::move(y);
    columns[0] = {&xLink, "x"};
    columns[1] = {&yLink, "y"};
  }
  Boolean Read(Integer first, Integer last) {
    CurveRows rows;
    rows.FirstRun = first;
    rows.LastRun = last;
    return ReadCurvePoints(curve, columns, rows, askMissing, [this](const std::string& argument) {
      questions.push_back(argument);
      return answer;
    });
  }
  TDataLink xLink, yLink;
  CurveColumn columns[2];
  PlotInfoRec curve;
  Boolean askMissing = true, answer = true;
  std::vector<std::string> questions;
  RecordingUi ui;
  // Declared after ui, so it is built from a finished object and destroyed before it.
  ScopedUiHost host{ui};
};

TEST_F(CurveFromTableTest, EmptyCellsDropTheirRowAfterOneQuestion) {
  Columns({1, 2, 3, 4, 5}, {10, 20, E, 40, 50});
  ASSERT_TRUE(Read(1, 5));
  EXPECT_EQ(curve.NPts, 4);
  EXPECT_EQ(curve.XYData[0], (std::vector<Extended>{1, 2, 4, 5}));
  EXPECT_EQ(curve.XYData[1], (std::vector<Extended>{10, 20, 40, 50}));
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0], "3 for y.  Continue plotting all remaining data?");
  EXPECT_FALSE(askMissing);  // Yes: not asked again while the dialog is open
  // An empty X cell takes its point away too; no second question.
  Columns({1, E, 3}, {10, 20, 30});
  ASSERT_TRUE(Read(1, 3));
  EXPECT_EQ(curve.XYData[0], (std::vector<Extended>{1, 3}));
  EXPECT_EQ(questions.size(), 1u);
  // No withdraws the curve.
  askMissing = true;
  // The earlier Yes had switched askMissing off. With it on again the empty X cell raises the
  // question, and the No is what fails this read.
  answer = false;
  EXPECT_FALSE(Read(1, 3));
}

TEST_F(CurveFromTableTest, LogAxesNoDataAndRowsTheColumnDoesNotHold) {
  Columns({1, 2, 3}, {5, 0, 7});
  curve.LogLinear[1] = 1;
  EXPECT_FALSE(Read(1, 3));
  ASSERT_FALSE(ui.texts.empty());
  EXPECT_EQ(ui.texts.back(), "Log of zero or negative number in row 2");
  curve.LogLinear[1] = 0;
  Columns({E, E}, {E, E});
  // With no question to refuse, the read fails because no row is left.
  askMissing = false;
  EXPECT_FALSE(Read(1, 2));
  EXPECT_EQ(ui.texts.back(), "No data.");
  // Rows beyond the column read as empty, never outside it.
  Columns({1, 2}, {3, 4});
  ASSERT_TRUE(Read(1, 6));
  EXPECT_EQ(curve.NPts, 2);
}

}  // namespace
