/*
 * Checks the diagram section of a document: how the items in the global DiagramLists become a
 * stream of records and how that stream is read back. The round-trip tests fill the lists or build
 * records by hand, write, clear the lists, read and compare fields and bytes, while others convert
 * single buttons to a record and back without a section around them. The global document version
 * steers the reader, so tests of older rules set it before they read. Errors show in a false
 * result and in ErrorNo, which has to be cleared before each attempt.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CarrierFixtures.h"
#include "core/BinaryStream.h"
#include "core/ErrorState.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "core/StringPool.h"
#include "diagram/records/DiagramItems.h"
#include "diagram/records/DiagramRecords.h"
#include "documents/DiagramSection.h"
#include "documents/ModelDocument.h"
#include "support/MainVariables.h"

namespace {

// Written directly behind a section. If the reader takes a byte too many or too few, this number
// does not come back whole.
constexpr Cardinal Sentinel = 0xA5C3E1F0u;

class DiagramSection : public ::testing::Test {
 protected:
  void SetUp() override {
    savedQuiet_ = QuietMode;
    QuietMode = true;
    CreateMainBlock();
    ClearErrorState();
    DiagramLists.Clear();
    DocumentHeaderValid = true;
    // A document of version 9.341 is the common case here. Tests for older rules call Version
    // again, and TearDown sets the version to 0.
    Version(9.341L + DocumentVersionOffset);
    DocumentFileName = "/tmp/pump.zov";
  }
  void TearDown() override {
    DiagramLists.Clear();
    ClearErrorState();
    DocumentVersion = 0;
    QuietMode = savedQuiet_;
  }
  Boolean savedQuiet_ = false;
  static void Version(Extended v) { DocumentVersion = v; }

  // Reads bytes + sentinel; the reader must stop at the sentinel.
  static void ReadAll(const std::vector<Byte>& bytes) {
    BinaryWriter all;
    all.WriteBytes(bytes.data(), bytes.size());
    all.WriteCardinal(Sentinel);
    BinaryReader r(all.Bytes());
    // A failed ASSERT leaves only this helper, not the test that called it, so the checks after
    // the call still run and may fail as a consequence.
    ASSERT_TRUE(ReadDiagramSection(r)) << "error " << ErrorNo;
    EXPECT_EQ(r.ReadCardinal(), Sentinel);
  }
  static std::vector<Byte> Written() {
    BinaryWriter w;
    WriteDiagramSection(w);
    return w.Bytes();
  }
  // A section of the main picture block Flag 0, the header and records.
  static std::vector<Byte> Section(const std::vector<DiagramRecord>& recs) {
    BinaryWriter w;
    w.WriteInteger(0);
    // The header is counted too, so an empty list gives a count of 1.
    w.WriteSmallInt(static_cast<SmallInt>(recs.size() + 1));
    DiagramRecord header;
    header.TextType = ToolbarButton;
    SetRecordText(header, "Calculate");
    WriteDiagramRecord(w, header);
    for (const DiagramRecord& rec : recs) WriteDiagramRecord(w, rec);
    return w.Bytes();
  }
};

DiagramRecord Record(Byte textType, SmallInt windowNo, const std::string& text) {
  DiagramRecord rec;
  rec.TextType = textType;
  rec.WindowNo = windowNo;
  // An area of 80 by 30. The size must not be zero, because some buttons without an extent are not
  // made from their record.
  rec.theRect = SmallRect{10, 20, 90, 50};
  SetRecordText(rec, text);
  return rec;
}

TEST_F(DiagramSection, AnEmptyDiagramWritesTheEmptyForm) {
  // No background picture, then the main window header alone: a 10-pixel
  // grid, the tool bar at (15, 15) and visible, animation bar hidden, the
  // middle animation speed.
  DiagramRecord header;
  header.TextType = ToolbarButton;
  header.theRect = SmallRect{0, 0, 10, 10};
  header.CopyRect = SmallRect{15, 15, 15, 15};
  header.Box = true;
  header.Hidden = true;
  header.HideVarNo = 8;
  SetRecordText(header, "Calculate");
  BinaryWriter empty;
  empty.WriteInteger(0);
  empty.WriteSmallInt(1);
  WriteDiagramRecord(empty, header);
  // The flag takes 4 bytes, the count 2 and the fixed part of the record 75. The text adds 10: a
  // length byte and the nine letters of the caption.
  ASSERT_EQ(empty.Bytes().size(), 4u + 2u + 75u + 10u);
  EXPECT_EQ(Written(), empty.Bytes());
  ReadAll(empty.Bytes());
  EXPECT_TRUE(DiagramLists.ButtonList.empty());  // the header is no button from 6.757
  EXPECT_EQ(Written(), empty.Bytes());
}

// A child window's navigation buttons keep whether they show, where the
// user put them and their captions through a save and a read.
TEST_F(DiagramSection, NavigationButtonsKeepTheirShowingPlacesAndCaptions) {
  for (Boolean shown : {false, true}) {
    SCOPED_TRACE(shown);
    DiagramLists.Clear();
    auto h = std::make_unique<HotAreaRec>();
    h->Name = "Tank";
    h->theRect = {10, 10, 90, 60};
    h->WindowNo = 1;
    h->GotoVisible = shown;
    h->GotoDRect = {300, 200, 380, 225};
    // An all-zero rectangle has to come back as it is and must not be replaced by a default place.
    h->UpaLevelRect = {0, 0, 0, 0};
    h->GotoCaption = "Back";
    DiagramLists.HotAreaList.push_back(std::move(h));
    const std::vector<Byte> bytes = Written();
    DiagramLists.Clear();
    ReadAll(bytes);
    ASSERT_EQ(DiagramLists.HotAreaList.size(), 1u);
    const HotAreaRec& back = *DiagramLists.HotAreaList[0];
    EXPECT_EQ(back.GotoVisible, shown);
    EXPECT_EQ(back.GotoDRect, (SmallRect{300, 200, 380, 225}));
    EXPECT_EQ(back.UpaLevelRect, (SmallRect{0, 0, 0, 0}));
    EXPECT_EQ(back.GotoCaption, "Back");
  }
}

TEST_F(DiagramSection, TheFixtureReadsIntoItsItemsAndSavesAgainUnchanged) {
  ReadAll(carrier_fixtures::DiagramFixture().Bytes());
  const TDiagramLists& d = DiagramLists;
  ASSERT_TRUE(d.Main.Window.Picture);
  EXPECT_EQ(d.Main.Window.Picture->Bits.size(), 5u);
  ASSERT_EQ(d.TextList.size(), 1u);
  ASSERT_TRUE(d.TextList[0]->DropDown);
  EXPECT_EQ(d.TextList[0]->DropDown->Items, (std::vector<std::string>{"abc", "x//1.5"}));
  EXPECT_EQ(d.TextList[0]->DropDown->ItemIndex, 0);
  // The reader leaves 9999 for an extent that is still to be computed. For this reason the byte
  // comparison below starts from a save made after reading.
  EXPECT_EQ(d.TextList[0]->theRect.Right, 9999);
  ASSERT_EQ(d.HotAreaList.size(), 1u);
  const HotAreaRec& h = *d.HotAreaList[0];
  EXPECT_EQ(h.Name.str(), "Pump");
  EXPECT_EQ(h.WindowNo, 1);
  EXPECT_EQ(h.GotoCaption, "Go");
  EXPECT_EQ(h.UpaLevelCaption, "Up");
  ASSERT_TRUE(h.Window.Picture);
  EXPECT_EQ(h.Window.Picture->Bits.size(), 12u);
  ASSERT_EQ(d.ButtonList.size(), 1u);
  EXPECT_EQ(d.ButtonList[0]->ButtonType, LinkBButton);
  EXPECT_EQ(d.ButtonList[0]->Caption, "Link");
  EXPECT_EQ(d.ButtonList[0]->LinkButtonFileName.str(), "other.zov");

  // The count covers header, item, two lines, three hot-area records, the
  // child picture record and the button.
  const std::vector<Byte> first = Written();
  // The 4-byte flag, 12 more bytes and the 5 picture bytes put the count at offset 21, low byte
  // first. It is 1 + 1 + 2 + 3 + 1 + 1 = 9.
  EXPECT_EQ(first[4 + 12 + 5] | (first[4 + 12 + 5 + 1] << 8), 9);
  DiagramLists.Clear();
  ReadAll(first);
  EXPECT_EQ(Written(), first);
}

TEST_F(DiagramSection, DropDownsSlidersAndColoursArePackedIntoTheRecord) {
  auto item = std::make_unique<DiagramTextRec>();
  item->TextType = inputvar;
  item->DropDown = std::make_unique<TDropDown>();
  // The third entry has 255 characters, the most a length byte can describe.
  item->DropDown->Items = {"abc", "de", std::string(255, 'L')};
  item->DropDown->ItemIndex = 2;
  item->FillColor = 0xFF0000;  // low half zero: must not read back as white
  item->TextColor = 0x123456;
  DiagramLists.TextList.push_back(std::move(item));
  auto slider = std::make_unique<DiagramTextRec>();
  slider->TextType = inputvar;
  slider->HasSlider = true;
  slider->IntegersOnly = true;
  slider->SliderWidth = 150;
  slider->theText = "7";
  DiagramLists.TextList.push_back(std::move(slider));

  const std::vector<Byte> bytes = Written();
  BinaryReader r(bytes);
  // Passes the flag, which has no picture behind it here, and the count, so that the records can
  // be read one by one.
  r.Skip(4 + 2);
  EXPECT_EQ(r.Remaining() > 0, true);
  DiagramRecord rec;
  ASSERT_TRUE(ReadDiagramRecord(r, rec));  // header
  ASSERT_TRUE(ReadDiagramRecord(r, rec));
  EXPECT_EQ(RecordShortText(rec), "1");
  EXPECT_EQ(rec.NDropDownStrings, 3);
  EXPECT_NE(rec.DropDown, 0u);
  DiagramRecord line;
  ASSERT_TRUE(ReadDiagramRecord(r, line));
  // Len is one more than the three characters, and the record stores Len + 1 bytes of text. The
  // 255-character entry gives 256 in the same way.
  EXPECT_EQ(line.Len, 4);
  EXPECT_EQ(line.TextBytes.size(), 5u);
  EXPECT_EQ(RecordShortText(line), "abc");
  // Each entry of the drop-down follows its item as a record of its own, hidden and with a left
  // edge of -100.
  EXPECT_EQ(line.theRect, (SmallRect{-100, 0, 0, 0}));
  EXPECT_TRUE(line.Hidden);
  ASSERT_TRUE(ReadDiagramRecord(r, line));
  ASSERT_TRUE(ReadDiagramRecord(r, line));
  EXPECT_EQ(line.Len, 256);
  ASSERT_TRUE(ReadDiagramRecord(r, rec));
  // DropDownIndex also marks sliders. The negative mark belongs to a slider limited to integers,
  // and the positive mark used further down gives a slider as well.
  EXPECT_EQ(rec.DropDownIndex, -SliderMark);
  // For a slider Len holds the width, so 151 bytes of text are stored although the text is the
  // single character 7.
  EXPECT_EQ(rec.Len, 150);
  EXPECT_EQ(rec.TextBytes.size(), 151u);

  DiagramLists.Clear();
  ReadAll(bytes);
  ASSERT_EQ(DiagramLists.TextList.size(), 2u);
  const DiagramTextRec& a = *DiagramLists.TextList[0];
  EXPECT_EQ(a.DropDown->Items[2], std::string(255, 'L'));
  EXPECT_EQ(a.DropDown->ItemIndex, 2);
  EXPECT_EQ(a.FillColor, 0xFF0000);
  EXPECT_EQ(a.TextColor, 0x123456);
  const DiagramTextRec& s = *DiagramLists.TextList[1];
  EXPECT_TRUE(s.HasSlider);
  EXPECT_TRUE(s.IntegersOnly);
  EXPECT_EQ(s.SliderWidth, 150);
  EXPECT_EQ(s.theText.str(), "7");
  // Reading sets the extent to be recomputed; from then on a save is stable.
  const std::vector<Byte> again = Written();
  // Just the sizes are compared with the first save, because reading has replaced the extents. The
  // save after this one has to match byte for byte.
  ASSERT_EQ(again.size(), bytes.size());
  DiagramLists.Clear();
  ReadAll(again);
  EXPECT_EQ(Written(), again);

  // Widths outside 50..200 read as the default 100.
  for (SmallInt len : {40, 250}) {
    DiagramRecord odd = Record(inputvar, 0, "7");
    odd.DropDownIndex = SliderMark;
    odd.Len = len;
    DiagramLists.Clear();
    ReadAll(Section({odd}));
    EXPECT_EQ(DiagramLists.TextList[0]->SliderWidth, 100) << len;
  }
}

TEST_F(DiagramSection, AStringInputsDropDownGivesItsVariableTheEntryItWasLeftOn) {
  const Integer fluid = AddMainVariable("FLUID$");
  VariableRec& v = *MainBlock->Variable[fluid];
  v.isStringVar = true;
  auto item = std::make_unique<DiagramTextRec>();
  item->TextType = inputvar;
  // Ties the item to the string variable by its index. Without it the reader would have no
  // variable to give the chosen text to.
  item->VarNo = static_cast<SmallInt>(fluid);
  item->DropDown = std::make_unique<TDropDown>();
  item->DropDown->Items = {"Water", "Air", "Steam"};
  item->DropDown->ItemIndex = 2;
  DiagramLists.TextList.push_back(std::move(item));
  const std::vector<Byte> bytes = Written();
  DiagramLists.Clear();
  // A document keeps no value of a string variable.
  v.Value = 1;
  ReadAll(bytes);
  ASSERT_EQ(DiagramLists.TextList.size(), 1u);
  EXPECT_EQ(DiagramLists.TextList[0]->DropDown->ItemIndex, 2);
  EXPECT_EQ(DiagramLists.TextList[0]->theText.str(), "Steam");
  // The value of a string variable is the number of a string in the pool. Entries count from 0, so
  // index 2 is Steam, and the 1 set before reading must have been replaced.
  EXPECT_EQ(PooledString(static_cast<Integer>(v.Value)), "Steam");
}

TEST_F(DiagramSection, EachButtonKindPacksAndReadsBack) {
  // One hot area gives the child window 1 that the buttons below refer to.
  DiagramLists.HotAreaList.push_back(std::make_unique<HotAreaRec>());
  struct Case {
    TButtonType kind;
    DiagTextType recordType;
  } cases[] = {{PlotBButton, PlotButton}, {LinkBButton, LinkButton},   {PrintBButton, PrintButton},
               {MovieBButton, MovieButton}, {CalcBButton, CalcButton}, {HelpBButton, HelpButton},
               {SaveBButton, SaveButton}, {LoadBButton, LoadButton}};
  for (const Case& c : cases) {
    TPlotButton b;
    b.ButtonType = c.kind;
    b.Caption = "Go";
    // Plot, print and calculate buttons get no file name here; the other five kinds have to bring
    // theirs back.
    b.LinkButtonFileName = c.kind == PlotBButton || c.kind == PrintBButton || c.kind == CalcBButton ? "" : "f.zov";
    // The diagram place is kept, not the place in a scrolled window.
    b.HoldLeft = 5, b.HoldTop = 6, b.Width = 70, b.Height = 20;
    // The place in a window scrolled by 100 and 200: 5 - 100 = -95 and 6 - 200 = -194. The record
    // must use the hold values instead, so with the width of 70 and height of 20 its rectangle is
    // 5, 6, 75, 26.
    b.Left = -95, b.Top = -194;
    b.WindowNo = 1;
    b.VarNo[0] = 3, b.VarNo[1] = 4;
    b.LinkButtonNo = c.kind == PrintBButton ? 1 : 2;
    b.Tag = c.kind == PrintBButton ? 1 : 0;
    const DiagramRecord rec = ButtonRecord(b);
    EXPECT_EQ(rec.TextType, c.recordType) << c.kind;
    EXPECT_EQ(rec.theRect, (SmallRect{5, 6, 75, 26})) << c.kind;
    // Movie and print buttons are left out of this check, as their records need not have 0 in this
    // field.
    if (c.kind != MovieBButton && c.kind != PrintBButton) EXPECT_EQ(rec.Justification, 0) << c.kind;
    const auto back = ButtonOfRecord(rec, RecordShortText(rec), false);
    ASSERT_TRUE(back) << c.kind;
    EXPECT_EQ(back->ButtonType, c.kind);
    EXPECT_EQ(back->WindowNo, 1) << c.kind;
    EXPECT_EQ(back->Left, 5);
    EXPECT_EQ(back->HoldLeft, 5);
    EXPECT_EQ(back->HoldTop, 6);
    EXPECT_EQ(back->Height, 20);
    if (c.kind != MovieBButton) EXPECT_EQ(back->Caption, "Go") << c.kind;
    EXPECT_EQ(back->LinkButtonFileName.str(), b.LinkButtonFileName.str()) << c.kind;
    if (c.kind != PrintBButton && c.kind != HelpBButton && c.kind != PlotBButton && c.kind != CalcBButton)
      EXPECT_EQ(back->LinkButtonNo, 2) << c.kind;
    if (c.kind != PrintBButton && c.kind != MovieBButton) EXPECT_EQ(back->VarNo[1], 4) << c.kind;
    // Packing the button that was read gives the same text bytes again, which covers the movie
    // button too, whose caption is not compared above.
    EXPECT_EQ(ButtonRecord(*back).TextBytes, rec.TextBytes) << c.kind;
  }
}

TEST_F(DiagramSection, ButtonRecordsFollowTheirVersionAndWindowRules) {
  // Two hot areas make child windows 1 and 2, so a window number of 3 below has no window to go
  // to.
  DiagramLists.HotAreaList.push_back(std::make_unique<HotAreaRec>());
  DiagramLists.HotAreaList.push_back(std::make_unique<HotAreaRec>());
  // A print button keeps its kind number 5 in Tag; LinkButtonNo is 0.
  DiagramRecord print = Record(PrintButton, 0, "P");
  print.VarNo = 5;
  auto p = ButtonOfRecord(print, "P", false);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Tag, 5);
  EXPECT_EQ(p->LinkButtonNo, 0);
  EXPECT_EQ(ButtonRecord(*p).VarNo, 5);
  print.DropDownIndex = 3;  // no third child window
  EXPECT_FALSE(ButtonOfRecord(print, "P", false));
  // Justification -3 on a link: hidden, GlyphInd 3, no picture.
  DiagramRecord link = Record(LinkButton, 0, "L\x01x.zov");
  link.Justification = -3;
  // In the literal the escape \x01 ends before the letter x, which is no hexadecimal digit, so the
  // text is L, one byte of value 1, and x.zov.
  auto l = ButtonOfRecord(link, RecordShortText(link), false);
  ASSERT_TRUE(l);
  EXPECT_TRUE(l->Hidden);
  EXPECT_EQ(l->GlyphInd, 3);
  EXPECT_EQ(l->GlyphFileName.size(), 0u);
  EXPECT_EQ(ButtonRecord(*l).Justification, -3);
  // A calculate button on child window 3 of two goes to the main window;
  // one of zero size is not made.
  DiagramRecord calc = Record(CalcButton, 3, "C");
  auto onMain = ButtonOfRecord(calc, "C", false);
  ASSERT_TRUE(onMain);
  EXPECT_EQ(onMain->WindowNo, 0);
  calc.theRect = SmallRect{4, 4, 4, 4};
  EXPECT_FALSE(ButtonOfRecord(calc, "C", false));
  // The third argument decides about the empty rectangle: the same record gives no button with
  // false and gives one with true.
  EXPECT_TRUE(ButtonOfRecord(calc, "C", true));
  // A picture file takes the caption's place.
  TPlotButton pic;
  pic.ButtonType = CalcBButton;
  pic.Caption = "C";
  pic.GlyphFileName = "run.bmp";
  pic.Width = 40;
  const DiagramRecord pr = ButtonRecord(pic);
  // A picture from a file is marked by -1, and the file name then takes the place of the text. A
  // negative number such as the -3 above stands for a numbered picture without a file.
  EXPECT_EQ(pr.Justification, -1);
  EXPECT_EQ(RecordShortText(pr), "run.bmp");
  auto withFile = ButtonOfRecord(pr, "run.bmp", false);
  ASSERT_TRUE(withFile);
  EXPECT_EQ(withFile->GlyphFileName.str(), "run.bmp");
  // Plot buttons take their variables from 8.189 on.
  DiagramRecord plot = Record(PlotButton, 0, "Plot");
  plot.VarNo_Left = 7;
  plot.HideVarNo = 9;
  Version(8.0001L);
  // At 8.0001 both variables read as 0 although the record holds 7 and 9, so the version decides
  // and not the content of the fields.
  EXPECT_EQ(ButtonOfRecord(plot, "Plot", false)->VarNo[0], 0);
  EXPECT_EQ(ButtonOfRecord(plot, "Plot", false)->HideVarNo, 0);
  Version(8.19L);
  EXPECT_EQ(ButtonOfRecord(plot, "Plot", false)->VarNo[0], 7);
  // A hidden save button exists from 7.143 on.
  DiagramRecord save = Record(SaveButton, 0, "S");
  save.Hidden = true;
  Version(7.1001L);
  EXPECT_FALSE(ButtonOfRecord(save, "S", false));
  Version(7.2001L);
  EXPECT_TRUE(ButtonOfRecord(save, "S", false));
}

TEST_F(DiagramSection, OlderDocumentsFollowTheirVersionRules) {
  // 4.0: no item stream after the picture block.
  Version(4.0001L);
  BinaryWriter pictureOnly;
  // The flag alone is the whole section. ReadAll puts its sentinel right behind it, so an attempt
  // to read a count would be noticed.
  pictureOnly.WriteInteger(0);
  ReadAll(pictureOnly.Bytes());
  EXPECT_TRUE(DiagramLists.TextList.empty());

  // 6.5: hot areas without variables; two names differing in case share a
  // window; 6.0: a static text's backslash-n becomes one backslash.
  Version(6.5001L);
  DiagramRecord a = Record(0, HotAreaRecordWindowNo, "Tank");
  a.ColorVarNo = 4;
  DiagramRecord b = Record(0, HotAreaRecordWindowNo, "TANK");
  DiagramRecord text = Record(justtext, 0, "a\\nb");
  DiagramLists.Clear();
  ReadAll(Section({a, b, text}));
  ASSERT_EQ(DiagramLists.HotAreaList.size(), 2u);
  EXPECT_EQ(DiagramLists.HotAreaList[0]->VarNo[0], 0);
  // Tank is the first hot area and owns window 1. TANK matches it when case is ignored and gets
  // the same window instead of a second one.
  EXPECT_EQ(DiagramLists.HotAreaList[1]->WindowNo, 1);
  EXPECT_EQ(DiagramLists.TextList[0]->theText.str(), "a\\nb");
  Version(6.0001L);
  DiagramLists.Clear();
  ReadAll(Section({text}));
  // The same record read at 6.5 above keeps its text. At 6.0 the two characters backslash and n
  // turn into a single backslash.
  EXPECT_EQ(DiagramLists.TextList[0]->theText.str(), "a\\b");
  Version(6.8001L);
  DiagramLists.Clear();
  ReadAll(Section({a}));
  EXPECT_EQ(DiagramLists.HotAreaList[0]->VarNo[0], 4);
}

TEST_F(DiagramSection, BackgroundPicturesBecomePictureObjects) {
  ReadAll(carrier_fixtures::DiagramFixture().Bytes());
  ConvertBackgroundPictures();
  ASSERT_EQ(DiagramLists.ObjectList.size(), 2u);
  EXPECT_EQ(DiagramLists.ObjectList[0]->ObjectType, PMeta);
  EXPECT_EQ(DiagramLists.ObjectList[0]->WindowNo, 0);
  EXPECT_EQ(DiagramLists.ObjectList[1]->WindowNo, 1);
  EXPECT_EQ(DiagramLists.ObjectList[1]->Picture.size(), 12u);
  EXPECT_FLOAT_EQ(DiagramLists.ObjectList[1]->AspectRatio, 1.0f);
  const std::vector<Byte> bytes = Written();
  // The four bytes of the flag are combined so that any bit set would show. It is 0 because the
  // main picture is now an object in the list and no longer a background.
  EXPECT_EQ(bytes[0] | bytes[1] | bytes[2] | bytes[3], 0);  // Flag 0
}

TEST_F(DiagramSection, DamagedSectionsGive801WithoutACrash) {
  const std::vector<Byte> valid = carrier_fixtures::DiagramFixture().Bytes();
  // Steps of 7 cut the section at many places, among them inside records and, at 0, before the
  // first byte.
  for (std::size_t cut = 0; cut < valid.size(); cut += 7) {
    DiagramLists.Clear();
    // ErrorNo would otherwise still hold 801 from the cut before, and the check could pass without
    // a new error.
    ClearErrorState();
    std::vector<Byte> part(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(cut));
    BinaryReader r(part);
    EXPECT_FALSE(ReadDiagramSection(r)) << cut;
    EXPECT_EQ(ErrorNo, 801) << cut;
  }
  std::vector<Byte> huge = valid;
  // The count sits at the same offset 21 as in the written file. Set to 0x7FFF it promises 32767
  // records, and the data runs out long before that.
  huge[4 + 12 + 5] = 0xFF;
  huge[4 + 12 + 5 + 1] = 0x7F;  // Count 32767
  DiagramLists.Clear();
  ClearErrorState();
  BinaryReader r(huge);
  EXPECT_FALSE(ReadDiagramSection(r));
  EXPECT_EQ(ErrorNo, 801);
}

}  // namespace
