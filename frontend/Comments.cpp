/*
 * Cuts comments out of equation statements one delimiter at a time and keeps a list of those that
 * closed in the main text. StripComments calls itself on the text after each delimiter, while
 * CommentState, CommentDepth and CommentScanOffset carry the position in a comment across calls
 * and statements. When the outermost comment closes, RecordComment takes its units, colours it and
 * appends a record. SaveCommentOffsets has to run before the list is disposed of, since it moves
 * the dragged records to the list that TakeSavedCommentOffset searches later.
 */
#include "frontend/Comments.h"

#include <algorithm>
#include <new>

#include "compiler/CompilerState.h"
#include "core/EditorText.h"
#include "core/ErrorState.h"
#include "core/LinkedList.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "frontend/CompilePass.h"

Byte CommentState = 0;
Integer CommentDepth = 0;
Integer CommentScanOffset = 0;
Integer CommentStart = 0;
std::string IncludedCommentRest;
CommentInfoRecHndl FirstComment = nullptr;
CommentInfoRecHndl LastComment = nullptr;
CommentInfoRecHndl SavedComments = nullptr;

namespace {

// The statement being stripped has a place in the Equations text (not a
// queued Diagram input nor a variable-information equation).
bool StatementHasPosition() {
  return StatementStart > 0 && !FromPendingQueue && !FromVarInfoList;
}

char TextAt(Integer pos) {
  if (pos < 1 || pos > static_cast<Integer>(EquationsText.size())) return '\0';
  return EquationsText[pos - 1];
}

void TakeUnitsText(std::string_view units) {
  if (units.size() > 500) units = units.substr(0, 500);
  PendingCommentUnits = units;  // cut to 30 characters
  // The line is the one current when the comment closes, which for a comment over several lines is
  // its last.
  PendingCommentUnitsLine = CurrentLineNo;
}

// The first comment delimiter from `from` on that no closed pair of
// apostrophes holds (npos when there is none).
std::size_t FirstOutsideQuotedText(const std::string& statement, std::size_t from) {
  // Walks the apostrophe pairs from the left and moves the candidate past a pair that encloses it.
  // In x='a{b' {c} the first brace, at index 4, lies between the apostrophes at 2 and 6, so the
  // search resumes at 7 and returns 8. An apostrophe without a partner hides nothing.
  std::size_t open = statement.find('\'');
  while (from != std::string::npos && open != std::string::npos && open < from) {
    const std::size_t close = statement.find('\'', open + 1);
    if (close == std::string::npos) break;
    if (from < close) from = statement.find_first_of(CommentState == 2 ? "\"" : CommentState == 1 ? "{}" : "{}\"", close + 1);
    open = statement.find('\'', close + 1);
  }
  return from;
}

}  // namespace

Integer FindCommentDelimiter(const std::string& statement, Integer& kind) {
  kind = 0;
  std::size_t open = std::string::npos, close = std::string::npos, quote = std::string::npos;
  // Each comment kind ignores the other's delimiters: a double quote inside braces is plain text,
  // and so is a brace inside a quote comment. A delimiter not searched for stays npos, the largest
  // value, and so never wins the min below.
  if (CommentState != 2) {
    open = statement.find('{');
    close = statement.find('}');
  }
  if (CommentState != 1) quote = statement.find('"');
  std::size_t at = std::min({open, close, quote});
  // Outside a comment a quoted text (a file name) is the statement's own:
  // a brace or double quote inside it opens no comment.
  if (CommentDepth == 0) at = FirstOutsideQuotedText(statement, at);
  if (at == std::string::npos) return 0;

  char c = statement[at];
  if (c == '{') {
    kind = 1;
    CommentState = 1;
  } else if (c == '}') {
    // Inside a brace comment it closes it; outside any comment it closes
    // nothing, which the caller reports as unmatched.
    if (CommentState == 1 || CommentDepth == 0) kind = 2;
  } else if (CommentDepth == 0) {
    kind = 1;
    CommentState = 2;
  } else {
    kind = 2;
  }
  return static_cast<Integer>(at + 1);
}

// Example with StatementStart 1 and offset 0: in "x=1 {a} y" the brace is at p 5, so CommentStart
// is 5 and the offset becomes 5. The recursive call sees "a} y", finds p 2 and computes stop as 1
// + 5 + 2 - 1 = 7, the place of the closing brace. The blanks on both sides of the comment remain.
void StripComments(std::string& statement) {
  if (statement.empty()) return;
  Integer kind = 0;
  const Integer p = FindCommentDelimiter(statement, kind);

  if (CommentDepth == 0) {
    if (kind == 1) {
      CommentDepth = 1;
      CommentStart = StatementStart + CommentScanOffset + p - 1;
      std::string rest = statement.substr(p);
      CommentScanOffset += p;
      StripComments(rest);
      statement = statement.substr(0, p - 1) + rest;
    } else if (kind == 2) {
      SetError(17);
    }
    return;
  }

  // No delimiter inside an open comment means the whole text belongs to it. CommentDepth stays
  // above 0, so the next statement continues in the comment.
  if (kind == 0 || p == 0) {
    statement.clear();
    return;
  }
  std::string rest = statement.substr(p);
  if (kind == 1) {
    ++CommentDepth;
    CommentScanOffset += p;
  } else {
    --CommentDepth;
    if (ReadingIncludedFile) IncludedCommentRest = statement;
    if (CommentDepth == 0) {
      const Integer stop = StatementStart + CommentScanOffset + p - 1;
      // RecordComment must run before CommentState is cleared, because it reads the state to tell
      // a quote comment from a brace comment.
      if (StatementHasPosition() || (ReadingIncludedFile && !FromPendingQueue)) RecordComment(stop);
      CommentState = 0;
      // The offset is needed further only if another comment can open in this text; it then moves
      // past the closing delimiter so that the next positions come out right.
      if (rest.find('{') == std::string::npos && rest.find('"') == std::string::npos)
        CommentScanOffset = 0;
      else
        CommentScanOffset += p;
    } else {
      CommentScanOffset += p;
    }
  }
  if (ErrorNo > 0) {
    statement.clear();
    return;
  }
  StripComments(rest);
  statement = rest;
}

void RecordComment(Integer stop) {
  Integer start = CommentStart + 1;
  // Start is the first character inside and stop the closing delimiter, so they are equal for an
  // empty comment, which gets no record.
  if (start >= stop) return;
  // Library and included text yields units only; no record is made and the editor is not touched.
  if (LibraryLoading || ReadingIncludedFile) {
    CommentUnitsText(start, stop);
    return;
  }
  CommentInfoRecHndl rec = new (std::nothrow) CommentInfoRec;
  if (!rec) {
    SetError(75);
    return;
  }
  // Both ends move by the same amount, two per continuation, so the length used for matching does
  // not change.
  start += 2 * ContinuationCount;
  stop += 2 * ContinuationCount;
  rec->Start = start;
  rec->Stop = stop;
  rec->FormatSelected = false;
  rec->CommentTypeNo = TextAt(start) == '!' ? 1 : 0;
  if (!FromPendingQueue)
    if (TEquationEditorText* editor = EquationEditor())
      editor->SetComment(start, stop, rec->CommentTypeNo);
  CommentUnitsText(start, stop);
  rec->OffsetX = rec->OffsetY = rec->Code = 0;
  if (CommentState == 2) {
    rec->ShowinFormat = true;
    // The range includes the closing quote: a comment ab sums to 97 + 98 + 34 = 229. The saved
    // records hold sums made the same way, so the range must stay the same for offsets to be found
    // again.
    Cardinal code = TextChecksum(start, stop);
    rec->Code = static_cast<Integer>(code);
    TakeSavedCommentOffset(start, stop, code, rec->OffsetX, rec->OffsetY);
  } else {
    rec->ShowinFormat = false;
  }
  rec->next = nullptr;
  if (LastComment)
    LastComment->next = rec;
  else
    FirstComment = rec;
  LastComment = rec;
}

Cardinal TextChecksum(Integer start, Integer stop) {
  Cardinal sum = 0;
  if (start < 1) start = 1;
  if (stop > static_cast<Integer>(EquationsText.size()))
    stop = static_cast<Integer>(EquationsText.size());
  for (Integer k = start; k <= stop; ++k) sum += static_cast<Byte>(EquationsText[k - 1]);
  return sum;
}

void TakeSavedCommentOffset(Integer start, Integer stop, Cardinal code, Integer& offsetX,
                            Integer& offsetY) {
  offsetX = offsetY = 0;
  for (CommentInfoRecHndl rec = SavedComments; rec; rec = rec->next) {
    if (static_cast<Cardinal>(rec->Code) == code && rec->Code != 0 &&
        rec->Stop - rec->Start == stop - start) {
      offsetX = rec->OffsetX;
      offsetY = rec->OffsetY;
      // Clearing the code uses the record up, so of two identical comments the second takes the
      // next matching saved record rather than the same offset.
      rec->Code = 0;
      return;
    }
  }
}

void CommentUnitsText(Integer start, Integer stop) {
  if (ReadingIncludedFile) {
    // The positions are not used here; the units are read from the text kept by StripComments,
    // which begins inside the comment.
    std::string_view rest = IncludedCommentRest;
    std::size_t first = rest.find_first_not_of(" \t");
    if (first == std::string_view::npos || rest[first] != '[') return;
    std::size_t close = rest.find(']', first + 1);
    if (close == std::string_view::npos) return;
    TakeUnitsText(rest.substr(first + 1, close - first - 1));
    return;
  }
  Integer k = start;
  while (k <= stop && (TextAt(k) == ' ' || TextAt(k) == '\t')) ++k;
  if (k > stop || TextAt(k) != '[') return;
  for (Integer j = k + 1; j < stop; ++j) {
    if (TextAt(j) == ']') {
      // Positions count from 1 and substr from 0, so k already points behind the bracket. With "["
      // at 10 and "]" at 14, substr(10, 3) gives the three characters between them.
      TakeUnitsText(std::string_view(EquationsText).substr(k, j - k - 1));
      return;
    }
  }
}

void SaveCommentOffsets() {
  FreeLinkedList(SavedComments);
  CommentInfoRecHndl savedTail = nullptr;
  CommentInfoRecHndl kept = nullptr, keptTail = nullptr;
  // Splits the list by relinking its records, without copying, and both parts keep text order. The
  // next pointer is read before it is cleared, and clearing it ends whichever list the record
  // joins last.
  for (CommentInfoRecHndl rec = FirstComment; rec;) {
    CommentInfoRecHndl next = rec->next;
    rec->next = nullptr;
    CommentInfoRecHndl& head = (rec->OffsetX != 0 || rec->OffsetY != 0) ? SavedComments : kept;
    CommentInfoRecHndl& tail = (rec->OffsetX != 0 || rec->OffsetY != 0) ? savedTail : keptTail;
    if (tail)
      tail->next = rec;
    else
      head = rec;
    tail = rec;
    rec = next;
  }
  FirstComment = kept;
  LastComment = keptTail;
}

void DisposeCommentList() {
  FreeLinkedList(FirstComment);
  LastComment = nullptr;
}

namespace {
// As at the start of a compile: the offsets the user dragged comments to are
// kept, the comment records of the old text go.
void ForgetDocumentComments() {
  SaveCommentOffsets();
  DisposeCommentList();
}
// The initialiser exists for its side effect: the hook is registered during static initialisation
// and the comma expression then yields true.
[[maybe_unused]] const bool CommentsResetRegistered =
    (RegisterDocumentResetHook(DocumentResetStep::FrontEnd, ForgetDocumentComments), true);
}  // namespace
