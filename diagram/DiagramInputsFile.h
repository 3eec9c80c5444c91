// The inputs file of a diagram's save and load buttons: the variable lines of
// a variable-information file for the main program, the document line in
// upper case first, then the radio groups' and check boxes' states. Also the
// object name of the button dialogs, which makes property variables.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"
#include "diagram/records/DiagramItems.h"

// The file's lines: the main program's variable lines sorted without regard
// to case (string guesses in single quotes) after "//" and the document's
// path in upper case (only for a ".ZOV" document), then the control lines.
std::vector<std::string> DiagramInputsFileLines(const TDiagramLists& lists);
// Writes the lines (CR LF, code page 1252) through the replacing write.
// False after the I/O alert.
Boolean SaveDiagramInputs(const std::string& fileName, const TDiagramLists& lists);
// Applies an inputs file: its variable lines as a variable-information file
// (also to variables the equations do not use; a file saved with another
// document asks first), then the control lines. A missing file (message
// 374), a damaged one or a refused document question changes nothing and
// gives false.
Boolean LoadDiagramInputs(const std::string& fileName, TDiagramLists& lists);

// The object name typed in a button dialog, trimmed: empty clears the
// property variables (varNo entries and hideVarNo 0); otherwise the name is
// checked (a variable name without "." and, ending in "]", with "[") and
// name.left, name.top and name.hide (bracket part kept after the suffix) are
// found or added in the main program into varNo[0], varNo[1] and hideVarNo,
// the hide variable's guess 0, varNo[2] and varNo[3] 0. False for a refused
// name, nothing changed.
Boolean TakeObjectName(std::string_view name, Integer varNo[4], Integer& hideVarNo);
// The name a dialog shows for the property variable varNo (main program).
std::string ObjectNameOf(Integer leftVarNo);
