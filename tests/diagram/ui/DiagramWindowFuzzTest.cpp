// The Diagram window on damaged diagrams: seeded random lists with hostile
// fields (rectangles at the ends of the 16-bit range, values that cannot be
// rounded, variable numbers out of range, point counts beyond the points,
// groups listing themselves, hot areas opening windows that do not exist)
// are painted in both modes while the window is clicked, typed at, moved,
// drawn on, undone and switched. Nothing may crash or leave a group pointer
// outside the lists.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <cmath>
#include <limits>
#include <random>

#include "support/RunningProgramFixture.h"
#include "diagram/records/DiagramItems.h"
#include "diagram/records/DiagramUndo.h"
#include "diagram/ui/TDiagramForm.h"

namespace {

// The picks that reach Value: 32767.5 and -40000 lie just outside the 16-bit range, while 1e30,
// infinity and the largest Extended fit no integer type a caller might round to. NAN compares
// false with everything, so a range check written as two comparisons can let it through.
const Extended Hostile[] = {0, 1, -9999, 1e30L, -1e30L, NAN, INFINITY, 0.5L, 32767.5L, -40000,
                            std::numeric_limits<Extended>::max()};
// Edges computed from these can leave 16 bits: a rectangle from -32768 to 32767 is 65535 wide.
const SmallInt Coords[] = {0, 10, 100, 400, -1, -32768, 32767, 32000, -200};

// One generator supplies both the lists and the later steps, so a seed reproduces its sequence of
// numbers. Adding, removing or reordering a Pick shifts everything drawn after it.
class Damage {
 public:
  explicit Damage(unsigned seed) : rng_(seed) {}
  // Gives 0 to n - 1. n must be above zero, since it is the divisor.
  int Pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }
  // One in three comes from Coords, the rest from 0 to 599. Rect draws its four sides
  // independently, so left may exceed right and top may exceed bottom.
  SmallInt Coord() { return Pick(3) == 0 ? Coords[Pick(std::size(Coords))] : static_cast<SmallInt>(Pick(600)); }
  SmallRect Rect() { return {Coord(), Coord(), Coord(), Coord()}; }
  // One in four spans -35000 to 34999, and the cast wraps what 16 bits cannot hold: 34999 becomes
  // -30537. The others stay within 0 to 5.
  SmallInt VarNo() { return static_cast<SmallInt>(Pick(4) == 0 ? Pick(70000) - 35000 : Pick(6)); }
  Extended Value() { return Hostile[Pick(std::size(Hostile))]; }
  SmallInt Window() { return static_cast<SmallInt>(Pick(5) == 0 ? Pick(20) - 5 : Pick(3)); }

  // Objects come before groups because members are raw pointers to entries of ObjectList. Those
  // pointers survive growth of the list, as the unique_ptr moves but the record does not.
  void Fill(TDiagramLists& d) {
    d.Clear();
    const int objects = Pick(25);
    for (int i = 0; i < objects; ++i) {
      auto o = std::make_unique<PlotObjectRec>();
      const PlotObjecttype kinds[] = {PLine, PBox, PCircle, PPolyLine, PMeta, PRTF, PGroup, pNULL};
      o->ObjectType = kinds[Pick(std::size(kinds))];
      o->theRect = Rect();
      o->LineNo = static_cast<SmallInt>(Pick(40) - 5);
      o->FillStyleNo = static_cast<SmallInt>(Pick(40) - 5);
      o->LineColor = static_cast<TColor>(rng_());
      o->FillColor = static_cast<TColor>(rng_());
      o->WindowNo = Window();
      const SmallInt angles[] = {0, 45, 90, -30, 360, 32767, -32768};
      // Some turned: each turned object is a bitmap turned pixel by pixel on
      // every paint.
      o->Angle = Pick(5) != 0 ? 0 : Pick(2) == 0 ? angles[Pick(std::size(angles))] : static_cast<SmallInt>(Pick(800) - 400);
      o->Curvature = Coord();
      o->AspectRatio = Pick(4) == 0 ? 0.0f : static_cast<float>(Pick(300)) / 100.0f;
      for (SmallInt& v : o->VarNo) v = VarNo();
      o->HideVarNo = VarNo();
      o->LineColorVarNo = VarNo();
      o->Locked = Pick(5) == 0;
      o->Hide = Pick(5) == 0;
      o->Selected = Pick(3) == 0;
      if (o->ObjectType == PPolyLine) {
        // One in three gets 0 to 9 points, the others the full PolyLinePointCount.
        o->Pts.assign(static_cast<std::size_t>(Pick(3) == 0 ? Pick(10) : PolyLinePointCount), TPoint{});
        for (TPoint& p : o->Pts) p = {Coord(), Coord()};
        // Drawn from -50 to 549 without regard to Pts, so a line holding 3 points may claim 400,
        // or a negative number.
        o->NPts = static_cast<SmallInt>(Pick(600) - 50);
      }
      if (o->ObjectType == PMeta) o->Picture.assign(static_cast<std::size_t>(Pick(40)), static_cast<Byte>(Pick(256)));
      // The second text never closes its brace.
      if (o->ObjectType == PRTF) o->RichText = Pick(2) ? "{\\rtf1 Pump \\b on\\b0}" : "{\\rtf1";
      d.ObjectList.push_back(std::move(o));
    }
    const int texts = Pick(20);
    for (int i = 0; i < texts; ++i) {
      auto t = std::make_unique<DiagramTextRec>();
      t->TextType = static_cast<DiagTextType>(Pick(4));
      t->VarNo = VarNo();
      t->Value = Value();
      t->theRect = Rect();
      t->WindowNo = Window();
      t->SizeNo = static_cast<SmallInt>(Pick(200) - 50);
      t->FontNo = static_cast<SmallInt>(Pick(40) - 5);
      t->StyleNo = static_cast<SmallInt>(Pick(40) - 5);
      t->Orientation = static_cast<Byte>(Pick(5));
      t->Angle = static_cast<SmallInt>(Pick(800) - 400);
      t->VarNo_Left = VarNo();
      t->HideVarNo = VarNo();
      t->Hidden = Pick(5) == 0;
      t->Selected = Pick(3) == 0;
      t->WithUnits = Pick(2) == 0;
      // "1e99999" reads as a number but is too large even for a long double.
      const char* words[] = {"", "T_1", "x[2] = 3", "Q_DOT", "theta", "abc", "m2.K2", "\\b\\i\\u", "|>", "1e99999"};
      t->theText = words[Pick(std::size(words))];
      if (Pick(6) == 0) {
        t->DropDown = std::make_unique<TDropDown>();
        t->DropDown->Items = {"Steel//7,85", "Water"};
        // Ranges from -2 to 3, while the two items have only the indexes 0 and 1.
        t->DropDown->ItemIndex = Pick(6) - 2;
      }
      d.TextList.push_back(std::move(t));
    }
    // Groups of what exists, one of them listing itself.
    for (auto& g : d.ObjectList) {
      if (g->ObjectType != PGroup) continue;
      g->HasGroupList = true;
      const int members = Pick(4);
      for (int m = 0; m < members && !d.ObjectList.empty(); ++m) {
        // Any object will do: the group itself, another group, or one already listed.
        PlotObjectRec* o = d.ObjectList[static_cast<std::size_t>(Pick(static_cast<int>(d.ObjectList.size())))].get();
        GroupMemberEntry e;
        e.Object = o;
        g->GroupMembers.push_back(e);
        // The last group to pick an object wins, though earlier groups still list it. A group
        // never becomes its own InGroup, but two groups can point at each other.
        if (o != g.get()) o->InGroup = g.get();
      }
      // The markers follow the objects with nothing between them, so Fill puts no texts into a
      // group.
      for (int s = 0; s < 5; ++s) {
        GroupMemberEntry marker;
        marker.EntryKind = GroupMemberEntry::Marker;
        marker.Index = GroupSectionMarker;
        g->GroupMembers.push_back(marker);
      }
    }
    const int areas = Pick(4);
    for (int i = 0; i < areas; ++i) {
      auto h = std::make_unique<HotAreaRec>();
      h->Name = Pick(2) ? "TANK" : "";
      h->theRect = Rect();
      h->inWindowNo = Window();
      h->WindowNo = Pick(5) - 1;
      h->Width = Pick(5) == 0 ? -10 : Pick(800);
      h->Height = Pick(600);
      for (Integer& v : h->VarNo) v = VarNo();
      h->Window.ToolBarLeft = Coord();
      h->Window.ToolBarTop = Coord();
      d.HotAreaList.push_back(std::move(h));
    }
    d.Main.Window.ToolBarLeft = Coord();
    d.Main.Window.ToolBarTop = Coord();
    d.Main.Window.ToolBarVisible = Pick(2) == 0;
  }

 private:
  std::mt19937 rng_;
};

// Null passes, as it stands for belonging to no group. p is compared but never followed, so a
// pointer to a deleted item yields false instead of a read of freed memory.
template <class T>
bool Listed(const std::vector<std::unique_ptr<T>>& list, const T* p) {
  if (p == nullptr) return true;
  for (const auto& q : list)
    if (q.get() == p) return true;
  return false;
}

class DiagramWindowFuzz : public RunningProgramTest {};

TEST_F(DiagramWindowFuzz, DamagedDiagramsArePaintedAndWorkedInBothModes) {
  TDiagramForm* form = MainDiagramForm();
  ASSERT_NE(form, nullptr);
  main->RunMenuCommand("DiagramWindow1");
  ActiveChildWindow = form;
  QWidget* canvas = form->Canvas();
  // Draws at once into an image rather than waiting for a paint event. The 1 by 1 minimum matters
  // because QPainter cannot begin on an empty QImage.
  auto paint = [&] {
    QImage image(canvas->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    QPainter p(&image);
    form->PaintDiagram(p, image.rect());
  };
  // sendEvent handles the event before it returns, so the event can live on the stack and the next
  // paint sees its effect. A release reports no buttons still held, as Qt does.
  auto mouse = [&](QEvent::Type type, QPoint at, Qt::MouseButton button) {
    QMouseEvent e(type, QPointF(at), canvas->mapToGlobal(QPointF(at)), button,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
    QApplication::sendEvent(canvas, &e);
  };
  auto key = [&](QWidget* to, int k) {
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(to, &e);
  };
  for (unsigned seed = 1; seed <= 100; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Damage damage(seed);
    damage.Fill(DiagramLists);
    // Fill has replaced the lists directly, so this runs before the first paint of each seed.
    DiagramDocumentRead();
    form->MinMax();
    paint();
    for (int step = 0; step < 12; ++step) {
      const QPoint at(damage.Pick(700), damage.Pick(500));
      switch (damage.Pick(11)) {
        case 0: form->SetRunMode(!form->RunMode()); break;
        case 1: mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
                mouse(QEvent::MouseMove, at + QPoint(damage.Pick(60) - 30, damage.Pick(60) - 30), Qt::LeftButton);
                mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton); break;
        // Left, Up, Right and Down are consecutive in Qt::Key, so adding 0 to 3 reaches each
        // arrow.
        case 2: key(canvas, Qt::Key_Left + damage.Pick(4)); break;
        case 3: key(canvas, Qt::Key_Delete); break;
        case 4: form->doSelectAll(); break;
        case 5: form->doUndo(); break;
        // Typing happens only while the edit field is showing. "1e4000" overflows a double but
        // fits an 80-bit long double; "abc" is no number at all.
        case 6: if (!form->Edit()->isHidden()) {
                  form->Edit()->setText(damage.Pick(2) ? "1e4000" : "abc");
                  key(form->Edit(), Qt::Key_Tab);
                } break;
        case 7: if (QToolButton* b = form->ToolButton(damage.Pick(2) ? "BoxButton" : "lineButton")) {
                  b->click();
                  mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
                  mouse(QEvent::MouseButtonRelease, at + QPoint(20, 20), Qt::LeftButton);
                } break;
        case 8: form->RespondtoTabKey(); break;
        // Escape arrives after a single click, before a second point is given.
        case 9: if (QToolButton* b = form->ToolButton("PolylineButton")) {
                  b->click();
                  mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
                  mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton);
                  key(canvas, Qt::Key_Escape);
                } break;
        default: form->UnloadHide(); break;
      }
      paint();
    }
    // Checked once per seed, after all twelve steps, in both directions: from member to group and
    // from group to member.
    for (const auto& o : DiagramLists.ObjectList) {
      ASSERT_TRUE(Listed(DiagramLists.ObjectList, o->InGroup));
      for (const GroupMemberEntry& e : o->GroupMembers) {
        ASSERT_TRUE(Listed(DiagramLists.ObjectList, e.Object));
        ASSERT_TRUE(Listed(DiagramLists.TextList, e.Text));
      }
    }
    for (const auto& t : DiagramLists.TextList) ASSERT_TRUE(Listed(DiagramLists.ObjectList, t->inGroup));
  }
  // The lists and the undo backup are globals that outlive this test, so they are emptied here for
  // whatever runs next.
  ClearErrorState();
  DiagramLists.Clear();
  DisposeBackup(DiagramBackup);
  ResetDiagramWindows();
}

}  // namespace
