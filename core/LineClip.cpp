// Cutting a line to the client area (Liang-Barsky), for both platforms' canvases.
#include "core/LineClip.h"

#include "core/NumberText.h"

namespace sorvane {
namespace {

// Narrows the line's parameter range [t0, t1] to where p * t <= q holds.
bool Narrow(double p, double q, double& t0, double& t1) {
  if (p == 0) return q >= 0;
  const double t = q / p;
  if (p < 0) {
    if (t > t1) return false;
    if (t > t0) t0 = t;
  } else {
    if (t < t0) return false;
    if (t < t1) t1 = t;
  }
  return true;
}

}  // namespace

std::optional<PixelLine> ClipLine(double x1, double y1, double x2, double y2, int width,
                                  int height) {
  const double dx = x2 - x1, dy = y2 - y1;
  double t0 = 0, t1 = 1;
  if (!Narrow(-dx, x1, t0, t1) || !Narrow(dx, width - 1 - x1, t0, t1) || !Narrow(-dy, y1, t0, t1) ||
      !Narrow(dy, height - 1 - y1, t0, t1))
    return std::nullopt;
  return PixelLine{ToInt32(x1 + t0 * dx), ToInt32(y1 + t0 * dy), ToInt32(x1 + t1 * dx),
                   ToInt32(y1 + t1 * dy)};
}

}  // namespace sorvane
