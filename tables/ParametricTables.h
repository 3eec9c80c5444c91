// Making Parametric tables and changing their columns: the proposed and the
// unique name, NewParametricTable, the NewTable macro line, the Insert/Delete
// Variables apply with an undo copy of every table, and the face text of the
// table choice box.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"

struct TDataLink;
struct MultipleTableRec;
class TTableStore;

// The name of the Parametric window's current table (TABLENAME$, the table
// run's progress caption); false (name untouched) while that window does
// not exist.
Boolean ParametricTableName(std::string& name);
// "Table " + (number of Parametric tables + 1).
std::string ProposedParametricName();
// The name with "(copy)" appended when a Parametric tab already has it.
std::string UniqueParametricName(std::string_view name);
// A Parametric table of runs rows named name whose columns are the first
// NTableVarNo variables of TableVarNo; current afterwards. Nil when it could
// not be made (nothing half-built stays).
MultipleTableRec* NewParametricTable(Integer runs, std::string_view name);
// The recorded line: NewTable 'name'  Runs=n V1 V2 ... (each name followed
// by a blank), cut to 255 characters.
std::string NewTableMacroLine(std::string_view name, Integer runs, const std::vector<Integer>& varNos);
// Rebuilds the columns of Parametric table id for the variables given, in
// that order: columns of variables kept take their cells along, new ones
// are empty and computed. All or nothing when memory runs out.
Boolean ApplyTableVariables(Integer id, const std::vector<Integer>& varNos);

// The heading of a Parametric column of main-program variable varNo: while
// the main program computes with complex numbers, the real part X_r of the
// complex variable X is shown as X.
std::string ParametricColumnName(Integer varNo);
// The New Table dialog's entry for main-program variable varNo: in complex
// mode a name declared real shows as its base through its "_r" part and is
// left out (empty) through its "_i" part; otherwise the name itself.
std::string TableVarListName(Integer varNo);

// Copies of every table of one kind, to give them back: Cancel of the
// Insert/Delete Variables dialog (Parametric), a refused command whose compile
// built them anew (Integral).
class TTableCopies {
 public:
  explicit TTableCopies(Integer kind) : kind_(kind) {}
  ~TTableCopies();
  TTableCopies(const TTableCopies&) = delete;
  TTableCopies& operator=(const TTableCopies&) = delete;
  // Copies every table; false (no copies kept) when memory runs out.
  Boolean Make();
  // Puts every copy back into its table, found by name (columns, rows; a
  // Parametric table also the formats of its variables, and the document
  // counts as changed).
  void Restore();
  void Dispose();

 private:
  struct Copy {
    std::string Name;
    Integer NR = 0, NC = 0;
    TDataLink* First = nullptr;
  };
  Integer kind_;
  std::vector<Copy> copies_;
};

// The closed face of the table choice box: "none of the tables is
// selected", the one table's name, "k (of n) tables selected" or
// "All (n) tables selected".
std::string TableChoiceFace(const std::vector<std::string>& names, const std::vector<bool>& selected);
