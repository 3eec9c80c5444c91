/*
 * Moves diagram items between a window's lists and the system clipboard. Copying clones the
 * selection into private blocks and paints selected objects and texts as SVG and PNG, so a diagram
 * can take back the items and another program the picture. Pasting prefers the private blocks,
 * then text for a selected formatted text, then a format chosen in Paste Special. Adding blocks or
 * a picture follows a fixed order: backup for undo, old selection dropped, items added, selection
 * counted again, DocumentUnchanged cleared, window repainted. In run mode pasting only feeds text
 * to an input.
 */
#include "diagram/ui/DiagramClipboardQt.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QSvgGenerator>
#include <QSvgRenderer>
#include <cmath>
#include <QWidget>

#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/VariableLookup.h"
#include "diagram/DiagramClipboard.h"
#include "diagram/DiagramQueries.h"
#include "diagram/records/DiagramState.h"
#include "diagram/records/DiagramUndo.h"
#include "diagram/ui/ButtonIcons.h"
#include "diagram/ui/DiagramControls.h"
#include "diagram/ui/DiagramItemDialogs.h"
#include "diagram/ui/DiagramPainter.h"
#include "diagram/ui/TDiagramForm.h"
#include "platform/FileIO.h"
#include "uikit/ReportDialogs.h"
#include "uikit/ModalDialogs.h"
#include "uikit/PastedPicture.h"

namespace {

// This QByteArray constructor makes a deep copy, so b may be a temporary, as it is in
// MakeDiagramMimeData.
QByteArray Bytes(const std::vector<Byte>& b) {
  return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
}

// A type that is not on the clipboard gives an empty vector; DiagramPaste asks hasFormat first, so
// an absent block never reaches the readers.
std::vector<Byte> Block(const QMimeData& m, const char* type) {
  const QByteArray a = m.data(QString::fromLatin1(type));
  return std::vector<Byte>(a.begin(), a.end());
}

// Draws window ctx.WindowNo of lists from `area`'s top-left as SVG and PNG.
void PutPictures(QMimeData& mime, const TDiagramLists& lists, DiagramPaintContext ctx, const QRect& area) {
  // ctx came by value, so these switches do not reach the window's own painting. Marks, grid and
  // hot areas belong to editing, and the controls are separate widgets on the canvas, hence drawn
  // as pictures here.
  ctx.ToClip = true;
  ctx.SelectionMarks = false;
  ctx.ShowGrid = false;
  ctx.ShowHotAreas = false;
  ctx.ControlsAsPictures = true;
  ctx.Scale = 1;
  // The area's corner becomes pixel (0, 0): for an area starting at (120, 80) an item at (130, 95)
  // lands at (10, 15).
  ctx.DiagramOrigin = area.topLeft();
  ctx.DeviceOrigin = {0, 0};
  // At least one pixel each way, because a QImage without area is null and cannot be painted on.
  const QSize size(std::max(1, area.width()), std::max(1, area.height()));
  {
    QBuffer svgBytes;
    svgBytes.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&svgBytes);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    QPainter p(&svg);
    DiagramPaintContext vector = ctx;
    vector.RasterTarget = false;
    PaintDiagram(p, lists, vector);
    // The SVG generator completes its document when painting ends, so the bytes may be taken only
    // after this.
    p.end();
    mime.setData("image/svg+xml", svgBytes.data());
  }
  QImage image(size, QImage::Format_RGB32);
  // A new QImage holds undefined pixels and this format has no transparency, so the background has
  // to be filled first.
  image.fill(Qt::white);
  {
    QPainter p(&image);
    PaintDiagram(p, lists, ctx);
  }
  mime.setImageData(image);
  QBuffer png;
  png.open(QIODevice::WriteOnly);
  image.save(&png, "PNG");
  mime.setData("image/png", png.data());
}

// Returns an empty vector when the button has no glyph or it cannot be encoded. The icon's first
// listed size is used, and 16 x 16 when it lists none.
std::vector<Byte> GlyphPng(const TPlotButton& b) {
  const QIcon icon = ButtonGlyph(b);
  if (icon.isNull()) return {};
  const QSize size = icon.availableSizes().isEmpty() ? QSize(16, 16) : icon.availableSizes().front();
  const QPixmap pixmap = icon.pixmap(size);
  QBuffer png;
  png.open(QIODevice::WriteOnly);
  if (!pixmap.save(&png, "PNG")) return {};
  const QByteArray a = png.data();
  return std::vector<Byte>(a.begin(), a.end());
}

Boolean HasRichText(const QMimeData& m) {
  return m.hasText() || m.hasHtml() || m.hasFormat("text/rtf") || m.hasFormat("application/rtf");
}

}  // namespace

std::unique_ptr<QMimeData> MakeDiagramMimeData(const TDiagramLists& lists, const DiagramPaintContext& ctx) {
  auto mime = std::make_unique<QMimeData>();
  const Integer windowNo = ctx.WindowNo;
  DiagramPaintContext at0 = ctx;
  // Measured from origin zero the extent comes out in diagram coordinates, whatever origin the
  // window is painted with; PutPictures needs it that way.
  at0.DiagramOrigin = {0, 0};
  if (!AnyItemSelected(lists, windowNo)) {
    // The whole window, 20 pixels beyond what it holds.
    const QRect extent = DiagramExtent(lists, at0);
    // An extent of 300 x 200 gives a picture of 320 x 220, and an empty window a blank one of 20 x
    // 20.
    const QRect area = extent.isValid() ? extent.adjusted(0, 0, 20, 20) : QRect(0, 0, 20, 20);
    PutPictures(*mime, lists, ctx, area);
    return mime;
  }
  DiagramClipData data = CopySelectedItems(lists, windowNo);
  for (DiagramClipButton& b : data.Buttons) b.GlyphPng = GlyphPng(b.Button);
  if (!data.Objects.empty() || !data.Texts.empty()) {
    // The picture of the selected objects and texts alone.
    TDiagramLists selection;
    // The clip data is still needed for the blocks below, so the picture is painted from further
    // copies. A selection of buttons alone gets no picture, only its block.
    for (const auto& o : data.Objects) selection.ObjectList.push_back(CopyDiagramObject(*o));
    for (const auto& t : data.Texts) selection.TextList.push_back(CopyDiagramText(*t));
    const QRect extent = DiagramExtent(selection, at0);
    if (extent.isValid()) PutPictures(*mime, selection, ctx, extent);
  }
  if (!data.Objects.empty()) mime->setData(DiagramObjectsMimeType, Bytes(WriteClipObjects(data.Objects)));
  if (!data.Texts.empty()) mime->setData(DiagramTextsMimeType, Bytes(WriteClipTexts(data.Texts)));
  if (!data.Buttons.empty()) mime->setData(DiagramButtonsMimeType, Bytes(WriteClipButtons(data.Buttons)));
  return mime;
}

void DiagramCopy(TDiagramForm& form) {
  if (PlotObjectRec* text = form.SelectedFormattedText()) return form.CopyRichText(*text, false);
  DiagramPaintContext ctx = form.PaintContext();
  // The clipboard takes ownership of the data, hence release().
  QGuiApplication::clipboard()->setMimeData(MakeDiagramMimeData(DiagramLists, ctx).release());
}

void DiagramCut(TDiagramForm& form) {
  if (form.RunMode() || !form.AnySelected()) return;
  // With true the call also removes the text it copies, so DeleteSelection is not reached here.
  if (PlotObjectRec* text = form.SelectedFormattedText()) return form.CopyRichText(*text, true);
  DiagramCopy(form);
  form.DeleteSelection();
}

Boolean DiagramClipboardHasItems() {
  const QMimeData* m = QGuiApplication::clipboard()->mimeData();
  return m && (m->hasFormat(DiagramObjectsMimeType) || m->hasFormat(DiagramTextsMimeType) ||
               m->hasFormat(DiagramButtonsMimeType));
}

Boolean DiagramClipboardHasPicture() {
  const QMimeData* m = QGuiApplication::clipboard()->mimeData();
  return m && (m->hasFormat("image/svg+xml") || m->hasFormat("image/png") || m->hasImage());
}

Boolean DiagramClipboardHasText() {
  const QMimeData* m = QGuiApplication::clipboard()->mimeData();
  return m && HasRichText(*m);
}

namespace {

// The picture bytes (SVG kept as drawn, else PNG) become a selected picture
// object at (20, 20), shrunk to fit the window unless naturalSize.
Boolean AddPictureObject(TDiagramForm& form, const QByteArray& bytes, QSize size, Boolean naturalSize) {
  if (bytes.isEmpty() || size.isEmpty()) return false;
  // The far corner lies 20 further out, at 32020 at most, which still fits below 32767.
  size = size.boundedTo(QSize(32000, 32000));  // the rectangle's 16 bits
  // Larger than the window (with a 5% margin): shrunk to fit.
  const QSize client = form.ClientSize();
  // In a window of 800 x 600 a picture of 1600 x 900 has ratios 2 and 1.5, so f is 2.1 and the
  // picture becomes 762 x 429. The lower limit of 1 avoids dividing by zero in a window without
  // area.
  const double f = 1.05 * std::max(double(size.width()) / std::max(1, client.width()),
                                   double(size.height()) / std::max(1, client.height()));
  if (f > 1 && !naturalSize) size = QSize(int(std::lround(size.width() / f)), int(std::lround(size.height() / f)));
  const QSize c = form.ClientSize();
  // Taken before the selection and the list change, so that undo returns to the state before the
  // picture.
  MakeBackup(DiagramLists, DiagramBackup, form.DiagramWindowNo, c.width(), c.height());
  ForgetSelectedItems(form.State());
  for (auto& o : DiagramLists.ObjectList)
    if (o && o->WindowNo == form.DiagramWindowNo) o->Selected = false;
  auto o = std::make_unique<PlotObjectRec>();
  o->ObjectType = PMeta;
  o->WindowNo = static_cast<SmallInt>(form.DiagramWindowNo);
  o->AspectRatio = 1;
  o->Picture.assign(bytes.begin(), bytes.end());
  o->aMetaSize = static_cast<Integer>(o->Picture.size());
  SetSmallRect(o->theRect, 20, 20, 20 + size.width(), 20 + size.height());
  o->Selected = true;
  DiagramLists.ObjectList.push_back(std::move(o));
  // Counted only now that the new picture is in the list and marked as selected.
  NObjectItemsSelected(DiagramLists, form.State());
  DocumentUnchanged = false;
  form.MinMax();
  form.View()->viewport()->update();
  return true;
}

}  // namespace

Boolean DiagramPastePicture(TDiagramForm& form, Boolean naturalSize, const QString& format) {
  const QMimeData* m = QGuiApplication::clipboard()->mimeData();
  if (!m || form.RunMode()) return false;
  QByteArray bytes;
  QSize size;
  if (!ReadPastedPicture(*m, bytes, size, format)) return false;
  return AddPictureObject(form, bytes, size, naturalSize);
}

Boolean PaletteButtonClick(TDiagramForm& form) {
  if (form.RunMode()) return false;
  std::string name;
  if (!ChoosePaletteFigure(&form, name)) return false;
  // The figure goes straight from its file into the window: the user's
  // clipboard keeps what it held.
  std::vector<std::uint8_t> data;
  std::int32_t code = 0;
  QByteArray bytes;
  QSize size;
  if (ReadRegularFile(name, data, code, static_cast<std::size_t>(PastedPictureMaxBytes))) {
    const QByteArray raw(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
    // SVG is tried first and its file bytes are kept as they are, so the figure stays scalable;
    // other formats go through PictureFromBytes.
    size = SvgPictureSize(raw);
    if (!size.isEmpty())
      bytes = raw;
    else if (!PictureFromBytes(raw, bytes, size))
      bytes.clear();
  }
  // bytes starts empty and is cleared on failure, so this one test covers both an unreadable file
  // and a file that holds no picture.
  if (bytes.isEmpty() || size.isEmpty()) {
    ShowAlert("The picture " + name + " could not be read; nothing was pasted.", WarningAlert, false);
    return false;
  }
  return AddPictureObject(form, bytes, size, false);
}

Boolean DiagramPaste(TDiagramForm& form) {
  const QMimeData* m = QGuiApplication::clipboard()->mimeData();
  if (!m) return false;
  if (form.RunMode()) return m->hasText() && form.PasteIntoInput(m->text());
  if (!DiagramClipboardHasItems()) {
    if (PlotObjectRec* text = form.SelectedFormattedText(); text && HasRichText(*m)) {
      form.PasteIntoRichText(*text, *m);
      return true;
    }
    if (!DiagramClipboardHasPicture() && !HasRichText(*m)) return false;
    // Read before the dialog opens, since the key may be up again when it closes. Ctrl asks for
    // the picture's natural size.
    const Boolean ctrl = QGuiApplication::keyboardModifiers() & Qt::ControlModifier;
    TPasteSpecialDlg dialog(m, true, &form);
    if (ModalDialogs().Execute(dialog) != QDialog::Accepted || dialog.Format.isEmpty()) return false;
    // The clipboard may have changed while the dialog was open.
    m = QGuiApplication::clipboard()->mimeData();
    if (!m || !m->hasFormat(dialog.Format)) return false;
    if (dialog.Format.startsWith("image/") || dialog.Format == "application/x-qt-image")
      return DiagramPastePicture(form, ctrl, dialog.Format);
    return form.PasteAsFormattedText(*m, dialog.Format);
  }
  DiagramClipData data;
  // The first damaged block ends the reading. All blocks are read before the lists are touched, so
  // a failure leaves nothing to take back.
  Boolean whole = true;
  if (m->hasFormat(DiagramObjectsMimeType)) whole = whole && ReadClipObjects(Block(*m, DiagramObjectsMimeType), data.Objects);
  if (m->hasFormat(DiagramTextsMimeType)) whole = whole && ReadClipTexts(Block(*m, DiagramTextsMimeType), data.Texts);
  if (m->hasFormat(DiagramButtonsMimeType)) whole = whole && ReadClipButtons(Block(*m, DiagramButtonsMimeType), data.Buttons);
  if (!whole) {
    ShowAlert("The diagram items on the clipboard are damaged; nothing was pasted.", WarningAlert, false);
    // True although nothing was pasted: the user has already been told, and false stands for
    // having nothing to paste.
    return true;
  }
  if (data.Empty()) return true;
  const QSize c = form.ClientSize();
  MakeBackup(DiagramLists, DiagramBackup, form.DiagramWindowNo, c.width(), c.height());
  ForgetSelectedItems(form.State());
  for (DiagramClipButton& b : data.Buttons) AssignGlyph(b.Button);
  // Takes the clip data by move, so the glyphs are assigned before it and data is not used after
  // it.
  PasteClipData(DiagramLists, form.DiagramWindowNo, std::move(data));
  NTextSelected(DiagramLists, form.State());
  NObjectItemsSelected(DiagramLists, form.State());
  DocumentUnchanged = false;
  // Pasted buttons are only records so far; this gives them their widgets.
  form.Controls()->Sync();
  form.MinMax();
  form.View()->viewport()->update();
  return true;
}
