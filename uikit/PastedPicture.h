// A picture another program put on the clipboard, read within bounds: its
// bytes are untrusted.
#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include "core/Types.h"

class QMimeData;

inline constexpr qsizetype PastedPictureMaxBytes = qsizetype{64} << 20;
inline constexpr int PastedPictureMaxSide = 8000;

// An SVG picture's size in screen pixels (its view box, else its stated
// size); empty when the bytes are no SVG.
QSize SvgPictureSize(const QByteArray& svg);

// Picture bytes of a type Qt reads (format: its name, or null to tell by the
// bytes) as the PNG a picture object keeps, and its size; false beyond
// PastedPictureMaxBytes or PastedPictureMaxSide pixels a side (a stated size
// is checked before decoding), or for bytes that do not decode.
Boolean PictureFromBytes(const QByteArray& raw, QByteArray& bytes, QSize& size, const char* format = nullptr);

// The picture of clipboard data m as a picture object keeps it: SVG bytes as
// they are, else PNG (or any picture Qt reads) decoded and written again as
// PNG; size its screen pixels. format "image/svg+xml" or "image/png" takes
// only that type; empty takes the first the clipboard offers. False for data
// beyond PastedPictureMaxBytes, a picture beyond PastedPictureMaxSide pixels
// a side, or bytes that do not decode.
Boolean ReadPastedPicture(const QMimeData& m, QByteArray& bytes, QSize& size, const QString& format = {});
