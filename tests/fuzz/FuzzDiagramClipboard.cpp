// The diagram's clipboard readers: the input is read as each of the three
// blocks (objects, texts, buttons) and what is read is pasted into a window
// that already holds one item of each kind. A reader either takes the whole
// block, every item sound, or refuses it and changes nothing.
#include <string>
#include <vector>

#include "diagram/DiagramClipboard.h"
#include "fuzz/FuzzCore.h"

namespace fuzz {

namespace {

// Empties the lists, then adds three objects, two texts and one button, every one selected so that
// CopySelectedItems takes it. The seeds and the target both start from this set, so the seed
// blocks describe the same kinds of items that the target pastes beside.
void FillLists(TDiagramLists& d) {
  d.Clear();
  auto box = std::make_unique<PlotObjectRec>();
  box->ObjectType = PBox;
  box->theRect = {10, 10, 60, 40};
  box->Selected = true;
  d.ObjectList.push_back(std::move(box));
  auto poly = std::make_unique<PlotObjectRec>();
  poly->ObjectType = PPolyLine;
  poly->NPts = 3;
  // The array has the full PolyLinePointCount entries although NPts is only 3, because CheckObject
  // accepts an array that is either empty or exactly that long.
  poly->Pts.assign(PolyLinePointCount, TPoint{});
  poly->Pts[1] = {40, 50};
  poly->Pts[2] = {-20, 70};
  poly->Selected = true;
  d.ObjectList.push_back(std::move(poly));
  auto pic = std::make_unique<PlotObjectRec>();
  pic->ObjectType = PMeta;
  pic->theRect = {0, 0, 30, 20};
  pic->Picture = {1, 2, 3};
  pic->HasGroupList = true;
  // A separator with its own text inside the picture makes the object seed reach nested records
  // too; CheckObject meets it at depth 1.
  auto sep = std::make_unique<PlotObjectRec>();
  sep->ObjectType = TextSeparator;
  sep->SeparatorTexts.push_back(std::make_unique<DiagramTextRec>());
  pic->NestedObjects.push_back(std::move(sep));
  pic->Selected = true;
  d.ObjectList.push_back(std::move(pic));
  auto text = std::make_unique<DiagramTextRec>();
  text->TextType = inputvar;
  text->VarNo = 1;
  text->theText = "T";
  text->DropDown = std::make_unique<TDropDown>();
  text->DropDown->Items = {"a", "bb"};
  // Index 1 is the last one two items allow; the target accepts -1, 0 or 1 here.
  text->DropDown->ItemIndex = 1;
  text->Selected = true;
  d.TextList.push_back(std::move(text));
  auto slider = std::make_unique<DiagramTextRec>();
  slider->HasSlider = true;
  slider->Selected = true;
  d.TextList.push_back(std::move(slider));
  auto button = std::make_unique<TPlotButton>();
  button->Caption = "Go";
  button->Selected = true;
  d.ButtonList.push_back(std::move(button));
}

// Returns the first broken rule found in the object or anything nested in it, else Accepted. Depth
// counts from 0 at a top-level object, so an object may have ClipMaxNesting levels below it.
// Broken rules are reported as NonFinite, the outcome the driver saves as a finding, while Refused
// is only counted.
Result CheckObject(const PlotObjectRec& o, Integer depth) {
  if (depth > ClipMaxNesting) return NonFinite("nesting beyond the limit");
  if (o.NPts < 0 || o.NPts > PolyLinePointCount) return NonFinite("point count");
  if (!o.Pts.empty() && o.Pts.size() != static_cast<std::size_t>(PolyLinePointCount))
    return NonFinite("a point array of the wrong size");
  if (o.ObjectType != PMeta && !o.Picture.empty()) return NonFinite("a picture on a non-picture");
  for (const auto& n : o.NestedObjects) {
    const Result r = CheckObject(*n, depth + 1);
    if (r.What != Outcome::Accepted) return r;
  }
  for (const auto& t : o.SeparatorTexts)
    if (t->TextType > outputvar) return NonFinite("separator text kind");
  return Accepted();
}

}  // namespace

// Gives one seed for each kind of block, in the order objects, texts, buttons, written by the same
// writers whose output the readers must take.
std::vector<std::string> DiagramClipboardSeeds() {
  TDiagramLists d;
  FillLists(d);
  const DiagramClipData data = CopySelectedItems(d, 0);
  const std::vector<Byte> o = WriteClipObjects(data.Objects);
  const std::vector<Byte> t = WriteClipTexts(data.Texts);
  std::vector<DiagramClipButton> buttons;
  // The buttons are copied out because data is const and the first one still has to be given a
  // glyph.
  for (const DiagramClipButton& b : data.Buttons) buttons.push_back(b);
  buttons[0].GlyphPng = {0x89, 'P', 'N', 'G'};
  const std::vector<Byte> b = WriteClipButtons(buttons);
  return {std::string(o.begin(), o.end()), std::string(t.begin(), t.end()), std::string(b.begin(), b.end())};
}

// Hands the same bytes to all three readers. The outcome is Accepted if at least one took them and
// Refused if none did; a broken rule ends the run at once as NonFinite. The paste runs even after
// three refusals, then with only the text put in beforehand.
Result DiagramClipboardTarget(const std::string& bytes) {
  const std::vector<Byte> block(bytes.begin(), bytes.end());
  TDiagramLists d;
  FillLists(d);
  const std::size_t objects = d.ObjectList.size(), texts = d.TextList.size(), buttons = d.ButtonList.size();
  DiagramClipData data;
  data.Texts.push_back(std::make_unique<DiagramTextRec>());  // a refusal must leave it alone
  bool any = false;
  if (ReadClipObjects(block, data.Objects)) any = true;
  else if (!data.Objects.empty()) return NonFinite("a refused object block added objects");
  if (ReadClipTexts(block, data.Texts)) any = true;
  else if (data.Texts.size() != 1) return NonFinite("a refused text block added texts");
  if (ReadClipButtons(block, data.Buttons)) any = true;
  else if (!data.Buttons.empty()) return NonFinite("a refused button block added buttons");
  for (const auto& o : data.Objects) {
    const Result r = CheckObject(*o, 0);
    if (r.What != Outcome::Accepted) return r;
  }
  for (const auto& t : data.Texts) {
    if (t->TextType > outputvar) return NonFinite("text kind");
    if (t->DropDown) {
      const Integer n = static_cast<Integer>(t->DropDown->Items.size());
      // An index of -1 passes even with no items, the only value that does; with three items the
      // range is -1 to 2.
      if (t->DropDown->ItemIndex < -1 || t->DropDown->ItemIndex >= n) return NonFinite("drop-down index");
      for (const std::string& s : t->DropDown->Items)
        if (s.size() > 255) return NonFinite("drop-down string longer than 255");
    }
  }
  for (const DiagramClipButton& b : data.Buttons) {
    if (b.Button.ButtonType > LoadBButton) return NonFinite("button kind");
    if (b.Button.Width < 0 || b.Button.Height < 0) return NonFinite("negative button size");
    if (b.GlyphPng.size() > static_cast<std::size_t>(ClipMaxGlyphBytes)) return NonFinite("glyph size");
  }
  // Counted before the move below, since PasteClipData takes data over and its lists can't be
  // relied on afterwards.
  const std::size_t nObjects = data.Objects.size(), nTexts = data.Texts.size(), nButtons = data.Buttons.size();
  const DiagramPasteResult pasted = PasteClipData(d, 3, std::move(data));
  if (d.ObjectList.size() != objects + nObjects || d.TextList.size() != texts + nTexts ||
      d.ButtonList.size() != buttons + nButtons || pasted.Objects != static_cast<Integer>(nObjects))
    return NonFinite("the paste added another number of items");
  // Pasted items are expected behind the old ones, so the check starts at the old count: with 3
  // objects held and 2 pasted it looks at entries 3 and 4.
  for (std::size_t i = objects; i < d.ObjectList.size(); ++i)
    if (d.ObjectList[i]->WindowNo != 3 || !d.ObjectList[i]->Selected) return NonFinite("pasted object");
  for (std::size_t i = texts; i < d.TextList.size(); ++i)
    if (d.TextList[i]->WindowNo != 3 || !d.TextList[i]->Selected) return NonFinite("pasted text");
  // Written again, what was pasted reads back as many items.
  const DiagramClipData again = CopySelectedItems(d, 3);
  // Starts empty, so its size after reading is the number of objects the written block held. With
  // no objects to copy, the round trip is skipped.
  std::vector<std::unique_ptr<PlotObjectRec>> reread;
  if (!again.Objects.empty() && (!ReadClipObjects(WriteClipObjects(again.Objects), reread) ||
                                 reread.size() != again.Objects.size()))
    return NonFinite("pasted objects do not read back");
  return any ? Accepted() : Refused("block refused");
}

}  // namespace fuzz
