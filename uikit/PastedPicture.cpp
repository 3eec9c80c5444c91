#include "uikit/PastedPicture.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QSvgRenderer>
#include <QVariant>

namespace {

constexpr const char* SvgMimeType = "image/svg+xml";
constexpr const char* PngMimeType = "image/png";

bool WithinSides(QSize s) {
  return !s.isEmpty() && s.width() <= PastedPictureMaxSide && s.height() <= PastedPictureMaxSide;
}

bool AsPng(const QImage& image, QByteArray& bytes, QSize& size) {
  if (image.isNull() || !WithinSides(image.size())) return false;
  // Kept as this program writes it, whatever chunks the source added.
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  if (!image.save(&out, "PNG")) {
    bytes.clear();
    return false;
  }
  size = image.size();
  return true;
}

}  // namespace

QSize SvgPictureSize(const QByteArray& svg) {
  QSvgRenderer renderer(svg);
  if (!renderer.isValid()) return {};
  // The view box counts screen pixels; the stated size may be millimetres.
  return renderer.viewBox().isEmpty() ? renderer.defaultSize() : renderer.viewBox().size();
}

Boolean PictureFromBytes(const QByteArray& raw, QByteArray& bytes, QSize& size, const char* format) {
  bytes.clear();
  size = {};
  if (raw.isEmpty() || raw.size() > PastedPictureMaxBytes) return false;
  QBuffer in;
  in.setData(raw);
  in.open(QIODevice::ReadOnly);
  QImageReader reader(&in, format);
  // A stated size is checked before anything is decoded.
  const QSize stated = reader.size();
  if (stated.isValid() && !WithinSides(stated)) return false;
  const QImage image = reader.read();
  if (stated.isValid() && image.size() != stated) return false;
  return AsPng(image, bytes, size);
}

Boolean ReadPastedPicture(const QMimeData& m, QByteArray& bytes, QSize& size, const QString& format) {
  bytes.clear();
  size = {};
  if (m.hasFormat(SvgMimeType) && (format.isEmpty() || format == SvgMimeType)) {
    const QByteArray svg = m.data(SvgMimeType);
    if (!svg.isEmpty() && svg.size() <= PastedPictureMaxBytes) {
      const QSize s = SvgPictureSize(svg);
      if (WithinSides(s)) {
        bytes = svg;
        size = s;
        return true;
      }
    }
  }
  if (m.hasFormat(PngMimeType) && (format.isEmpty() || format == PngMimeType))
    return PictureFromBytes(m.data(PngMimeType), bytes, size, "png");
  if (!format.isEmpty() || !m.hasImage()) return false;
  // Another picture type Qt reads: decoded only when no offered form of it
  // is beyond the bound.
  for (const QString& type : m.formats())
    if ((type.startsWith("image/") || type == "application/x-qt-image") && m.data(type).size() > PastedPictureMaxBytes)
      return false;
  return AsPng(qvariant_cast<QImage>(m.imageData()), bytes, size);
}
