/*
 * Finds out what a macro recording cannot replay and writes that as a note at the top of its
 * lines. Start stores a snapshot of the work. For each recorded line, Record compares a new
 * snapshot with the last and collects the differences as bits, which are turned into text and put
 * in place at the end. The caller supplies the snapshots in step with the lines, since each
 * comparison covers only what changed since the line before.
 */
#include "macro/RecordingGaps.h"

#include "core/EditorText.h"
#include "core/TextUtils.h"
#include "diagram/records/DiagramItems.h"
#include "macro/MacroWindowText.h"

namespace {

constexpr std::string_view NoteStart = "// NOT REPLAYABLE AS RECORDED:";
bool ReadingChosen = false;

// Cuts the comment off first, so a line that is only a comment gives an empty word.
std::string FirstWord(std::string_view line) {
  const std::size_t comment = MacroCommentStart(line);
  const std::string text = TrimText(line.substr(0, comment));
  return AsciiUpperText(text.substr(0, text.find_first_of(" \t")));
}

}  // namespace

void NoteTableReadingChosen() { ReadingChosen = true; }

RecordedWorkState CurrentRecordedWorkState() {
  RecordedWorkState s;
  // A compile writes names in the case of their first use, and a library
  // load puts the text back with its own line ends: neither is typing.
  if (const TEquationEditorText* editor = EquationEditor())
    for (const char c : AsciiUpperText(editor->Text()))
      if (c != '\r' && c != '\n' && c != ' ' && c != '\t') s.Equations += c;
  // Text items come first, each closed by ";", then "|" and the button counts and states. With
  // nothing on the Diagram this is "|0,0,0".
  std::string& d = s.Diagram;
  for (const auto& item : DiagramLists.TextList) {
    if (!item) continue;
    d += std::to_string(int(item->TextType)) + ":" + std::to_string(item->VarNo);
    if (item->TextType == inputvar)
      d += "=" + std::string(item->theText.view()) + (item->HasSlider ? "@" + std::to_string(item->SliderPosition) : "");
    d += ";";
  }
  d += "|" + std::to_string(DiagramLists.ButtonList.size()) + "," + std::to_string(DiagramLists.CheckButtonList.size()) +
       "," + std::to_string(DiagramLists.RadioGroupList.size());
  for (const auto& box : DiagramLists.CheckButtonList)
    if (box) d += box->Checked ? "1" : "0";
  for (const auto& group : DiagramLists.RadioGroupList)
    if (group) d += "," + std::to_string(group->ItemIndex);
  return s;
}

void TRecordingGaps::Start(const RecordedWorkState& state, std::size_t lines) {
  given_ = state;
  first_ = lines == 0;
  ReadingChosen = false;
  // A Diagram text that starts with "|" has no text items.
  startedOnModel_ = !TrimText(state.Equations).empty() || !state.Diagram.starts_with("|");
}

unsigned TRecordingGaps::Record(std::string_view line, const RecordedWorkState& state) {
  const std::string word = FirstWord(line);
  const bool opens = word == "NEW" || word == "OPEN";
  // Only the first line can raise this: NEW or OPEN there replaces the starting model.
  if (first_ && startedOnModel_ && !opens) gaps_ |= StartingModelGap;
  first_ = false;
  // A library load (recorded before it runs) passes its own text through the
  // Equations window, and a merge replays its file: what the text holds
  // after them is given.
  const bool loads = word == "LOADLIB" || word == "MERGE";
  if (!opens && !loads && !afterLoad_) {
    if (state.Equations != given_.Equations) gaps_ |= TypedEquationsGap;
    if (state.Diagram != given_.Diagram) gaps_ |= DiagramGap;
  }
  if (word == "OPENLOOKUP") {
    if (ReadingChosen) gaps_ |= LookupOptionsGap;
    ReadingChosen = false;
  }
  given_ = state;
  // The line after a load is not compared either, as it is the first to show the loaded text.
  afterLoad_ = loads;
  return gaps_;
}

std::string RecordingGapNote(unsigned gaps) {
  if (gaps == 0) return {};
  std::vector<std::string> parts;
  if (gaps & StartingModelGap) parts.push_back("the model it began on");
  if (gaps & TypedEquationsGap) parts.push_back("the equations typed");
  if (gaps & DiagramGap) parts.push_back("the Diagram's items and slider values");
  if (gaps & LookupOptionsGap) parts.push_back("text Lookup reading options");
  return std::string(NoteStart) + " it holds no line for " + ListedText(parts) + ", and played in a fresh start it cannot rebuild them.";
}

bool IsRecordingGapNote(std::string_view line) { return line.starts_with(NoteStart); }

// May be called repeatedly: an existing note is replaced or removed, so there are never two.
void PlaceRecordingGapNote(std::vector<std::string>& lines, unsigned gaps) {
  const std::string note = RecordingGapNote(gaps);
  const bool noted = !lines.empty() && IsRecordingGapNote(lines.front());
  if (noted) {
    if (note.empty()) lines.erase(lines.begin());
    else lines.front() = note;
  } else if (!note.empty()) {
    lines.insert(lines.begin(), note);
  }
}
