// Variable-information files (.VAR): guesses, bounds, formats and units of
// the variables of a model as tab-separated text.
#pragma once

#include <string>
#include <vector>

#include "core/Types.h"

// Reads the file and applies it to the variables of the blocks and to the
// parameters of the called user functions. allVariables false leaves the
// variables that are not in use alone; checkModel compares the model line.
// A missing file: error 374 shown. A damaged file (a line without a tab or
// with a control character, a bad number or format code) is shown as error
// 100 naming the file and line, and changes nothing.
void ReadVarInfoFile(const std::string& fileName, Boolean allVariables, Boolean checkModel);

// The lines of the file for the given entries (a program block or a user
// function number each), sorted, with the model line first for a .ZOV
// document.
struct VarInfoFileEntry {
  struct BlockRec* Block = nullptr;
  Integer FuncNo = 0;
};
std::vector<std::string> VarInfoFileLines(const std::vector<VarInfoFileEntry>& entries);
// Writes the lines (CR LF) through the replacing write; false after the I/O
// alert.
Boolean SaveVarInfoFile(const std::string& fileName, const std::vector<VarInfoFileEntry>& entries);
// Writes the lines, each ended by CR LF, in place of the file (the inputs
// file of a diagram is written the same way); false after showing the I/O
// error.
Boolean SaveTextLines(const std::string& fileName, const std::vector<std::string>& lines);

// The next tab-ended number field of rest: "infinity" markers, either decimal
// mark (learned into the input mark). False, value -9999 or 1, on an error.
Boolean ParseVarInfoNumber(std::string& rest, Extended& value);
