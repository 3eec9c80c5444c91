// What a recording holds no line for. The macro language types no equations
// and builds no Diagram, and a recorded OpenLookup carries no reading options
// of a text file: a recording of such work cannot rebuild it in a fresh
// start, and its first line says so plainly.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"

enum RecordingGap : unsigned {
  StartingModelGap = 1,   // the model it began on: no NEW or OPEN comes first
  TypedEquationsGap = 2,  // equations typed in the Equations window
  DiagramGap = 4,         // Diagram items, their inputs and slider values
  LookupOptionsGap = 8,   // how a text Lookup file was read, as chosen
};

// What the work holds that recorded lines may not carry.
struct RecordedWorkState {
  std::string Equations;  // the Equations window's text
  std::string Diagram;    // the Diagram's items and the values of its inputs
  bool operator==(const RecordedWorkState&) const = default;
};
// The state now: the installed equations editor and the Diagram's lists.
RecordedWorkState CurrentRecordedWorkState();

// Follows a recording line by line, each line with the state after the action
// that recorded it; the gaps found stay found.
class TRecordingGaps {
 public:
  // Recording starts (or starts again after a play) on state; lines: the
  // lines the window holds already.
  void Start(const RecordedWorkState& state, std::size_t lines);
  // One recorded line; the gaps known after it.
  unsigned Record(std::string_view line, const RecordedWorkState& state);
  unsigned Gaps() const { return gaps_; }

 private:
  RecordedWorkState given_;
  unsigned gaps_ = 0;
  bool first_ = true;
  bool startedOnModel_ = false;
  bool afterLoad_ = false;
};

// The person chose how a text table is read (its column headers, units,
// separator): the next recorded OpenLookup line cannot carry that choice.
void NoteTableReadingChosen();

// The note for the gaps ("" for none): one comment line.
std::string RecordingGapNote(unsigned gaps);
// Whether line is such a note.
bool IsRecordingGapNote(std::string_view line);
// Puts the note first in lines, in place of a note there before.
void PlaceRecordingGapNote(std::vector<std::string>& lines, unsigned gaps);
