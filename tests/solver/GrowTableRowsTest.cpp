// Growing the tables of one kind by rows, as a routine's assignment to a
// Lookup cell beyond the last row asks.
#include <gtest/gtest.h>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "solver/UserRoutineCalls.h"
#include "tables/TableStore.h"

namespace {

// Run for both kinds because one thing differs between them: the mark in TableConst of a cell made
// by growing is 0 in a Parametric table and 1 in a Lookup table, while its Data is NotSetValue in
// either.
TEST(GrowTableRows, KeepsOldCellsAndMarksNewOnesByTableKind) {
  for (Integer kind : {TableKindLookup, TableKindParametric}) {
    SCOPED_TRACE(kind);
    TTableStore* store = OpenTableStore(kind);
    ASSERT_NE(store, nullptr);
    MultipleTableRec* a = store->AddTable("A", 3, 2);
    MultipleTableRec* b = store->AddTable("B", 3, 1);
    ASSERT_TRUE(a && b);
    a->FirstLink->Data[0] = 11;
    a->FirstLink->Next->Data[2] = 32;
    b->FirstLink->Data[1] = 21;
    // The tables have 3 rows so far and must end with 6, both of them, since the call names a kind
    // and no single table.
    ASSERT_TRUE(GrowTableRows(kind, 3, 6));
    for (MultipleTableRec* t : {a, b}) {
      EXPECT_EQ(t->NR, 6);
      for (TDataLink* link = t->FirstLink; link; link = link->Next) {
        ASSERT_GE(link->Data.size(), 7u);
        ASSERT_GE(link->TableConst.size(), 7u);
        // Six rows need seven elements, one more than NR. Index 3 is the first one past the old
        // three rows, whose cells sit at 0 to 2.
        for (std::size_t r = 3; r < 7; ++r) {
          EXPECT_EQ(link->Data[r], NotSetValue);
          EXPECT_EQ(link->TableConst[r], kind == TableKindParametric ? 0 : 1);
        }
      }
    }
    EXPECT_EQ(a->FirstLink->Data[0], 11);
    EXPECT_EQ(a->FirstLink->Next->Data[2], 32);
    EXPECT_EQ(b->FirstLink->Data[1], 21);
    EXPECT_EQ(TableRows[kind], 6);
    CloseTableStore(kind);
  }
  ClearErrorState();
}

}  // namespace
