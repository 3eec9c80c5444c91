// The list of user libraries that load at start ("LibraryManager.txt"): one
// line per library file, its path, a blank and "Y" or "N".
#pragma once

#include <string>
#include <vector>

#include "core/Types.h"

struct LibraryListItem {
  std::string Path;
  Boolean Ticked = false;
  Boolean Fixed = false;  // a library of the program's system folder: always loads
};

// The native path of the list file to read; empty when there is none.
std::string LibraryListFileForRead();
// The items of the list file in sorted order; lines of 2 characters or fewer
// are dropped. Empty when the file is missing.
std::vector<LibraryListItem> LoadLibraryList();
// Writes every item as path " Y" or path " N" through a temporary file. On a
// failure message 616 is shown, the old file is kept and false returned.
Boolean SaveLibraryList(const std::vector<LibraryListItem>& items);
// "All" ticks every item; "None" clears every item that is not fixed.
void TickAllLibraries(std::vector<LibraryListItem>& items);
void ClearLibraries(std::vector<LibraryListItem>& items);
// The help file beside a library: its path with ".CHM", ".HLP", ".PDF", ".HTM"
// or ".TXT" in this order, the first that exists (native path); empty when none.
std::string LibraryHelpFile(const std::string& path);

// Brings the loaded libraries in line with the list file at once: an "N"
// library that is loaded is unloaded, a "Y" library that is not is loaded;
// textbook menu files set or clear TextBookFileName. The Equations text is
// kept. False when there is no list file: nothing changes.
Boolean ApplyLibraryList();
