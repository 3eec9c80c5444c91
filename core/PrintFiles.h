// What the PRINT statements of functions write. The first PRINT of a
// function to name a file in a run starts the file anew; the file as it was
// stays until the run's text for it is whole: while a hold is open the text
// is held, and the hold's end writes it by the replacing write, so that a
// full disk or a run cut short never leaves the earlier results gone and the
// new ones cut short. A later PRINT to a file held adds to its text; to any
// other file it appends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A hold for the length of a scope (a compile and its solve, a solve). One
// opened inside another joins it; the outermost writes what is held.
class TPrintFilesHold {
 public:
  TPrintFilesHold();
  ~TPrintFilesHold();
  TPrintFilesHold(const TPrintFilesHold&) = delete;
  TPrintFilesHold& operator=(const TPrintFilesHold&) = delete;

 private:
  bool owner_ = false;
};

// A PRINT's line (engine text) for the file of that name, found at native
// (exists: a regular file stands there). anew: the line starts the file's
// text. Without a hold the line is written at once. False when it could not
// be written, which TellPrintFailure told.
bool PrintToFile(const std::string& name, const std::string& native, bool exists, std::string_view line, bool anew);

// A PRINT could not write the file (the I/O code; reason: what the person
// hears of it, IoFailureReason's when empty). Where the run's person reads
// its warnings, the warning "Error in file <name>." (another user's link
// named as such), and the run goes on; a run nobody attends goes on too and
// fails, naming the file and why.
void TellPrintFailure(const std::string& name, std::int32_t code, const std::string& reason = {});

// Tests only: the size past which a held text is written at once and
// appended to from then on (0: the usual).
void SetPrintHoldLimitForTest(std::size_t bytes);
