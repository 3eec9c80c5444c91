// Statements of FUNCTIONs and PROCEDUREs that write Lookup table cells, and
// the Lookup tables growing when such a statement names a row beyond the last.
#include <string>
#include <vector>

#include "TableModelFixture.h"
#include "core/UiHost.h"

namespace {

class RoutineLookupCellsTest : public TableModelFixture {
 protected:
  // Table name with the columns titled, cell (r, c) holding 10c + r.
  static void LookupTable(const std::string& name, const std::vector<std::string>& titles, Integer rows) {
    MultipleTableRec* t = MultipleTableSetup(TableKindLookup, name, rows, static_cast<Integer>(titles.size()));
    ASSERT_NE(t, nullptr);
    Integer c = 0;
    for (TDataLink* l = t->FirstLink; l; l = l->Next, ++c) {
      l->Title = titles[c];
      // Both counters start at zero, hence the added ones: row 2 of column 2 gets 10 * 2 + 2 = 22.
      // Values stay distinct for up to nine rows.
      for (Integer r = 0; r < rows; ++r) l->Data[r] = 10 * (c + 1) + r + 1;
    }
  }
  // Cell of the first table.
  static Extended Cell(Integer row, Integer col) {
    // Selecting a table changes the store's current table, which theDataLink then reads. A missing
    // row or column gives -1.
    TableStores[TableKindLookup]->SelectTable(1);
    TDataLink* l = TableStores[TableKindLookup]->theDataLink(col);
    return l && row >= 1 && static_cast<std::size_t>(row) <= l->Data.size() ? l->Data[row - 1] : -1;
  }
  static std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\r";
    return text;
  }
  // Relies on a failed solve leaving the offending statement as the last equation of the main
  // block. Its stored text has no spaces.
  std::string FailingStatement() const {
    return MainBlock && MainBlock->LastEqnHndl ? MainBlock->LastEqnHndl->PEqn : std::string();
  }
};

TEST_F(RoutineLookupCellsTest, FunctionWritesCellsAndReadsThemBack) {
  LookupTable("T", {"P", "Q\r[kg]"}, 3);
  // Columns are found by the title without its unit line and without regard to case, so 'Q' and
  // 'q' both reach the second column. With x = 3 the writes are 6 at (2,2), 4 at (3,1), 2 at (1,2)
  // and 30 at (3,2), and the function returns the 6 it reads back.
  Solve(Join({"FUNCTION setq(x)", "  Lookup('T', 2, 'Q') := 2*x", "  i := 3", "  Lookup('T', i, 1) := x + 1",
              "  c$ := 'q'", "  Lookup('T', 1, c$) := x - 1", "  t$ := 'T'", "  Lookup(t$, 3, 'Q') := 10*x",
              "  setq := Lookup('T', 2, 'Q')", "END", "y = setq(3)"}));
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(Value("y"), 6);
  EXPECT_EQ(Cell(2, 2), 6);
  EXPECT_EQ(Cell(3, 1), 4);
  EXPECT_EQ(Cell(1, 2), 2);
  EXPECT_EQ(Cell(3, 2), 30);
  EXPECT_EQ(Cell(1, 1), 11);  // untouched
  EXPECT_EQ(TableRows[TableKindLookup], 3);
  EXPECT_TRUE(ui.texts.empty());
}

TEST_F(RoutineLookupCellsTest, RowBeyondTheLastGrowsTheTablesAfterAsking) {
  LookupTable("T", {"P", "Q"}, 3);
  LookupTable("U", {"A"}, 2);
  // Only one answer is queued, although rows 5 and 7 both lie beyond the three rows present.
  ui.answers = {mrYes};
  Solve(Join({"FUNCTION put(x, r)", "  Lookup('T', r, 'Q') := 2*x", "  put := x", "END", "y = put(3, 5)",
              "z = put(4, 7)"}));
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  // Asked once: a Yes lets later rows come without asking.
  ASSERT_EQ(ui.texts.size(), 1u);
  EXPECT_EQ(ui.texts[0],
            "The row number (5) is outside the range of the Lookup table in equation Lookup('T',r,'Q'):=2*x."
            "  Add rows to the table?");
  EXPECT_EQ(TableRows[TableKindLookup], 7);
  EXPECT_EQ(Cell(5, 2), 6);
  EXPECT_EQ(Cell(7, 2), 8);
  // Rows added but not written hold NotSetValue, and the earlier cells keep their data.
  EXPECT_EQ(Cell(6, 2), NotSetValue);
  EXPECT_EQ(Cell(3, 2), 23);
  // Every Lookup table grows with it.
  TTableStore* s = TableStores[TableKindLookup];
  EXPECT_EQ(s->Table(2)->NR, 7);

  // The next compile asks again; the headless answer, No, is error 58, and
  // the solver's retries are not asked again.
  Solve(Join({"FUNCTION put(x, r)", "  Lookup('T', r, 'Q') := 2*x", "  put := x", "END", "y = put(3, 9)"}));
  EXPECT_EQ(ErrorNo, 58);
  // One question from the first solve and one from this one; the refused row 9 leaves the table at
  // 7 rows.
  EXPECT_EQ(ui.texts.size(), 2u);
  EXPECT_EQ(s->Table(1)->NR, 7);
  EXPECT_EQ(FailingStatement(), "Lookup('T',r,'Q'):=2*x");
}

TEST_F(RoutineLookupCellsTest, TargetsThatCannotBeWrittenAreReportedAtTheStatement) {
  LookupTable("T", {"P", "Q"}, 3);
  const std::string file = folder.Path("cells.csv");
  // The file really exists, so the error comes from writing to a file and not from failing to find
  // one.
  WriteFileText(file, "1,2\r\n3,4\r\n");
  struct Case {
    std::string statement;
    Integer error;
  } cases[] = {
      {"Lookup('" + file + "', 1, 1) := x", 153},  // a lookup file is not written
      {"Lookup('T', 1, 3) := x", 169},
      {"c$ := 'R'", 356},
      {"Lookup('T', x + 1, 'Q') := x", 167},
      {"Lookup('T', 0, 'Q') := x", 168},
  };
  // Unlike rows, columns are not added: column 3 of two is an error. A row given as x + 1 is
  // refused even though it would be 3, which is in range.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    ClearErrorState();
    std::vector<std::string> lines = {"FUNCTION put(x)", c.statement, "  put := x", "END", "y = put(2)"};
    // The assignment to c$ is valid by itself. A write through it is added just after it, and the
    // error must be reported at that write.
    if (c.error == 356) lines.insert(lines.begin() + 2, "Lookup('T', 1, c$) := x");
    Solve(Join(lines));
    EXPECT_EQ(ErrorNo, c.error) << GetMessageText(ErrorNo);
    EXPECT_EQ(FailingStatement().substr(0, 6), "Lookup");
  }
  // None of the refused statements may have changed a cell.
  EXPECT_EQ(Cell(1, 1), 11);
  EXPECT_EQ(Cell(1, 2), 21);
}

TEST_F(RoutineLookupCellsTest, ColumnNameStatementRenamesTheColumn) {
  LookupTable("T", {"P", "Q"}, 2);
  // The backslash in the new name becomes the line break that separates the title from its unit.
  Solve(Join({"FUNCTION ren(x)", "  LookupColName$('T', 2) := 'Flow\\[kg/s]'", "  ren := x", "END", "y = ren(1)"}));
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(TableStores[TableKindLookup]->theDataLink(2)->Title, "Flow\r[kg/s]");
}

}  // namespace
