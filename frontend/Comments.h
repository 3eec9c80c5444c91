// Comments of the equations text: braces "{" ... "}" (they nest) and text
// between two double quotes, both possibly over several lines. StripComments
// removes them from a statement before it is compiled; every completed
// comment of the main text is recorded (CommentInfoRec) for the Formatted
// Equations window and coloured in the editor; a quote comment keeps the
// offset the user dragged it to from one compile to the next; a comment that
// begins with "[units]" gives its line those units (PendingCommentUnits,
// compiler/CompilerState.h).
#pragma once

#include <string>

#include "core/Globals.h"
#include "core/Types.h"

// 0 outside comments, 1 inside a brace comment, 2 inside a quote comment.
extern Byte CommentState;
// Open comments; above 0 the comment goes on into the next statements.
extern Integer CommentDepth;
// How far the scan has advanced into the current statement (added to
// StatementStart for editor positions).
extern Integer CommentScanOffset;
// Editor position of the outermost opening delimiter (error 17 at the end).
extern Integer CommentStart;
// The rest of a statement of an included file after a comment closed (for
// its units).
extern std::string IncludedCommentRest;

// The comment records of this compile, in text order (head and tail), and the
// records kept from the previous compile for their dragged offsets.
extern CommentInfoRecHndl FirstComment;
extern CommentInfoRecHndl LastComment;
extern CommentInfoRecHndl SavedComments;

// Removes the comments of the statement in place; may set ErrorNo 17 (a
// closing delimiter outside any comment) or 75.
void StripComments(std::string& statement);
// Position (1-based, 0 none) of the next delimiter in the text and its kind:
// 0 none, 1 opens, 2 closes (a "}" outside any comment counts as closing, so
// that the caller reports it as unmatched). Updates CommentState for an
// opening one.
Integer FindCommentDelimiter(const std::string& statement, Integer& kind);
// Records the comment that just closed (from CommentStart to stop, the
// position of its closing delimiter).
void RecordComment(Integer stop);
// Sum of the character codes of EquationsText from start to stop.
Cardinal TextChecksum(Integer start, Integer stop);
// OffsetX/OffsetY of the first saved comment with this code and length (used
// once), else 0 and 0.
void TakeSavedCommentOffset(Integer start, Integer stop, Cardinal code, Integer& offsetX,
                            Integer& offsetY);
// A comment from start to stop that begins with "[units]" gives the units to
// its line.
void CommentUnitsText(Integer start, Integer stop);
// Before a compile: the previous saved list is freed and the comments the
// user dragged (OffsetX or OffsetY not 0) move to SavedComments.
void SaveCommentOffsets();
// Frees the comment records of the compile.
void DisposeCommentList();
