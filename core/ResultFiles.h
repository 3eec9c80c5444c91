// The files a table solve's directives write ($EXPORT, $SAVETABLE,
// $SAVELOOKUP) are held while its runs go on and written only once every run
// solved: a run that fails later must not leave the good results of an earlier
// solve replaced, or cut short, by a table with blank rows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"

// A hold for the length of a scope: what it still holds at its end is dropped.
// A hold opened inside another joins it (the outer one writes or drops).
class TResultFilesHold {
 public:
  TResultFilesHold();
  ~TResultFilesHold();
  TResultFilesHold(const TResultFilesHold&) = delete;
  TResultFilesHold& operator=(const TResultFilesHold&) = delete;

  // The names of the files held, each once, in the order first written.
  std::vector<std::string> Names() const;
  // Writes what is held. False when a file could not be written: error
  // NotSavedError names the first such file and why, and line is its
  // directive's line (0: unknown); the other files are written all the same.
  bool Write(Integer& line);
  // Lets go of what is held: none of it is written, and later writes are
  // only named.
  void Drop();

 private:
  bool owner_ = false;
};

// Whether a dropped hold only names the files written to it: nobody need be
// asked for a file name.
bool ResultFilesOnlyNamed();
// Whether a hold holds a file at native (a file the table's runs wrote, which
// a later run appends to as though it were on the disk).
bool ResultFileHeld(const std::string& native);
// The line (from 1; 0 for none) of the directive whose files the next writes
// are, for a file a hold cannot write in the end.
void SetResultFileLine(Integer line);
// Writes a results file the person named, found at native: the replacing
// write, or with append an append. While a hold is open the bytes are held
// instead (an append adds to what is held). With text the bytes are engine
// text, written as TextFileBytes writes it and appended as AppendNamedFile
// appends text. 0, or the I/O code with reason set as ReplaceNamedFile sets it.
std::int32_t WriteResultFile(const std::string& name, const std::string& native, std::string_view bytes, bool append,
                             bool text, std::string& reason);
