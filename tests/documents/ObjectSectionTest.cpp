/*
 * Checks the diagram's object section by writing it to and reading it from in-memory byte buffers.
 * The shared state is the global DiagramLists: WriteObjectSection serialises it, ReadObjectSection
 * fills it again, and a test compares fields, stored offsets or the bytes of a second write. Group
 * membership is not complete after reading; ResolveGroups has to run afterwards, once the objects
 * and texts that the members refer to are in their lists. DocumentVersion selects the layout being
 * read, so it must be set before the read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CarrierFixtures.h"
#include "core/BinaryStream.h"
#include "core/ErrorState.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "diagram/records/DiagramItems.h"
#include "diagram/records/PlotObjects.h"
#include "documents/DiagramSection.h"
#include "documents/ModelDocument.h"
#include "documents/ObjectSection.h"

namespace {

// Follows the section in ReadAll's buffer. Reading it back intact shows that the reader stopped
// exactly at the section's end, neither short nor past it.
constexpr Cardinal Sentinel = 0xA5C3E1F0u;

// The lists, the error state and the document version are globals, so they are reset before and
// after a test to keep one test's objects or error number out of the next.
class ObjectSection : public ::testing::Test {
 protected:
  void SetUp() override {
    QuietMode = true;
    CreateMainBlock();
    ClearErrorState();
    DiagramLists.Clear();
    DocumentHeaderValid = true;
    DocumentVersion = 9.341L + DocumentVersionOffset;
  }
  void TearDown() override {
    DiagramLists.Clear();
    ClearErrorState();
    DocumentVersion = 0;
  }
  // Returns void because the fatal ASSERT macros need it. A failed assertion leaves only this
  // helper, and the calling test goes on.
  static void ReadAll(const std::vector<Byte>& bytes) {
    BinaryWriter all;
    all.WriteBytes(bytes.data(), bytes.size());
    all.WriteCardinal(Sentinel);
    BinaryReader r(all.Bytes());
    ASSERT_TRUE(ReadObjectSection(r)) << "error " << ErrorNo;
    EXPECT_EQ(r.ReadCardinal(), Sentinel);
  }
  static std::vector<Byte> Written() {
    BinaryWriter w;
    WriteObjectSection(w);
    return w.Bytes();
  }
};

// Pins the head's byte layout, little-endian. The rectangle is four 2-byte values at 5, 7, 9 and
// 11, which is why its first value 1 is at 5 and its last value 4 at 11.
TEST_F(ObjectSection, TheObjectHeadHasItsStoredOffsets) {
  PlotObjectRec o;
  o.ObjectType = PRTF;
  o.theRect = SmallRect{1, 2, 3, 4};
  o.WindowNo = -999;
  o.FillStyleNo = 7;
  o.VarNo[3] = 5;
  o.AspectRatio = 1.0f;
  o.HasGroupList = true;
  o.aMetaSize = 9;
  BinaryWriter w;
  WritePlotObjectHead(w, o);
  const std::vector<Byte>& b = w.Bytes();
  ASSERT_EQ(b.size(), static_cast<std::size_t>(PlotObjectRecFileSize()));
  EXPECT_EQ(b[0], PRTF);
  EXPECT_EQ(b[5], 1);
  EXPECT_EQ(b[11], 4);
  // The two bytes are 19 FC, which join to 64537 as an int; the cast to SmallInt turns that into
  // -999.
  EXPECT_EQ(static_cast<SmallInt>(b[57] | (b[58] << 8)), -999);
  EXPECT_EQ(b[65], 7);
  EXPECT_EQ(b[89], 5);
  EXPECT_EQ(b[98], 0x3F);  // 1.0f ends in 3F 80 ... little-endian: 00 00 80 3F
  // Only non-zero is required of these four bytes: they tell whether a group list follows, not
  // where it is.
  EXPECT_NE(b[103] | b[104] | b[105] | b[106], 0);
  EXPECT_EQ(b[107], 9);
  PlotObjectRec back;
  BinaryReader r(b);
  ASSERT_TRUE(ReadPlotObjectHead(r, back, PlotObjectRecFileSize()));
  BinaryWriter again;
  // The head reader delivers the raw four bytes as GroupListImage, so the flag is derived from
  // them before the second write, which must give the same bytes.
  back.HasGroupList = back.GroupListImage != 0;
  WritePlotObjectHead(again, back);
  EXPECT_EQ(again.Bytes(), b);
}

// The section is never empty: the report is stored as an object of its own and counted, so cleared
// lists still give a count of 1 and a default rich text.
TEST_F(ObjectSection, NoObjectsWriteTheReportAlone) {
  // Count 1 and the Report: a 115-byte head (PRTF, WindowNo -999 at 57,
  // AspectRatio 1.0 at 95) and an empty rich text.
  const std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\pard\\f0\\fs20\\par\r\n}";
  BinaryWriter empty;
  empty.WriteSmallInt(1);
  empty.WriteByte(PRTF);
  // The fillers run from the end of one field to the start of the next: 1 type byte plus 56 zeros
  // reaches 57, 59 plus 36 reaches 95, and 99 plus 16 reaches 115.
  empty.WriteZeros(57 - 1);
  empty.WriteSmallInt(-999);
  empty.WriteZeros(95 - 59);
  empty.WriteSingle(1.0f);
  empty.WriteZeros(115 - 99);
  empty.WriteInteger(static_cast<Integer>(rtf.size()));
  empty.WriteBytes(rtf.data(), rtf.size());
  EXPECT_EQ(Written(), empty.Bytes());
  ReadAll(empty.Bytes());
  // The report's record goes to ReportRtf and not to ObjectList, otherwise the next write would
  // store it twice.
  EXPECT_TRUE(DiagramLists.ObjectList.empty());
  EXPECT_FALSE(DiagramLists.ReportRtf.empty());
  EXPECT_EQ(Written(), empty.Bytes());
}

TEST_F(ObjectSection, TheFixtureReadsIntoObjectsControlsAndReport) {
  ReadAll(carrier_fixtures::ObjectsFixture().Bytes());
  const TDiagramLists& d = DiagramLists;
  ASSERT_EQ(d.ObjectList.size(), 3u);
  const PlotObjectRec& group = *d.ObjectList[0];
  EXPECT_EQ(group.ObjectType, PGroup);
  ASSERT_EQ(group.GroupMembers.size(), 4u);
  // The marker divides the member numbers: those before it index objects, those after it index
  // text items.
  EXPECT_EQ(group.GroupMembers[2].EntryKind, GroupMemberEntry::Marker);
  const PlotObjectRec& picture = *d.ObjectList[1];
  EXPECT_EQ(picture.Picture, (std::vector<Byte>{'M', 'E', 'T', 'A', 'F', 'I', 'L', 'E'}));
  ASSERT_EQ(picture.NestedObjects.size(), 2u);  // the box and the separator
  ASSERT_EQ(picture.NestedObjects[1]->SeparatorTexts.size(), 1u);
  EXPECT_EQ(picture.NestedObjects[1]->SeparatorTexts[0]->DropDown->Items,
            std::vector<std::string>{"only"});
  // The stored array is 4000 bytes at 8 bytes a point, hence 500 points.
  EXPECT_EQ(d.ObjectList[2]->Pts.size(), 500u);
  EXPECT_EQ(d.ObjectList[2]->Pts[0].X, 0x03030303);
  EXPECT_EQ(d.ReportRtf, "{\\rtf1 report}");
  // Check boxes and radio groups are records of this section too, but they are sorted into lists
  // of their own, so they don't count among the three objects above.
  ASSERT_EQ(d.CheckButtonList.size(), 1u);
  EXPECT_EQ(d.CheckButtonList[0]->Caption, "Check");
  EXPECT_EQ(d.CheckButtonList[0]->DoWhenChecked, (std::vector<std::string>{"X=1", "CALL A"}));
  EXPECT_TRUE(d.CheckButtonList[0]->DowhenNotChecked.empty());
  ASSERT_EQ(d.RadioGroupList.size(), 1u);
  EXPECT_EQ(d.RadioGroupList[0]->Items, (std::vector<std::string>{"One", "Two"}));
  EXPECT_EQ(d.RadioGroupList[0]->ItemIndex, 0);
  EXPECT_EQ(d.RadioGroupList[0]->DowhenChecked[1], std::vector<std::string>{"Y=2"});

  // Members: objects 1 and 2, then (after the marker) text item 0.
  DiagramLists.TextList.push_back(std::make_unique<DiagramTextRec>());
  // Turns the stored member numbers into InGroup pointers. Text items are not part of this
  // section, so the test adds one by hand first; without it member 0 after the marker would have
  // no target.
  ResolveGroups();
  EXPECT_EQ(d.ObjectList[1]->InGroup, d.ObjectList[0].get());
  EXPECT_EQ(d.ObjectList[2]->InGroup, d.ObjectList[0].get());
  EXPECT_EQ(d.TextList[0]->inGroup, d.ObjectList[0].get());

  // The comparison is between two successive writes, not with the fixture's bytes. Clear also
  // empties TextList, so the text item is added again before the groups are resolved.
  const std::vector<Byte> first = Written();
  DiagramLists.Clear();
  DiagramLists.TextList.push_back(std::make_unique<DiagramTextRec>());
  ReadAll(first);
  ResolveGroups();
  EXPECT_EQ(Written(), first);
}

TEST_F(ObjectSection, RadioGroupsCheckBoxesAndGroupMembersSurviveASave) {
  auto g = std::make_unique<TmyRadioGroup>();
  g->Items = {"a", "b", "c"};
  g->DowhenChecked = {{"A=1"}, {"A=2"}, {"A=3"}};
  g->ItemIndex = 1;
  g->Columns = 2;
  DiagramLists.RadioGroupList.push_back(std::move(g));
  auto c = std::make_unique<TmyCheckBox>();
  c->Checked = true;
  // The second entry is not a statement and comes back as an empty line, so the lines after it
  // keep their positions. The leading blanks of the third survive.
  c->DoWhenChecked = {"B = 2", "just words", "  $IFNOT x", ".hide it"};
  DiagramLists.CheckButtonList.push_back(std::move(c));
  // A group whose member is object 88 (88 is the section marker).
  auto group = std::make_unique<PlotObjectRec>();
  group->ObjectType = PGroup;
  group->HasGroupList = true;
  DiagramLists.ObjectList.push_back(std::move(group));
  // With the group at index 0, these 90 boxes take indices 1 to 90, so that index 88 exists. A
  // member number equal to the marker must still be read as an object.
  for (int i = 0; i < 90; ++i) {
    auto box = std::make_unique<PlotObjectRec>();
    box->ObjectType = PBox;
    DiagramLists.ObjectList.push_back(std::move(box));
  }
  GroupMemberEntry member;
  // A plain pointer to an object that ObjectList owns; it is valid only until the Clear below,
  // after which the link has to come from the stored number.
  member.Object = DiagramLists.ObjectList[88].get();
  DiagramLists.ObjectList[0]->GroupMembers.push_back(member);

  const std::vector<Byte> bytes = Written();
  DiagramLists.Clear();
  ReadAll(bytes);
  ResolveGroups();
  const TmyRadioGroup& back = *DiagramLists.RadioGroupList[0];
  EXPECT_EQ(back.ItemIndex, 1);
  EXPECT_EQ(back.Items.size(), 3u);
  EXPECT_EQ(back.Columns, 2);
  const TmyCheckBox& box = *DiagramLists.CheckButtonList[0];
  EXPECT_TRUE(box.Checked);
  EXPECT_EQ(box.DoWhenChecked, (std::vector<std::string>{"B = 2", "", "  $IFNOT x", ".hide it"}));
  EXPECT_EQ(DiagramLists.ObjectList[88]->InGroup, DiagramLists.ObjectList[0].get());
  EXPECT_EQ(Written(), bytes);

  // The radio group's record, after the report: Angle 3 buttons, oldColorNo 1.
  DiagramLists.ObjectList.clear();
  DiagramLists.CheckButtonList.clear();
  DiagramLists.ReportRtf = "r";
  const std::vector<Byte> only = Written();
  BinaryReader r(only);
  // Two records are left: the report and the radio group.
  EXPECT_EQ(r.ReadSmallInt(), 2);
  // Passes over the report: its head, the 4-byte text length and the single byte of "r".
  r.Skip(static_cast<std::size_t>(PlotObjectRecFileSize()) + 4 + 1);
  PlotObjectRec head;
  ASSERT_TRUE(ReadPlotObjectHead(r, head, PlotObjectRecFileSize()));
  EXPECT_EQ(head.ObjectType, PRadioGroup);
  EXPECT_EQ(head.Angle, 3);
  EXPECT_EQ(head.oldColorNo, 1);
}

// A nested list is read under any kind of object whose record says it has
// one: it is written back under that kind too, so that the objects after it
// (and the sections after the objects) read back where they were.
TEST_F(ObjectSection, ANestedListUnderAnyKindIsWrittenBack) {
  for (PlotObjecttype kind : {PBox, PRTF, PLine, PPolyLine, PMeta}) {
    SCOPED_TRACE(static_cast<int>(kind));
    DiagramLists.Clear();
    auto holder = std::make_unique<PlotObjectRec>();
    holder->ObjectType = kind;
    // A line needs a valid LineNo or it is dropped on reading. Line number, picture and rich text
    // are set for every kind in the loop, so one holder serves them all.
    holder->LineNo = 1;
    holder->HasGroupList = true;
    holder->Picture = {'P'};
    // Must equal the picture's length, here the one byte 'P'.
    holder->aMetaSize = 1;
    holder->RichText = "{\\rtf1 x}";
    auto inner = std::make_unique<PlotObjectRec>();
    inner->ObjectType = PCircle;
    holder->NestedObjects.push_back(std::move(inner));
    DiagramLists.ObjectList.push_back(std::move(holder));
    // Stands behind the holder to expose a misplaced read: if the nested list were left out or
    // read with the wrong length, this object's colour or the report after it would not match.
    auto after = std::make_unique<PlotObjectRec>();
    after->ObjectType = PBox;
    after->FillColor = 0x123456;
    DiagramLists.ObjectList.push_back(std::move(after));
    DiagramLists.ReportRtf = "{\\rtf1 report}";

    const std::vector<Byte> bytes = Written();
    DiagramLists.Clear();
    ReadAll(bytes);
    ASSERT_EQ(DiagramLists.ObjectList.size(), 2u);
    ASSERT_EQ(DiagramLists.ObjectList[0]->NestedObjects.size(), 1u);
    EXPECT_EQ(DiagramLists.ObjectList[0]->NestedObjects[0]->ObjectType, PCircle);
    EXPECT_EQ(DiagramLists.ObjectList[1]->FillColor, 0x123456);
    EXPECT_EQ(DiagramLists.ReportRtf, "{\\rtf1 report}");
    EXPECT_TRUE(Written() == bytes);
  }
}

// Nine entries give eight lines. Text that is no statement becomes an empty line, while the empty
// entry at the end adds nothing.
TEST_F(ObjectSection, CommandTextsKeepOnlyStatements) {
  EXPECT_EQ(CommandListText({"X=1", "words only", "{comment}", "\"quote\"", "\\b", "CALL P(1)",
                             "$COMMON", "T.SHOW", ""}),
            "X=1\r\n\r\n{comment}\r\n\"quote\"\r\n\\b\r\nCALL P(1)\r\n$COMMON\r\nT.SHOW\r\n");
  EXPECT_EQ(CommandListText({}), "");
}

TEST_F(ObjectSection, OlderLayoutsAreUpgradedOrDropped) {
  // 5.0: 67-byte heads; a line before 5.014 gets Curvature 3; a line
  // without a valid LineNo and a kind above the largest are dropped.
  DocumentVersion = 5.0001L;
  BinaryWriter w;
  w.WriteSmallInt(4);
  PlotObjectRec line;
  line.ObjectType = PLine;
  line.LineNo = 2;
  BinaryWriter head;
  WritePlotObjectHead(head, line);
  // An old head is the first part of the current one, so cutting the written bytes is enough. The
  // aspect ratio at offset 95 lies beyond the cut, and the reader has to supply 1.0 itself.
  w.WriteBytes(head.Bytes().data(), PlotObjectRecOldFileSize);
  line.LineNo = 0;
  BinaryWriter bad;
  WritePlotObjectHead(bad, line);
  w.WriteBytes(bad.Bytes().data(), PlotObjectRecOldFileSize);
  PlotObjectRec poly;
  poly.ObjectType = PPolyLine;
  BinaryWriter polyHead;
  WritePlotObjectHead(polyHead, poly);
  // No points follow this head: the reader drops the kind without looking for any, and the
  // report's head must come directly next.
  w.WriteBytes(polyHead.Bytes().data(), PlotObjectRecOldFileSize);
  PlotObjectRec rtf;
  rtf.ObjectType = PRTF;
  // This window number marks a rich text as the report.
  rtf.WindowNo = ReportObjectWindowNo;
  BinaryWriter rtfHead;
  WritePlotObjectHead(rtfHead, rtf);
  w.WriteBytes(rtfHead.Bytes().data(), PlotObjectRecOldFileSize);
  w.WriteInteger(3);
  w.WriteBytes("old", 3);
  ReadAll(w.Bytes());
  ASSERT_EQ(DiagramLists.ObjectList.size(), 1u);
  EXPECT_EQ(DiagramLists.ObjectList[0]->Curvature, 3);
  EXPECT_TRUE(DiagramLists.ObjectList[0]->SingleArrow);
  EXPECT_FLOAT_EQ(DiagramLists.ObjectList[0]->AspectRatio, 1.0f);
  EXPECT_EQ(DiagramLists.ReportRtf, "old");

  // A polyline of 3 points still stores the whole 4000-byte array.
  auto few = std::make_unique<PlotObjectRec>();
  few->ObjectType = PPolyLine;
  few->Pts = {TPoint{1, 2}, TPoint{3, 4}, TPoint{5, 6}};
  BinaryWriter pts;
  WritePolyLinePoints(pts, *few);
  EXPECT_EQ(pts.Size(), 4u + 4000u);
}

TEST_F(ObjectSection, DamagedSectionsGive801WithoutACrash) {
  const std::vector<Byte> valid = carrier_fixtures::ObjectsFixture().Bytes();
  for (std::size_t cut = 0; cut < valid.size(); cut += 13) {
    DiagramLists.Clear();
    // Without the reset, the 801 left by the previous cut would satisfy the check for this one.
    ClearErrorState();
    std::vector<Byte> part(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(cut));
    BinaryReader r(part);
    EXPECT_FALSE(ReadObjectSection(r)) << cut;
    EXPECT_EQ(ErrorNo, 801) << cut;
  }
  // A polyline size above the 4000-byte array.
  BinaryWriter w;
  w.WriteSmallInt(1);
  PlotObjectRec poly;
  poly.ObjectType = PPolyLine;
  WritePlotObjectHead(w, poly);
  // 4008 bytes is 501 points, one more than fits. The bytes are really supplied, so the failure
  // comes from the size limit and not from the data running out.
  w.WriteInteger(4008);
  w.WriteZeros(4008);
  ClearErrorState();
  BinaryReader r(w.Bytes());
  EXPECT_FALSE(ReadObjectSection(r));
  EXPECT_EQ(ErrorNo, 801);
}

}  // namespace
