// The equation-line writer: splits the typed text into lines and comments and
// writes each line as one LaTeX environment or paragraph.
#include "reports/latex/LatexEquations.h"

#include <algorithm>
#include <vector>

#include "core/Separators.h"
#include "reports/latex/LatexText.h"
#include "reports/latex/LatexTextUtil.h"

namespace latex {

namespace {

// Works in two stages that share the members below: Run and CollectComment gather one line into
// currentLine_, commentBuffer_ and attachedComment_, then FinishLine passes it to ConvertLine,
// which rewrites and writes it. Nesting depths, the equation count and the continuation flags live
// on from line to line, so lines have to be converted in source order.
class EquationWriter {
 public:
  EquationWriter(std::string& out, std::string_view text, const LatexEquationOptions& options)
      : out_(out), source_(text), options_(options) {}

  void Run();

 private:
  void Write(std::string_view s) {
    for (char c : s) out_ += c == '\r' ? '\n' : c;
  }
  void WriteLn(std::string_view s) {
    Write(s);
    out_ += '\n';
  }
  void FinishLine();
  void CollectComment();
  void SkipBraceComment();
  void ConvertLine(std::string line);
  void WriteIndentation(std::string_view line);
  void KeywordsToLaTeX(std::string& line);
  bool KeywordToLaTeX(std::string& line, std::string_view keyword);
  void ConvertEquationText(std::string& line);
  void ConvertCommentText(std::string& line);
  // The IF level's ELSE flag; levels grow as deep as the text nests.
  bool ElseSeen(Integer level) const {
    // A level below 1 or beyond the vector reads as false, so an ENDIF without an IF needs no
    // check of its own.
    return level >= 1 && static_cast<size_t>(level) < elseSeen_.size() && elseSeen_[level];
  }
  void SetElseSeen(Integer level, bool value) {
    if (level < 1) return;
    if (static_cast<size_t>(level) >= elseSeen_.size()) elseSeen_.resize(level + 1, false);
    elseSeen_[level] = value;
  }
  void ResetLevels() {
    ifDepth_ = elseDepth_ = repeatDepth_ = duplicateDepth_ = 0;
    elseSeen_.assign(13, false);
  }

  std::string& out_;
  // An own copy, because Run inserts quote characters into it around unit annotations.
  std::string source_;
  const LatexEquationOptions& options_;
  size_t pos_ = 0;  // next character of source_
  std::string currentLine_;
  // Starts with a quote character as its marker: ConvertLine tells a comment from an equation by
  // it, and a size of 1 means nothing has been collected yet.
  std::string commentBuffer_;
  std::string attachedComment_;
  bool endOfLine_ = false;
  bool inString_ = false;
  Integer equationCount_ = 0;
  // Set by a trailing "&": this line goes unnumbered, and continuationIndent_ then gives the next
  // equation line one more step.
  bool continued_ = false;
  bool continuationIndent_ = false;
  bool vspacePending_ = false;
  bool inFunction_ = false;
  // An ELSE moves its IF from ifDepth_ to elseDepth_, so the sum of the two stays the nesting
  // level that indexes elseSeen_.
  Integer ifDepth_ = 0, elseDepth_ = 0, repeatDepth_ = 0, duplicateDepth_ = 0;
  std::vector<bool> elseSeen_ = std::vector<bool>(13, false);
  std::vector<std::string> strings_;
};

// pos_ points behind c while c is handled, which the look-ahead and the helpers rely on. The line
// is finished once endOfLine_ is set or the source runs out, so a last line without a line end is
// written too.
void EquationWriter::Run() {
  while (pos_ < source_.size()) {
    const char c = source_[pos_++];
    // Inside a string constant braces and quotes are text, not comments.
    if (inString_ && c != '\r' && c != '\n') {
      if (c == '\'') inString_ = false;
      currentLine_ += c == '\\' ? MarkBackslash : c;
      if (pos_ >= source_.size()) FinishLine();
      continue;
    }
    switch (c) {
      case '\'':
        // A quote opens a string only when its partner comes before the line ends. A missing
        // partner gives npos, which is less than nothing, so a lone apostrophe stays ordinary text
        // and cannot swallow a later comment.
        inString_ = source_.find('\'', pos_) < source_.find_first_of("\r\n", pos_);
        currentLine_ += c;
        break;
      case '\0':
      case '\n':
        break;
      case '\r':
        endOfLine_ = true;
        break;
      case '"':
        CollectComment();
        break;
      case ':':
      case ';':
        // Only the current separator splits statements; the other of the two characters is copied
        // as text. Without one equation per line, both statements share one environment.
        if (c == StatementSeparator) {
          if (options_.OneEquationPerLine) {
            endOfLine_ = true;
          } else {
            currentLine_ += c;
            currentLine_ += " \\I ";
          }
        } else {
          currentLine_ += c;
        }
        break;
      case '[':
        if (IsUnitAnnotation(source_, pos_ - 1)) {
          // Read the annotation next as a comment that begins with "[".
          size_t close = pos_;
          while (close < source_.size() && source_[close] != ']' && source_[close] != '\r' && source_[close] != '\n')
            ++close;
          // The closing quote goes in first, since inserting at the bracket would shift close by
          // one. Stepping pos_ back then makes the next pass read the new opening quote: "x=5 [m]"
          // turns into "x=5 "[m]"" and CollectComment takes over.
          source_.insert(close < source_.size() && source_[close] == ']' ? close + 1 : close, 1, '"');
          source_.insert(pos_ - 1, 1, '"');
          --pos_;
        } else {
          currentLine_ += c;
        }
        break;
      case '\\':
        currentLine_ += MarkBackslash;
        break;
      case '{':
        SkipBraceComment();
        break;
      default:
        currentLine_ += c;
    }
    if (endOfLine_ || pos_ >= source_.size()) FinishLine();
  }
  WriteLn("");
}

void EquationWriter::FinishLine() {
  ReplaceAll(currentLine_, "**", "^");
  ReplaceAll(commentBuffer_, "**", "^");
  // On a line of blanks the search gives npos and min turns it into the full length, so the whole
  // line is erased. The other trims work the same way.
  currentLine_.erase(0, std::min(currentLine_.size(), currentLine_.find_first_not_of(' ')));
  // A "$" directive is printed as typed: backslash marks turn back into backslashes, and a typed
  // "\end{verbatim}" gets a blank so it cannot close the environment early. The line is then
  // cleared, so ConvertLine below finds nothing to write for it.
  if (!currentLine_.empty() && currentLine_[0] == '$') {
    std::string directive = currentLine_;
    ReplaceChar(directive, MarkBackslash, "\\");
    ReplaceAll(directive, "\\end{verbatim}", "\\end {verbatim}");
    WriteLn("\\begin{verbatim}");
    WriteLn(directive);
    Write("\\end{verbatim}  ");
    currentLine_.clear();
  }
  // CollectComment stored apostrophes as backquotes; as MarkQuote they pass the rewrites, and
  // ConvertLine turns them into "'" at the end.
  ReplaceChar(currentLine_, '`', std::string(1, MarkQuote));
  ReplaceChar(commentBuffer_, '`', std::string(1, MarkQuote));
  const bool lineEmpty = currentLine_.empty();
  ConvertLine(currentLine_);
  if (lineEmpty && !commentBuffer_.empty()) {
    WriteLn("");
    WriteLn("\\vspace{0.10in}");
    WriteLn("\\noindent");
  }
  if (!commentBuffer_.empty()) ConvertLine(commentBuffer_);
  endOfLine_ = false;
  inString_ = false;
  currentLine_.clear();
  commentBuffer_.clear();
  attachedComment_.clear();
}

// Entered behind the opening quote; reads across line ends up to the closing one. The text goes to
// attachedComment_ when it follows an equation and comments are not kept separate, otherwise it
// stays in commentBuffer_ for FinishLine to write as a paragraph.
void EquationWriter::CollectComment() {
  commentBuffer_ = "\"";
  while (pos_ < source_.size() &&
         (source_[pos_] == ' ' || source_[pos_] == '\t' || source_[pos_] == '\r' || source_[pos_] == '\n'))
    ++pos_;
  bool inComment = true;
  while (inComment && pos_ < source_.size()) {
    char c = source_[pos_++];
    if (c == '\\') {
      commentBuffer_ += " \\textbackslash ";
      continue;
    }
    if (c == '\'') c = '`';
    // Only a "[" as the first character counts as units. They go to the equation, not the comment,
    // and c moves on to the character behind them; for "[m]" that is the closing quote, so the
    // comment is empty and gets discarded.
    if (commentBuffer_.size() == 1 && c == '[') {
      // An annotation left open ends at the quote put at the line's end.
      size_t close = pos_;
      while (close < source_.size() && source_[close] != ']' && source_[close] != '"' && source_[close] != '\r' &&
             source_[close] != '\n')
        ++close;
      const size_t end = close < source_.size() && source_[close] == ']' ? close + 1 : close;
      currentLine_ += ' ';
      currentLine_ += UnitAnnotationToLaTeX(std::string_view(source_).substr(pos_ - 1, end - pos_ + 1));
      pos_ = end;
      if (pos_ >= source_.size()) break;
      c = source_[pos_++];
    }
    if (c == '\r') {
      commentBuffer_ += "\\newline";
      commentBuffer_ += c;
    } else if (c == '"') {
      inComment = false;
      std::string trimmed = currentLine_;
      trimmed.erase(0, std::min(trimmed.size(), trimmed.find_first_not_of(' ')));
      if (commentBuffer_.size() == 1) {
        commentBuffer_.clear();  // an empty comment writes nothing
      } else if (!options_.CommentsSeparate && !trimmed.empty()) {
        std::string text = commentBuffer_.substr(1);
        bool bold = false;
        if (!text.empty() && text[0] == '!') {
          text.erase(0, 1);
          text = "\\bf " + text;
          bold = true;
        }
        // The text's own braces are escaped before the \mbox braces are added, and "$" before "<"
        // and ">" bring in math dollars. "a<b" thus gives "a$<$b"; escaping "$" later would spoil
        // those dollars.
        ReplaceAll(text, "{", "\\{");
        ReplaceAll(text, "}", "\\}");
        text = "\\mbox{\\I " + text + "}";
        ReplaceAll(text, "$", "\\$");
        ReplaceAll(text, "%", "\\%");
        ReplaceAll(text, "&", "\\&");
        ReplaceAll(text, "#", "\\#");
        ReplaceAll(text, "<", "$<$");
        ReplaceAll(text, ">", "$>$");
        SuperscriptToLaTeX(text, false, false);
        SuperscriptToLaTeX(text, false, true);
        SubscriptsToLaTeX(text, false);
        ReplaceChar(text, MarkListSep, std::string(1, ListSeparator));
        ReplaceChar(text, MarkInfinity, "$\\infty$");
        ReplaceChar(text, '`', "'");
        if (options_.Color)
          text = std::string("{\\color{") +
                 LaTeXColourName16(bold ? options_.BoldCommentColour : options_.CommentColour) + "} " + text + "}";
        attachedComment_ = text;
        commentBuffer_.clear();
      }
    } else {
      commentBuffer_ += c;
    }
  }
  if (pos_ >= source_.size()) endOfLine_ = true;
}

// The opening brace has been read, hence the start at 1. Braces nest: "{a {b} c}" runs 1, 2, 1, 0.
// Line ends inside are dropped as well, so an equation goes on behind the comment, and an unclosed
// brace drops the rest of the text.
void EquationWriter::SkipBraceComment() {
  int depth = 1;
  while (depth > 0 && pos_ < source_.size()) {
    const char c = source_[pos_++];
    if (c == '{') ++depth;
    else if (c == '}') --depth;
  }
}

// Uses the depths from before this line, as ConvertLine calls it ahead of KeywordsToLaTeX. A line
// that closes a block therefore takes one step off itself: with ifDepth_ at 1, ELSE is written
// with 0 steps and the line after it, now at elseDepth_ 1, with 1.
void EquationWriter::WriteIndentation(std::string_view text) {
  std::string line = UpperText(text);
  line.erase(0, std::min(line.size(), line.find_first_not_of(' ')));
  auto begins = [&line](std::string_view w) { return line.compare(0, w.size(), w) == 0; };
  auto steps = [this](Integer n) {
    for (Integer i = 0; i < n; ++i) Write("\\I ");
  };
  if (continuationIndent_) {
    steps(1);
    continuationIndent_ = false;
  }
  if (inFunction_) {
    const bool allZero = ifDepth_ == 0 && elseDepth_ == 0 && repeatDepth_ == 0 && duplicateDepth_ == 0;
    const bool endLine = begins("END") && (line.size() < 4 || line[3] == ' ' || line[3] == ';' || line[3] == ':');
    if (!(endLine && allZero)) steps(1);
  }
  steps(ifDepth_ - ((ifDepth_ > 0 && (begins("ELSE") || begins("ENDIF"))) ? 1 : 0));
  steps(elseDepth_ - ((elseDepth_ > 0 && begins("ENDIF")) ? 1 : 0));
  steps(repeatDepth_ - ((repeatDepth_ > 0 && begins("UNTIL")) ? 1 : 0));
  steps(duplicateDepth_ - ((duplicateDepth_ > 0 && begins("END")) ? 1 : 0));
}

// Marks the first occurrence of keyword, in place, when it stands as a whole word. The result says
// whether block depths should change, not whether the text did: a one-line THEN or ELSE is marked
// yet returns false. keyword has to be capital letters, because the search runs on upper-cased
// text and the lower-casing just adds 32.
bool EquationWriter::KeywordToLaTeX(std::string& line, std::string_view keyword) {
  const std::string up = UpperText(line);
  const size_t p = up.find(keyword);
  if (p == std::string::npos) return false;
  const size_t end = p + keyword.size();
  const bool before = p == 0 || (InNameBreakSet(line[p - 1]) && line[p - 1] != '{');
  const bool after = end == line.size() || InNameBreakSet(line[end]);
  if (!before || !after) return false;
  std::string lower(keyword);
  for (char& c : lower) c = static_cast<char>(c + ('a' - 'A'));
  const bool blankBefore = line.substr(0, p).find(' ') != std::string::npos;
  const std::string replacement = (blankBefore ? "\\KS{" : "\\K{") + lower + "}";
  line.replace(p, keyword.size(), replacement);
  bool found = true;
  if (keyword == "UNTIL" && StartsWithNoCase(line, 0, "\\K{UNTIL}")) {
    ReplaceAll(line, "<", " <");
    ReplaceAll(line, ">", " >");
  }
  if (keyword == "THEN" || keyword == "ELSE") {
    // A one-line IF opens no level.
    if (line.find_first_not_of(' ', p + replacement.size()) != std::string::npos) found = false;
    if (StartsWithNoCase(line, 0, "IF ")) {
      line.replace(0, 2, "\\K{If}");
      ReplaceAll(line, "<", " <");
      ReplaceAll(line, ">", " >");
    }
  }
  return found;
}

void EquationWriter::KeywordsToLaTeX(std::string& line) {
  line.erase(0, std::min(line.size(), line.find_first_not_of(' ')));
  KeywordToLaTeX(line, "CALL");
  KeywordToLaTeX(line, "MODULE");
  if (KeywordToLaTeX(line, "PROCEDURE")) inFunction_ = true;
  if (KeywordToLaTeX(line, "FUNCTION")) inFunction_ = true;
  KeywordToLaTeX(line, "GOTO");
  KeywordToLaTeX(line, "PRINT");
  if (KeywordToLaTeX(line, "REPEAT")) ++repeatDepth_;
  // The depth is tested first, so an UNTIL without an open REPEAT is neither counted nor marked.
  if (repeatDepth_ > 0 && KeywordToLaTeX(line, "UNTIL")) --repeatDepth_;
  if (KeywordToLaTeX(line, "THEN")) {
    ++ifDepth_;
    SetElseSeen(ifDepth_ + elseDepth_, false);
  }
  if (KeywordToLaTeX(line, "ELSE")) {
    // THEN gives ifDepth_ 1 and flag 1 false; ELSE sets flag 1 and swaps to ifDepth_ 0, elseDepth_
    // 1, still level 1; ENDIF finds the flag set and takes elseDepth_ back to 0.
    SetElseSeen(ifDepth_ + elseDepth_, true);
    if (ifDepth_ > 0) --ifDepth_;
    ++elseDepth_;
  }
  if (KeywordToLaTeX(line, "ENDIF")) {
    if (ElseSeen(ifDepth_ + elseDepth_)) {
      if (elseDepth_ > 0) --elseDepth_;
    } else if (ifDepth_ > 0) {
      --ifDepth_;
    }
  }
  ReplaceAllNoCase(line, " for ", "\\KS{\\ \\mbox{for}}");
  ReplaceAllNoCase(line, " to ", "\\KS{\\mbox{to}}");
  if (KeywordToLaTeX(line, "DUPLICATE")) ++duplicateDepth_;
  if (KeywordToLaTeX(line, "END")) {
    // An open DUPLICATE takes the END first; without one it ends the function and clears depths
    // left open, so a missing ENDIF cannot indent the lines that follow.
    if (duplicateDepth_ <= 0) {
      ResetLevels();
      if (inFunction_) {
        inFunction_ = false;
        vspacePending_ = true;
      }
    } else {
      --duplicateDepth_;
    }
  }
}

void EquationWriter::ConvertEquationText(std::string& line) {
  ConvertToLaTeX(line);
  GreekToLaTeX(line, true);
  SuperscriptToLaTeX(line, true, false);
  FractionsToLaTeX(line);
  FunctionNamesToLaTeX(line);
  PrimesToLaTeX(line);
  // Each parenthesis becomes a stretching delimiter on its own; ConvertLine later adds the
  // partners an unbalanced line lacks.
  ReplaceAll(line, "(", " \\left( ");
  ReplaceAll(line, ")", " \\right) ");
  AccentToLaTeX(line, "_dot", "\\dot ", true);
  AccentToLaTeX(line, "_tilde", "\\tilde ", true);
  AccentToLaTeX(line, "_ddot", "\\ddot ", true);
  AccentToLaTeX(line, "_bar", "\\bar ", true);
  AccentToLaTeX(line, "_hat", "\\hat ", true);
  ReplaceAll(line, "<=", "\\leq ");
  ReplaceAll(line, ">=", "\\geq ");
  KeywordsToLaTeX(line);
  StringFunctionDollar(line);
  PropertyNamesToLaTeX(line);
  SubscriptsToLaTeX(line, true);
  ArrayIndexToLaTeX(line);
  if (IntegralToLaTeX(line)) IntegralToLaTeX(line);
  SumProductToLaTeX(line, "SUM");
  SumProductToLaTeX(line, "PRODUCT");
  ArgumentSeparatorsToLaTeX(line);
  SuperscriptToLaTeX(line, true, true);
  ReplaceChar(line, MarkKeepOpen, "{");
  ReplaceChar(line, MarkKeepClose, "}");
  ExponentToLaTeX(line, false);
  ProtectLaTeXSpecials(line, false);
  WrapMultiLetterNames(line);
  // This comes before "^{star}" becomes "^{*}"; the other way round the raised star would turn
  // into a multiplication dot.
  ReplaceAll(line, "*", "\\cdot ");
  BackslashToLaTeX(line);
  ReplaceAll(line, "^{plus}", "^{+}");
  ReplaceAll(line, "^{minus}", "^{-}");
  ReplaceAll(line, "^{star}", "^{*}");
  AringToLaTeX(line, true);
  SqrtToLaTeX(line);
  AbsGroupToLaTeX(line);
  NamedArgumentsToLaTeX(line);
}

void EquationWriter::ConvertCommentText(std::string& line) {
  SuperscriptToLaTeX(line, false, false);
  SuperscriptToLaTeX(line, false, true);
  GreekToLaTeX(line, false);
  AccentToLaTeX(line, "_dot", "\\dot", false);
  AccentToLaTeX(line, "_ddot", "\\ddot", false);
  AccentToLaTeX(line, "_bar", "\\bar", false);
  AccentToLaTeX(line, "_hat", "\\hat", false);
  // The longest arrow comes first: with "->" ahead of it, "a<->b" would lose its right half and
  // leave a bare "<". Single "<" and ">" follow when no arrow is left.
  ReplaceAll(line, "<->", "$\\leftrightarrow$");
  ReplaceAll(line, "->", "$\\rightarrow$");
  ReplaceAll(line, "<-", "$\\leftarrow$");
  ReplaceAll(line, "<", "$<$");
  ReplaceAll(line, ">", "$>$");
  ProtectLaTeXSpecials(line, false);
  SubscriptsToLaTeX(line, false);
  ReplaceChar(line, MarkBackslash, "$\\backslash$");
  AringToLaTeX(line, false);
}

void EquationWriter::ConvertLine(std::string line) {
  if (line.compare(0, 2, "//") == 0) return;
  line.erase(0, std::min(line.size(), line.find_first_not_of(' ')));
  TrimTrailingBlanks(line);
  if (line.empty()) return;
  const bool comment = line[0] == '"';
  bool bold = false;
  if (comment) {
    line.erase(0, 1);
    if (line.find_first_not_of(" \t\r") == std::string::npos) return;
    if (line[0] == '!') {
      line.erase(0, 1);
      line = "\\bf " + line;
      bold = true;
    } else {
      line = "\\rm " + line;
    }
  }
  TrimTrailingBlanks(line);
  // strings_ carries the string constants across the rewrites until RestoreStringConstants puts
  // them back, so passes that change text belong between the two calls.
  ExtractStringConstants(line, strings_);
  FactorialToLaTeX(line);
  ProtectLaTeXSpecials(line, true);
  if (line.empty()) {
    strings_.clear();
    return;
  }
  if (vspacePending_) {
    WriteLn("\\vspace{0.1 in}");
    vspacePending_ = false;
  }
  if (line.back() == '&') {
    line.pop_back();
    continued_ = true;
  }
  bool numbered = false;
  if (!comment) {
    // Counts equations without a printed number too, so the figure in a label is the equation's
    // place in the text and not the number LaTeX prints.
    ++equationCount_;
    if (!options_.HasEquationNumber || continued_) {
      Write("\\begin{displaymath} ");
      WriteIndentation(line);
      if (continued_) continuationIndent_ = true;
    } else {
      numbered = true;
      Write("\\begin{equation}");
      WriteIndentation(line);
      WriteLn("\\label{ZOV Eqn:" + std::to_string(equationCount_) + "}");
    }
    continued_ = false;
    // Has to follow WriteIndentation, which reads the untouched keywords and the depths this call
    // is about to change.
    ConvertEquationText(line);
  } else {
    ConvertCommentText(line);
  }
  RestoreStringConstants(line, strings_);
  ReplaceChar(line, MarkListSep, std::string(1, ListSeparator));
  ReplaceChar(line, MarkQuote, "'");
  // A comment is set in text mode and needs the dollars; an equation already is in math mode.
  ReplaceChar(line, MarkInfinity, comment ? "$\\infty$" : "\\infty");
  ReplaceChar(line, MarkBar, "|");
  if (comment) {
    if (options_.Color)
      line = std::string("{\\color{") + LaTeXColourName16(bold ? options_.BoldCommentColour : options_.CommentColour) +
             "} " + line + "}";
    ReplaceAll(line, "\t", " \\hspace{0.20in} ");
  } else {
    // Every \left gets its \right, whatever the user left open or closed.
    Integer open = 0, unopened = 0;
    for (size_t i = 0; i < line.size(); ++i) {
      if (line.compare(i, 4, "\\SC{") == 0) {
        int depth = 0;
        // Passes over the whole \SC group, counting unescaped braces, so delimiters inside it stay
        // out of the balance. i starts at a backslash, so line[i - 1] is not read at 0.
        for (; i < line.size(); ++i) {
          if (line[i] == '{' && line[i - 1] != '\\') ++depth;
          else if (line[i] == '}' && line[i - 1] != '\\' && --depth == 0) break;
        }
        continue;
      }
      // Delimiter commands only: \leftarrow is no \left.
      auto command = [&](std::string_view name) {
        const size_t after = i + name.size();
        return line.compare(i, name.size(), name) == 0 && !(after < line.size() && IsAsciiLetter(line[after]));
      };
      if (command("\\left")) {
        ++open;
      } else if (command("\\right")) {
        // A "\right" met with nothing open needs a partner in front, even if a "\left" follows: "a
        // \right) + \left( b" counts one of each and becomes "\left. a \right) + \left( b
        // \right.".
        if (open > 0) --open;
        else ++unopened;
      }
    }
    for (Integer i = 0; i < open; ++i) line += " \\right.";
    std::string prefix;
    for (Integer i = 0; i < unopened; ++i) prefix += "\\left. ";
    line = prefix + line;
  }
  WriteLn(line);
  if (!comment) {
    if (!attachedComment_.empty()) WriteLn(attachedComment_);
    WriteLn(numbered ? "\\end{equation}" : "\\end{displaymath}");
    attachedComment_.clear();
  }
}

}  // namespace

void WriteEquations(std::string& out, std::string_view text, bool toClip, const LatexEquationOptions& options) {
  if (!toClip) out += "\\subsection*{Equations}\n";
  // Control bytes would pass for the writer's stand-ins, and they and the
  // bytes code page 1252 leaves undefined stop a LaTeX run.
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) {
    // Plain char may be signed; without the cast, bytes from 0x80 up would compare as less than 32
    // and be dropped with the control bytes.
    const auto u = static_cast<unsigned char>(c);
    if ((u < 32 && c != '\r' && c != '\n' && c != '\t') || u == 0x7F || u == 0x81 || u == 0x8D || u == 0x8F ||
        u == 0x90 || u == 0x9D)
      continue;
    clean += c;
  }
  EquationWriter(out, clean, options).Run();
}

}  // namespace latex
