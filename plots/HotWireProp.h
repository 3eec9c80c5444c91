// "Modify Automatic Plot Data": the engine half of the dialog that gives one
// table-linked curve another table, row range or pair of columns. The dialog
// (plots/ui/THotWirePropDlg) moves control contents in and out; the caller
// fills the fields from the curve and takes them back after OK.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/Types.h"
#include "tables/TableStore.h"

// What the dialog takes in and gives back. Rows are as the user sees them:
// for an Arrays table in array indices (OffsetRow is the first one).
struct HotWirePropFields {
  Integer TN = TableKindParametric;     // table kind 1..4
  Integer TableID = 0;                  // 1-based table (tab) of the kind
  MultipleTableRec* MTRDataPtr = nullptr;
  Integer FromRowI = 1, ToRowI = 1;
  Integer NSelected = 1;                // curves chosen in the modify-plot dialog
  Boolean DoAllRows = false;
  SmallInt AxisVar[2] = {};             // Parametric, Integral: variable; Lookup, Arrays: position
  VariableString AxisName[2];
  Integer OffsetRow = 1;
  Boolean doContinue = false;           // the user agreed to plot over missing data
  Integer TableIDBoxIndex[NTableKinds + 1] = {};  // the tab last chosen per kind (0-based)
};

// One item of the X and Y lists.
struct HotWireColumn {
  std::string Name;     // Parametric, Integral: the variable's name; else the title up to its CR
  Integer VarNo = 0;    // the column's VarNo
  Integer Position = 0; // 1-based place in the chain
};

// The kinds whose table window exists, in order.
std::vector<Integer> HotWireKinds();
// The tab captions (table names) of the kind.
std::vector<std::string> HotWireTabs(Integer kind);
// The rows of the kind's current table (0 without one).
Integer HotWireRowCount(Integer kind);
// The first array index of the current Arrays table; 1 for the other kinds.
Integer HotWireOffsetRow(Integer kind);
// The X and Y list of the kind's current table.
std::vector<HotWireColumn> HotWireColumns(Integer kind);
// The item (0-based) a list opens on for the curve's column of axis i
// (0 X, 1 Y); -1 for an empty list.
Integer HotWireColumnItem(const HotWirePropFields& f, const std::vector<HotWireColumn>& items, int axis);
// Makes tab index (0-based) the kind's current table; false when there is no such tab.
Boolean HotWireSelectTable(Integer kind, Integer index);

// The controls when OK is pressed.
struct HotWireOkInput {
  Integer Kind = TableKindParametric;
  Integer TableIndex = -1;    // 0-based tab, -1 while the tab box is hidden
  Integer FirstRow = 1, LastRow = 1;
  Boolean AllRows = false;
  HotWireColumn X, Y;         // the selected items
};

enum class HotWireFocus { None, FirstRow, LastRow };

struct HotWireOkResult {
  Boolean Close = false;      // false: the dialog stays open with the user's choices
  HotWireFocus Focus = HotWireFocus::None;
};

// Message 429 with 478 as a Yes/No warning: true (Yes) to go on. Empty: the alert itself.
using HotWireQuestion = std::function<Boolean(const std::string& text)>;

// The OK command: the fields from the controls, the table and columns
// checked, and the chosen rows tested for empty cells (one question until
// the dialog is activated again; Lookup tables never ask). An absent
// Parametric or Arrays column is "Missing data" (X) or "Missing data for "
// and its name (Y).
HotWireOkResult HotWirePropOk(HotWirePropFields& f, const HotWireOkInput& in, const HotWireQuestion& ask = {});
