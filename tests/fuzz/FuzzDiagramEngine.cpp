// The diagram engine on damaged diagram lists: objects, text items and
// controls made from the bytes with hostile fields (variable numbers out of
// range, values too large to round, groups that list themselves or each
// other, point counts beyond the points), then a sequence of the engine's
// operations from the rest of the bytes. After every operation each group
// pointer and member entry must name an item of the lists, and an extent
// never reaches below 0.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/ModelLifecycle.h"
#include "core/Settings.h"
#include "diagram/DiagramArrange.h"
#include "diagram/DiagramGeometry.h"
#include "diagram/DiagramQueries.h"
#include "diagram/DiagramRun.h"
#include "diagram/DiagramText.h"
#include "diagram/DiagramValues.h"
#include "diagram/records/DiagramUndo.h"
#include "fuzz/FuzzCore.h"

namespace fuzz {

namespace {

// Hands out the input piece by piece. Past the end each byte reads as 0, so Build can finish on an
// input of any length, even an empty one. It keeps a reference, so the string must outlive it.
class Bytes {
 public:
  explicit Bytes(const std::string& b) : b_(b) {}
  unsigned Byte() { return at_ < b_.size() ? static_cast<unsigned char>(b_[at_++]) : 0u; }
  // Covers the whole signed 16-bit range: two bytes of 255 give -1.
  SmallInt Small() { return static_cast<SmallInt>(Byte() | (Byte() << 8)); }
  bool More() const { return at_ < b_.size(); }
  // The first byte sets the length, modulo most + 1: with most 8, a byte of 20 asks for 2
  // characters. The text is shorter if the input ends first.
  std::string Text(std::size_t most) {
    std::string s;
    const std::size_t n = Byte() % (most + 1);
    for (std::size_t i = 0; i < n && More(); ++i) s += static_cast<char>(Byte());
    return s;
  }

 private:
  const std::string& b_;
  std::size_t at_ = 0;
};

// Chosen by a byte modulo the table's 16 entries, so 9 and 25 both give NAN. Several entries, such
// as 32767.5 and -40000, don't fit a 16-bit number when rounded.
const Extended HostileValues[] = {0,      0.5L,      1,     0.99L, -9999, NotSetValue,
                                  1e30L,  -1e30L,    2.5L,  NAN,   INFINITY, 32767.5L,
                                  -40000, 0.0005L,   3,     std::numeric_limits<Extended>::max()};

// Compares addresses only and never looks into p, so it can be asked about an item that may
// already be gone. A null pointer means no link and counts as present.
template <class T>
bool In(const std::vector<std::unique_ptr<T>>& list, const T* p) {
  if (p == nullptr) return true;
  for (const auto& q : list)
    if (q.get() == p) return true;
  return false;
}

// Describes the first link that leads outside the lists, or returns an empty string if there is
// none. Member entries are checked on objects of every type, not just groups.
std::string Dangling(const TDiagramLists& d) {
  for (const auto& o : d.ObjectList) {
    if (!In(d.ObjectList, o->InGroup)) return "an object's group is not in the list";
    for (const GroupMemberEntry& e : o->GroupMembers) {
      if (!In(d.ObjectList, e.Object) || !In(d.TextList, e.Text) || !In(d.ButtonList, e.Button) ||
          !In(d.CheckButtonList, e.CheckBox) || !In(d.RadioGroupList, e.RadioGroup))
        return "a member entry names an item not in the lists";
    }
  }
  for (const auto& t : d.TextList)
    if (!In(d.ObjectList, t->inGroup)) return "a text item's group is not in the list";
  for (const auto& b : d.ButtonList)
    if (!In(d.ObjectList, b->inGroup)) return "a button's group is not in the list";
  for (const auto& c : d.CheckButtonList)
    if (!In(d.ObjectList, c->inGroup)) return "a check box's group is not in the list";
  for (const auto& r : d.RadioGroupList)
    if (!In(d.ObjectList, r->inGroup)) return "a radio group's group is not in the list";
  return {};
}

// Fills the lists in a fixed order of bytes, which the seeds follow: objects, texts, buttons,
// check boxes, hot areas, then the links. Changing what is read here shifts the meaning of
// everything after it in existing inputs.
void Build(Bytes& in, TDiagramLists& d, Integer nVars) {
  // Gives -2 to nVars + 1, so numbers below 1 and one past the last variable both occur; with 3
  // variables the range is -2 to 4.
  auto varNo = [&] { return SmallInt(Integer(in.Byte() % (nVars + 4)) - 2); };
  // The braces make the four reads happen from left to right. The sides are not sorted, so Right
  // may be less than Left and Bottom less than Top.
  auto rect = [&] { return SmallRect{in.Small(), in.Small(), in.Small(), in.Small()}; };
  const unsigned nObjects = in.Byte() % 12;
  for (unsigned i = 0; i < nObjects; ++i) {
    auto o = std::make_unique<PlotObjectRec>();
    o->ObjectType = static_cast<PlotObjecttype>(in.Byte() % 12);
    o->theRect = rect();
    for (SmallInt& v : o->VarNo) v = varNo();
    o->HideVarNo = varNo();
    o->LineVarNo = varNo();
    const unsigned flags = in.Byte();
    o->Hide = flags & 1;
    o->Locked = flags & 2;
    o->Selected = flags & 4;
    o->SingleArrow = flags & 8;
    o->WindowNo = SmallInt(in.Byte() % 3);
    // The count is read apart from the points, so it may be negative or as high as 32767 while Pts
    // holds at most 5.
    o->NPts = in.Small();
    o->Pts.resize(in.Byte() % 6);
    // Tripling carries x beyond 16 bits, up to 98301, while y stays within them.
    for (TPoint& p : o->Pts) p = TPoint{in.Small() * 3, in.Small()};
    if (o->ObjectType == PMeta && (flags & 16)) {
      auto n = std::make_unique<PlotObjectRec>();
      n->ObjectType = PBox;
      n->theRect = rect();
      o->NestedObjects.push_back(std::move(n));
      auto sep = std::make_unique<PlotObjectRec>();
      sep->ObjectType = TextSeparator;
      sep->SeparatorTexts.push_back(std::make_unique<DiagramTextRec>());
      o->NestedObjects.push_back(std::move(sep));
    }
    d.ObjectList.push_back(std::move(o));
  }
  const unsigned nTexts = in.Byte() % 8;
  for (unsigned i = 0; i < nTexts; ++i) {
    auto t = std::make_unique<DiagramTextRec>();
    t->TextType = static_cast<DiagTextType>(in.Byte() % 3);
    t->VarNo = varNo();
    t->VarNo_Left = varNo();
    t->VarNo_Top = varNo();
    t->ColorVarNo = varNo();
    t->HideVarNo = varNo();
    t->theRect = rect();
    const unsigned flags = in.Byte();
    t->Selected = flags & 1;
    t->Hidden = flags & 2;
    t->WindowNo = SmallInt(in.Byte() % 3);
    if (flags & 4) {
      t->DropDown = std::make_unique<TDropDown>();
      for (unsigned k = in.Byte() % 4; k > 0; --k) t->DropDown->Items.push_back(in.Text(8));
      // Runs from -2 to 4 whatever the number of items, which is 0 to 3, so the index is often out
      // of range.
      t->DropDown->ItemIndex = Integer(in.Byte() % 7) - 2;
    }
    t->theText = in.Text(12);
    d.TextList.push_back(std::move(t));
  }
  // The count is read once, when the loop starts; the same holds for the check boxes and hot areas
  // below.
  for (unsigned i = in.Byte() % 3; i > 0; --i) {
    auto b = std::make_unique<TPlotButton>();
    b->Left = b->HoldLeft = in.Small();
    b->Top = b->HoldTop = in.Small();
    b->Width = in.Small();
    b->Height = in.Small();
    b->HideVarNo = varNo();
    b->Selected = in.Byte() & 1;
    d.ButtonList.push_back(std::move(b));
  }
  for (unsigned i = in.Byte() % 3; i > 0; --i) {
    auto c = std::make_unique<TmyCheckBox>();
    c->HoldLeft = in.Small();
    c->HoldTop = in.Small();
    c->Width = in.Small();
    c->Height = in.Small();
    c->HideVarNo = varNo();
    c->Selected = in.Byte() & 1;
    d.CheckButtonList.push_back(std::move(c));
  }
  for (unsigned i = in.Byte() % 3; i > 0; --i) {
    auto h = std::make_unique<HotAreaRec>();
    h->theRect = rect();
    for (Integer& v : h->VarNo) v = varNo();
    d.HotAreaList.push_back(std::move(h));
  }
  // Group links as a damaged document resolves them: any object, itself too.
  auto pick = [&](auto& list) -> decltype(list.front().get()) {
    // A byte beyond the list gives no link: with 3 objects, 0 to 2 choose one and 3 to 255 give
    // null. The lists must be complete by now, because a pointer is taken from them.
    const unsigned k = in.Byte();
    return k < list.size() ? list[k].get() : nullptr;
  };
  for (auto& o : d.ObjectList) {
    // The object chosen need not be a group, and two objects may name each other.
    o->InGroup = pick(d.ObjectList);
    if (o->ObjectType != PGroup) continue;
    o->HasGroupList = true;
    // Markers divide the member list into sections: objects, texts, buttons, then check boxes.
    // Each marker moves on by one, and an entry after the fourth marker is added without an item
    // being chosen for it.
    Integer section = 1;
    for (unsigned k = in.Byte() % 10; k > 0; --k) {
      GroupMemberEntry e;
      if (in.Byte() % 3 == 0) {
        e.EntryKind = GroupMemberEntry::Marker;
        ++section;
      } else if (section == 1) {
        e.Object = pick(d.ObjectList);
      } else if (section == 2) {
        e.Text = pick(d.TextList);
      } else if (section == 3) {
        e.Button = pick(d.ButtonList);
      } else if (section == 4) {
        e.CheckBox = pick(d.CheckButtonList);
      }
      o->GroupMembers.push_back(e);
    }
  }
  for (auto& t : d.TextList) t->inGroup = pick(d.ObjectList);
  for (auto& b : d.ButtonList) b->inGroup = pick(d.ObjectList);
  for (auto& c : d.CheckButtonList) c->inGroup = pick(d.ObjectList);
}

// Runs up to 40 operations and stops early when the bytes run out. Each takes one byte for the
// operation and one for the run flag, then whatever its case reads. The view and the lists carry
// over from step to step, so an operation meets the state the earlier ones left.
Result Exercise(Bytes& in, TDiagramLists& d) {
  TDiagramView view;
  view.WindowNo = Integer(in.Byte() % 3);
  for (int step = 0; step < 40 && in.More(); ++step) {
    const unsigned op = in.Byte() % 16;
    const Boolean run = in.Byte() & 1;
    switch (op) {
      case 0:
        // The answers are not looked at; what counts is that these queries get through any
        // variable number, value and place.
        for (const auto& o : d.ObjectList) ObjectShown(*o, run);
        for (const auto& t : d.TextList) {
          TextItemShown(*t, run);
          TextItemPlace(*t, run);
          TextItemColor(*t, run);
          InputVisibleForTab(*t);
          OutputDisplayText(t->VarNo, run, true, true, true);
        }
        for (const auto& b : d.ButtonList) ButtonShown(*b, run), ButtonPlace(*b, run);
        for (const auto& c : d.CheckButtonList) CheckBoxShown(*c, run), CheckBoxPlace(*c, run);
        break;
      case 1: {
        // Starts from the empty extent and widens it by each hot area and object, whose sides may
        // be negative or reversed.
        TRect m = EmptyMinMax;
        for (const auto& h : d.HotAreaList) {
          const TRect r = HotAreaRect(h.get(), TRect{});
          SetMinMaxRect(m, r.Left, r.Top, r.Bottom, r.Right, false);
        }
        for (const auto& o : d.ObjectList)
          SetMinMaxRect(m, o->theRect.Left, o->theRect.Top, o->theRect.Bottom, o->theRect.Right, false);
        if (m.Left < 0 || m.Top < 0) return NonFinite("an extent below 0");
        break;
      }
      case 2:
        view.FirstSelectedType = static_cast<PSelectType>(in.Byte() % 3);
        // Gives -2 to 13, which need not match any item in the lists or the type chosen above.
        view.FirstSelected = Integer(in.Byte() % 16) - 2;
        AlignSelection(d, view, Integer(in.Byte() % 6), Integer(in.Byte() % 6));
        break;
      case 3: GroupSelection(d, view); break;
      case 4: UngroupSelection(d, view); break;
      case 5: MoveSelectionBy(d, view.WindowNo, in.Small(), in.Small(), in.Byte() & 1); break;
      // The backup is global and lasts from step to step, so a later restore may bring back a
      // state from several operations ago, or run before any backup was made.
      case 6: MakeBackup(d, DiagramBackup, view.WindowNo, in.Small(), in.Small()); break;
      case 7: RestoreBackup(d, DiagramBackup, view.WindowNo, in.Small(), in.Small()); break;
      case 8: DeleteSelection(d, view); break;
      case 9:
        // Clears for only one byte value in four, so that most sequences keep their items for the
        // steps that follow.
        if (in.Byte() % 4 == 0) ClearDiagramWindow(d, view);
        break;
      case 10:
        ToolbarButtonStates(d, view.WindowNo);
        IsInGroup(d, view.WindowNo);
        NObjectItemsSelected(d, view);
        SetFirstSelectedText(d, view);
        for (const auto& o : d.ObjectList) {
          DescribeGroupList(*o);
          OutermostGroup(o.get());
        }
        break;
      case 11: {
        // The guard lives only inside these braces, so its destructor has run before the links are
        // checked below. The factor k goes up to 255, which takes a 16-bit x of 32767 to 8355585.
        TDiagramPositionGuard guard(d, view.WindowNo);
        const Integer k = Integer(in.Byte());
        guard.MapObjects([k](Integer x, Integer y) { return TPoint{x * k, y - k}; }, run, true);
        guard.MapTexts([k](Integer x, Integer y) { return TPoint{x + k, y * k}; });
        break;
      }
      case 12: UpdateInputs(d, [](DiagramTextRec&) {}); break;
      case 13:
        // An empty list must be skipped, as the modulo below would divide by zero.
        if (!d.TextList.empty()) {
          view.ETextPtr = d.TextList[in.Byte() % d.TextList.size()].get();
          UnloadHide(view, in.Text(10), true);
        }
        break;
      case 14: (in.Byte() & 1) ? SelectAll(d, view.WindowNo) : UnselectAll(d, view); break;
      case 15:
        MoveInDrawingOrder(d, view.WindowNo, static_cast<ZOrderMove>(in.Byte() % 4));
        if (!d.ObjectList.empty()) {
          // Any object may be chosen, not just a polyline, and its NPts may disagree with its
          // points.
          PlotObjectRec& o = *d.ObjectList[in.Byte() % d.ObjectList.size()];
          AddPolyPoint(o, TPoint{in.Small(), in.Small()}, in.Byte());
        }
        break;
    }
    // Checked after every step, so the operation number in the message is the one that broke the
    // link.
    const std::string bad = Dangling(d);
    if (!bad.empty()) return NonFinite(bad + " after operation " + std::to_string(op));
  }
  return Accepted();
}

}  // namespace

std::vector<std::string> DiagramEngineSeeds() {
  using namespace std::string_literals;
  // The s suffix keeps the zero bytes inside the seeds; a plain literal would end at the first
  // one. The literals are split where a hex escape would otherwise swallow the next characters, as
  // with "abc", which are hex digits too.
  return {
      // Three variables; a group listing a box, a text and itself; a text; all selected.
      "\x03\x02" "\x0b\x0a\x00\x0a\x00\x50\x00\x40\x00\x03\x04\x05\x06\x07\x05\x07\x00\x02\x00\x00\x01\x01\x00"
      "\x01\x10\x00\x10\x00\x30\x00\x30\x00\x03\x02\x01\x00\x01\x00\x05\x00\x00\x00\x00\x00"
      "\x01\x01\x03\x03\x03\x03\x04\x10\x00\x10\x00\x60\x00\x20\x00\x01\x00\x00\x03" "abc"
      "\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x01" "\x00" "\x00"
      "\x00\x00\x05\x01\x01\x00\x00\x02\x00\x01\x00\x00\x00"
      "\x00\x01\x02\x01\x01\x02\x03\x01\x04\x01\x06\x01\x00\x07\x01\x00\x00\x08\x01\x0b\x00\x0e\x01\x01"s,
      // Objects only, hostile counts; moves, backup, undo.
      "\x08\x04" "\x09\xff\x7f\xff\x7f\x00\x80\x00\x80\x09\x09\x09\x09\x09\x01\x0f\xe8\x03\x05"
      "\x01\x00\x02\x00\x03\x00\x04\x00\x05\x00\x06\x00\x07\x00\x08\x00\x09\x00\x0a\x00"
      "\x00\x00\x00\x00\x00" "\x05\x01\xff\x7f\x00\x80\x00\x06\x00\x00\x00\x07\x00\x00\x00\x05\x00\x01\x80\x01\x80\x00"s,
  };
}

// Works on the global lists and backup, which outlive the call. They are emptied before the run
// and again after it, whatever the result, so that no input depends on the one before. Four bytes
// are read for each variable, then Build and Exercise use the rest.
Result DiagramEngineTarget(const std::string& bytes) {
  Bytes in(bytes);
  CreateMainBlock();
  DiagramLists.Clear();
  DisposeBackup(DiagramBackup);
  const Integer nVars = Integer(in.Byte() % 8);
  for (Integer i = 1; i <= nVars; ++i) {
    auto* v = new VariableRec;
    v->Name = "V" + std::to_string(i);
    v->Value = HostileValues[in.Byte() % std::size(HostileValues)];
    v->Lower = HostileValues[in.Byte() % std::size(HostileValues)];
    v->InUse = SmallInt(in.Byte() % 3);
    // True for a byte divisible by 5, including the 0 read past the end of the input.
    v->isStringVar = in.Byte() % 5 == 0;
    // Variables count from 1, so entry i needs a table of i + 1. Whatever the slot already holds
    // is deleted before it is replaced; deleting null does nothing.
    if (MainBlock->Variable.size() <= std::size_t(i)) MainBlock->Variable.resize(i + 1);
    delete MainBlock->Variable[i];
    MainBlock->Variable[i] = v;
    MainBlock->NVars = SmallInt(i);
  }
  Build(in, DiagramLists, nVars);
  // The links are checked once before any operation, so that a later failure can be put down to an
  // operation and not to the way the lists were built.
  Result r = Dangling(DiagramLists).empty() ? Exercise(in, DiagramLists)
                                            : Refused("damaged before the first operation");
  DiagramLists.Clear();
  DisposeBackup(DiagramBackup);
  DisposeAllModelRecords();
  return r;
}

}  // namespace fuzz
