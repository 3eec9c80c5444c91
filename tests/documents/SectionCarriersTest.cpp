#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "compiler/BlockVariables.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "documents/BinaryStream.h"
#include "documents/ModelDocument.h"
#include "documents/SectionCarriers.h"
#include "CarrierFixtures.h"

namespace {

using namespace carrier_fixtures;

// Bytes after a section in the fixtures: the skimmer must stop before them.
constexpr Cardinal Sentinel = 0xA5C3E1F0u;

class SectionCarriers : public ::testing::Test {
 protected:
  void SetUp() override {
    QuietMode = true;
    CreateMainBlock();
    ClearErrorState();
    ClearAllCarriers();
    DocumentHeaderValid = true;
    DocumentVersion = 9.341L + DocumentVersionOffset;
    DocumentFileName = "/tmp/m.zov";
  }
  void TearDown() override {
    ClearAllCarriers();
    ClearErrorState();
    DocumentVersion = 0;
  }

  // Skims bytes + sentinel; expects the carrier to hold exactly bytes and
  // the reader to stand at the sentinel.
  void ExpectCarried(Boolean (*skim)(BinaryReader&), CarriedSection s, const BinaryWriter& section) {
    BinaryWriter all;
    all.WriteBytes(section.Bytes().data(), section.Size());
    all.WriteCardinal(Sentinel);
    BinaryReader r(all.Bytes());
    ASSERT_TRUE(skim(r)) << "error " << ErrorNo;
    EXPECT_EQ(ErrorNo, 0);
    EXPECT_EQ(r.Position(), section.Size());
    EXPECT_EQ(r.ReadCardinal(), Sentinel);
    EXPECT_TRUE(Carrier(s).Present);
    EXPECT_EQ(Carrier(s).Bytes, section.Bytes());
  }

  // Every truncation of a section is damage, never a crash, and leaves no carrier.
  void ExpectTruncationsRefused(Boolean (*skim)(BinaryReader&), CarriedSection s, const BinaryWriter& section,
                                std::size_t step) {
    for (std::size_t n = 0; n < section.Size(); n += step) {
      BinaryReader r(section.Bytes().data(), n);
      ClearErrorState();
      EXPECT_FALSE(skim(r)) << "cut at " << n;
      EXPECT_NE(ErrorNo, 0);
      EXPECT_FALSE(Carrier(s).Present);
    }
    ClearErrorState();
  }
};

// ---- empty forms -------------------------------------------------------------------------------

TEST_F(SectionCarriers, EmptyFormsHaveTheirLayoutsAndSkimBack) {
  BinaryWriter tables, plots, diagram, objects;
  WriteEmptySection(tables, CarriedSection::Tables);
  WriteEmptySection(plots, CarriedSection::Plots);
  WriteEmptySection(diagram, CarriedSection::Diagram);
  WriteEmptySection(objects, CarriedSection::Objects);

  EXPECT_EQ(tables.Bytes(), std::vector<Byte>(16, 0));
  EXPECT_EQ(plots.Bytes(), std::vector<Byte>(2, 0));

  const auto& d = diagram.Bytes();
  ASSERT_EQ(d.size(), 4u + 2u + 75u + 10u);
  BinaryReader dr(d);
  EXPECT_EQ(dr.ReadInteger(), 0);     // no background picture
  EXPECT_EQ(dr.ReadSmallInt(), 1);    // Count
  const std::size_t head = 6;
  EXPECT_EQ(d[head + 0], 11);         // TextType: window header
  EXPECT_EQ(d[head + 61] | (d[head + 62] << 8), 0);  // WindowNo: the main window
  EXPECT_EQ(d[head + 73], 9);         // Len
  EXPECT_EQ(d[head + 74], 0);
  EXPECT_EQ(d[head + 75], 9);
  EXPECT_EQ(std::string(d.begin() + head + 76, d.end()), "Calculate");

  const auto& o = objects.Bytes();
  BinaryReader orr(o);
  EXPECT_EQ(orr.ReadSmallInt(), 1);
  EXPECT_EQ(o[2], 5);                                   // PRTF
  EXPECT_EQ(static_cast<SmallInt>(o[2 + 57] | (o[2 + 58] << 8)), -999);
  Single aspect;
  std::memcpy(&aspect, &o[2 + 95], 4);
  EXPECT_EQ(aspect, 1.0f);
  for (std::size_t i = 2; i < 2 + 115; ++i)
    if (i != 2 && i != 2 + 57 && i != 2 + 58 && (i < 2 + 95 || i > 2 + 98)) EXPECT_EQ(o[i], 0) << i;
  orr.Seek(2 + 115);
  const Integer size = orr.ReadInteger();
  ASSERT_EQ(static_cast<std::size_t>(size), o.size() - 2 - 115 - 4);
  const std::string rtf(o.begin() + 2 + 115 + 4, o.end());
  EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
  int depth = 0, minDepth = 1;
  for (std::size_t i = 0; i < rtf.size(); ++i) {
    if (rtf[i] == '{') ++depth;
    if (rtf[i] == '}') --depth;
    if (i + 1 < rtf.size()) minDepth = std::min(minDepth, depth);
  }
  EXPECT_EQ(depth, 0);
  EXPECT_GE(minDepth, 1);

  ExpectCarried(SkimTablesSections, CarriedSection::Tables, tables);
  ExpectCarried(SkimPlotsSection, CarriedSection::Plots, plots);
  EXPECT_EQ(Carrier(CarriedSection::Plots).ItemCount, 0);
  ExpectCarried(SkimDiagramSection, CarriedSection::Diagram, diagram);
  ExpectCarried(SkimObjectSection, CarriedSection::Objects, objects);
}

// ---- tables ------------------------------------------------------------------------------------

TEST_F(SectionCarriers, TablesWithStringsRowInfoAndLongTablesAreCarriedWhole) {
  CurrentBlock = MainBlock;
  AddVariable("NAME$");
  AddVariable("X");
  ASSERT_EQ(MainBlock->NVars, 2);
  MainBlock->Variable[1]->isStringVar = true;

  BinaryWriter w;
  // Parametric: one table with its image; strings in column 1 (a string variable).
  w.WriteInteger(1);
  w.WriteByte(1);
  w.WriteInteger(1);
  w.WriteZeros(643);
  w.WriteSmallInt(-2);
  w.WriteShortString("T9.341", 15);
  w.WriteSmallInt(-3);                 // three rows with row info
  for (int i = 0; i < 3; ++i) {
    w.WriteByte(1);
    w.WriteByte(0);
    w.WriteSmallInt(4);
  }
  w.WriteSmallInt(1);                  // VarNos
  w.WriteSmallInt(2);
  for (int c = 0; c < 2; ++c) {
    w.WriteShortString(c == 0 ? "NAME$" : "X", 30);
    for (int i = 0; i < 3; ++i) w.WriteExtended(i);
    w.WriteZeros(3);
    if (c == 0)
      for (const std::string& cell : {std::string("ab"), std::string(), std::string(200, 'z')})
        SizedBytes(w, std::string(1, static_cast<char>(cell.size())) + cell);
  }
  // Lookup: 32760 rows need the long row count.
  w.WriteInteger(1);
  w.WriteByte(0);
  w.WriteInteger(1);
  w.WriteSmallInt(1);
  w.WriteSmallInt(-32765);
  w.WriteInteger(32760);
  w.WriteShortString("Col", 30);
  w.WriteZeros(32760 * 11);
  w.WriteByte(0);
  w.WriteSmallInt(4);
  // Arrays: a string column by its format.
  w.WriteInteger(1);
  w.WriteByte(0);
  w.WriteInteger(1);
  w.WriteSmallInt(-1);
  w.WriteShortString("T9.341", 15);
  w.WriteSmallInt(2);
  w.WriteSmallInt(1);                  // FirstArrayIndex
  w.WriteShortString("A$", 30);
  w.WriteZeros(2 * 11);
  w.WriteByte(4);
  w.WriteSmallInt(0);
  SizedBytes(w, std::string("\x01q", 2));
  SizedBytes(w, std::string("\x00", 1));
  // Integral: none.
  w.WriteInteger(0);

  ExpectCarried(SkimTablesSections, CarriedSection::Tables, w);
  EXPECT_FALSE(CarrierIsStale(CarriedSection::Tables));
  BinaryWriter out;
  WriteCarriedSection(out, CarriedSection::Tables);
  EXPECT_EQ(out.Bytes(), w.Bytes());

  // A Parametric column holds strings by its variable: with variable 1
  // numeric the same bytes no longer form the section.
  MainBlock->Variable[1]->isStringVar = false;
  ClearErrorState();
  BinaryReader r(w.Bytes());
  EXPECT_TRUE(!SkimTablesSections(r) || r.Position() != w.Size());
}

TEST_F(SectionCarriers, OlderTableLayoutsAreSkimmedButNotWrittenBack) {
  // 8.0: the Integral kind in its old layout.
  DocumentVersion = 8.0L + DocumentVersionOffset;
  BinaryWriter w;
  for (int kind = 1; kind <= 3; ++kind) w.WriteInteger(0);
  w.WriteInteger(2);          // two integral tabs
  w.WriteByte(1);
  w.WriteInteger(1);
  w.WriteInteger(1);          // NC
  w.WriteInteger(2);          // rows
  w.WriteZeros(16);
  w.WriteZeros(2 * 256);      // tab names
  w.WriteZeros(172);          // one column record
  for (int t = 0; t < 2; ++t) {
    w.WriteZeros(643);
    w.WriteSmallInt(1);
    w.WriteSmallInt(2);
    w.WriteShortString("t", 30);
    w.WriteZeros(2 * 11 + 3);
  }
  ExpectCarried(SkimTablesSections, CarriedSection::Tables, w);
  EXPECT_TRUE(CarrierIsStale(CarriedSection::Tables));
  BinaryWriter out;
  WriteCarriedSection(out, CarriedSection::Tables);
  EXPECT_EQ(out.Bytes(), std::vector<Byte>(16, 0));

  // 7.0: the Integral kind is its Count alone, whatever the value.
  DocumentVersion = 7.0L + DocumentVersionOffset;
  BinaryWriter w7;
  for (int kind = 1; kind <= 3; ++kind) w7.WriteInteger(0);
  w7.WriteInteger(5);
  ExpectCarried(SkimTablesSections, CarriedSection::Tables, w7);

  // 5.0: parametric, lookup and arrays table sections without counts.
  DocumentVersion = 5.0L + DocumentVersionOffset;
  BinaryWriter w5;
  w5.WriteSmallInt(1);
  w5.WriteSmallInt(1);
  w5.WriteSmallInt(7);        // VarNos
  w5.WriteShortString("P", 30);
  w5.WriteZeros(11);
  w5.WriteSmallInt(0);        // lookup: no table
  w5.WriteSmallInt(1);
  w5.WriteSmallInt(1);
  w5.WriteSmallInt(1);        // FirstArrayIndex
  w5.WriteShortString("A", 30);
  w5.WriteZeros(11 + 3);
  ExpectCarried(SkimTablesSections, CarriedSection::Tables, w5);
  EXPECT_TRUE(CarrierIsStale(CarriedSection::Tables));
}

TEST_F(SectionCarriers, DamagedTablesAreRefusedWithoutAllocating) {
  struct Case {
    const char* what;
    std::vector<Byte> bytes;
  };
  auto section = [](auto body) {
    BinaryWriter w;
    w.WriteInteger(1);
    w.WriteByte(0);
    w.WriteInteger(1);
    body(w);
    return w.Bytes();
  };
  const std::vector<Case> cases = {
      {"zero rows", section([](BinaryWriter& w) { w.WriteSmallInt(1); w.WriteSmallInt(0); })},
      {"huge row count", section([](BinaryWriter& w) {
         w.WriteSmallInt(1); w.WriteSmallInt(-32765); w.WriteInteger(0x7FFFFFFF); })},
      {"huge column count", section([](BinaryWriter& w) {
         w.WriteSmallInt(32000); w.WriteSmallInt(3); w.WriteZeros(64); })},
      {"huge table count", [] { BinaryWriter w; w.WriteInteger(0x7FFFFFFF); w.WriteByte(1); return w.Bytes(); }()},
      {"negative table count", [] { BinaryWriter w; w.WriteInteger(-3); w.WriteByte(1); w.WriteInteger(0); return w.Bytes(); }()},
  };
  for (const Case& c : cases) {
    ClearErrorState();
    BinaryReader r(c.bytes);
    EXPECT_FALSE(SkimTablesSections(r)) << c.what;
    EXPECT_EQ(ErrorNo, 801) << c.what;
    EXPECT_FALSE(Carrier(CarriedSection::Tables).Present) << c.what;
  }
  // A string cell longer than a short string.
  BinaryWriter w;
  w.WriteInteger(0);
  w.WriteInteger(1);
  w.WriteByte(0);
  w.WriteInteger(1);
  w.WriteSmallInt(-1);
  w.WriteZeros(16);
  w.WriteSmallInt(1);
  w.WriteShortString("S", 30);
  w.WriteZeros(11);
  w.WriteByte(4);
  w.WriteSmallInt(0);
  w.WriteInteger(257);
  w.WriteZeros(300);
  ClearErrorState();
  BinaryReader r(w.Bytes());
  EXPECT_FALSE(SkimTablesSections(r));
  EXPECT_EQ(ErrorNo, 801);
}

// ---- plots -------------------------------------------------------------------------------------


TEST_F(SectionCarriers, PlotsWithCurvesUncertaintyTextsAndObjectsAreCarriedWhole) {
  const BinaryWriter w = PlotsFixture();
  ExpectCarried(SkimPlotsSection, CarriedSection::Plots, w);
  EXPECT_EQ(Carrier(CarriedSection::Plots).ItemCount, 1);  // the empty plot is not created
  BinaryWriter out;
  WriteCarriedSection(out, CarriedSection::Plots);
  EXPECT_EQ(out.Bytes(), w.Bytes());
  ExpectTruncationsRefused(SkimPlotsSection, CarriedSection::Plots, w, 97);
}

TEST_F(SectionCarriers, ADamagedPlotIsNamedInMessage368) {
  BinaryWriter w;
  w.WriteSmallInt(2);
  w.WriteSmallInt(0);                 // plot 1: nothing
  w.WriteSmallInt(1);                 // plot 2: a curve without points
  w.WriteInteger(524);
  CurveRecord(w, 0, 1, false, false, false);
  BinaryReader r(w.Bytes());
  EXPECT_FALSE(SkimPlotsSection(r));
  EXPECT_EQ(ErrorNo, 368);
  EXPECT_EQ(ErrorArgs[2].str(), "plot 2 in /tmp/m.zov");
  EXPECT_FALSE(Carrier(CarriedSection::Plots).Present);

  // Sizes beyond the records' own are damage too.
  for (Integer bad : {525, 100}) {
    BinaryWriter b;
    b.WriteSmallInt(1);
    b.WriteSmallInt(1);
    b.WriteInteger(bad);
    b.WriteZeros(2000);
    ClearErrorState();
    BinaryReader rb(b.Bytes());
    EXPECT_FALSE(SkimPlotsSection(rb)) << bad;
    EXPECT_EQ(ErrorNo, 368);
  }
}

TEST_F(SectionCarriers, OldPlotLayoutsAreWalkedByTheirVersion) {
  // 5.0: 180-byte blocks without sizes, only TableNo 1 carries uncertainty
  // (no second block), 122-byte texts, 67-byte objects, a 79-byte window record.
  DocumentVersion = 5.0L + DocumentVersionOffset;
  BinaryWriter w;
  w.WriteSmallInt(1);
  w.WriteSmallInt(2);
  Byte rec[180] = {};
  rec[0] = 2;
  rec[141] = 1;    // X uncertainty
  rec[149] = 1;    // TableNo 1
  w.WriteBytes(rec, 180);
  w.WriteZeros(2 * 2 * 10);
  w.WriteBytes(rec, 180);   // the copy
  w.WriteZeros(2 * 2 * 10);
  w.WriteSmallInt(1);
  w.WriteZeros(122);
  w.WriteSmallInt(1);
  w.WriteByte(9);           // a polyline in the 67-byte record
  w.WriteZeros(66);
  SizedBytes(w, std::string(40, '\x02'));
  w.WriteZeros(79);
  ExpectCarried(SkimPlotsSection, CarriedSection::Plots, w);
  EXPECT_TRUE(CarrierIsStale(CarriedSection::Plots));

  // Without a mode letter: one plot entry without the count, no objects
  // before 4.015.
  DocumentHeaderValid = false;
  DocumentVersion = 3.5L + DocumentVersionOffset;
  BinaryWriter old;
  old.WriteSmallInt(1);
  Byte r3[180] = {};
  r3[0] = 1;
  old.WriteBytes(r3, 180);
  old.WriteZeros(2 * 10);
  old.WriteSmallInt(1);
  old.WriteZeros(122);
  old.WriteZeros(79);
  ExpectCarried(SkimPlotsSection, CarriedSection::Plots, old);
  EXPECT_EQ(Carrier(CarriedSection::Plots).ItemCount, 1);
}

// ---- diagram -----------------------------------------------------------------------------------


TEST_F(SectionCarriers, DiagramWithDropDownsHotAreaChildPictureAndButtonIsCarriedWhole) {
  const BinaryWriter w = DiagramFixture();
  ExpectCarried(SkimDiagramSection, CarriedSection::Diagram, w);
  BinaryWriter out;
  WriteCarriedSection(out, CarriedSection::Diagram);
  EXPECT_EQ(out.Bytes(), w.Bytes());
  ExpectTruncationsRefused(SkimDiagramSection, CarriedSection::Diagram, w, 7);

  // 4.0: the picture block alone.
  DocumentVersion = 4.0L + DocumentVersionOffset;
  BinaryWriter old;
  PictureBlock(old, 3);
  ExpectCarried(SkimDiagramSection, CarriedSection::Diagram, old);
  EXPECT_TRUE(CarrierIsStale(CarriedSection::Diagram));

  // A picture size beyond the file.
  DocumentVersion = 9.341L + DocumentVersionOffset;
  BinaryWriter bad;
  bad.WriteInteger(16);
  bad.WriteZeros(8);
  bad.WriteInteger(0x7FFFFFF0);
  ClearErrorState();
  BinaryReader r(bad.Bytes());
  EXPECT_FALSE(SkimDiagramSection(r));
  EXPECT_EQ(ErrorNo, 801);
}

// ---- objects -----------------------------------------------------------------------------------


TEST_F(SectionCarriers, ObjectsWithGroupsNestedListsControlsAndReportAreCarriedWhole) {
  const BinaryWriter w = ObjectsFixture();
  ExpectCarried(SkimObjectSection, CarriedSection::Objects, w);
  EXPECT_FALSE(CarrierIsStale(CarriedSection::Objects));
  BinaryWriter out;
  WriteCarriedSection(out, CarriedSection::Objects);
  EXPECT_EQ(out.Bytes(), w.Bytes());
  ExpectTruncationsRefused(SkimObjectSection, CarriedSection::Objects, w, 13);
}

TEST_F(SectionCarriers, ObjectKindsBeyondTheVersionAreDroppedWithoutTheirData) {
  // 8.0 accepts kinds up to 8: a group (11) is dropped and its member list
  // is not read (here the next bytes are the following record).
  DocumentVersion = 8.0L + DocumentVersionOffset;
  BinaryWriter w;
  w.WriteSmallInt(2);
  ObjectRecord(w, 11, 0, 0x1000);
  ObjectRecord(w, 5, -999);
  SizedBytes(w, "{\\rtf1 }");
  ExpectCarried(SkimObjectSection, CarriedSection::Objects, w);
  EXPECT_TRUE(CarrierIsStale(CarriedSection::Objects));
  BinaryWriter out;
  WriteCarriedSection(out, CarriedSection::Objects);
  BinaryWriter empty;
  WriteEmptySection(empty, CarriedSection::Objects);
  EXPECT_EQ(out.Bytes(), empty.Bytes());
}

TEST_F(SectionCarriers, OversizedObjectDataIsDamage) {
  struct Case {
    const char* what;
    BinaryWriter bytes;
  };
  std::vector<Case> cases(4);
  cases[0].what = "polyline above 4000 bytes";
  cases[0].bytes.WriteSmallInt(1);
  ObjectRecord(cases[0].bytes, 9);
  SizedBytes(cases[0].bytes, std::string(4001, '\0'));
  cases[1].what = "nine radio buttons";
  cases[1].bytes.WriteSmallInt(1);
  ObjectRecord(cases[1].bytes, 8);
  SizedBytes(cases[1].bytes, std::string("G\0", 2));
  cases[1].bytes.WriteInteger(9);
  cases[1].bytes.WriteZeros(200);
  cases[2].what = "rich text beyond the file";
  cases[2].bytes.WriteSmallInt(1);
  ObjectRecord(cases[2].bytes, 5, -999);
  cases[2].bytes.WriteInteger(0x7FFFFFFF);
  cases[3].what = "nesting without end";
  for (int i = 0; i < 40; ++i) {
    cases[3].bytes.WriteSmallInt(1);
    ObjectRecord(cases[3].bytes, 3, 0, 1);
  }
  cases[3].bytes.WriteZeros(200);
  for (Case& c : cases) {
    ClearErrorState();
    BinaryReader r(c.bytes.Bytes());
    EXPECT_FALSE(SkimObjectSection(r)) << c.what;
    EXPECT_EQ(ErrorNo, 801) << c.what;
    EXPECT_FALSE(Carrier(CarriedSection::Objects).Present) << c.what;
  }
}

TEST_F(SectionCarriers, ACarrierAbsentOrClearedWritesTheEmptyForm) {
  const BinaryWriter w = ObjectsFixture();
  BinaryReader r(w.Bytes());
  ASSERT_TRUE(SkimObjectSection(r));
  ClearCarrier(CarriedSection::Objects);
  BinaryWriter out, empty;
  WriteCarriedSection(out, CarriedSection::Objects);
  WriteEmptySection(empty, CarriedSection::Objects);
  EXPECT_EQ(out.Bytes(), empty.Bytes());
}

}  // namespace
