/*
 * Checks how the plots of a document are written to bytes and read back, also when the bytes are
 * damaged, cut short or of an older layout. A test fills the global PlotList through CreateMPRPtr,
 * AddCurve and AddText, or lays out bytes by hand, then runs SectionBytes and ReadPlotsSection and
 * compares records or bytes. Reading replaces the plots in PlotList, so references to plots built
 * earlier are not used after it. The reader takes its layout from the global DocumentVersion and
 * reports through ErrorNo and ErrorArgs, so the fixture resets that shared state around a test.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "CarrierFixtures.h"
#include "DocumentFixtures.h"
#include "core/BinaryStream.h"
#include "core/ErrorState.h"
#include "core/UiHost.h"
#include "diagram/records/PlotObjects.h"
#include "documents/ModelDocument.h"
#include "documents/PlotSection.h"
#include "plots/records/PlotRecords.h"
#include "tables/TableStore.h"

namespace {

// The version in force while a test builds and saves its plots. Tests of older layouts assign
// DocumentVersion themselves, just before they read.
constexpr Extended CurrentVersion = 9.3411L;

// Answers that Shift is held, which makes ReadPlotsSection go on after a damaged plot instead of
// stopping there.
class ShiftHeldHost : public UiHost {
 public:
  bool ShiftKeyDown() override { return true; }
};

// Saves the document globals before a test changes them and puts them back afterwards, so a test
// may assign DocumentVersion or DocumentHeaderValid without restoring them.
class PlotSection : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // The old values must be taken before the assignments below, or TearDown would restore the
    // test's own values.
    savedVersion_ = DocumentVersion;
    savedValid_ = DocumentHeaderValid;
    savedName_ = DocumentFileName;
    DocumentVersion = CurrentVersion;
    DocumentHeaderValid = true;
    DocumentFileName = "MODEL.ZOV";
    // PlotList is global. Plots left in it would be written by SectionBytes and would shift the
    // plot numbers the tests expect.
    DisposeAllPlotRecords();
    ClearErrorState();
  }
  void TearDown() override {
    // The plots go first, while the test's version and file name still hold; the base class is
    // torn down last, the reverse of SetUp.
    DisposeAllPlotRecords();
    DocumentVersion = savedVersion_;
    DocumentHeaderValid = savedValid_;
    DocumentFileName = savedName_;
    ClearErrorState();
    DocumentTest::TearDown();
  }

 private:
  Extended savedVersion_ = 0;
  Boolean savedValid_ = false;
  std::string savedName_;
};

// Appends a curve with the points (i + 0.5, i * i - 3.25). Four points give Y values of -3.25,
// -2.25, 0.75 and 5.75, which binary holds exactly, so tests can compare them with ==. With nPts 0
// the curve has no points, which the writer treats as nothing to store. The returned pointer is
// for further changes before the section is read.
PlotInfoRec* AddCurve(MultiplePlotRec& plot, SmallInt nPts, SmallInt tableNo, SmallInt plotNo) {
  auto* c = new PlotInfoRec;
  c->NPts = nPts;
  for (SmallInt i = 0; i < nPts; ++i) {
    c->XYData[0].push_back(i + 0.5L);
    c->XYData[1].push_back(i * i - 3.25L);
  }
  c->TableNo = tableNo;
  c->PlotNo = plotNo;
  c->LineNo = 2;
  c->SymbolNo = 3;
  c->XScale = c->YScale = 1;
  c->MinV[0] = -1;
  c->MaxV[0] = 10;
  c->MinV[1] = -5;
  c->MaxV[1] = 50;
  c->Interval[0] = 2;
  c->Interval[1] = 5;
  c->AxisName[0] = "X";
  c->AxisName[1] = "Y";
  c->AxisUnits[1] = "kPa";
  c->ConstValue = -999.0L;
  c->SymbolSize = 6;
  // The curve is handed over as a raw pointer and nothing here deletes it.
  plot.AppendCurve(c);
  return c;
}

// Appends a text that the plot owns. The rectangle is given as left, top, right, bottom.
PlotTextRec* AddText(MultiplePlotRec& plot, const std::string& text, SmallRect rect) {
  auto t = std::make_unique<PlotTextRec>();
  t->theText = text;
  t->theRect = rect;
  t->SizeNo = 14;
  t->FontNo = 2;
  t->VarNo = 3;
  plot.PlotTextList.push_back(std::move(t));
  // The move has emptied t, so the pointer comes from the list. The record has its own allocation,
  // so the pointer stays good when the list grows.
  return plot.PlotTextList.back().get();
}

// Runs through 26 consecutive characters again and again, so a lost or swapped piece of a long
// text shows up in a comparison. Repeat('a', 81) is three alphabets and "abc".
std::string Repeat(char first, std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>(first + i % 26);
  return s;
}

// Two plots: a Parametric curve with upper and lower uncertainties and a
// Lookup curve with upper ones; texts of 81 and 250 characters, one with an
// empty rectangle; a polyline and a picture; a caption with its bindings.
void BuildPlots() {
  MultiplePlotRec& p1 = *CreateMPRPtr();
  PlotInfoRec* c1 = AddCurve(p1, 4, 1, 1);
  // X gets upper values only and Y gets both, so the reader has to tell a missing lower array from
  // a stored one.
  c1->Uncertainty[0] = {0.1L, 0.2L, 0.3L, 0.4L};
  c1->Uncertainty[1] = {1, 2, 3, 4};
  c1->MUncertainty[1] = {5, 6, 7, 8};
  c1->DoUncertainty[1] = true;
  AddCurve(p1, 3, 2, 2)->Uncertainty[1] = {9, 9, 9};
  AddText(p1, Repeat('a', 81), {10, 20, 200, 40});
  AddText(p1, Repeat('A', 250), {10, 60, 400, 80});
  // Left and right are both 5, so this rectangle has no width and the text is dropped on saving.
  AddText(p1, "lost", {5, 5, 5, 30});
  p1.UserCaption = "Pressure plot";
  // Twelve different numbers, so that two swapped entries would be noticed.
  for (int i = 0; i < 12; ++i) p1.PlotWInfo.MinMaxVarNo[i] = static_cast<SmallInt>(i + 1);
  p1.PlotWInfo.Description = "first";
  p1.PlotWInfo.ScaleAxisBy[2] = 3;
  auto line = std::make_unique<PlotObjectRec>();
  line->ObjectType = PPolyLine;
  line->theRect = {1, 2, 30, 40};
  line->NPts = 2;
  // The point array has its full fixed length although only two points count; Pts[0] stays at the
  // default point.
  line->Pts.assign(PolyLinePointCount, TPoint{});
  line->Pts[1] = TPoint{7, 8};
  p1.PlotObjectList.push_back(std::move(line));
  auto picture = std::make_unique<PlotObjectRec>();
  picture->ObjectType = PMeta;
  picture->theRect = {0, 0, 20, 10};
  picture->Picture = {1, 2, 3, 4, 5};
  // The size is kept apart from the bytes and has to match the five in Picture.
  picture->aMetaSize = 5;
  p1.PlotObjectList.push_back(std::move(picture));

  MultiplePlotRec& p2 = *CreateMPRPtr();
  AddCurve(p2, 2, 3, 1);
  p2.UserCaption = "Second";
}

// Saves the current PlotList. This is more than a look at the plots: writing drops error bars that
// are switched off and links curves anew to their tables, so the records in memory can differ
// afterwards.
std::vector<Byte> SectionBytes() {
  BinaryWriter w;
  WritePlotsSection(w);
  return w.Bytes();
}

}  // namespace

TEST_F(PlotSection, SixByteRealsMatchTheirStoredBytes) {
  BinaryWriter w;
  w.WriteReal48(-999);
  w.WriteReal48(0);
  w.WriteReal48(1);
  // The exponent comes first, biased by 129, then the mantissa from its low byte up, with the sign
  // in the top bit of the last byte. 999 is 1.951171875 * 2^9, so the exponent byte is 9 + 129 =
  // 0x8A, and the fraction gives 0x79 and 0xC0; the sign turns 0x79 into 0xF9. Zero is stored as
  // six zero bytes.
  EXPECT_EQ(w.Bytes(), (std::vector<Byte>{0x8A, 0, 0, 0, 0xC0, 0xF9, 0, 0, 0, 0, 0, 0, 0x81, 0, 0, 0, 0, 0}));
  BinaryReader r(w.Bytes());
  EXPECT_EQ(r.ReadReal48(), -999);
  EXPECT_EQ(r.ReadReal48(), 0);
  EXPECT_EQ(r.ReadReal48(), 1);
  // Values such as -999.9 have no exact binary form, so the ratio is compared. The 39 stored
  // mantissa bits leave a relative error near 1e-12, inside the 1e-11 allowed.
  for (Extended v : {-999.9L, 3.14159265358979L, 1e-30L, 12345678.5L}) {
    BinaryWriter w2;
    w2.WriteReal48(v);
    BinaryReader r2(w2.Bytes());
    EXPECT_NEAR(static_cast<double>(r2.ReadReal48() / v), 1.0, 1e-11) << static_cast<double>(v);
  }
}

// Puts a marker value in a few fields and looks for it at its byte offset. A field that was added,
// widened or padded would move the markers behind it.
TEST_F(PlotSection, RecordImagesHaveTheStoredWidthsAndOffsets) {
  PlotInfoRec c;
  c.NPts = 7;
  c.ConstValue = -999;
  c.TableNo = 2;
  c.PlotTableID = 0x01020304;
  c.AxisUnits[0] = "m";
  // The last element of the array is the last byte of the record, so it also pins the end of the
  // layout.
  c.XtraString[83] = 0x55;
  BinaryWriter wc;
  WritePlotInfoRecord(wc, c);
  const auto& b = wc.Bytes();
  ASSERT_EQ(b.size(), 524u);
  EXPECT_EQ(b[130], 0x8A);
  EXPECT_EQ(b[135], 0xF9);
  EXPECT_EQ(b[149], 2);
  // Integers are stored low byte first, so 0x01020304 begins with 0x04.
  EXPECT_EQ(b[184], 0x04);
  // Strings carry their length in front: one byte of value 1, then the character.
  EXPECT_EQ(b[378], 1);
  EXPECT_EQ(b[379], 'm');
  EXPECT_EQ(b[523], 0x55);

  PlotTextRec t;
  t.LegendPlotNo = -99;
  t.PointOffsetY = 0x0102;
  BinaryWriter wt;
  WritePlotTextRecord(wt, t);
  ASSERT_EQ(wt.Size(), 152u);
  // -99 as a byte is 256 - 99 = 157, or 0x9D.
  EXPECT_EQ(wt.Bytes()[101], 0x9D);
  // The low byte of 0x0102 at 150 leaves 151, the last of the 152 bytes, for the high one.
  EXPECT_EQ(wt.Bytes()[150], 0x02);

  PlotWInfoRec p;
  p.ID = 0x0A0B0C0D;
  p.TabColor = PlotTabButtonFace;
  p.Description = "d";
  BinaryWriter wp;
  WritePlotWInfoRecord(wp, p);
  ASSERT_EQ(wp.Size(), 423u);
  EXPECT_EQ(wp.Bytes()[81], 1);
  EXPECT_EQ(wp.Bytes()[82], 'd');
  EXPECT_EQ(wp.Bytes()[337], 0x0D);
  // The colour takes the last four bytes, 419 to 422, of the 423.
  EXPECT_EQ(wp.Bytes()[419], 0x0F);
  EXPECT_EQ(wp.Bytes()[422], 0xFF);
}

TEST_F(PlotSection, NoPlotsIsTheEmptyForm) {
  const std::vector<Byte> bytes = SectionBytes();
  // Only the 16-bit plot count remains, and it is zero.
  EXPECT_EQ(bytes, (std::vector<Byte>{0, 0}));
  BinaryReader r(bytes);
  EXPECT_TRUE(ReadPlotsSection(r));
  EXPECT_TRUE(PlotList.empty());
}

TEST_F(PlotSection, PlotsSurviveSaveAndReadWithTheSameBytes) {
  BuildPlots();
  const std::vector<Byte> first = SectionBytes();
  // The built plots are still in the list here; the size of 2 checked below shows that reading
  // replaces them and does not append.
  BinaryReader r(first);
  ASSERT_TRUE(ReadPlotsSection(r));
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_TRUE(r.AtEnd());
  ASSERT_EQ(PlotList.size(), 2u);

  const MultiplePlotRec& p1 = *PlotList[0];
  EXPECT_EQ(p1.UserCaption, "Pressure plot");
  for (int i = 0; i < 12; ++i) EXPECT_EQ(p1.PlotWInfo.MinMaxVarNo[i], i + 1);
  EXPECT_EQ(p1.PlotWInfo.Description, "first");
  EXPECT_EQ(p1.PlotWInfo.ScaleAxisBy[2], 3);
  ASSERT_EQ(p1.CurveCount(), 2);
  const PlotInfoRec& c1 = *p1.PlotWInfo.FirstPlotInfo;
  EXPECT_EQ(c1.XYData[1], (std::vector<Extended>{-3.25L, -2.25L, 0.75L, 5.75L}));
  // Points are stored as ten-byte extended reals, so even 0.1L comes back without rounding and can
  // be compared exactly.
  EXPECT_EQ(c1.Uncertainty[0], (std::vector<Extended>{0.1L, 0.2L, 0.3L, 0.4L}));
  EXPECT_TRUE(c1.MUncertainty[0].empty());
  EXPECT_EQ(c1.MUncertainty[1], (std::vector<Extended>{5, 6, 7, 8}));
  EXPECT_EQ(c1.ConstValue, -999);
  EXPECT_EQ(c1.AxisUnits[1], "kPa");
  EXPECT_EQ(c1.next->Uncertainty[1], (std::vector<Extended>{9, 9, 9}));

  // 81 characters in two pieces, 250 cut to 240 in three; the empty
  // rectangle is not stored.
  ASSERT_EQ(p1.PlotTextList.size(), 2u);
  // A stored piece holds 80 characters, so 81 need a second piece and three pieces hold the 240
  // that remain of 250. The reader joins them into one text again, which is why two texts are left
  // and isAppend is false.
  EXPECT_EQ(p1.PlotTextList[0]->theText, Repeat('a', 81));
  EXPECT_EQ(p1.PlotTextList[1]->theText, Repeat('A', 240));
  EXPECT_EQ(p1.PlotTextList[1]->VarNo, 3);
  EXPECT_FALSE(p1.PlotTextList[1]->isAppend);

  ASSERT_EQ(p1.PlotObjectList.size(), 2u);
  EXPECT_EQ(p1.PlotObjectList[0]->Pts[1], (TPoint{7, 8}));
  EXPECT_EQ(p1.PlotObjectList[1]->Picture, (std::vector<Byte>{1, 2, 3, 4, 5}));
  EXPECT_EQ(PlotList[1]->UserCaption, "Second");

  // Saving again also covers the fields that are not compared one by one above.
  EXPECT_EQ(SectionBytes(), first);
}

// A curve whose table was made anew (the Arrays table at each solve) is
// stored linked to the table of its name, as the plot window finds it; one
// whose table is gone is stored unlinked. Either reads back and saves the
// same bytes.
TEST_F(PlotSection, ACurveWhoseTableWasMadeAnewIsStoredLinkedToItsSuccessor) {
  // Made first so that "Runs" is not the first table and the expected id of 2 tells the two apart.
  ASSERT_NE(MultipleTableSetup(TableKindParametric, "Other", 2, 2), nullptr);
  MultipleTableRec* runs = MultipleTableSetup(TableKindParametric, "Runs", 2, 2);
  ASSERT_NE(runs, nullptr);
  MultipleTableRec gone;  // the table the curves held, no longer listed
  gone.Name = "Runs";
  MultiplePlotRec& plot = *CreateMPRPtr();
  // "runs" differs from the table's name in case and is still matched; "Vanished" matches no
  // table.
  for (const char* name : {"runs", "Vanished"}) {
    PlotInfoRec* c = AddCurve(plot, 2, TableKindParametric, 1);
    c->MTRDataPtr = &gone;
    c->LinkedTableName = name;
  }
  const std::vector<Byte> first = SectionBytes();
  const PlotInfoRec& a = *plot.PlotWInfo.FirstPlotInfo;
  // The link is renewed in memory by the saving itself, before anything is read back.
  EXPECT_EQ(a.MTRDataPtr, runs);
  EXPECT_EQ(a.PlotTableID, 2);
  EXPECT_EQ(a.next->MTRDataPtr, nullptr);
  EXPECT_EQ(a.next->PlotTableID, 0);
  BinaryReader r(first);
  ASSERT_TRUE(ReadPlotsSection(r));
  EXPECT_EQ(PlotList[0]->PlotWInfo.FirstPlotInfo->MTRDataPtr, runs);
  EXPECT_EQ(SectionBytes(), first);
  // The table store is shared too, so the tables made here are removed.
  CloseTableStore(TableKindParametric);
}

// The third text record right of the plot area loses its background only in
// a document of an older version: this version's keeps it through reopening.
TEST_F(PlotSection, AnOpaqueTextRightOfThePlotKeepsItsBackground) {
  for (const bool older : {false, true}) {
    SCOPED_TRACE(older ? "older document" : "this version's document");
    DisposeAllPlotRecords();
    MultiplePlotRec& plot = *CreateMPRPtr();
    AddCurve(plot, 3, 1, 1);
    AddText(plot, "first", {10, 20, 200, 40});
    AddText(plot, "second", {10, 60, 200, 80});
    const SmallInt right = DefaultPlotClipRect().Right;
    // Starts 10 to the right of the plot area and is the third text, as the rule for older
    // documents requires.
    AddText(plot, "legend", {static_cast<SmallInt>(right + 10), 60, static_cast<SmallInt>(right + 90), 80})->Opaque =
        true;
    const std::vector<Byte> bytes = SectionBytes();
    DisposeAllPlotRecords();
    // Both passes read bytes of the same form and differ only in the version in force, so the
    // background depends on that version alone.
    DocumentVersion = older ? 9.0001L : ProgramVersionNumber();
    BinaryReader r(bytes);
    ASSERT_TRUE(ReadPlotsSection(r));
    DocumentVersion = CurrentVersion;
    ASSERT_EQ(PlotList.size(), 1u);
    ASSERT_EQ(PlotList[0]->PlotTextList.size(), 3u);
    EXPECT_EQ(PlotList[0]->PlotTextList[2]->Opaque, !older);
  }
}

TEST_F(PlotSection, UncertaintyBlocksCarryTheSizeAsTheirTableKindSays) {
  BuildPlots();
  const std::vector<Byte> bytes = SectionBytes();
  BinaryReader r(bytes);
  EXPECT_EQ(r.ReadSmallInt(), 2);   // plots
  EXPECT_EQ(r.ReadSmallInt(), 5);   // curve 1 + 2 uncertainty blocks, curve 2 + 1
  EXPECT_EQ(r.ReadInteger(), 524);
  // Skips the record and its X and Y arrays: two arrays of four points at ten bytes, 80 bytes
  // after the 524.
  r.Skip(524 + 2 * 4 * 10);
  // Parametric: the first uncertainty block has no size, its copy starts at once.
  PlotInfoRec copy;
  StoredCurvePointers p;
  ASSERT_TRUE(ReadPlotInfoRecord(r, copy, 524, p));
  EXPECT_EQ(copy.NPts, 4);
  // The copy of the curve record in front of an uncertainty block has its plot number set to -1
  // and its line and symbol to 0, where AddCurve gave the curve 1, 2 and 3.
  EXPECT_EQ(copy.PlotNo, -1);
  EXPECT_EQ(copy.LineNo, 0);
  EXPECT_EQ(copy.SymbolNo, 0);
  // A block has room for upper and lower values even when, as for X here, there are no lower ones.
  r.Skip(2 * 4 * 10);
  EXPECT_EQ(r.ReadInteger(), 524);  // the second block has it
  r.Skip(524 + 2 * 4 * 10);
  EXPECT_EQ(r.ReadInteger(), 524);  // curve 2
  r.Skip(524 + 2 * 3 * 10);
  EXPECT_EQ(r.ReadInteger(), 524);  // Lookup: its first block has the size
}

TEST_F(PlotSection, DroppedErrorBarsAndEmptyPlotsAreNotStored) {
  MultiplePlotRec& empty = *CreateMPRPtr();
  AddCurve(empty, 0, 1, 1);
  MultiplePlotRec& p = *CreateMPRPtr();
  PlotInfoRec* c = AddCurve(p, 2, 2, 1);
  c->Uncertainty[0] = {1, 1};
  // With -9999 here the writer discards the uncertainty of that axis, also in memory, as the check
  // after saving shows.
  c->ErrorBarButtonNo[0] = -9999;
  p.UserCaption = "kept";
  const std::vector<Byte> bytes = SectionBytes();
  EXPECT_TRUE(c->Uncertainty[0].empty());
  BinaryReader r(bytes);
  ASSERT_TRUE(ReadPlotsSection(r));
  ASSERT_EQ(PlotList.size(), 1u);  // the plot after the empty one moved up
  EXPECT_EQ(PlotList[0]->UserCaption, "kept");
  EXPECT_EQ(PlotList[0]->PlotWindowNo, 1);
  EXPECT_TRUE(PlotList[0]->PlotWInfo.FirstPlotInfo->Uncertainty[0].empty());
}

// A plot without a curve of points reads back as no plot, so it is not
// counted either: the section a reopen saves is the same bytes.
TEST_F(PlotSection, APlotWithoutPointsIsNotCountedSoTheSectionReadsBackTheSame) {
  MultiplePlotRec& empty = *CreateMPRPtr();
  AddCurve(empty, 0, 1, 1);
  AddCurve(*CreateMPRPtr(), 2, 2, 1);
  // Plot numbers count from 1. The plot without points gets 0, not stored, and the next one moves
  // up to 1.
  EXPECT_EQ(StoredPlotNumber(1), 0);
  EXPECT_EQ(StoredPlotNumber(2), 1);
  const std::vector<Byte> bytes = SectionBytes();
  // Puts the 16-bit count together from its low and high byte.
  EXPECT_EQ(bytes[0] | bytes[1] << 8, 1);
  BinaryReader r(bytes);
  ASSERT_TRUE(ReadPlotsSection(r));
  ASSERT_EQ(PlotList.size(), 1u);
  EXPECT_TRUE(SectionBytes() == bytes);
}

TEST_F(PlotSection, ADamagedPlotIsReportedAndEndsTheSectionUnlessShiftIsHeld) {
  BuildPlots();
  MultiplePlotRec& third = *CreateMPRPtr();
  AddCurve(third, 1, 1, 1);
  third.UserCaption = "Third";
  std::vector<Byte> bytes = SectionBytes();
  // Plot 2's first curve gets a point count of -1.
  BinaryWriter one;
  // Writing the first plot alone gives its length, and with the two bytes of the plot count in
  // front, the place where plot 2 starts.
  WritePlot(one, 1);
  const std::size_t plot2 = 2 + one.Size();
  // Past the block count (2 bytes) and the record size (4 bytes) lies the point count, the first
  // field of the curve record. 0xFFFF reads as -1.
  bytes[plot2 + 2 + 4] = 0xFF;
  bytes[plot2 + 2 + 5] = 0xFF;

  BinaryReader r(bytes);
  EXPECT_FALSE(ReadPlotsSection(r));
  EXPECT_EQ(ErrorNo, 368);
  EXPECT_EQ(std::string(ErrorArgs[2].view()), "plot 2 in MODEL.ZOV");
  // The plot before the damage is kept. The third one is sound but is not reached.
  ASSERT_EQ(PlotList.size(), 1u);
  EXPECT_EQ(PlotList[0]->UserCaption, "Pressure plot");

  // With Shift held the reader goes on; what follows the damage decides the
  // rest, and nothing is read past the section's bytes.
  ShiftHeldHost host;
  UiHost* saved = &Ui();
  SetUiHost(&host);
  BinaryReader r2(bytes);
  ReadPlotsSection(r2);
  // The host is a local object, so the former one has to be back before the test ends.
  SetUiHost(saved);
  EXPECT_GE(PlotList.size(), 1u);
  EXPECT_LE(r2.Position(), bytes.size());
}

TEST_F(PlotSection, EveryTruncationIsRefusedWithoutCrashing) {
  BuildPlots();
  const std::vector<Byte> bytes = SectionBytes();
  // Tries prefixes of 0, 7, 14 and more bytes. Even the empty input is an error, since a section
  // without plots still has its two-byte count.
  for (std::size_t n = 0; n + 1 < bytes.size(); n += 7) {
    DisposeAllPlotRecords();
    ClearErrorState();
    BinaryReader r(bytes.data(), n);
    EXPECT_FALSE(ReadPlotsSection(r)) << n;
    EXPECT_NE(ErrorNo, 0) << n;
  }
}

// A 5.4 document: curve records of 180 bytes and window records of 79
// without sizes, 122-byte texts, 67-byte objects.
TEST_F(PlotSection, AnOlderLayoutIsConvertedAndSavedInTheCurrentOne) {
  PlotInfoRec c;
  c.NPts = 2;
  c.XYData[0] = {1, 2};
  c.XYData[1] = {3, 4};
  c.TableNo = 1;
  c.YScale = 1;
  c.MinV[0] = 0;
  c.MaxV[0] = 10;
  c.MajorTicks[0] = 4;
  c.AxisName[0] = "T";
  c.AxisName[1] = "P";
  c.SymbolSize = 9;
  c.ConstValue = 5;
  PlotTextRec t;
  t.theText80 = "Label";
  t.theRect = {10, 10, 60, 30};
  t.VarNo = 4;
  t.IsAxisTitle = 2;  // beyond the 122 bytes: stays zero
  PlotObjectRec o;
  o.ObjectType = PLine;
  o.LineNo = 1;
  o.oldColorNo = 0;
  o.theRect = {5, 5, 5, 5};
  PlotWInfoRec win;
  win.PlotClipRect = {100, 50, 600, 400};
  win.SubstanceNo = 0;

  BinaryWriter w;
  w.WriteSmallInt(1);  // one plot
  w.WriteSmallInt(1);  // one block
  BinaryWriter rec;
  WritePlotInfoRecord(rec, c);
  // The older record is the front part of the current one, so the first 180 bytes of a current
  // image serve as an old record. The texts, object and window record below are cut the same way.
  w.WriteBytes(rec.Bytes().data(), 180);
  for (int a = 0; a < 2; ++a)
    for (Extended v : c.XYData[a]) w.WriteExtended(v);
  w.WriteSmallInt(2);
  BinaryWriter text;
  WritePlotTextRecord(text, t);
  PlotTextRec emptyCaption;  // an empty caption is named after the curve
  // A text with -99 here is the caption of the plot. It becomes UserCaption and does not appear in
  // PlotTextList.
  emptyCaption.LegendPlotNo = -99;
  WritePlotTextRecord(text, emptyCaption);
  w.WriteBytes(text.Bytes().data(), 122);
  // The second text image starts at 152, the full width of the first.
  w.WriteBytes(text.Bytes().data() + 152, 122);
  w.WriteSmallInt(1);
  BinaryWriter head;
  WritePlotObjectHead(head, o);
  w.WriteBytes(head.Bytes().data(), 67);
  BinaryWriter window;
  WritePlotWInfoRecord(window, win);
  w.WriteBytes(window.Bytes().data(), 79);

  DocumentVersion = 5.4001L;
  BinaryReader r(w.Bytes());
  ASSERT_TRUE(ReadPlotsSection(r));
  EXPECT_TRUE(r.AtEnd());
  ASSERT_EQ(PlotList.size(), 1u);
  const MultiplePlotRec& p = *PlotList[0];
  const PlotInfoRec& rc = *p.PlotWInfo.FirstPlotInfo;
  EXPECT_EQ(rc.SymbolSize, 9);
  EXPECT_EQ(rc.XScale, 1);
  EXPECT_TRUE(rc.IdenticalUpperandLowerUncertainty);
  // Computed from the axis range and its ticks: (10 - 0) / 4 = 2.5.
  EXPECT_EQ(rc.Interval[0], 2.5L);
  EXPECT_EQ(rc.ConstValue, 5);
  EXPECT_EQ(p.UserCaption, "P vs T");
  EXPECT_EQ(p.PlotWInfo.PlotWindowWidth, 400);
  EXPECT_EQ(p.PlotWInfo.PlotWindowHeight, 300);
  EXPECT_EQ(p.PlotWInfo.TabColor, PlotTabButtonFace);
  EXPECT_EQ(p.PlotWInfo.AnimateInterval, 0);
  EXPECT_EQ(p.PlotWInfo.PlotClipRect, (SmallRect{100, 50, 600, 400}));
  ASSERT_EQ(p.PlotTextList.size(), 1u);
  EXPECT_EQ(p.PlotTextList[0]->theText, "Label");
  // The 4 set above does not come through from the older record.
  EXPECT_EQ(p.PlotTextList[0]->VarNo, 0);
  EXPECT_TRUE(p.PlotTextList[0]->ShowVarName);
  ASSERT_EQ(p.PlotObjectList.size(), 1u);
  // The line had both ends at 5, and reading moves the right one to 5 + 10 = 15.
  EXPECT_EQ(p.PlotObjectList[0]->theRect.Right, 15);
  EXPECT_EQ(p.PlotObjectList[0]->Curvature, 3);
  EXPECT_FLOAT_EQ(p.PlotObjectList[0]->AspectRatio, 1.0f);

  // Saved in the current layout, it reads back the same.
  const std::vector<Byte> current = SectionBytes();
  // The section above was written with 5.4001 still in force and yet has the current layout: the
  // writer does not follow DocumentVersion. The reader does, so the version must change before
  // this read.
  DocumentVersion = CurrentVersion;
  BinaryReader r2(current);
  ASSERT_TRUE(ReadPlotsSection(r2));
  EXPECT_TRUE(r2.AtEnd());
  EXPECT_EQ(SectionBytes(), current);
  EXPECT_EQ(PlotList[0]->UserCaption, "P vs T");
}

// Before 3.91 a point is a 6-byte real and each array is followed by four
// skipped bytes per point; before 3.9 the section is one plot without count.
TEST_F(PlotSection, SixBytePointsOfTheOldestReadableLayout) {
  PlotInfoRec c;
  c.NPts = 2;
  c.AxisVar[0] = 1;
  BinaryWriter w;
  // This is the number of blocks, since the layout has no plot count in front of it.
  w.WriteSmallInt(1);
  BinaryWriter rec;
  WritePlotInfoRecord(rec, c);
  w.WriteBytes(rec.Bytes().data(), 180);
  for (Extended v : {1.5L, -2.0L}) w.WriteReal48(v);
  // Six bytes and four skipped ones make ten per point, so two points need eight bytes of filling
  // after each array.
  w.WriteZeros(8);
  for (Extended v : {100.0L, 0.25L}) w.WriteReal48(v);
  w.WriteZeros(8);
  w.WriteSmallInt(1);
  PlotTextRec caption;
  caption.LegendPlotNo = -99;
  caption.theText80 = "Old";
  BinaryWriter text;
  WritePlotTextRecord(text, caption);
  w.WriteBytes(text.Bytes().data(), 122);
  w.WriteZeros(79);

  DocumentVersion = 3.5001L;
  BinaryReader r(w.Bytes());
  ASSERT_TRUE(ReadPlotsSection(r));
  EXPECT_TRUE(r.AtEnd());
  ASSERT_EQ(PlotList.size(), 1u);
  const PlotInfoRec& rc = *PlotList[0]->PlotWInfo.FirstPlotInfo;
  // These values are exact in a six-byte real, so they can be compared with ==.
  EXPECT_EQ(rc.XYData[0], (std::vector<Extended>{1.5L, -2.0L}));
  EXPECT_EQ(rc.XYData[1], (std::vector<Extended>{100.0L, 0.25L}));
  EXPECT_EQ(rc.SymbolSize, 6);
  EXPECT_NEAR(static_cast<double>(rc.ConstValue), -999.9, 1e-9);
  EXPECT_EQ(PlotList[0]->UserCaption, "Old");
  // The window record was all zeros, so -1 is set by the conversion and not read.
  EXPECT_EQ(PlotList[0]->PlotWInfo.SubstanceNo, -1);
}

// Sections built from the layout directly (not by this writer).
TEST_F(PlotSection, ASectionBuiltFromTheLayoutIsReadToItsEnd) {
  using namespace carrier_fixtures;
  const BinaryWriter w = PlotsFixture();
  BinaryReader r(w.Bytes());
  ASSERT_TRUE(ReadPlotsSection(r));
  EXPECT_TRUE(r.AtEnd());
  ASSERT_EQ(PlotList.size(), 1u);  // the plot without curve points is not created
  const PlotInfoRec& a = *PlotList[0]->PlotWInfo.FirstPlotInfo;
  EXPECT_EQ(a.Uncertainty[0].size(), 3u);
  EXPECT_EQ(a.MUncertainty[0].size(), 3u);
  ASSERT_NE(a.next, nullptr);
  EXPECT_TRUE(a.next->Uncertainty[0].empty());  // its X error bar is off
  EXPECT_EQ(a.next->Uncertainty[1].size(), 2u);
  EXPECT_EQ(PlotList[0]->PlotObjectList.size(), 2u);
  // Saved, read and saved again: the same bytes.
  const std::vector<Byte> saved = SectionBytes();
  BinaryReader again(saved);
  ASSERT_TRUE(ReadPlotsSection(again));
  // The saved bytes are compared with each other and not with the fixture, which holds a plot
  // without curve points that the writer leaves out.
  EXPECT_EQ(SectionBytes(), saved);
  for (std::size_t n = 0; n + 1 < w.Size(); n += 97) {
    DisposeAllPlotRecords();
    ClearErrorState();
    BinaryReader cut(w.Bytes().data(), n);
    EXPECT_FALSE(ReadPlotsSection(cut)) << n;
    EXPECT_NE(ErrorNo, 0) << n;
  }
}

TEST_F(PlotSection, PointlessCurvesAndImpossibleSizesAreDamage) {
  using namespace carrier_fixtures;
  BinaryWriter w;
  w.WriteSmallInt(2);
  // A plot with no blocks is accepted as nothing. The error below names plot 2, which shows that
  // the reader got past this one.
  w.WriteSmallInt(0);                 // plot 1: nothing
  w.WriteSmallInt(1);                 // plot 2: a curve without points
  w.WriteInteger(524);
  CurveRecord(w, 0, 1, false, false, false);
  BinaryReader r(w.Bytes());
  EXPECT_FALSE(ReadPlotsSection(r));
  EXPECT_EQ(ErrorNo, 368);
  EXPECT_EQ(std::string(ErrorArgs[2].view()), "plot 2 in MODEL.ZOV");
  EXPECT_TRUE(PlotList.empty());

  // One byte more than the current curve record, and a size too small for one. The 2000 zeros
  // behind it ensure that the size is refused and not the end of the data.
  for (Integer bad : {525, 100}) {
    BinaryWriter b;
    b.WriteSmallInt(1);
    b.WriteSmallInt(1);
    b.WriteInteger(bad);
    b.WriteZeros(2000);
    ClearErrorState();
    BinaryReader rb(b.Bytes());
    EXPECT_FALSE(ReadPlotsSection(rb)) << bad;
    EXPECT_EQ(ErrorNo, 368);
  }
  // A window record beyond its 447 bytes.
  MultiplePlotRec& p = *CreateMPRPtr();
  AddCurve(p, 1, 2, 1);
  std::vector<Byte> bytes = SectionBytes();
  // The section ends with the window record of 423 bytes, and the four bytes before it hold its
  // size. 0x01C0 is 448, one more than the reader accepts.
  const std::size_t size = bytes.size() - 423 - 4;
  bytes[size] = 0xC0;
  bytes[size + 1] = 0x01;
  ClearErrorState();
  BinaryReader rw(bytes);
  EXPECT_FALSE(ReadPlotsSection(rw));
  EXPECT_EQ(ErrorNo, 368);
}

TEST_F(PlotSection, OldLayoutsWithUncertaintyAndWithoutCountAreReadToTheirEnd) {
  // 5.0: 180-byte blocks without sizes, only TableNo 1 carries uncertainty
  // (no second block), 122-byte texts, 67-byte objects, a 79-byte window record.
  DocumentVersion = 5.0001L;
  BinaryWriter w;
  w.WriteSmallInt(1);
  w.WriteSmallInt(2);
  Byte rec[180] = {};
  // The low byte of the point count, so the curve has two points.
  rec[0] = 2;
  rec[141] = 1;    // X uncertainty
  rec[149] = 1;    // TableNo 1
  w.WriteBytes(rec, 180);
  for (Extended v : {1.0L, 2.0L, 3.0L, 4.0L}) w.WriteExtended(v);
  w.WriteBytes(rec, 180);   // the copy
  for (Extended v : {0.5L, 0.25L}) w.WriteExtended(v);
  // Room for the two lower values, which follow the upper ones.
  w.WriteZeros(2 * 10);
  w.WriteSmallInt(1);
  w.WriteZeros(122);
  w.WriteSmallInt(1);
  w.WriteByte(9);           // a polyline in the 67-byte record
  w.WriteZeros(66);
  carrier_fixtures::SizedBytes(w, std::string(40, '\x02'));
  w.WriteZeros(79);
  BinaryReader r(w.Bytes());
  ASSERT_TRUE(ReadPlotsSection(r));
  EXPECT_TRUE(r.AtEnd());
  ASSERT_EQ(PlotList.size(), 1u);
  const PlotInfoRec& c = *PlotList[0]->PlotWInfo.FirstPlotInfo;
  EXPECT_EQ(c.Uncertainty[0], (std::vector<Extended>{0.5L, 0.25L}));
  EXPECT_TRUE(c.Uncertainty[1].empty());
  ASSERT_EQ(PlotList[0]->PlotObjectList.size(), 1u);
  // Four bytes of 0x02 make one coordinate.
  EXPECT_EQ(PlotList[0]->PlotObjectList[0]->Pts[0].X, 0x02020202);

  // Without a mode letter: one plot entry without the count, no objects
  // before 4.015.
  DocumentHeaderValid = false;
  DocumentVersion = 3.5001L;
  BinaryWriter old;
  old.WriteSmallInt(1);
  Byte r3[180] = {};
  r3[0] = 1;
  old.WriteBytes(r3, 180);
  old.WriteZeros(2 * 10);
  old.WriteSmallInt(1);
  old.WriteZeros(122);
  old.WriteZeros(79);
  BinaryReader ro(old.Bytes());
  ASSERT_TRUE(ReadPlotsSection(ro));
  EXPECT_TRUE(ro.AtEnd());
  ASSERT_EQ(PlotList.size(), 1u);
  ASSERT_EQ(PlotList[0]->PlotTextList.size(), 1u);
  // The stored text was all zeros, so this rectangle comes from the reader and not from the bytes.
  EXPECT_EQ(PlotList[0]->PlotTextList[0]->theRect, (SmallRect{240, 280, 999, 999}));
}

// Whatever a damaged section leaves behind saves in a form that reads back
// and saves again to the same bytes.
TEST_F(PlotSection, WhatADamagedSectionLeavesSavesStably) {
  BuildPlots();
  const std::vector<Byte> valid = SectionBytes();
  // The fixed seed makes a failing round repeatable with the same standard library; n in the
  // message tells which one it was.
  std::mt19937 random(7u);
  for (int n = 0; n < 400; ++n) {
    std::vector<Byte> copy = valid;
    for (int f = 0; f < 4; ++f) {
      const std::size_t at = std::uniform_int_distribution<std::size_t>(0, copy.size() - 1)(random);
      // Flips one bit. Up to four are changed per round, fewer when the same bit is drawn twice.
      copy[at] ^= static_cast<Byte>(1u << std::uniform_int_distribution<int>(0, 7)(random));
    }
    DisposeAllPlotRecords();
    ClearErrorState();
    BinaryReader r(copy);
    // The result is not checked, because a flipped bit may either break the section or only change
    // a value. What counts is the state it leaves in PlotList.
    ReadPlotsSection(r);
    ClearErrorState();
    const std::vector<Byte> saved = SectionBytes();
    BinaryReader again(saved);
    ASSERT_TRUE(ReadPlotsSection(again)) << n;
    ASSERT_EQ(SectionBytes(), saved) << n;
  }
}
