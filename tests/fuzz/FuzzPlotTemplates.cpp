// The plot template reader: the bytes are a .ZPT file applied to a small
// plot of two curves and three texts. Either the template is applied with
// its limits kept, or it is refused with a message naming the file and the
// plot as it was.
#include <memory>
#include <string>
#include <vector>

#include "diagram/records/PlotObjects.h"
#include "fuzz/FuzzCore.h"
#include "platform/FileIO.h"
#include "plots/PlotTemplates.h"
#include "plots/PlotWindowState.h"

namespace fuzz {

namespace {

// Builds the plot and makes it the global working copy for as long as the object lives. The
// destructor resets that copy, so two of these must not be alive at once.
struct TemplatePlot {
  MultiplePlotRec plot;
  TemplatePlot() {
    plot.PlotWInfo.PlotClipRect = {100, 50, 500, 350};
    plot.PlotWInfo.PlotWindowWidth = 640;
    plot.PlotWInfo.PlotWindowHeight = 480;
    for (int i = 0; i < 2; ++i) {
      auto* c = new PlotInfoRec;
      c->SymbolSize = 8;
      c->ColorNo = static_cast<SmallInt>(i + 1);
      plot.AppendCurve(c);
    }
    const SmallRect rects[3] = {{200, 400, 260, 420}, {20, 100, 40, 160}, {300, 60, 360, 75}};
    const char* texts[3] = {"\\bx\\b", "y", "legend"};
    for (int i = 0; i < 3; ++i) {
      auto t = std::make_unique<PlotTextRec>();
      t->theText = texts[i];
      t->theRect = rects[i];
      t->Orientation = i == 1 ? Vertical : Horizontal;
      plot.PlotTextList.push_back(std::move(t));
    }
    // The copy is taken after the curves are appended, so that its curve list starts at them. The
    // texts are reached through the Lists pointer.
    PlotWork.PlotWInfo = plot.PlotWInfo;
    PlotWork.Lists = &plot;
  }
  // This body runs before the member plot is destroyed, so the working copy does not keep pointers
  // to a plot that is gone.
  ~TemplatePlot() {
    PlotWork.PlotWInfo = PlotWInfoRec{};
    PlotWork.Lists = nullptr;
  }
  // A snapshot to compare before and after a load: the template text of the plot, then each text's
  // words, left edge and style number.
  std::string State() const {
    std::string s = PlotTemplateText(PlotWork.PlotWInfo, &plot.PlotTextList);
    for (const auto& t : plot.PlotTextList)
      s += std::string(t->theText.view()) + std::to_string(t->theRect.Left) + std::to_string(t->StyleNo) + ";";
    return s;
  }
};

}  // namespace

std::vector<std::string> PlotTemplateSeeds() {
  TemplatePlot p;
  const std::string own = PlotTemplateText(PlotWork.PlotWInfo, &p.plot.PlotTextList);
  std::vector<std::string> lines = SplitTextLines(own);
  std::string keep, short_;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const bool values = i >= 1 && i <= 26;
    keep += (values ? std::string(i == 4 || i == 16 || i == 17 ? "-99 -99 -99 -99" : i <= 3 ? "-99 -99" : "-99") +
                          "  \\\\kept"
                    : lines[i]) +
            "\r\n";
    if (i < 29) short_ += (i == 27 ? std::string("1") : lines[i]) + "\r\n";
  }
  return {own, keep, short_};
}

Result PlotTemplateTarget(const std::string& bytes) {
  TemplatePlot p;
  const std::string file = ScratchFile("fuzz.ZPT");
  WriteScratch(file, bytes);
  // The snapshot must be taken before the load, as it is what a refused template is measured
  // against.
  const std::string before = p.State();
  std::string message;
  PlotTemplateHost host;
  host.Repaint = [] {};
  if (!LoadPlotTemplate(file, host, message)) {
    if (p.State() != before) return NonFinite("a refused template changed the plot");
    if (message.find(file) == std::string::npos) return NonFinite("the refusal does not name the file");
    return Refused(message);
  }
  // The curves start with size 8, so a template that leaves the size alone passes; another size
  // must lie within 4 to 18.
  for (const PlotInfoRec* c = PlotWork.PlotWInfo.FirstPlotInfo; c; c = c->next)
    if (c->SymbolSize != 8 && (c->SymbolSize < 4 || c->SymbolSize > 18))
      return NonFinite("symbol size " + std::to_string(c->SymbolSize));
  for (const auto& t : p.plot.PlotTextList)
    if (t->FontNo > 7 || t->ColorNo > 16) return NonFinite("text font or colour out of its list");
  for (int a = 0; a < 4; ++a)
    if (PlotWork.PlotWInfo.AxisStyleNo[a] > 7 || PlotWork.PlotWInfo.AxisColorNo[a] > 16)
      return NonFinite("axis style or colour out of its list");
  return Accepted();
}

}  // namespace fuzz
