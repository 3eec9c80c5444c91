// Picture-library catalogues (.TOC): the library routines of one library,
// each with a picture, a help file and an example call, in sections.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/Types.h"

struct TPicInfo {
  Integer SubMenu = 0;    // section, from 0
  std::string Name;       // display name
  std::string BMP;        // picture, relative to Directory
  std::string HLP;        // help file, relative to Directory
  std::string LIB;        // library file, relative to Directory
  Boolean Loaded = false;
  std::string Example;    // the call pasted into the Equations window
  std::string Directory;  // the catalogue's folder, ending in the separator
};

struct PictureCatalogue {
  std::string Title;
  Integer Code = 0;                 // below 0: picture group -Code; above 0: value-table group
  std::array<std::string, 4> ID;    // identification lines; the fourth only when it holds ":"
  std::vector<std::string> Sections;
  std::vector<TPicInfo> Entries;
  std::string Error;                // "Bad PicLib file: ..." when a malformed entry ended the reading
};

// Reads the catalogue file (native path). False when it is not a readable
// regular file: the caller keeps what it showed. A malformed entry line ends
// the reading with Error set; the entries before it stay.
Boolean ReadPictureCatalogue(const std::string& nativePath, PictureCatalogue& catalogue);
// The number of entries of a section.
Integer PicLibListCount(const std::vector<TPicInfo>& entries, Integer section);
// The entry position places after the first of the section; the last walked
// when the list ends first, the last of the list when no entry has the
// section; nullptr when there is no entry at all.
const TPicInfo* GetPicInfo(const std::vector<TPicInfo>& entries, Integer position, Integer section);

// Where a picture of w x h goes in the 213 x 160 box at (8, 19), keeping its
// aspect ratio.
struct PicPlacement {
  int Left = 8, Top = 19, Width = 0, Height = 0;
};
PicPlacement FitPicture(int w, int h);

// The routine an example calls: upper case, after "=", before "(", without "CALL ".
std::string PicRoutineName(const std::string& example);
// Whether that routine is a user function or procedure or a program block.
Boolean PicRoutineLoaded(const std::string& example);
// The text View searches the library for: " NAME(" of a CALL, else "Function NAME(".
std::string PicViewSearchText(const std::string& example);

// The help file of an entry (its folder and HLP). With atTopicOne (the
// Index button) a topic marker "@" keeps its place and the number after it
// (up to ten characters) becomes 1, so that the file opens at its first topic.
std::string PicHelpFileName(const TPicInfo& entry, Boolean atTopicOne);

// One catalogue of a group's list: its name (the file name without ".TOC"),
// its folder, and whether it is a value table rather than a picture library.
struct CatalogueItem {
  std::string Name;
  std::string Folder;
  Boolean ValueTable = false;
};

// The catalogues of the USERLIB tree (its subfolders and linked folders,
// each real folder once) in the three groups "Heat Transfer", "Mechanical
// Design" and "User-defined", each sorted by name. A catalogue whose library
// the list file marks " N" is left out, as is one whose second line names no
// group; at most 2000 are taken from one folder.
std::array<std::vector<CatalogueItem>, 3> ScanCatalogues(const std::string& userlibFolder,
                                                         const std::vector<std::string>& libraryListLines);

// A value table of a catalogue: its caption (also its function's name), the
// header and one row per row of its lookup file: the name and two values.
struct ValueTableView {
  std::string Caption;
  std::array<std::string, 3> Header;
  std::vector<std::array<std::string, 3>> Rows;
  std::string HelpFile;  // the lookup file's .CHM when there is one (native)
};
// Reads a value-table catalogue and its lookup file (beside the catalogue or
// in a library folder). False when the catalogue cannot be read.
Boolean ReadValueTable(const std::string& tocNativePath, ValueTableView& view);
// The example call of a row: "R=Rvalue('Brick')", or ",T)" for emissivities.
std::string ValueTableExample(const std::string& caption, const std::string& rowName);
