// The Diagram box of the Print dialog: the main diagram and the child
// windows of its hot areas, each with its own print flag.
#include <deque>

#include "core/Globals.h"
#include "diagram/records/DiagramItems.h"
#include "diagram/ui/DiagramPainter.h"
#include "diagram/ui/TDiagramForm.h"
#include "reports/records/PrintEngine.h"
#include "uikit/TPrintDlg.h"

namespace {

// One flag a hot area entry; a deque so the dialog's pointers stay valid
// when entries are added.
std::deque<Boolean>& HotAreaPrintFlags() {
  static std::deque<Boolean> flags;
  return flags;
}

Boolean DiagramHasItems(const TDiagramLists& d) {
  return !d.ObjectList.empty() || !d.TextList.empty() || !d.CheckButtonList.empty() || !d.RadioGroupList.empty();
}

void PrintWindow(Integer windowNo, Boolean alone) {
  TDiagramForm* main = MainDiagramForm();
  if (main == nullptr) return;
  TDiagramForm* form = windowNo == 0 ? main : DiagramChildForm(windowNo, false);
  DiagramPaintContext ctx = (form ? form : main)->PaintContext();
  ctx.WindowNo = windowNo;
  PrintDiagram(DiagramLists, ctx, alone);
}

}  // namespace

bool DiagramPrintSection(PrintSection& s) {
  TDiagramForm* main = MainDiagramForm();
  if (main == nullptr) return false;
  s.Tag = 7;
  s.Enabled = DiagramHasItems(DiagramLists);
  if (!s.Enabled) return true;
  if (PrintChoice[7] == -1 && main->IsVisible) main->doPrint = true;
  s.Items.push_back({"Main Diagram Window", &main->doPrint});
  std::deque<Boolean>& flags = HotAreaPrintFlags();
  flags.resize(DiagramLists.HotAreaList.size(), false);
  for (std::size_t i = 0; i < DiagramLists.HotAreaList.size(); ++i) {
    const HotAreaRec* h = DiagramLists.HotAreaList[i].get();
    s.Items.push_back({h ? h->Name.str() : std::string(), &flags[i]});
  }
  s.Print = [](Integer item) {
    if (item <= 0) {
      PrintWindow(0, item < 0);
      return;
    }
    const std::size_t i = static_cast<std::size_t>(item - 1);
    if (i >= DiagramLists.HotAreaList.size() || !DiagramLists.HotAreaList[i]) return;
    const Integer windowNo = DiagramLists.HotAreaList[i]->WindowNo;
    if (windowNo > 0) PrintWindow(windowNo, false);
  };
  return true;
}
