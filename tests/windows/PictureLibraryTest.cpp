// Picture-library catalogues: sections, entries, the walk to an entry, the
// picture's place and whether the routine of an example is loaded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/Settings.h"
#include "core/Startup.h"
#include "core/StringPool.h"
#include "core/TextUtils.h"
#include "documents/TableFiles.h"
#include "platform/FileNames.h"
#include "tables/LookupFiles.h"
#include "tables/TableStore.h"
#include "tests/support/TempFolder.h"
#include "windows/PictureLibrary.h"

namespace {

// The first six lines are a fixed head: title, code and the four ID texts. After it, ">" opens a
// section, "/" starts a comment, empty lines are skipped and the other lines are entries split at
// "|". A malformed entry ends the reading, so "Never" is not added, yet the call still returns
// true and reports through Error.
TEST(PictureLibraryTest, SectionsEntriesAndAMalformedLine) {
  TempFolder folder;
  const std::string toc = folder.Write("lib/Conduction.TOC",
                                       "Conduction\r\n-1\r\nShape factors\r\nby A. Author\r\n2020\r\nsee http://x\r\n"
                                       "/ a comment\r\n\r\n"
                                       "First|COND.LIB|COND.HTM|a.bmp|x=SF1(a|b)\r\n"
                                       ">Plane walls\r\n"
                                       "Wall|COND.LIB|COND.HTM|w.bmp|CALL Wall(L : R)\r\n"
                                       ">--\r\n"
                                       ">\r\n"
                                       "Pipe|COND.LIB|COND.HTM|p.bmp|R=Pipe(D)\r\n"
                                       "Rod|COND.LIB|COND.HTM|r.bmp|R=Rod(D)\r\n"
                                       "Broken|COND.LIB|only three\r\n"
                                       "Never|A|B|C|D\r\n");
  PictureCatalogue c;
  ASSERT_TRUE(ReadPictureCatalogue(toc, c));
  EXPECT_EQ(c.Code, -1);
  EXPECT_EQ(c.ID[0], "Shape factors");
  EXPECT_EQ(c.ID[3], "see http://x");
  // A bare ">" is kept as a section named by one blank, so it still takes a number and Pipe and
  // Rod belong to section 3.
  EXPECT_EQ(c.Sections, (std::vector<std::string>{"Plane walls", "--", " "}));
  ASSERT_EQ(c.Entries.size(), 4u);  // the entries before the malformed line stay
  EXPECT_EQ(c.Error, "Bad PicLib file: only three");
  EXPECT_EQ(c.Entries[0].SubMenu, 0);
  EXPECT_EQ(c.Entries[0].Example, "x=SF1(a|b)");  // the rest of the line
  EXPECT_EQ(c.Entries[1].SubMenu, 1);  // an entry before the first section took number 0
  EXPECT_EQ(c.Entries[2].SubMenu, 3);
  // Directory ends with its separator, so the picture's name can be appended directly.
  EXPECT_EQ(c.Entries[2].Directory + c.Entries[2].BMP, folder.Path("lib/p.bmp"));
  EXPECT_EQ(PicLibListCount(c.Entries, 0), 1);
  EXPECT_EQ(PicLibListCount(c.Entries, 3), 2);
  // The index counts from 0 within the section: in section 3, Pipe is 0 and Rod is 1. When the
  // walk runs out of entries it returns the last one of the list, so a caller gets null only for
  // an empty catalogue.
  EXPECT_EQ(GetPicInfo(c.Entries, 1, 3)->Name, "Rod");
  EXPECT_EQ(GetPicInfo(c.Entries, 0, 1)->Name, "Wall");
  EXPECT_EQ(GetPicInfo(c.Entries, 5, 3)->Name, "Rod");  // the list ends first
  EXPECT_EQ(GetPicInfo(c.Entries, 0, 7)->Name, "Rod");  // no entry of the section
  EXPECT_EQ(GetPicInfo({}, 0, 0), nullptr);             // an empty catalogue has no entry

  // A missing file leaves what the caller had; line 6 without ":" is not shown.
  EXPECT_FALSE(ReadPictureCatalogue(folder.Path("lib/None.TOC"), c));
  EXPECT_EQ(c.Entries.size(), 4u);
  // A successful read replaces the old contents: c still held four entries and three sections, and
  // both lists end up empty.
  ASSERT_TRUE(ReadPictureCatalogue(folder.Write("Empty.TOC", "T\r\n-3\r\na\r\nb\r\nc\r\nno link\r\n"), c));
  EXPECT_TRUE(c.ID[3].empty());
  EXPECT_TRUE(c.Entries.empty());
  EXPECT_TRUE(c.Sections.empty());
}

TEST(PictureLibraryTest, PicturePlaceAndTheRoutineOfAnExample) {
  const PicPlacement wide = FitPicture(300, 200);
  // A picture that is too wide shrinks in proportion: 300 becomes 213, a factor of 0.71, and 200
  // becomes 142. One that fits keeps its size. Both are centred on the same spot, as 28 + 142/2
  // and 19 + 160/2 are both 99.
  EXPECT_EQ(wide.Width, 213);
  EXPECT_EQ(wide.Height, 142);
  EXPECT_EQ(wide.Top, 28);
  EXPECT_EQ(wide.Left, 8);
  const PicPlacement tall = FitPicture(120, 160);
  EXPECT_EQ(tall.Width, 120);
  EXPECT_EQ(tall.Height, 160);
  EXPECT_EQ(tall.Left, 54);
  EXPECT_EQ(tall.Top, 19);
  EXPECT_EQ(FitPicture(0, 10).Width, 0);  // a picture that did not load

  // The name is what stands between "=" or CALL and the bracket, in upper case for comparing. The
  // search text keeps the case of the example, since it is to be found in a listing: a blank
  // before the name for a CALL, "Function " for a function.
  EXPECT_EQ(PicRoutineName("R = Pipe(D, L)"), "PIPE");
  EXPECT_EQ(PicRoutineName("call Wall(L : R)"), "WALL");
  EXPECT_EQ(PicViewSearchText("CALL Wall(L : R)"), " Wall(");
  EXPECT_EQ(PicViewSearchText("R=Pipe(D)"), "Function Pipe(");
  // Info opens the entry's help topic, Index the first topic of its file.
  TPicInfo e;
  e.Directory = "/lib/";
  e.HLP = "Walls.chm@25";
  EXPECT_EQ(PicHelpFileName(e, false), "/lib/Walls.chm@25");
  // For the index, the number behind "@" is replaced by 1; a name without "@" stays as it is.
  EXPECT_EQ(PicHelpFileName(e, true), "/lib/Walls.chm@1");
  e.HLP = "Walls.htm";
  EXPECT_EQ(PicHelpFileName(e, true), "/lib/Walls.htm");

  CreateMainBlock();
  ClearErrorState();
  EXPECT_FALSE(PicRoutineLoaded("R=Pipe(D)"));
  auto* f = new FunctionRec;
  f->Name = "Pipe";
  // Entry 1 together with a count of 1 makes Pipe a loaded function. The entry is disposed of and
  // the count put back before the model records go, because both are global.
  FunctionTable[1] = f;
  const Integer held = NFunctions;
  NFunctions = 1;
  // The example writes "pipe" and the record "Pipe", so the lookup must ignore case.
  EXPECT_TRUE(PicRoutineLoaded("R=pipe(D)"));
  DisposeFunctionEntry(1);
  NFunctions = held;
  DisposeAllModelRecords();
}

TEST(PictureLibraryTest, CataloguesOfTheTreeByGroup) {
  TempFolder folder;
  const std::string userlib = folder.MakeFolder("USERLIB");
  folder.Write("USERLIB/Walls.TOC", "Walls\r\n-1\r\n");
  folder.Write("USERLIB/Sub/Walls.toc", "Walls again\r\n-1\r\n");  // same name elsewhere: a row of its own
  folder.Write("USERLIB/Sub/RValues.TOC", "R\r\n5\r\n");             // a value table of group 3
  folder.Write("USERLIB/Sub/Springs.TOC", "S\r\n-7\r\n");            // pictures of group 3
  folder.Write("USERLIB/Sub/Gears.TOC", "G\r\n-2\r\n");
  folder.Write("USERLIB/Sub/Off.TOC", "O\r\n-2\r\n");
  folder.Write("USERLIB/Sub/None.TOC", "N\r\n0\r\n");                // names no group
  // The lines have the form of the library list: the library's path in upper case, then Y or N.
  // The N keeps Off out of its group, while Gears with Y stays. Catalogues without a line, such as
  // Walls and Springs, are shown too.
  const std::vector<std::string> list = {AsciiUpperText(folder.Path("USERLIB/Sub/OFF.LIB")) + " N",
                                         AsciiUpperText(folder.Path("USERLIB/Sub/GEARS.LIB")) + " Y"};
  const auto groups = ScanCatalogues(userlib, list);
  const auto names = [&](std::size_t g) {
    std::vector<std::string> n;
    // The star marks value tables, so one comparison checks both the name and the kind.
    for (const CatalogueItem& c : groups[g]) n.push_back(c.Name + (c.ValueTable ? "*" : ""));
    return n;
  };
  EXPECT_EQ(names(0), (std::vector<std::string>{"Walls", "Walls"}));
  EXPECT_NE(groups[0][0].Folder, groups[0][1].Folder);
  EXPECT_EQ(names(1), (std::vector<std::string>{"Gears"}));
  EXPECT_EQ(names(2), (std::vector<std::string>{"RValues*", "Springs"}));
  EXPECT_TRUE(ScanCatalogues(folder.Path("missing"), {})[0].empty());
}

TEST(PictureLibraryTest, CataloguesInFoldersOfAnyName) {
  TempFolder folder;
  const std::string userlib = folder.MakeFolder("USERLIB");
  folder.Write("USERLIB/\xC3\xA9/Walls.TOC", "Walls\r\n-1\r\n");
  folder.Write("USERLIB/\xE4\xB8\xAD/Gears.TOC", "G\r\n-2\r\n");
  const auto groups = ScanCatalogues(userlib, {});
  // These sizes are asserted, not just expected, because the loop below takes the first element of
  // both groups.
  ASSERT_EQ(groups[0].size(), 1u);
  ASSERT_EQ(groups[1].size(), 1u);
  // Each is found again by its folder, as the catalogue window opens it.
  for (const CatalogueItem& c : {groups[0][0], groups[1][0]}) {
    std::string native;
    EXPECT_TRUE(FindFile(JoinFileName(c.Folder, c.Name + ".TOC"), native, {}, FileKind::File)) << c.Folder;
  }
}

// The lookup table is built in memory, saved to a file and then read back through a catalogue that
// names that file. The units are global and steer the headers and values, so they are saved first
// and set to defaults.
TEST(PictureLibraryTest, ValueTableListsEveryRowAndConvertsRValues) {
  TempFolder folder;
  CreateMainBlock();
  ClearErrorState();
  const UnitInfoRec heldUnits = ActiveUnitInfo;
  ActiveUnitInfo = UnitInfoRec();
  const std::string dir = folder.MakeFolder("USERLIB/Walls");
  MultipleTableRec* t = MultipleTableSetup(TableKindLookup, "RV", 3, 3);
  ASSERT_NE(t, nullptr);
  const char* names[] = {"Brick", "Glass", "Wood"};
  TDataLink* link = t->FirstLink;
  link->Title = "Material";
  link->isStrVar = true;
  link->LForm.Style = 4;
  // A string column holds the interned string's value in Data, not the text itself, and isStrVar
  // tells the two kinds of column apart.
  for (int r = 0; r < 3; ++r) link->Data[static_cast<std::size_t>(r)] = InternString(names[r]);
  link = link->Next;
  // Only the part behind the line break reaches the header, so this column is headed by its unit
  // alone.
  link->Title = "R\r[m^2-K/W]";
  // The unset third value must show as an empty cell in the Wood row, not as a number.
  link->Data = {1, 2, NotSetValue};
  link = link->Next;
  link->Title = "Thickness";
  link->Data = {10, 20, 30};
  ASSERT_TRUE(SaveLookupFile(NameFromNative(dir + "/RV.LKT"), TableKindLookup, false, false, false, false, false));
  const std::string toc = folder.Write("USERLIB/Walls/Rvalue.TOC", "Rvalue\r\n1\r\n\r\n\r\n\r\n\r\nRV.LKT\r\n1\r\n2\r\n3\r\n");

  ValueTableView view;
  ASSERT_TRUE(ReadValueTable(toc, view));
  EXPECT_EQ(view.Caption, "Rvalue");
  EXPECT_EQ(view.Header, (std::array<std::string, 3>{"Material", "[m^2-K/W]", "Thickness"}));
  ASSERT_EQ(view.Rows.size(), 3u);  // the last row too
  EXPECT_EQ(view.Rows[2], (std::array<std::string, 3>{"Wood", "", "30"}));
  EXPECT_EQ(view.Rows[0][1], "1");
  ActiveUnitInfo.Units = UnitType::Eng;
  ASSERT_TRUE(ReadValueTable(toc, view));
  EXPECT_EQ(view.Header[1], "[ft^2-F-hr/Btu]");
  // 1 m^2-K/W is about 5.678 ft^2-F-hr/Btu. Only the R column is converted, and its header changes
  // with it.
  EXPECT_EQ(view.Rows[0][1], "5.678");
  EXPECT_EQ(view.Rows[0][2], "10");  // the second value column keeps its values
  EXPECT_TRUE(view.HelpFile.empty());

  // Emissivities: every table of the lookup file's folder with its range and source.
  const std::string edir = folder.MakeFolder("USERLIB/Emis");
  // The T column supplies the range, here 300 to 600, and the text before the colon in Description
  // supplies the source. An ASSERT that fails in here leaves only the lambda; the test itself goes
  // on.
  const auto emissivityTable = [&](const std::string& name, const std::string& description) {
    MultipleTableRec* e = MultipleTableSetup(TableKindLookup, name, 2, 2);
    ASSERT_NE(e, nullptr);
    e->Description = description;
    e->FirstLink->Title = "T";
    e->FirstLink->Data = {300, 600};
    e->FirstLink->Next->Title = "epsilon";
    e->FirstLink->Next->Data = {0.1, 0.2};
    ASSERT_TRUE(SaveLookupFile(NameFromNative(edir + "/" + name + ".LKT"), TableKindLookup, false, false, false, false,
                               false));
  };
  emissivityTable("Aluminum", "ABC: polished, page 4");
  emissivityTable("Copper", "Handbook1: oxidised");
  emissivityTable("Zinc", "no source given");
  ActiveUnitInfo = UnitInfoRec();
  ActiveUnitInfo.TUnits = TUnitType::KR;
  // The catalogue names Aluminum.LKT alone, yet the view gets a row for each of the three tables
  // saved in that folder.
  const std::string etoc = folder.Write("USERLIB/Emis/Emissivity.TOC", "Emissivity\r\n1\r\n\r\n\r\n\r\n\r\nAluminum.LKT\r\n1\r\n2\r\n3\r\n");
  ASSERT_TRUE(ReadValueTable(etoc, view));
  EXPECT_EQ(view.Header, (std::array<std::string, 3>{"Substance", "    Range [K]", "  Ref/Page"}));
  ASSERT_EQ(view.Rows.size(), 3u);
  EXPECT_EQ(view.Rows[0], (std::array<std::string, 3>{"Aluminum", "  300 to 600", "  ABC"}));
  // "Handbook1" has nine characters, so only the two leading blanks remain; Zinc has no colon in
  // its description and gets an empty text.
  EXPECT_EQ(view.Rows[1][2], "  ");  // a source name longer than 8 characters
  EXPECT_EQ(view.Rows[2][2], "");

  EXPECT_EQ(ValueTableExample("Rvalue", "  Brick"), "R=Rvalue('Brick')");
  EXPECT_EQ(ValueTableExample("Emissivity", "Aluminum"), "E=Emissivity('Aluminum',T)");
  EXPECT_EQ(ValueTableExample("Rvalue", "<none>"), "");

  // The stores, lookup files and model records filled above are global, as are the units, so all
  // are cleared or put back for the tests that follow.
  CloseAllTableStores();
  DisposeLookupFiles(false);
  DisposeAllModelRecords();
  ActiveUnitInfo = heldUnits;
  ClearErrorState();
}

}  // namespace
