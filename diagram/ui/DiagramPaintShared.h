// What the painter's pieces share: reading bound variables and rounding
// their values the way every drawn property takes them.
#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>

#include "core/DisplayNames.h"
#include "core/Types.h"
#include "diagram/DiagramText.h"
#include "diagram/ui/DiagramPainter.h"

namespace diagpaint {

// The value of a bound variable: only in run mode, only when the variable
// has one.
Boolean BoundValue(const DiagramPaintContext& ctx, Integer varNo, Extended& value);
// The same rounded half to even; false too when it does not fit an Integer,
// so a huge value leaves the stored property in place.
Boolean BoundRounded(const DiagramPaintContext& ctx, Integer varNo, Integer& value);
// The variable's value without the run-mode condition (outputs, sliders).
Boolean VariableValueOf(const DiagramPaintContext& ctx, Integer varNo, Extended& value);

QColor ColorOf(TColor c);
// round(s), at least 1: the width of a normal line on the target.
Integer UnitWidth(const DiagramPaintContext& ctx);
QPoint DevicePoint(const DiagramPaintContext& ctx, Extended x, Extended y);

// The image turned counter-clockwise by angle degrees into the bounding box
// of the turned rectangle, white where nothing falls (24-bit rows).
QImage RotatedImage(const QImage& image, Integer angle);
// Pixels of the largest image RotatedImage has turned since it was last
// cleared: what drawing a turned object cost, which tests bound.
inline qint64 LargestTurnedImage = 0;

inline constexpr TColor GroupMarkColor = 0x8000;

}  // namespace diagpaint
