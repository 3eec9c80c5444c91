// The engine half of the Default Variable Information dialog: the 26
// per-letter defaults edited in place, Apply to the current block's
// variables, the DEFVARINFO macro lines, and Cancel from the backup.
#pragma once

#include <string>
#include <vector>

#include "core/Settings.h"

class TDefaultVarInfoModel {
 public:
  // Takes the backup (the dialog became active).
  void Activate();
  std::string CellText(Integer row, Integer col) const;
  std::string EditText(Integer row, Integer col) const;
  // Columns 1..3 take numbers (a text that is none marks the error cell and
  // stores nothing), column 6 units.
  void SetEditText(Integer row, Integer col, const std::string& text);
  void SetStyle(Integer row, Byte style);
  void SetDigits(Integer row, SmallInt digits);
  // The error cell was shown once: the next Apply is accepted.
  void ErrorShown() { ErrCol = -1; }
  // False while a typed number is in error; otherwise the changed fields go
  // to the variables of the current block and the macro lines are recorded.
  Boolean Apply();
  std::vector<std::string> MacroLines() const;
  void Cancel();
  Integer ErrRow = -1, ErrCol = -1;
  DefaultVarArray Backup{};
};
