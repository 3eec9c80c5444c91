// The diagram's clipboard blocks: record layouts, round trips of every kind,
// the paste offsets, and refusal of damaged blocks.
#include <cstring>

#include "DiagramFixture.h"
#include "core/BinaryStream.h"
#include "diagram/DiagramAnimation.h"
#include "diagram/DiagramClipboard.h"

namespace {

// Rebuilds a 32-bit integer stored lowest byte first. The top byte is cast to Cardinal before its
// shift, because 0x80 or more shifted by 24 would overflow a signed int. Nothing checks the range,
// so four bytes must exist from `at` on.
Integer Int32At(const std::vector<Byte>& b, std::size_t at) {
  return static_cast<Integer>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<Cardinal>(b[at + 3]) << 24);
}
// Overwrites four existing bytes, lowest first, and never lengthens the block. The cast to
// Cardinal makes a negative value shift as its bit pattern, so -1 is stored as FF FF FF FF.
void PutInt32(std::vector<Byte>& b, std::size_t at, Integer v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<Byte>((static_cast<Cardinal>(v) >> (8 * i)) & 0xFF);
}

// Adds the whole clipboard trip to the diagram fixture: copy, write, read back, paste. Pasting the
// records that were read, not the ones that were copied, makes a paste test also fail on anything
// the block format loses.
class DiagramClipboardTest : public DiagramTest {
 protected:
  // Copies window `from`, writes and reads the blocks, pastes into window `to`.
  DiagramPasteResult CopyAndPaste(Integer from, Integer to) {
    DiagramClipData copied = CopySelectedItems(DiagramLists, from);
    DiagramClipData read;
    // The read runs in either case. The second half of the condition only excuses its result when
    // nothing of that kind was copied, so a test with objects alone need not fill the other two
    // blocks.
    EXPECT_TRUE(ReadClipObjects(WriteClipObjects(copied.Objects), read.Objects) || copied.Objects.empty());
    EXPECT_TRUE(ReadClipTexts(WriteClipTexts(copied.Texts), read.Texts) || copied.Texts.empty());
    EXPECT_TRUE(ReadClipButtons(WriteClipButtons(copied.Buttons), read.Buttons) || copied.Buttons.empty());
    // The records are held by unique_ptr, so the data can only be moved into the paste, and `read`
    // must not be used afterwards.
    return PasteClipData(DiagramLists, to, std::move(read));
  }
  // The paste appends, so right after it the last object is the newest copy. The reference is to
  // the record itself and not to the list's slot, so it stays good when the list grows. The list
  // must not be empty.
  PlotObjectRec& Last() { return *DiagramLists.ObjectList.back(); }
};

TEST_F(DiagramClipboardTest, RecordsHaveTheirFixedSizesAndNoPointers) {
  PlotObjectRec& box = AddObject(PBox, 10, 20, 60, 80);
  box.Selected = true;
  DiagramTextRec& text = AddText(inputvar, 0, 5, 5);
  text.Selected = true;
  TPlotButton& button = AddButton(30, 40);
  button.Selected = true;
  DiagramClipData data = CopySelectedItems(DiagramLists, 0);
  const std::vector<Byte> png = {0x89, 'P', 'N', 'G', 1, 2, 3};
  // The glyph is set on the copied data and not on the diagram's button, which gives the variable
  // part a known length of 7 bytes.
  data.Buttons[0].GlyphPng = png;

  // Each block opens with a 4-byte count. One box and one text without a drop-down add exactly one
  // fixed record each, so nothing of variable length may follow a plain item.
  EXPECT_EQ(WriteClipObjects(data.Objects).size(), 4u + ClipObjectRecordSize);
  EXPECT_EQ(WriteClipTexts(data.Texts).size(), 4u + ClipTextRecordSize);
  const std::vector<Byte> buttons = WriteClipButtons(data.Buttons);
  // This has to stop the test on failure, since the checks below index the block at fixed offsets
  // and would read past the end of a shorter one.
  ASSERT_EQ(buttons.size(), 4u + ClipButtonRecordSize + png.size());
  // The glyph travels as its bytes after the record, its length at offset 276.
  EXPECT_EQ(Int32At(buttons, 4 + 276), static_cast<Integer>(png.size()));
  EXPECT_TRUE(std::equal(png.begin(), png.end(), buttons.begin() + 4 + ClipButtonRecordSize));
  EXPECT_EQ(Int32At(buttons, 4 + 0), 30);
  EXPECT_EQ(Int32At(buttons, 4 + 4), 40);
}

TEST_F(DiagramClipboardTest, EveryKindRoundTrips) {
  PlotObjectRec& line = AddObject(PLine, 1, 2, 30, 40);
  line.LineNo = 3;
  line.ArrowHead = ArrowHeadType::Open;
  line.VarNo[2] = 7;
  line.HideVarNo = 4;
  PlotObjectRec& circle = AddObject(PCircle, 5, 5, 25, 25);
  circle.FillColor = 0x123456;
  circle.AspectRatio = 1.5f;
  PlotObjectRec& poly = AddObject(PPolyLine, 0, 0, 0, 0);
  // NPts says how many points are in use, while Pts keeps its full length of PolyLinePointCount.
  // The length must survive the trip too, and it is checked after the read.
  poly.NPts = 3;
  poly.Pts.assign(PolyLinePointCount, TPoint{});
  poly.Pts[0] = {10, 10};
  poly.Pts[1] = {50, 20};
  poly.Pts[2] = {30, 70};
  PlotObjectRec& picture = AddObject(PMeta, 100, 100, 140, 130);
  picture.Picture = {1, 2, 3, 4, 5};
  // A picture with this flag has a nested object list after its own data. The two members added
  // below are reached only through the picture and never stand in ObjectList themselves.
  picture.HasGroupList = true;
  auto member = std::make_unique<PlotObjectRec>();
  member->ObjectType = PBox;
  member->theRect = {1, 1, 9, 9};
  picture.NestedObjects.push_back(std::move(member));
  auto separator = std::make_unique<PlotObjectRec>();
  separator->ObjectType = TextSeparator;
  auto inner = std::make_unique<DiagramTextRec>();
  inner->theText = "inside";
  separator->SeparatorTexts.push_back(std::move(inner));
  picture.NestedObjects.push_back(std::move(separator));
  // Only the top-level objects are marked. The box and the separator inside the picture stay
  // unmarked and must still travel, because they go along with their owner.
  for (auto& o : DiagramLists.ObjectList) o->Selected = true;

  DiagramTextRec& input = AddText(inputvar, 2, 40, 50);
  input.theText = "Pressure";
  input.DropDown = std::make_unique<TDropDown>();
  // The lengths sit at the edges of what a string may be: an empty one, and one of 255 characters,
  // the longest accepted. The damaged-block test shows 256 being refused.
  input.DropDown->Items = {"1 bar", "", std::string(255, 'x')};
  input.DropDown->ItemIndex = 2;
  // 12.5 has an exact binary form, so the value can be compared for plain equality after the trip
  // without any rounding allowance.
  input.Value = 12.5L;
  input.VarNo_Left = 3;
  DiagramTextRec& slider = AddText(inputvar, 4, 60, 70);
  slider.HasSlider = true;
  slider.SliderWidth = 140;
  slider.IntegersOnly = true;
  for (auto& t : DiagramLists.TextList) t->Selected = true;

  TPlotButton& movie = AddButton(200, 210);
  movie.ButtonType = MovieBButton;
  movie.Caption = "Play";
  movie.LinkButtonFileName = "clip.mp4";
  movie.WithSound = movie.AutoRepeat = true;
  movie.NativeW = 352;
  movie.NativeH = 240;
  movie.VarNo[0] = 9;
  movie.CalcButtonTableID = 2;
  movie.GlyphInd = 2;
  movie.GlyphFileName = "g.png";
  movie.Selected = true;

  DiagramClipData data = CopySelectedItems(DiagramLists, 0);
  DiagramClipData back;
  // The reads must succeed before anything is indexed, since a refused block leaves its list as it
  // was, which is empty here.
  ASSERT_TRUE(ReadClipObjects(WriteClipObjects(data.Objects), back.Objects));
  ASSERT_TRUE(ReadClipTexts(WriteClipTexts(data.Texts), back.Texts));
  ASSERT_TRUE(ReadClipButtons(WriteClipButtons(data.Buttons), back.Buttons));

  // Line, circle, polyline and picture make four. The picture's members are not counted at this
  // level and are looked for in its NestedObjects.
  ASSERT_EQ(back.Objects.size(), 4u);
  EXPECT_EQ(back.Objects[0]->LineNo, 3);
  EXPECT_EQ(back.Objects[0]->ArrowHead, ArrowHeadType::Open);
  EXPECT_EQ(back.Objects[0]->VarNo[2], 7);
  EXPECT_EQ(back.Objects[0]->HideVarNo, 4);
  EXPECT_EQ(back.Objects[1]->FillColor, 0x123456);
  EXPECT_FLOAT_EQ(back.Objects[1]->AspectRatio, 1.5f);
  ASSERT_EQ(back.Objects[2]->Pts.size(), static_cast<std::size_t>(PolyLinePointCount));
  EXPECT_EQ(back.Objects[2]->Pts[1].X, 50);
  EXPECT_EQ(back.Objects[2]->Pts[2].Y, 70);
  const PlotObjectRec& pic = *back.Objects[3];
  EXPECT_EQ(pic.Picture, (std::vector<Byte>{1, 2, 3, 4, 5}));
  ASSERT_EQ(pic.NestedObjects.size(), 2u);
  EXPECT_EQ(pic.NestedObjects[0]->theRect, (SmallRect{1, 1, 9, 9}));
  ASSERT_EQ(pic.NestedObjects[1]->SeparatorTexts.size(), 1u);
  EXPECT_EQ(pic.NestedObjects[1]->SeparatorTexts[0]->theText.str(), "inside");

  ASSERT_EQ(back.Texts.size(), 2u);
  const DiagramTextRec& t = *back.Texts[0];
  EXPECT_EQ(t.theText.str(), "Pressure");
  EXPECT_EQ(t.VarNo, 2);
  EXPECT_EQ(t.VarNo_Left, 3);
  EXPECT_EQ(t.Value, 12.5L);
  ASSERT_TRUE(t.DropDown);
  // `input` is still the diagram's own record, so this also shows that copying duplicated the
  // drop-down and did not take it away from the original.
  EXPECT_EQ(t.DropDown->Items, input.DropDown->Items);
  EXPECT_EQ(t.DropDown->ItemIndex, 2);
  EXPECT_TRUE(back.Texts[1]->HasSlider);
  EXPECT_EQ(back.Texts[1]->SliderWidth, 140);
  EXPECT_TRUE(back.Texts[1]->IntegersOnly);

  ASSERT_EQ(back.Buttons.size(), 1u);
  const TPlotButton& b = back.Buttons[0].Button;
  EXPECT_EQ(b.ButtonType, MovieBButton);
  EXPECT_EQ(b.Caption, "Play");
  EXPECT_EQ(b.LinkButtonFileName.str(), "clip.mp4");
  EXPECT_TRUE(b.WithSound && b.AutoRepeat);
  EXPECT_EQ(b.NativeW, 352);
  EXPECT_EQ(b.VarNo[0], 9);
  EXPECT_EQ(b.CalcButtonTableID, 2);
  EXPECT_EQ(b.GlyphInd, 2);
  EXPECT_EQ(b.GlyphFileName.str(), "g.png");
  EXPECT_EQ(b.Left, 200);
}

TEST_F(DiagramClipboardTest, TextRecordsCarryTheBoundVariablesName) {
  for (const char* name : {"A", "B", "C", "D", "TANK"}) NewVar(name, 0);
  // Variable 5 is TANK, the fifth name created above. The text record stores the name next to the
  // number, as a length byte at offset 331 and the characters from 332.
  AddText(outputvar, 5, 0, 0).Selected = true;
  DiagramClipData data = CopySelectedItems(DiagramLists, 0);
  const std::vector<Byte> block = WriteClipTexts(data.Texts);
  ASSERT_EQ(block.size(), 4u + ClipTextRecordSize);
  EXPECT_EQ(block[4 + 331], 4);
  // Exactly four characters are taken, as the length byte says, so the check does not rely on a
  // terminating zero after the name.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&block[4 + 332]), 4), "TANK");
}

TEST_F(DiagramClipboardTest, PasteMovesAndSelectsAsCopiedFromWhere) {
  PlotObjectRec& box = AddObject(PBox, 10, 20, 60, 80);
  box.Selected = true;
  PlotObjectRec& poly = AddObject(PPolyLine, 10, 10, 50, 70);
  poly.NPts = 2;
  poly.Pts.assign(PolyLinePointCount, TPoint{});
  poly.Pts[0] = {10, 10};
  poly.Pts[1] = {50, 70};
  poly.Selected = true;
  DiagramTextRec& label = AddText(justtext, 0, 5, 5);
  label.VarNo_Left = 6;
  label.VarNo_Top = 7;
  label.Selected = true;
  DiagramTextRec& input = AddText(inputvar, 2, 40, 40);
  input.VarNo_Left = 6;
  input.Selected = true;
  TPlotButton& button = AddButton(30, 40);
  button.Selected = true;

  // Into the same window: rectangles +10, the polyline's points +5.
  const DiagramPasteResult same = CopyAndPaste(0, 0);
  EXPECT_EQ(same.Objects, 2);
  EXPECT_EQ(same.Texts, 2);
  EXPECT_EQ(same.Buttons, 1);
  // The originals keep places 0 and 1 and the copies follow at 2 and 3, in the order copied. The
  // lookups below depend on this.
  ASSERT_EQ(DiagramLists.ObjectList.size(), 4u);
  const PlotObjectRec& box2 = *DiagramLists.ObjectList[2];
  EXPECT_EQ(box2.theRect, (SmallRect{20, 30, 70, 90}));
  EXPECT_TRUE(box2.Selected);
  // The selection passes from the originals to the copies, so a drag right after a paste moves
  // only what was pasted.
  EXPECT_FALSE(box.Selected);
  const PlotObjectRec& poly2 = *DiagramLists.ObjectList[3];
  EXPECT_EQ(poly2.Pts[0].X, 15);
  EXPECT_EQ(poly2.Pts[1].Y, 75);
  // The polyline's rectangle follows its points by 5, from 10,10,50,70 to 15,15,55,75. Had it
  // moved by 10 like the box, it would no longer enclose the line.
  EXPECT_EQ(poly2.theRect, (SmallRect{15, 15, 55, 75}));
  const DiagramTextRec& label2 = *DiagramLists.TextList[2];
  // The plain text loses its left-position variable but keeps the one for its top, while the input
  // text below keeps its left variable.
  EXPECT_EQ(label2.VarNo_Left, 0);
  EXPECT_EQ(label2.VarNo_Top, 7);
  EXPECT_EQ(label2.theRect.Left, 15);
  EXPECT_EQ(DiagramLists.TextList[3]->VarNo_Left, 6);
  const TPlotButton& button2 = *DiagramLists.ButtonList[1];
  EXPECT_EQ(button2.Left, 40);
  EXPECT_EQ(button2.HoldTop, 50);
  EXPECT_TRUE(button2.Selected);

  // Into child window 2: the polyline's points stay; everything belongs to 2.
  for (auto& o : DiagramLists.ObjectList) o->Selected = o.get() == &poly;
  // The first paste left its copies selected. Unless they are cleared, the second copy would take
  // them along with the polyline.
  for (auto& t : DiagramLists.TextList) t->Selected = false;
  for (auto& b : DiagramLists.ButtonList) b->Selected = false;
  CopyAndPaste(0, 2);
  const PlotObjectRec& poly3 = Last();
  EXPECT_EQ(poly3.WindowNo, 2);
  EXPECT_EQ(poly3.Pts[0].X, 10);
  EXPECT_EQ(poly3.theRect, (SmallRect{10, 10, 50, 70}));
}

TEST_F(DiagramClipboardTest, PastedPositionsHoldAtThe16BitEnd) {
  AddObject(PBox, 32700, 32760, 32765, 32767).Selected = true;
  AddButton(32765, 0).Selected = true;
  CopyAndPaste(0, 0);
  // Each edge is limited on its own: 32700 + 10 is 32710, but 32760 + 10, 32765 + 10 and 32767 +
  // 10 all stop at 32767. Without the limit 32770 would wrap to -32766. The box loses some size at
  // the border, which is accepted.
  EXPECT_EQ(Last().theRect, (SmallRect{32710, 32767, 32767, 32767}));
  EXPECT_EQ(DiagramLists.ButtonList.back()->Left, 32767);
}

TEST_F(DiagramClipboardTest, DamagedBlocksAreRefusedWhole) {
  AddObject(PBox, 10, 20, 60, 80).Selected = true;
  AddObject(PCircle, 1, 1, 5, 5).Selected = true;
  DiagramTextRec& input = AddText(inputvar, 2, 40, 50);
  input.DropDown = std::make_unique<TDropDown>();
  input.DropDown->Items = {"a", "b"};
  input.Selected = true;
  AddButton(1, 1).Selected = true;
  DiagramClipData data = CopySelectedItems(DiagramLists, 0);
  const std::vector<Byte> objects = WriteClipObjects(data.Objects);
  const std::vector<Byte> texts = WriteClipTexts(data.Texts);
  const std::vector<Byte> buttons = WriteClipButtons(data.Buttons);
  // Start of the drop-down's data, behind the count and the single text record. The number of
  // strings stands first and the length of the first string 8 bytes further on.
  const std::size_t dropDownPart = 4 + ClipTextRecordSize;

  struct Case {
    const char* what;
    std::vector<Byte> block;
    int kind;  // 0 objects, 1 texts, 2 buttons
  };
  std::vector<Case> cases;
  // The block is taken by value, so every case damages its own copy and the good blocks stay
  // intact for the next one.
  auto with = [](std::vector<Byte> b, std::size_t at, Integer v) {
    PutInt32(b, at, v);
    return b;
  };
  cases.push_back({"object count beyond the bytes", with(objects, 0, 3), 0});
  cases.push_back({"negative object count", with(objects, 0, -1), 0});
  // Only the second record lacks its final byte. The first could still be read, yet the caller
  // must receive neither.
  cases.push_back({"object block cut short", std::vector<Byte>(objects.begin(), objects.end() - 1), 0});
  {
    std::vector<Byte> b = objects;
    b[4] = 42;  // no such kind
    cases.push_back({"unknown object kind", b, 0});
  }
  cases.push_back({"picture length beyond the bytes",
                   [&] {
                     std::vector<Byte> b = objects;
                     b[4] = PMeta;
                     PutInt32(b, 4 + 111, 1);
                     // Inserts a length of 65535, lowest byte first, directly after the first
                     // record, where the picture's bytes would start. The block has only the
                     // second object's record left to offer.
                     b.insert(b.begin() + 4 + ClipObjectRecordSize, {0xFF, 0xFF, 0, 0});
                     return b;
                   }(),
                   0});
  cases.push_back({"text count beyond the bytes", with(texts, 0, 2), 1});
  cases.push_back({"drop-down string longer than 255", with(texts, dropDownPart + 8, 256), 1});
  cases.push_back({"drop-down string count beyond the bytes", with(texts, dropDownPart, 1000000), 1});
  {
    std::vector<Byte> b = texts;
    b[4] = 9;  // a button kind, not a diagram text
    cases.push_back({"unknown text kind", b, 1});
  }
  cases.push_back({"button count beyond the bytes", with(buttons, 0, 2), 2});
  cases.push_back({"glyph length beyond the bytes", with(buttons, 4 + 276, 10), 2});
  // A negative length must be caught before it is used as a size, where it would become a huge
  // unsigned number.
  cases.push_back({"negative glyph length", with(buttons, 4 + 276, -5), 2});
  {
    std::vector<Byte> b = buttons;
    b[4 + 293] = 8;
    cases.push_back({"unknown button kind", b, 2});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DiagramClipData out;
    // One text stands in the list beforehand. A refused read must leave what the caller already
    // had, so the count has to stay at 1 even in the cases that read texts.
    out.Texts.push_back(std::make_unique<DiagramTextRec>());
    const Boolean read = c.kind == 0   ? ReadClipObjects(c.block, out.Objects)
                         : c.kind == 1 ? ReadClipTexts(c.block, out.Texts)
                                       : ReadClipButtons(c.block, out.Buttons);
    EXPECT_FALSE(read);
    EXPECT_TRUE(out.Objects.empty());
    EXPECT_EQ(out.Texts.size(), 1u);
    EXPECT_TRUE(out.Buttons.empty());
  }
}

TEST_F(DiagramClipboardTest, NestingBeyondTheLimitIsRefused) {
  // Each level: a count of 1 and a picture head whose group list follows.
  auto nested = [](Integer levels) {
    BinaryWriter w;
    for (Integer i = 0; i < levels; ++i) {
      w.WriteInteger(1);
      PlotObjectRec o;
      o.ObjectType = PMeta;
      o.HasGroupList = true;
      WritePlotObjectHead(w, o);
    }
    // The last count of 0 closes the innermost group. Two levels are written as 1, head, 1, head,
    // 0.
    w.WriteInteger(0);
    return w.Bytes();
  };
  std::vector<std::unique_ptr<PlotObjectRec>> out;
  EXPECT_TRUE(ReadClipObjects(nested(ClipMaxNesting), out));
  // Only the outermost picture lands in the list; each further level hangs inside the one above
  // it.
  EXPECT_EQ(out.size(), 1u);
  out.clear();
  // The list was cleared first, so an empty list here shows that no outer level is delivered when
  // an inner one is refused.
  EXPECT_FALSE(ReadClipObjects(nested(ClipMaxNesting + 2), out));
  EXPECT_TRUE(out.empty());
}

TEST_F(DiagramClipboardTest, CopyTakesOnlyTheWindowsSelection) {
  // Each item fails to be copied for its own reason: this one lies in window 1, the next is a
  // group, the third is not selected and the check box has no block to travel in.
  AddObject(PBox, 0, 0, 5, 5, 1).Selected = true;
  AddObject(PGroup, 0, 0, 5, 5).Selected = true;
  AddObject(PBox, 0, 0, 5, 5);
  AddCheckBox(3, 3).Selected = true;
  // True although the copy below comes out empty, since a selected group or check box counts here.
  // A caller cannot conclude from it that there is something to put on the clipboard.
  EXPECT_TRUE(AnyItemSelected(DiagramLists, 0));
  const DiagramClipData data = CopySelectedItems(DiagramLists, 0);
  // Check boxes travel in no block; groups travel only as their members.
  EXPECT_TRUE(data.Empty());
  EXPECT_FALSE(AnyItemSelected(DiagramLists, 3));
}

TEST(MovieRecorderTest, SaveEveryThirdStepWritesNumberedFrames) {
  TMovieRecorder rec;
  rec.Start("/tmp/movie", 3, MovieFrameKind::Svg);
  std::vector<std::pair<Integer, std::string>> written;
  // The recorder counts its own steps and returns an empty name when no frame is due. With an
  // interval of 3, steps 3, 6 and 9 give frames 1, 2 and 3, and step 10 gives none.
  for (Integer step = 1; step <= 10; ++step)
    if (std::string f = rec.Step(); !f.empty()) written.emplace_back(step, f);
  ASSERT_EQ(written.size(), 3u);
  EXPECT_EQ(written[0], (std::pair<Integer, std::string>{3, "/tmp/movie/Frame_00001.svg"}));
  EXPECT_EQ(written[1], (std::pair<Integer, std::string>{6, "/tmp/movie/Frame_00002.svg"}));
  EXPECT_EQ(written[2], (std::pair<Integer, std::string>{9, "/tmp/movie/Frame_00003.svg"}));
  rec.Stop();
  EXPECT_TRUE(rec.Step().empty());
  EXPECT_EQ(MovieFrameFileName("d", 12, MovieFrameKind::Bmp), "d/Frame_00012.bmp");
  // A folder that already ends in a slash gets no second one, and the frame number is padded to
  // five digits.
  EXPECT_EQ(MovieFrameFileName("d/", 1, MovieFrameKind::Jpg), "d/Frame_00001.jpg");
}

}  // namespace
