/*
 * Checks that diagram and object sections pass through a load and a save as raw bytes. Tests build
 * a section in a BinaryWriter, skim it with a BinaryReader, then compare the carrier, the reader
 * position and the bytes written back. The skimmers work through shared globals: DocumentVersion
 * picks the layout, ErrorNo holds the failure code and the carriers keep the bytes, so the fixture
 * resets them around each test. Damaged input must give false, an error code and no carrier.
 */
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
    // A test that lowers this for an older layout must set it back itself before it checks a
    // current layout again.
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
    // ASSERT leaves only this helper, so the calling test carries on after a failed skim.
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
    // Cuts are sampled at 0, step, 2 * step and so on, below the full size; a step of 1 would try
    // each length.
    for (std::size_t n = 0; n < section.Size(); n += step) {
      BinaryReader r(section.Bytes().data(), n);
      // Without this, a code left by the previous cut would satisfy the ErrorNo check.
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
  // 4 bytes for the absent picture, 2 for the count, 75 fixed bytes of the one record, and 10 for
  // a length byte plus the 9 characters of its text: 91 in all.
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
  // The bytes are joined low byte first and cast to signed 16 bits: 0xFC19 is 64537 unsigned and
  // -999 signed.
  EXPECT_EQ(static_cast<SmallInt>(o[2 + 57] | (o[2 + 58] << 8)), -999);
  Single aspect;
  std::memcpy(&aspect, &o[2 + 95], 4);
  EXPECT_EQ(aspect, 1.0f);
  // Apart from the kind, the word at 57 and the Single at 95 to 98, the 115-byte record must be
  // zero.
  for (std::size_t i = 2; i < 2 + 115; ++i)
    if (i != 2 && i != 2 + 57 && i != 2 + 58 && (i < 2 + 95 || i > 2 + 98)) EXPECT_EQ(o[i], 0) << i;
  orr.Seek(2 + 115);
  const Integer size = orr.ReadInteger();
  ASSERT_EQ(static_cast<std::size_t>(size), o.size() - 2 - 115 - 4);
  const std::string rtf(o.begin() + 2 + 115 + 4, o.end());
  EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
  // The braces must balance at the end but not earlier, so the text is one closed group. minDepth
  // leaves out the last character because that one closes the group.
  int depth = 0, minDepth = 1;
  for (std::size_t i = 0; i < rtf.size(); ++i) {
    if (rtf[i] == '{') ++depth;
    if (rtf[i] == '}') --depth;
    if (i + 1 < rtf.size()) minDepth = std::min(minDepth, depth);
  }
  EXPECT_EQ(depth, 0);
  EXPECT_GE(minDepth, 1);

  ExpectCarried(SkimDiagramSection, CarriedSection::Diagram, diagram);
  ExpectCarried(SkimObjectSection, CarriedSection::Objects, objects);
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
  // No bytes follow this size, so the skimmer has to compare it with what is left in the reader.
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
  // The count includes the dropped record. A skimmer that read a member list after kind 11 would
  // consume the start of the kind 5 record and miss the sentinel.
  w.WriteSmallInt(2);
  ObjectRecord(w, 11, 0, 0x1000);
  ObjectRecord(w, 5, -999);
  SizedBytes(w, "{\\rtf1 }");
  ExpectCarried(SkimObjectSection, CarriedSection::Objects, w);
  EXPECT_TRUE(CarrierIsStale(CarriedSection::Objects));
  BinaryWriter out;
  // The carrier still holds the old bytes, but stale content is replaced by the empty form and not
  // copied.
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
  // One byte over the limit, with all the data present, so the limit has to refuse it and not the
  // end of the input.
  SizedBytes(cases[0].bytes, std::string(4001, '\0'));
  cases[1].what = "nine radio buttons";
  cases[1].bytes.WriteSmallInt(1);
  ObjectRecord(cases[1].bytes, 8);
  // The explicit length 2 keeps the zero byte, which construction from a plain C string would
  // drop.
  SizedBytes(cases[1].bytes, std::string("G\0", 2));
  cases[1].bytes.WriteInteger(9);
  cases[1].bytes.WriteZeros(200);
  cases[2].what = "rich text beyond the file";
  cases[2].bytes.WriteSmallInt(1);
  ObjectRecord(cases[2].bytes, 5, -999);
  cases[2].bytes.WriteInteger(0x7FFFFFFF);
  cases[3].what = "nesting without end";
  // Each level opens a list with one more kind 3 object, forty deep. The skimmer must report this
  // as damage instead of following it down.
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
  // The skim succeeded first, so the empty form below results from the clearing and not from a
  // carrier that was never filled.
  ClearCarrier(CarriedSection::Objects);
  BinaryWriter out, empty;
  WriteCarriedSection(out, CarriedSection::Objects);
  WriteEmptySection(empty, CarriedSection::Objects);
  EXPECT_EQ(out.Bytes(), empty.Bytes());
}

}  // namespace
