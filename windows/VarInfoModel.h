// The engine half of the Variable Information dialog: the entries (program
// blocks and user functions) with their backups, the rows of the shown
// entry, the text of every cell, the edits of a cell, the pop-up menu
// commands, the fill of a column, and OK (renames in the text and the
// diagram lists, array spreading, macro lines), Cancel and Update.
// Edits change the records at once; Cancel puts the backups back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Globals.h"

// Opening switches the callers set before the dialog is made.
extern Boolean VarInfoUnitsMode;
extern Boolean VarInfoFromEquations;

// Column numbers of the grid.
enum VarInfoColumn : Integer {
  vcName = 0, vcGuess = 1, vcLower = 2, vcUpper = 3, vcStyle = 4, vcDigits = 5, vcHilite = 6,
  vcUnits = 7, vcKey = 8, vcComment = 9
};

struct VarInfoParBackup {
  ParRecHndl Par = nullptr;
  UnitString Units;
  DecForm DisplayF;
  SmallInt Show = 1;
  Boolean SetUnits = false, AutoSetUnits = false;
};

struct VarInfoEntry {
  std::string Caption;
  BlockRec* Block = nullptr;  // a program block, else
  Integer FuncNo = 0;         // the user function or procedure (1-based slot)
  std::vector<VariableRec> Backup;  // the block's variables in alphabetical order
  std::vector<VarInfoParBackup> ParBackup;
  Boolean AskNoMore = false;
};

// What a cell shows.
struct VarInfoCell {
  std::string Text;
  Boolean Grey = false, Bold = false, Purple = false, Silver = false;
  Boolean RightAligned = false, Centred = false;
  Integer Hilite = 1;  // the hilite style of column 6's letter
};

class TVarInfoModel {
 public:
  // Builds the entry list and the backups, selects the entry of the current
  // block (or the block whose text holds caretPos when it is 0 or more).
  void Open(Integer caretPos = -1);
  // Number of entries; the selected one.
  std::vector<VarInfoEntry> Entries;
  Integer Selected = 0;
  void SelectEntry(Integer k);
  BlockRec* ShownBlock() const;  // nullptr while a function is shown
  Integer ShownFunction() const { return VarFuncOpen; }
  Boolean ShowsMainBlock() const { return ShownBlock() == MainBlock; }
  Integer ColumnCount() const { return ShowsMainBlock() ? 10 : 8; }

  // ---- rows ----
  Boolean ShowArrayElmts = true, ShowStringVars = false, ShowValue = false;
  Boolean ArraysPresent = false, StringsPresent = false;
  void SetSize();
  Integer RowCount() const { return static_cast<Integer>(VarNoArray.size()); }
  // Variable number of the row (block rows), 0 beyond the rows.
  Integer RowVarNo(Integer row) const;
  VariableHndl RowVariable(Integer row) const;
  ParRecHndl RowPar(Integer row) const;
  Integer FindRow(std::string_view name) const;

  // ---- cells ----
  VarInfoCell Cell(Integer row, Integer col, Boolean focused = false) const;
  Boolean CanSelect(Integer row, Integer col) const;
  std::string EditText(Integer row, Integer col) const;
  // Applies an edited text to the record of the row.
  void SetEditText(Integer row, Integer col, const std::string& text);
  // The expression the user gave for the guess (k 1), lower (2) or upper
  // bound (3) of variable varNo of the shown block, or "".
  std::string CheckIfEqn(Integer varNo, Integer k, std::size_t maxLength = 255) const;
  void ApplyGuessOrBoundText(const std::string& text, Integer col, Integer row);
  // The pending error cell's text as an expression: true when accepted (the
  // hidden variable and its entry made and linked).
  Boolean isEqn();
  Integer ErrRow = -1, ErrCol = -1;
  std::string LastTypedText;

  // ---- mouse commands ----
  void ToggleKey(Integer row);
  void SetStyle(Integer row, Integer tag);   // StyleMenu tags 1..5
  void SetDigits(Integer row, Integer digits);
  void SetHilite(Integer row, Integer hilite);
  enum class CopyPart { Style, Digits, Show };
  void CopyToRowsBelow(Integer row, CopyPart part);
  void Fill(Integer col, Integer r0, Integer r1);

  // ---- buttons ----
  // OK (and Apply): false when the dialog stays open.
  Boolean OK(Boolean ctrlDown);
  void Cancel();
  void Update();
  // Prints the rows of the shown entry into the running print job: a heading
  // line, then name, guess, bounds, units (and the comment in the main block).
  void PrintRows() const;

  // The VARINFO lines of every changed variable.
  std::vector<std::string> MacroLines() const;
  Boolean RenameDone = false;
  Boolean didUpdateVars = false;

  // Spreads the changed attributes of an array's first element to all of its
  // elements (renaming them when the array was renamed).
  void FixAllArrayElmts(BlockRec& block, Integer position, Boolean force, Boolean renamed,
                        const std::string& newName, const std::string& oldName, Boolean ctrlDown);
  void FixArrayUnits(BlockRec* block);

 private:
  Integer VarFuncOpen = 0;
  std::vector<Integer> VarNoArray;
  std::vector<std::pair<std::string, ParRecHndl>> FuncParHndlList;
  std::vector<std::string> ArrayNameList;
  Integer LastFunctionListed = 0;
  const VarInfoEntry* EntryOfBlock(const BlockRec* block) const;
  const VariableRec* BackupOf(const BlockRec& block, Integer varNo) const;
  // The text of a guess (k 1) or bound (2, 3) linked to variable link.
  std::string LinkedText(Integer row, Integer k, SmallInt link) const;
  BlockRec& EditBlock() const;
};

// Replaces whole-word occurrences of search by replacement in the block's
// text range startPos..endPos (offsets from 0) of text, leaving comments
// (1-based ranges of the last compilation) and CONVERT calls alone; plain
// renames also need a word end after the match. Returns how many were made.
Integer RenameInText(std::string& text, Integer startPos, Integer endPos, std::string_view search,
                     std::string_view replacement, Boolean plainRename,
                     const std::vector<std::pair<Integer, Integer>>& comments);
// The first letter A..Z, no operator or delimiter characters, and after "["
// only digits and separators up to a final "]".
Boolean IsLegalVariableName(std::string_view name);
// The diagram's input lists and check-box and radio-button actions.
void RenameInDiagram(const std::string& search, const std::string& replacement);
