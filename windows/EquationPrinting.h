// Printing the equations through the print engine: line by line in the print
// font with comments in their print styles, long lines wrapped at operator
// characters, optionally numbered; and the selection as a job of its own.
#pragma once

#include <string>
#include <vector>

#include "core/Types.h"
#include "reports/records/PrintEngine.h"

// Draws the text (lines separated by CR) into the current job. tabStops are
// the editor's tab positions in screen pixels (screenPPI), from the first.
void PrintEquationLines(const std::string& text, Boolean lineNumbers, const std::vector<Integer>& tabStops,
                        Integer screenPPI);
// Prints the selected characters as a job of its own titled title (the
// document's file name, "(Untitled)" when it has none); false when the job
// could not begin.
Boolean PrintSelectionJob(const std::string& selection, const std::string& title);
// The selected characters into the running job.
void PrintSelectionText(const std::string& selection);
// The three fonts of line-by-line printing (1 equations, 2 comments, 3 "!"
// comments) and their colours.
PrintFontSpec EquationPrintFont(Integer index, Cardinal& rgb);
