/*
 * Copies the diagram's items into a backup and exchanges that backup with the live lists on undo.
 * MakeBackup works in two passes: it clones the listed items and records which copy belongs to
 * which original, then redirects their group links through those maps. RestoreBackup clones
 * nothing; it swaps the lists, so the state just left becomes the new backup. MakeBackup sets
 * Valid last, DisposeBackup clears it, and RestoreBackup does nothing without it.
 */
#include "diagram/records/DiagramUndo.h"

#include <algorithm>
#include <unordered_map>

#include "diagram/records/DiagramFind.h"
#include "diagram/records/DiagramState.h"

TDiagramBackup DiagramBackup;

namespace {

using ObjectMap = std::unordered_map<const PlotObjectRec*, PlotObjectRec*>;
using TextMap = std::unordered_map<const DiagramTextRec*, DiagramTextRec*>;

// Looks up the copy made for an original. A pointer that is not in the map yields nullptr, so a
// link to an item outside the copied lists is dropped rather than left pointing at the original.
template <class T>
T* Mapped(const std::unordered_map<const T*, T*>& map, const T* from) {
  if (from == nullptr) return nullptr;
  auto it = map.find(from);
  return it == map.end() ? nullptr : it->second;
}

template <class T>
using ControlMap = std::unordered_map<const T*, T*>;

// Whole copies of a list of controls; map takes each original to its copy.
template <class T>
void CopyControls(const std::vector<std::unique_ptr<T>>& from, std::vector<std::unique_ptr<T>>& to,
                  ControlMap<T>& map) {
  // Empty entries are dropped, so a copy can sit at a lower index than its original; the map, not
  // the position, links the two. The stored addresses stay good while the vector grows, because
  // only the unique_ptrs move.
  for (const auto& c : from) {
    if (!c) continue;
    to.push_back(std::make_unique<T>(*c));
    map[c.get()] = to.back().get();
  }
}

}  // namespace

// PlotObjectRec has its copy constructor deleted, so the fields are assigned by hand. A field
// added to the record needs a line here too, or undo brings it back with its default value.
std::unique_ptr<PlotObjectRec> CopyDiagramObject(const PlotObjectRec& o) {
  auto c = std::make_unique<PlotObjectRec>();
  c->ObjectType = o.ObjectType;
  c->LineNo = o.LineNo;
  c->oldColorNo = o.oldColorNo;
  c->theRect = o.theRect;
  c->LineColor = o.LineColor;
  c->FillColor = o.FillColor;
  c->LineColorVarNo = o.LineColorVarNo;
  c->FillColorVarNo = o.FillColorVarNo;
  c->Angle = o.Angle;
  c->AngleVarNo = o.AngleVarNo;
  c->NPts = o.NPts;
  c->SelectedPt = o.SelectedPt;
  c->PtsImage = o.PtsImage;
  c->LineVarNo = o.LineVarNo;
  c->TransparentVarNo = o.TransparentVarNo;
  c->FlipHoriz = o.FlipHoriz;
  c->FlipVert = o.FlipVert;
  std::copy(std::begin(o.ExtraPORSI), std::end(o.ExtraPORSI), std::begin(c->ExtraPORSI));
  c->DiagPlotWindowNo = o.DiagPlotWindowNo;
  c->ArrowHead = o.ArrowHead;
  c->Selected = o.Selected;
  c->Locked = o.Locked;
  c->SingleArrow = o.SingleArrow;
  c->WindowNo = o.WindowNo;
  c->Curvature = o.Curvature;
  c->AlignID = o.AlignID;
  c->FillStyleVarNo = o.FillStyleVarNo;
  c->FillStyleNo = o.FillStyleNo;
  c->myCopyRect = o.myCopyRect;
  c->NormalizeH = o.NormalizeH;
  c->NormalizeV = o.NormalizeV;
  c->isTransparent = o.isTransparent;
  c->AutoSizeRTF = o.AutoSizeRTF;
  c->AnimateSkip = o.AnimateSkip;
  c->HideVarNo = o.HideVarNo;
  c->Hide = o.Hide;
  std::copy(std::begin(o.VarNo), std::end(o.VarNo), std::begin(c->VarNo));
  c->AnimateOrder = o.AnimateOrder;
  c->IsZoomPlotObj = o.IsZoomPlotObj;
  c->Smooth = o.Smooth;
  c->AspectRatio = o.AspectRatio;
  c->RichEdImage = o.RichEdImage;
  c->GroupListImage = o.GroupListImage;
  c->aMetaSize = o.aMetaSize;
  c->MetaImage = o.MetaImage;
  c->Pts = o.Pts;
  c->Picture = o.Picture;
  c->RichText = o.RichText;
  c->HasGroupList = o.HasGroupList;
  c->GroupMembers = o.GroupMembers;
  for (const auto& n : o.NestedObjects)
    if (n) c->NestedObjects.push_back(CopyDiagramObject(*n));
  for (const auto& t : o.SeparatorTexts)
    if (t) c->SeparatorTexts.push_back(CopyDiagramText(*t));
  c->InGroup = o.InGroup;
  c->HoldLocked = o.HoldLocked;
  c->HoldHidden = o.HoldHidden;
  c->RichEdit = o.RichEdit;
  return c;
}

// On return inGroup still names the original group; MakeBackup redirects it for the texts in its
// list. As with objects, a new field of the record has to be added here to survive an undo.
std::unique_ptr<DiagramTextRec> CopyDiagramText(const DiagramTextRec& t) {
  auto c = std::make_unique<DiagramTextRec>();
  c->TextType = t.TextType;
  c->VarNo = t.VarNo;
  c->DropDownIndex = t.DropDownIndex;
  if (t.DropDown) c->DropDown = std::make_unique<TDropDown>(*t.DropDown);
  c->Value = t.Value;
  c->theRect = t.theRect;
  c->VarNo_Left = t.VarNo_Left;
  c->VarNo_Top = t.VarNo_Top;
  c->ColorVarNo = t.ColorVarNo;
  c->SizeNo = t.SizeNo;
  c->FontNo = t.FontNo;
  c->StyleNo = t.StyleNo;
  c->Justification = t.Justification;
  c->Opaque = t.Opaque;
  c->Box = t.Box;
  c->SliderShowValue = t.SliderShowValue;
  c->WithUnits = t.WithUnits;
  c->ShowVar = t.ShowVar;
  c->Orientation = t.Orientation;
  c->VarNameWidth = t.VarNameWidth;
  c->UnitsWidth = t.UnitsWidth;
  c->Angle = t.Angle;
  c->WindowNo = t.WindowNo;
  c->AlignID = t.AlignID;
  c->Hidden = t.Hidden;
  c->Selected = t.Selected;
  c->FileNo = t.FileNo;
  c->HideVarNo = t.HideVarNo;
  c->theText = t.theText;
  c->TextColor = t.TextColor;
  c->FillColor = t.FillColor;
  c->HasSlider = t.HasSlider;
  c->IntegersOnly = t.IntegersOnly;
  c->SliderWidth = t.SliderWidth;
  c->SliderPosition = t.SliderPosition;
  c->inGroup = t.inGroup;
  c->Locked = t.Locked;
  c->HoldHidden = t.HoldHidden;
  c->HoldLocked = t.HoldLocked;
  return c;
}

void DisposeBackup(TDiagramBackup& backup) {
  backup.TextList.clear();
  backup.ObjectList.clear();
  backup.ButtonList.clear();
  backup.CheckButtonList.clear();
  backup.RadioGroupList.clear();
  backup.Picture.reset();
  backup.HasPicture = false;
  backup.DiagramOffset = SmallPoint{};
  backup.Valid = false;
}

void MakeBackup(TDiagramLists& lists, TDiagramBackup& backup, Integer windowNo,
                Integer clientWidth, Integer clientHeight) {
  // Emptying first matters because the copies are appended, and because a picture from an earlier
  // backup would otherwise remain when this window has none.
  DisposeBackup(backup);
  backup.LastClientWidth = clientWidth;
  backup.LastClientHeight = clientHeight;
  backup.LastWindowNo = windowNo;
  if (DiagramWindowSettings* settings = DiagramWindowSettingsOf(lists, windowNo)) {
    if (settings->Picture) {
      backup.HasPicture = true;
      backup.Picture = std::make_unique<DiagramPicture>(*settings->Picture);
      backup.DiagramOffset = settings->DiagramOffset;
    }
  }
  // The maps must be complete before any link is redirected: a group at index 0 may hold the
  // object at index 3, whose copy does not exist yet while the group is being copied.
  TextMap texts;
  ObjectMap objects;
  for (const auto& t : lists.TextList) {
    if (!t) continue;
    backup.TextList.push_back(CopyDiagramText(*t));
    texts[t.get()] = backup.TextList.back().get();
  }
  for (const auto& o : lists.ObjectList) {
    if (!o) continue;
    backup.ObjectList.push_back(CopyDiagramObject(*o));
    objects[o.get()] = backup.ObjectList.back().get();
  }
  ControlMap<TPlotButton> buttons;
  ControlMap<TmyCheckBox> boxes;
  ControlMap<TmyRadioGroup> radios;
  CopyControls(lists.ButtonList, backup.ButtonList, buttons);
  CopyControls(lists.CheckButtonList, backup.CheckButtonList, boxes);
  CopyControls(lists.RadioGroupList, backup.RadioGroupList, radios);
  // The copies point at the copies only.
  for (auto& t : backup.TextList) t->inGroup = Mapped(objects, t->inGroup);
  for (auto& b : backup.ButtonList) b->inGroup = Mapped(objects, b->inGroup);
  for (auto& c : backup.CheckButtonList) c->inGroup = Mapped(objects, c->inGroup);
  for (auto& r : backup.RadioGroupList) r->inGroup = Mapped(objects, r->inGroup);
  for (auto& o : backup.ObjectList) {
    o->InGroup = Mapped(objects, o->InGroup);
    for (GroupMemberEntry& e : o->GroupMembers) {
      if (e.Object) e.Object = Mapped(objects, e.Object);
      if (e.Text) e.Text = Mapped(texts, e.Text);
      if (e.Button) e.Button = Mapped(buttons, e.Button);
      if (e.CheckBox) e.CheckBox = Mapped(boxes, e.CheckBox);
      if (e.RadioGroup) e.RadioGroup = Mapped(radios, e.RadioGroup);
    }
  }
  backup.Valid = true;
}

// No view is passed in, so the caller has to clear the view's pointers, for example with
// ForgetViewItems: the items it had selected belong to the backup afterwards and are freed by the
// next MakeBackup.
TRestoreResult RestoreBackup(TDiagramLists& lists, TDiagramBackup& backup, Integer windowNo,
                             Integer clientWidth, Integer clientHeight) {
  TRestoreResult result;
  if (!backup.Valid) return result;
  // The items Find holds leave the lists.
  if (&lists == &DiagramLists) ClearDiagramFind();
  // A backup made at 800 x 600 and undone at 1000 x 700 asks for 800 x 600 and keeps 1000 x 700
  // for the next call. Undo from another window leaves the size alone.
  if (windowNo == backup.LastWindowNo) {
    // The size swaps too, so a second Undo brings the new size back.
    if (clientWidth != backup.LastClientWidth || clientHeight != backup.LastClientHeight) {
      result.Resize = true;
      result.ClientWidth = backup.LastClientWidth;
      result.ClientHeight = backup.LastClientHeight;
      backup.LastClientWidth = clientWidth;
      backup.LastClientHeight = clientHeight;
    }
  }
  // The picture goes back to the window that made the backup, whichever window asks for the undo.
  // If that window's settings can no longer be found, the picture stays in the backup.
  if (backup.HasPicture) {
    if (DiagramWindowSettings* settings = DiagramWindowSettingsOf(lists, backup.LastWindowNo)) {
      std::swap(settings->Picture, backup.Picture);
      std::swap(settings->DiagramOffset, backup.DiagramOffset);
      backup.HasPicture = backup.Picture != nullptr;
    }
  }
  // Swapping the vectors exchanges ownership without moving any item, so the group links inside
  // each set stay right. Valid stays true, which lets the next call swap back.
  std::swap(lists.TextList, backup.TextList);
  std::swap(lists.ObjectList, backup.ObjectList);
  std::swap(lists.ButtonList, backup.ButtonList);
  std::swap(lists.CheckButtonList, backup.CheckButtonList);
  std::swap(lists.RadioGroupList, backup.RadioGroupList);
  result.Restored = true;
  return result;
}
