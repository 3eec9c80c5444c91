// The plot's texts and objects on the system clipboard: copy, cut, paste,
// delete and select all. The blocks travel under MIME types of their own;
// a picture another program put there (SVG or PNG) becomes a picture
// object.
// A paste into the plot a block came from moves the copies off their
// originals; the program knows that plot while the clipboard still holds
// the very block it wrote.
#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QScrollArea>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>

#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/Numeric.h"
#include "diagram/records/PlotObjects.h"
#include "plots/PlotHitTests.h"
#include "plots/PlotItemClipboard.h"
#include "plots/PlotUndo.h"
#include "plots/ui/PlotExportQt.h"
#include "plots/ui/TPlotForm.h"
#include "plots/ui/TView3D.h"
#include "uikit/PastedPicture.h"
#include "shell/ShellState.h"

namespace {

// The blocks this program last put on the clipboard, and their plot.
QByteArray LastClipTexts, LastClipItems;
const MultiplePlotRec* LastClipPlot = nullptr;

QByteArray Bytes(const std::vector<Byte>& v) {
  return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

std::vector<Byte> Block(const QMimeData& m, const char* type) {
  const QByteArray d = m.data(type);
  if (static_cast<std::size_t>(d.size()) > PlotClipMaxBlockBytes) return {};
  return std::vector<Byte>(d.begin(), d.end());
}

void WriteClipBlocks(const PlotClipBlocks& blocks, const MultiplePlotRec* from) {
  if (blocks.Texts.empty() && blocks.Items.empty()) return;
  auto* m = new QMimeData;
  LastClipTexts = Bytes(blocks.Texts);
  LastClipItems = Bytes(blocks.Items);
  LastClipPlot = from;
  if (!blocks.Texts.empty()) m->setData(PlotTextsMimeType, LastClipTexts);
  if (!blocks.Items.empty()) m->setData(PlotItemsMimeType, LastClipItems);
  QGuiApplication::clipboard()->setMimeData(m);
}

Boolean Offers(const char* type) {
  const QMimeData* m = QGuiApplication::clipboard()->mimeData();
  return m && m->hasFormat(type);
}

constexpr const char* SvgMimeType = "image/svg+xml";
constexpr const char* PngMimeType = "image/png";

}  // namespace

Boolean TPlotForm::ClipboardOffersTexts() { return Offers(PlotTextsMimeType); }
Boolean TPlotForm::ClipboardOffersItems() { return Offers(PlotItemsMimeType); }
Boolean TPlotForm::ClipboardOffersPicture() { return Offers(SvgMimeType) || Offers(PngMimeType); }

void TPlotForm::PastePicture() {
  MultiplePlotRec* plot = PlotWork.Lists;
  const QMimeData* m = QGuiApplication::clipboard()->mimeData();
  if (!plot || !m) return;
  QByteArray bytes;
  QSize size;
  if (!ReadPastedPicture(*m, bytes, size)) {
    ShowAlert("The picture on the clipboard cannot be read. Nothing was pasted.", 0, true);
    return;
  }
  // Larger than the window: shrunk until its larger side just fits, unless
  // Ctrl is held.
  const QSize client = Showing3D() ? Viewer3D()->size() : scroll_->viewport()->size();
  const double r = std::max(double(size.width()) / std::max(1, client.width()),
                            double(size.height()) / std::max(1, client.height()));
  if (r > 1 && !IsCtrlKeyDown())
    size = QSize(std::max(1, int(std::nearbyint(size.width() / r))), std::max(1, int(std::nearbyint(size.height() / r))));
  ClearUndo();
  MakeUndo(UPlotObjects);
  auto o = std::make_unique<PlotObjectRec>();
  o->ObjectType = PMeta;
  o->WindowNo = static_cast<SmallInt>(PlotWork.PlotWindowNo);
  o->AspectRatio = 1;
  o->Picture.assign(bytes.begin(), bytes.end());
  o->aMetaSize = static_cast<Integer>(o->Picture.size());
  o->theRect = {20, 20, static_cast<SmallInt>(20 + size.width()), static_cast<SmallInt>(20 + size.height())};
  o->Selected = true;
  plot->PlotObjectList.push_back(std::move(o));
  // The picture is taken: a second Paste does nothing.
  QGuiApplication::clipboard()->clear();
  LastClipTexts.clear();
  LastClipItems.clear();
  DocumentUnchanged = false;
  UnselectAll();
}

void TPlotForm::CopyToClip() {
  if (!PlotWork.Lists) return;
  if (NTextItemsSelected() + NObjectItemsSelected() == 0) {
    CopyPlotPicture(0, "", 0, CurrentPlotExportOptions());
    return;
  }
  // Items are picked with the tool bar; hidden, it copies nothing.
  if (!ToolBarShown()) return;
  WriteClipBlocks(CopyPlotItems(*PlotWork.Lists), PlotWork.Lists);
}

void TPlotForm::CuttoClip() {
  if (!PlotWork.Lists || NTextItemsSelected() + NObjectItemsSelected() == 0) return;
  ClearUndo();
  MakeUndo(UPlotText);
  MakeUndo(UPlotObjects);
  WriteClipBlocks(CutPlotItems(*PlotWork.Lists), PlotWork.Lists);
  DocumentUnchanged = false;
  UnselectAll();
}

void TPlotForm::ClearSelectedItems() {
  MultiplePlotRec* plot = PlotWork.Lists;
  if (!plot || NTextItemsSelected() + NObjectItemsSelected() == 0) return;
  ClearUndo();
  MakeUndo(UPlotText);
  MakeUndo(UPlotObjects);
  std::erase_if(plot->PlotTextList, [](const auto& t) { return t && t->Selected; });
  std::erase_if(plot->PlotObjectList, [](const auto& o) { return o && o->Selected; });
  PlotHit.SelectedObjectPtr = nullptr;
  PlotHit.SelectedObjectNo = -1;
  DocumentUnchanged = false;
  UnselectAll();
}

void TPlotForm::PasteItems() {
  MultiplePlotRec* plot = PlotWork.Lists;
  const QMimeData* m = QGuiApplication::clipboard()->mimeData();
  if (!plot || !m) return;
  const Boolean texts = m->hasFormat(PlotTextsMimeType), items = m->hasFormat(PlotItemsMimeType);
  if (!texts && !items) {
    if (ClipboardOffersPicture()) PastePicture();
    return;
  }
  const Boolean samePlot = LastClipPlot == plot && m->data(PlotTextsMimeType) == LastClipTexts &&
                           m->data(PlotItemsMimeType) == LastClipItems;
  // Both blocks are read in full before the plot takes anything, so a
  // faulty one leaves the plot as it was.
  MultiplePlotRec pasted;
  Boolean ok = true;
  if (texts) ok = PastePlotTexts(pasted, Block(*m, PlotTextsMimeType), samePlot);
  if (ok && items)
    ok = PastePlotObjects(pasted, Block(*m, PlotItemsMimeType), samePlot,
                          static_cast<SmallInt>(PlotWork.PlotWindowNo));
  if (!ok) {
    ShowAlert("The clipboard holds plot items that cannot be read. Nothing was pasted.", 0, true);
    return;
  }
  ClearUndo();
  MakeUndo(UPlotText);
  MakeUndo(UPlotObjects);
  for (auto& t : pasted.PlotTextList) plot->PlotTextList.push_back(std::move(t));
  for (auto& o : pasted.PlotObjectList) plot->PlotObjectList.push_back(std::move(o));
  pasted.PlotTextList.clear();
  pasted.PlotObjectList.clear();
  DocumentUnchanged = false;
  UnselectAll();
}

void TPlotForm::SelectAllText() {
  if (!PlotWork.Lists) return;
  for (auto& t : PlotWork.Lists->PlotTextList)
    if (t) t->Selected = true;
  SetFirstSelectedText();
  const auto& list = PlotWork.Lists->PlotTextList;
  if (PlotWork.FirstSelectedText) {
    PlotHit.SelectionKind = 1;
    // Align then has its reference.
    if (PlotWork.FirstSelectedType == pNone) {
      PlotWork.FirstSelectedType = PText;
      PlotWork.FirstSelected = static_cast<Integer>(
          std::find_if(list.begin(), list.end(), [](const auto& t) { return t.get() == PlotWork.FirstSelectedText; }) -
          list.begin());
    }
  }
  RepaintOverlay();
}
