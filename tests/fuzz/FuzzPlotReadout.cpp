// The cross hairs' read-out over grids as a document may hold them: the
// input is numbers, the first line the Y array, the rest the X array
// (NPts is the length of the X array); read as a colour-band curve and as
// a 3-D surface, at points across the plot rectangle and beyond it.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/FuzzCore.h"
#include "plots/PlotReadout.h"

namespace fuzz {

std::vector<std::string> PlotReadoutSeeds() {
  return {
      // 2 x 2 band cells, 1 x 1 surface, both whole
      "2 0 10 0 100 10 0\n2 0 10 0 20 40 30 50 70 60 80 100\n",
      "1 0 1 200 0 0 0 0 0 0 10 0 0 0 0 0 0 0 0 0 0 0 0.5 0.5\n1 0 4 100 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0.1 0.2 0.3\n",
      // sides longer than the values held, longer along X than Y
      "50 0 1 0 1 0.1\n2 0 1 0 1 2 3\n",
      "1 0 1 0 1 1\n2 0 1 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25\n",
      // degenerate ranges
      "1 5 5 0 1 1\n1 3 3 0 1 2 3\n",
  };
}

Result PlotReadoutTarget(const std::string& bytes) {
  const std::size_t cut = bytes.find('\n');
  const std::vector<Extended> ys = NumbersIn(bytes.substr(0, cut));
  const std::vector<Extended> xs =
      cut == std::string::npos ? std::vector<Extended>{} : NumbersIn(bytes.substr(cut + 1));
  PlotInfoRec curve;
  curve.PlotType = BandedPlot;
  curve.XScale = curve.YScale = 1;
  curve.MinV[0] = xs.size() > 1 ? xs[1] : 0;
  curve.MaxV[0] = xs.size() > 2 ? xs[2] : 1;
  curve.MinV[1] = ys.size() > 1 ? ys[1] : 0;
  curve.MaxV[1] = ys.size() > 2 ? ys[2] : 1;
  curve.NPts = static_cast<SmallInt>(std::min<std::size_t>(xs.size(), 32767));
  curve.XYData[0] = xs;
  curve.XYData[1] = ys;
  curve.XYData[1].resize(xs.size());
  PlotWorkingCopy w;
  w.H0 = 60;
  w.HMax = 500;
  w.V0 = 400;
  w.VMax = 40;
  w.PlotWInfo.FirstPlotInfo = &curve;
  const CrossHairScales scales = SetupCrossHairs(w);
  Boolean any = false;
  for (Integer x = 0; x <= 560; x += 40)
    for (Integer y = 0; y <= 440; y += 40) {
      const std::string text = CoordInfo(w, scales, ClampToPlotRect(w, {x, y}), {});
      if (text.size() > 1000) return NonFinite("read-out of " + std::to_string(text.size()) + " characters");
      any = any || !text.empty();
    }
  curve.PlotType = Plot3D;
  for (Extended f : {-0.5L, 0.0L, 0.25L, 0.5L, 1.0L, 1.5L})
    if (SurfaceCoordinates(curve, f, 1 - f).size() > 255) return NonFinite("surface read-out beyond 255 characters");
  w.PlotWInfo.FirstPlotInfo = nullptr;
  return any ? Accepted() : Refused("no read-out");
}

}  // namespace fuzz
