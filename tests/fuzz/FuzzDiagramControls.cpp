// The diagram controls' readers of outside text: a drop-down's strings file
// and the live-value marks of a formatted text. Entries stay short lines;
// every replacement of a mark lies inside the text, in order, with its
// sub- and superscripts and marks inside its own replacement.
#include <string>
#include <vector>

#include "core/ModelLifecycle.h"
#include "core/VariableLookup.h"
#include "diagram/DiagramControlModel.h"
#include "diagram/DiagramFancyText.h"
#include "diagram/DiagramLiveValues.h"
#include "fuzz/FuzzCore.h"

namespace fuzz {

// The first seed ends its lines with CR LF and the second with LF alone, and the second also has
// an empty line.
std::vector<std::string> DiagramStringsFileSeeds() {
  return {"'abc'\r\n'\r\nWater//T=?\r\nAir//P=?; v=?\r\n", "x_1_2\na^2_i\n??\nV_INFINITY\n'a_tildebc'\n\n"};
}

Result DiagramStringsFileTarget(const std::string& bytes) {
  const std::vector<std::string> entries = ParseStringsFileText(bytes, 1000);
  if (entries.size() > 1000) return NonFinite("too many entries");
  for (const std::string& e : entries) {
    if (e.size() > 255) return NonFinite("an entry longer than 255");
    if (e.find('\n') != std::string::npos) return NonFinite("an entry across lines");
    // Every entry typesets and names its commands without trouble.
    const TFancyLayout l = LayoutFancyText(e, 0, 0, 12, 16, true, 1,
                                           [](const std::string& s, Integer size, Boolean) { return s.size() * size / 2.0; });
    if (l.Width < 2) return NonFinite("a typeset width below 2");
    for (const std::string& name : DropDownInputCommands(e))
      if (name.empty()) return NonFinite("an empty command name");
  }
  return Accepted();
}

std::vector<std::string> DiagramLiveMarkSeeds() {
  return {"T = #1T_in [C]", "#9X #1Nosuchvar #3DELTAT #6DELTAT #2T_in. #4T_in #5V_BAR #3T_DELTA #",
          "##1#2#3 #1T_in\r#5M_DOT,#3x^2_i"};
}

// Sets up a main block with a few known variables so that marks can name something real. Once it
// exists, failures are kept in r instead of returned, so that DisposeAllModelRecords runs on every
// path.
Result DiagramLiveMarkTarget(const std::string& bytes) {
  CreateMainBlock();
  CurrentBlock = MainBlock;
  const char* names[] = {"T_IN", "DELTAT", "T_DELTA", "V_BAR", "M_DOT", "X^2_I", "S$"};
  for (const char* name : names) {
    auto* v = new VariableRec;
    v->Name = name;
    v->SetKey(name);
    v->Value = 5;
    v->Units = "m^2/s_x";
    v->isStringVar = name[0] == 'S';
    // Variables are numbered from 1, so the table needs n + 1 entries: the first variable goes to
    // index 1 and needs a size of 2.
    const Integer n = MainBlock->NVars + 1;
    if (MainBlock->Variable.size() <= std::size_t(n)) MainBlock->Variable.resize(n + 1);
    MainBlock->Variable[n] = v;
    MainBlock->NVars = SmallInt(n);
    InsertVariableName(*MainBlock, n);
  }
  const std::string text = bytes.substr(0, 4096);
  const std::vector<TLiveReplacement> reps = ScanLiveMarks(text);
  Result r = Accepted();
  // Holds the end of the previous replacement. One with Start 4 and Length 5 moves it to 9, so the
  // next must start at 9 or later.
  Integer at = 0;
  for (const TLiveReplacement& rep : reps) {
    if (rep.Start < at || rep.Length < 0 || rep.Start + rep.Length > Integer(text.size())) {
      r = NonFinite("a replacement outside the text or out of order");
      break;
    }
    at = rep.Start + rep.Length;
    // Spans, accents and symbols are positions in the replacement's own text, not in the scanned
    // text.
    for (const TLiveSpan& s : rep.Spans)
      if (s.Start < 0 || s.Length <= 0 || s.Start + s.Length > Integer(rep.Text.size())) r = NonFinite("a span outside");
    for (const TLiveAccent& a : rep.Accents)
      if (a.Position < 0 || a.Position >= Integer(rep.Text.size())) r = NonFinite("a mark outside");
    for (Integer s : rep.Symbol)
      if (s < 0 || s >= Integer(rep.Text.size())) r = NonFinite("a Greek letter outside");
  }
  // Allows 300 characters for each one read, plus 300 more: a text of 10 may grow to 3300.
  if (ApplyLiveMarks(text, reps).size() > text.size() * 300 + 300) r = NonFinite("the shown text grew without bound");
  DisposeAllModelRecords();
  return r;
}

}  // namespace fuzz
