// The clipboard's pictures for WORD.PASTESPECIAL: the engine cannot read the
// clipboard, so the program registers this reader at start.
#include "app/OfficeClipboard.h"

#include <QBuffer>
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "macro/OfficeAutomation.h"
#include "platform/FileIO.h"

namespace {

constexpr const char* SvgType = "image/svg+xml";
// A plot's picture is a few megabytes at most.
constexpr qsizetype MaxPictureBytes = 64 << 20;

// The data belongs to the clipboard: callers must not delete it, nor keep the pointer, since a
// change of the clipboard can end its life.
const QMimeData* ClipboardData() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  return clipboard != nullptr ? clipboard->mimeData() : nullptr;
}

}  // namespace

// Both bits can be set at once when a copy offers SVG and a bitmap; 0 also stands for a clipboard
// without data.
unsigned OfficeClipboardPictureFormats() {
  const QMimeData* data = ClipboardData();
  if (data == nullptr) return 0;
  unsigned formats = 0;
  if (data->hasFormat(SvgType)) formats |= OfficeClipboardPicture;
  if (data->hasImage()) formats |= OfficeClipboardBitmap;
  return formats;
}

// The picture is gathered in memory first, so a missing, empty or oversized one returns false
// before the file at nativePath is touched.
bool SaveOfficeClipboardPicture(bool bitmap, const std::string& nativePath) {
  const QMimeData* data = ClipboardData();
  if (data == nullptr) return false;
  QByteArray bytes;
  if (bitmap) {
    const QImage image = qvariant_cast<QImage>(data->imageData());
    if (image.isNull()) return false;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return false;
  } else {
    if (!data->hasFormat(SvgType)) return false;
    bytes = data->data(SvgType);
  }
  // The limit is 67,108,864 bytes of the PNG or SVG as written, not of the decoded image; exactly
  // that many still pass.
  if (bytes.isEmpty() || bytes.size() > MaxPictureBytes) return false;
  return WriteNativeFileReplacing(nativePath, std::string_view(bytes.constData(), bytes.size())) == 0;
}

void InstallOfficeClipboard() {
  SetOfficeClipboardPictures({&OfficeClipboardPictureFormats, &SaveOfficeClipboardPicture});
}
void RemoveOfficeClipboard() { SetOfficeClipboardPictures({}); }
