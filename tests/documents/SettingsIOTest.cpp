/*
 * Pins down the binary form of the settings records: sizes, field offsets, round trips and the
 * handling of bad or short input. Tests write a record into a BinaryWriter and hand the bytes,
 * whole, cut or altered, to the matching Read function. Two kinds of bad input are told apart:
 * missing bytes and forbidden non-finite numbers make the read return false and leave the target
 * as it was, whereas unknown codes are replaced and the read succeeds. The last test works on the
 * global active and preference records instead of local ones.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

#include "core/BinaryStream.h"
#include "core/Settings.h"
#include "documents/SettingsIO.h"
#include "support/SampleSettings.h"

TEST(SettingsIO, EachRecordHasItsPackedSize) {
  struct Case {
    const char* name;
    std::function<void(BinaryWriter&)> write;
    std::size_t size;
  };
  DefaultVarArray block;
  // These are sizes in the file, where an Extended takes 10 bytes, and not sizeof values, which
  // include padding. UnitInfoRec, for example, is 6 code bytes + 10 + 8 * 2 = 32, and the block is
  // 26 * 64 = 1664.
  const Case cases[] = {
      {"DecForm", [](BinaryWriter& w) { WriteDecForm(w, DecForm{}); }, 3},
      {"UnitInfoRec", [](BinaryWriter& w) { WriteUnitInfo(w, UnitInfoRec{}); }, 32},
      {"StopCriteriaRec", [](BinaryWriter& w) { WriteStopCriteria(w, StopCriteriaRec{}); }, 28},
      {"DefaultVarInfoRec", [](BinaryWriter& w) { WriteDefaultVarInfo(w, DefaultVarInfoRec{}); }, 64},
      {"26 DefaultVarInfoRec", [&](BinaryWriter& w) { WriteDefaultVarInfoBlock(w, block); }, 1664},
      {"FormatInfoRec", [](BinaryWriter& w) { WriteFormatInfo(w, SampleFormatInfo()); }, 254},
      {"CurveFitInfoRec", [](BinaryWriter& w) { WriteCurveFitInfo(w, CurveFitInfoRec{}); }, 44},
  };
  for (const Case& c : cases) {
    BinaryWriter w;
    c.write(w);
    EXPECT_EQ(w.Size(), c.size) << c.name;
  }
}

TEST(SettingsIO, RecordsReadBackWhatWasWritten) {
  BinaryWriter w;
  const DecForm dec{6, -2};
  const UnitInfoRec unit = SampleUnitInfo();
  const StopCriteriaRec stop = SampleStopCriteria();
  const DefaultVarArray block = SampleDefaultVarArray();
  const FormatInfoRec format = SampleFormatInfo();
  CurveFitInfoRec fit;
  fit.Button = 3;
  fit.PolyOrder = 6;
  fit.doLegend = false;
  fit.CopyToClip = true;
  fit.MaxIt = 500;
  fit.Iters = 12;
  fit.Tol = 1E-8L;
  fit.Extra1 = -1;
  fit.Extra2 = 123456;

  // The records share one stream with nothing between them. A reader that takes a wrong number of
  // bytes shifts all that follow, and AtEnd catches a mismatch in the last.
  WriteDecForm(w, dec);
  WriteUnitInfo(w, unit);
  WriteStopCriteria(w, stop);
  WriteDefaultVarInfo(w, block[7]);
  WriteDefaultVarInfoBlock(w, block);
  WriteFormatInfo(w, format);
  WriteCurveFitInfo(w, fit);

  BinaryReader r(w.Bytes());
  DecForm dec2;
  UnitInfoRec unit2;
  StopCriteriaRec stop2;
  DefaultVarInfoRec one;
  DefaultVarArray block2;
  FormatInfoRec format2;
  CurveFitInfoRec fit2;
  EXPECT_TRUE(ReadDecForm(r, dec2));
  EXPECT_TRUE(ReadUnitInfo(r, unit2));
  EXPECT_TRUE(ReadStopCriteria(r, stop2));
  EXPECT_TRUE(ReadDefaultVarInfo(r, one));
  EXPECT_TRUE(ReadDefaultVarInfoBlock(r, block2));
  EXPECT_TRUE(ReadFormatInfo(r, format2));
  EXPECT_TRUE(ReadCurveFitInfo(r, fit2));
  EXPECT_TRUE(r.AtEnd());
  EXPECT_FALSE(r.Failed());

  EXPECT_EQ(dec2, dec);
  EXPECT_EQ(unit2, unit);
  EXPECT_EQ(stop2, stop);
  EXPECT_EQ(one, block[7]);
  EXPECT_EQ(block2, block);
  EXPECT_EQ(format2, format);
  EXPECT_EQ(fit2, fit);
}

TEST(SettingsIO, CurveFitTextAndHandleStayInMemory) {
  CurveFitInfoRec fit;
  fit.UserEqn = "y = a + b*x";
  BinaryWriter w;
  WriteCurveFitInfo(w, fit);
  // the slots of the text reference (10) and the handle (32) hold nothing
  for (std::size_t i : {10u, 11u, 12u, 13u, 32u, 33u, 34u, 35u}) EXPECT_EQ(w.Bytes()[i], 0) << i;

  CurveFitInfoRec target;
  // A different text in the target shows that the read keeps what is in memory: it neither clears
  // it nor takes over the written equation.
  target.UserEqn = "y = c*x";
  BinaryReader r(w.Bytes());
  ASSERT_TRUE(ReadCurveFitInfo(r, target));
  EXPECT_EQ(target.UserEqn, "y = c*x");
  EXPECT_EQ(target.UserEqnHndl, nullptr);
}

TEST(SettingsIO, FormatInfoFieldsSitAtTheirFileOffsets) {
  const FormatInfoRec f = SampleFormatInfo();
  BinaryWriter w;
  WriteFormatInfo(w, f);
  BinaryReader r(w.Bytes());
  // Seeking before each read keeps one wrong field from shifting the later checks. Two fields of
  // equal width swapped in both writer and reader would pass a round trip, but not these absolute
  // offsets, as long as their sample values differ.
  auto at = [&](std::size_t offset) -> BinaryReader& {
    r.Seek(offset);
    return r;
  };
  EXPECT_EQ(at(0).ReadByte(), f.HiliteTable);
  EXPECT_EQ(at(7).ReadBoolean(), f.HideSolution);
  EXPECT_EQ(at(8).ReadSmallInt(), f.PFontNo);
  EXPECT_EQ(at(23).ReadBoolean(), f.DoAutoSetUnits);
  EXPECT_EQ(at(25).ReadSmallInt(), f.SFontNo);
  EXPECT_EQ(at(27).ReadSmallInt(), f.SFontSizeNo);
  EXPECT_EQ(at(31).ReadSmallInt(), f.NFileList);  // end of the 33 bytes of version 3 and 4
  EXPECT_EQ(at(65).ReadSmallInt(), f.AxisSizeNo[0]);
  EXPECT_EQ(at(84).ReadExtended(), f.IntegralMinStep);
  EXPECT_EQ(at(114).ReadExtended(), f.IntegralDouble);
  EXPECT_EQ(at(124).ReadSmallInt(), f.CommentColorNo[0]);
  EXPECT_EQ(at(146).ReadBoolean(), f.doComplex);
  EXPECT_EQ(at(154).ReadSmallInt(), f.PrintHiliteTable[0]);
  EXPECT_EQ(at(160).ReadSmallInt(), f.IntegralCutEveryNSteps);
  EXPECT_EQ(at(166).ReadSmallInt(), f.ConditionNumberMaxExp);
  EXPECT_EQ(at(174).ReadExtended(), f.IntegralFixedStep);
  EXPECT_EQ(at(184).ReadInteger(), f.TabWidth[0]);
  EXPECT_EQ(at(204).ReadSmallInt(), f.Sounds[0]);
  EXPECT_EQ(at(212).ReadSmallInt(), f.Sounds[4]);
  // This Extended fills bytes 244 to 253 and so ends the 254-byte record.
  EXPECT_EQ(at(244).ReadExtended(), f.ExtraE[3]);
  EXPECT_FALSE(r.Failed());
}

TEST(SettingsIO, SmallRecordFieldsSitAtTheirFileOffsets) {
  {
    BinaryWriter w;
    WriteUnitInfo(w, SampleUnitInfo());
    const auto& b = w.Bytes();
    // One byte per code, so the 10-byte Extended starts unaligned at 6 and ExtraU follows at 16.
    EXPECT_EQ(std::vector<Byte>(b.begin(), b.begin() + 6), (std::vector<Byte>{1, 1, 1, 3, 1, 0}));
    BinaryReader r(b);
    r.Seek(6);
    EXPECT_EQ(r.ReadExtended(), 1.0L);
    EXPECT_EQ(r.ReadSmallInt(), 1);  // ExtraU at 16
  }
  {
    BinaryWriter w;
    WriteStopCriteria(w, SampleStopCriteria());
    BinaryReader r(w.Bytes());
    r.Seek(20);
    EXPECT_EQ(r.ReadSmallInt(), 32000);
    EXPECT_EQ(r.ReadSmallInt(), -7);  // logMaxConditionNumber at 22
    EXPECT_EQ(r.ReadInteger(), 86400);
  }
  {
    DefaultVarArray block;
    block[2] = SampleDefaultVarInfo(2);
    BinaryWriter w;
    WriteDefaultVarInfoBlock(w, block);
    BinaryReader r(w.Bytes());
    r.Seek(2 * 64);  // letter C
    EXPECT_EQ(r.ReadExtended(), block[2].Guess);
    // Style takes byte 30, Digits 31 and 32, and Units a length byte at 33 plus 30 characters,
    // which ends at 64. The reader therefore stops at 3 * 64 = 192, where the next letter starts.
    r.Seek(2 * 64 + 30);
    EXPECT_EQ(r.ReadByte(), 2);        // DisplayF.Style
    EXPECT_EQ(r.ReadSmallInt(), 6);    // DisplayF.Digits
    EXPECT_EQ(r.ReadShortString(30), "kJ/kg-K C");  // Units at 33
    EXPECT_EQ(r.Position(), 3u * 64);
  }
}

TEST(SettingsIO, ShortInputFailsAndLeavesTheRecordAlone) {
  BinaryWriter w;
  WriteFormatInfo(w, SampleFormatInfo());
  // Only the last byte is missing, so most fields could be decoded. The target must still be
  // untouched, so nothing may be stored in it before the whole record proves readable.
  std::vector<Byte> cut(w.Bytes().begin(), w.Bytes().end() - 1);
  BinaryReader r(cut);
  FormatInfoRec f;
  EXPECT_FALSE(ReadFormatInfo(r, f));
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(f, FormatInfoRec{});

  BinaryWriter wb;
  const DefaultVarArray block = SampleDefaultVarArray();
  WriteDefaultVarInfoBlock(wb, block);
  // 1663 bytes hold 25 whole entries and 63 bytes of the last. The block is refused as a unit, so
  // the 25 good entries are not stored either.
  std::vector<Byte> cutBlock(wb.Bytes().begin(), wb.Bytes().begin() + 1663);
  BinaryReader rb(cutBlock);
  DefaultVarArray target;
  EXPECT_FALSE(ReadDefaultVarInfoBlock(rb, target));
  EXPECT_EQ(target, DefaultVarArray{});

  BinaryReader empty(std::string_view{});
  // Starting from sample values instead of defaults tells an untouched record from one that was
  // reset.
  StopCriteriaRec s = SampleStopCriteria();
  EXPECT_FALSE(ReadStopCriteria(empty, s));
  EXPECT_EQ(s, SampleStopCriteria());
}

// A tolerance, guess or bound that is no number is damage: the record is
// refused and what it would have replaced is kept. Infinite bounds are sound.
TEST(SettingsIO, NonFiniteTolerancesGuessesAndNaNBoundsAreRefused) {
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  const long double inf = std::numeric_limits<long double>::infinity();
  struct StopCase {
    long double residTol, varChangeTol;
    bool read;
  };
  // One bad tolerance of the two is enough to refuse the record.
  for (const StopCase& c : {StopCase{nan, 1e-9L, false}, StopCase{1e-6L, inf, false}, StopCase{-inf, 1e-9L, false},
                            StopCase{1e-6L, 1e-9L, true}}) {
    StopCriteriaRec stored = SampleStopCriteria();
    stored.ResidTol = c.residTol;
    stored.VarChangeTol = c.varChangeTol;
    BinaryWriter w;
    WriteStopCriteria(w, stored);
    BinaryReader r(w.Bytes());
    StopCriteriaRec s;
    EXPECT_EQ(ReadStopCriteria(r, s), c.read) << static_cast<double>(c.residTol);
    if (!c.read) EXPECT_EQ(s, StopCriteriaRec{});
  }

  struct VarInfoCase {
    long double guess, lower, upper;
    bool read;
  };
  // A guess has to be finite, while a bound may be infinite but not NaN: -inf to inf, the
  // unbounded range, must be read.
  for (const VarInfoCase& c : {VarInfoCase{nan, 0, 1, false}, VarInfoCase{inf, 0, 1, false},
                               VarInfoCase{1, nan, 1, false}, VarInfoCase{1, 0, nan, false},
                               VarInfoCase{1, -inf, inf, true}}) {
    DefaultVarArray stored = SampleDefaultVarArray();
    // Only element 7 is altered, yet a bad value there must keep the whole block from being
    // stored.
    stored[7].Guess = c.guess;
    stored[7].Lower = c.lower;
    stored[7].Upper = c.upper;
    BinaryWriter w;
    WriteDefaultVarInfoBlock(w, stored);
    BinaryReader r(w.Bytes());
    DefaultVarArray block;
    EXPECT_EQ(ReadDefaultVarInfoBlock(r, block), c.read);
    if (!c.read) EXPECT_EQ(block, DefaultVarArray{});
    BinaryWriter one;
    WriteDefaultVarInfo(one, stored[7]);
    BinaryReader rOne(one.Bytes());
    DefaultVarInfoRec d;
    EXPECT_EQ(ReadDefaultVarInfo(rOne, d), c.read);
    if (!c.read) EXPECT_EQ(d, DefaultVarInfoRec{});
  }
}

TEST(SettingsIO, OutOfRangeCodesReadAsDefaults) {
  BinaryWriter w;
  WriteUnitInfo(w, SampleUnitInfo());
  std::vector<Byte> b = w.Bytes();
  // An unknown code is not damage: the read returns true and each of the six fields gets its
  // default.
  for (int i = 0; i < 6; ++i) b[i] = 200;
  BinaryReader r(b);
  UnitInfoRec u;
  ASSERT_TRUE(ReadUnitInfo(r, u));
  EXPECT_EQ(u.Units, UnitType::SI);
  EXPECT_EQ(u.Specific, SpecificType::Mass);
  EXPECT_EQ(u.TUnits, TUnitType::CF);
  EXPECT_EQ(u.PUnits, PUnitType::kP);
  EXPECT_EQ(u.Trig, TrigType::Degrees);
  EXPECT_EQ(u.EUnits, EnergyType::kJoule);

  // Style 9 comes back as 3, while the word 4, 0, low byte first, is kept as Digits 4.
  const Byte dec[] = {9, 4, 0};
  BinaryReader rd(dec, sizeof dec);
  DecForm d;
  ASSERT_TRUE(ReadDecForm(rd, d));
  EXPECT_EQ(d.Style, 3);
  EXPECT_EQ(d.Digits, 4);
}

TEST(SettingsIO, OlderFilesFillOnlyTheStartOfARecord) {
  // 15 bytes of the older unit record: the six codes and most of RDConv
  BinaryWriter w;
  WriteUnitInfoPrefix(w, SampleUnitInfo(), 15);
  ASSERT_EQ(w.Size(), 15u);
  UnitInfoRec u;
  // These markers must survive, since ExtraU starts at 16 and the prefix ends at 15, one byte
  // short of completing the number before it.
  u.ExtraU = {9, 9, 9, 9, 9, 9, 9, 9};
  BinaryReader r(w.Bytes());
  ASSERT_TRUE(ReadUnitInfoPrefix(r, u, 15));
  EXPECT_EQ(u.Units, UnitType::Eng);
  EXPECT_EQ(u.EUnits, EnergyType::Joule);
  EXPECT_EQ(u.ExtraU, (std::array<SmallInt, 8>{9, 9, 9, 9, 9, 9, 9, 9}));

  // 33 bytes of a version 3 or 4 format record: up to NFileList
  const FormatInfoRec sample = SampleFormatInfo();
  BinaryWriter wf;
  // NFileList sits at 31 and takes 2 bytes, hence 33. Later fields keep what the target held, here
  // the defaults of a new record.
  WriteFormatInfoPrefix(wf, sample, 33);
  ASSERT_EQ(wf.Size(), 33u);
  FormatInfoRec f;
  BinaryReader rf(wf.Bytes());
  ASSERT_TRUE(ReadFormatInfoPrefix(rf, f, 33));
  EXPECT_TRUE(rf.AtEnd());
  EXPECT_EQ(f.HiliteTable, sample.HiliteTable);
  EXPECT_EQ(f.SFontSizeNo, sample.SFontSizeNo);
  EXPECT_EQ(f.NFileList, sample.NFileList);
  EXPECT_EQ(f.PlotWidth, FormatInfoRec{}.PlotWidth);
  EXPECT_EQ(f.Sounds, FormatInfoRec{}.Sounds);

  // too few bytes: nothing changes
  BinaryReader shortR(wf.Bytes().data(), 10);
  FormatInfoRec g;
  EXPECT_FALSE(ReadFormatInfoPrefix(shortR, g, 33));
  EXPECT_EQ(g, FormatInfoRec{});
}

TEST(SettingsIO, DefaultPreferencesGiveByteEqualActiveAndPreferenceCopies) {
  // The two format records start out different, so equal images afterwards can only come from the
  // call.
  PrefFormatInfo = SampleFormatInfo();
  ActiveFormatInfo = FormatInfoRec{};
  PrefUnitInfo = SampleUnitInfo();
  ActiveStopCriteria = SampleStopCriteria();
  SetDefaultPreferences();

  // Comparing file bytes covers what a save would store and leaves padding out of the comparison.
  auto image = [](auto write) {
    BinaryWriter w;
    write(w);
    return w.Bytes();
  };
  EXPECT_EQ(image([](BinaryWriter& w) { WriteFormatInfo(w, ActiveFormatInfo); }),
            image([](BinaryWriter& w) { WriteFormatInfo(w, PrefFormatInfo); }));
  EXPECT_EQ(image([](BinaryWriter& w) { WriteUnitInfo(w, ActiveUnitInfo); }),
            image([](BinaryWriter& w) { WriteUnitInfo(w, PrefUnitInfo); }));
  EXPECT_EQ(image([](BinaryWriter& w) { WriteStopCriteria(w, ActiveStopCriteria); }),
            image([](BinaryWriter& w) { WriteStopCriteria(w, PrefStopCriteria); }));
}
