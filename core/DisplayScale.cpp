// Device pixels of the layout at a display scale, in integer arithmetic.
#include "core/DisplayScale.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace sorvane::layout {
namespace {

// n / d (d > 0) rounded down, for either sign of n.
std::int64_t FloorDiv(std::int64_t n, std::int64_t d) {
  const std::int64_t q = n / d;
  return (n % d != 0 && n < 0) ? q - 1 : q;
}

// n / d (d > 0) to the nearest integer, a half to the even one.
std::int64_t NearestDiv(std::int64_t n, std::int64_t d) {
  const std::int64_t q = FloorDiv(n, d);
  const std::int64_t twiceRest = 2 * (n - q * d);
  if (twiceRest > d || (twiceRest == d && q % 2 != 0)) return q + 1;
  return q;
}

}  // namespace

int UsableDpi(long long dpi) {
  if (dpi <= 0) return kBaseDpi;
  if (dpi < kMinDpi) return kMinDpi;
  if (dpi > kMaxDpi) return kMaxDpi;
  return static_cast<int>(dpi);
}

int DpiFromText(const std::string& text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  auto space = [&](std::size_t at) { return at < n && (text[at] == ' ' || text[at] == '\t'); };
  auto digit = [&](std::size_t at) { return at < n && text[at] >= '0' && text[at] <= '9'; };
  while (space(i)) ++i;
  if (i < n && text[i] == '+') ++i;
  // The whole part kept to a bound far above any usable DPI; the fraction decides the rounding
  // by its first digit and whether anything follows it.
  long long whole = 0;
  bool any = false;
  for (; digit(i); ++i, any = true)
    if (whole <= kMaxDpi) whole = whole * 10 + (text[i] - '0');
  int firstFraction = 0;
  bool restNonZero = false;
  if (i < n && text[i] == '.') {
    ++i;
    if (digit(i)) {
      firstFraction = text[i] - '0';
      any = true;
      for (++i; digit(i); ++i)
        if (text[i] != '0') restNonZero = true;
    }
  }
  while (space(i)) ++i;
  if (!any || i != n) return kBaseDpi;
  if (firstFraction > 5 || (firstFraction == 5 && (restNonZero || whole % 2 != 0))) ++whole;
  return UsableDpi(whole);
}

int ToDevice(int logical, int dpi) {
  return static_cast<int>(NearestDiv(static_cast<std::int64_t>(logical) * dpi, kBaseDpi));
}

int ToDeviceCeil(int logical, int dpi) {
  return static_cast<int>(-FloorDiv(-static_cast<std::int64_t>(logical) * dpi, kBaseDpi));
}

int LineThickness(int dpi) { return dpi < 2 * kBaseDpi ? 1 : dpi / kBaseDpi; }

int LineStart(int logical, int dpi) {
  return static_cast<int>(FloorDiv(static_cast<std::int64_t>(logical) * dpi, kBaseDpi));
}

LabelRect ToDevice(const LabelRect& r, int dpi) {
  const int left = ToDevice(r.x, dpi), top = ToDevice(r.y, dpi);
  return {left, top, ToDevice(r.x + r.width, dpi) - left, ToDevice(r.y + r.height, dpi) - top};
}

DeviceLine DeviceLineAt(const PixelLine& l, int dpi) {
  const int thickness = LineThickness(dpi);
  auto start = [dpi](int logical) { return LineStart(logical, dpi); };
  const int left = std::min(l.x1, l.x2), right = std::max(l.x1, l.x2);
  const int top = std::min(l.y1, l.y2), bottom = std::max(l.y1, l.y2);
  // A band that runs to the client area's last logical pixel runs to its last device pixel,
  // which lies past the start of the next logical pixel where the client size was rounded up.
  const int rightEnd = right + 1 == kClientWidth ? ClientWidthAt(dpi) : start(right + 1);
  const int bottomEnd = bottom + 1 == kClientHeight ? ClientHeightAt(dpi) : start(bottom + 1);
  if (l.y1 == l.y2) {
    const LabelRect band{start(left), start(top), rightEnd - start(left), thickness};
    return {true, band, 0, 0, 0, 0, thickness};
  }
  if (l.x1 == l.x2) {
    const LabelRect band{start(left), start(top), thickness, bottomEnd - start(top)};
    return {true, band, 0, 0, 0, 0, thickness};
  }
  // A wide line reaches half its width beyond its ends; the box allows a whole one.
  const int dx1 = start(l.x1), dy1 = start(l.y1), dx2 = start(l.x2), dy2 = start(l.y2);
  const LabelRect box{std::min(dx1, dx2) - thickness, std::min(dy1, dy2) - thickness,
                      std::abs(dx2 - dx1) + 2 * thickness + 1,
                      std::abs(dy2 - dy1) + 2 * thickness + 1};
  return {false, box, dx1, dy1, dx2, dy2, thickness};
}

int ClientWidthAt(int dpi) { return ToDeviceCeil(kClientWidth, dpi); }
int ClientHeightAt(int dpi) { return ToDeviceCeil(kClientHeight, dpi); }

}  // namespace sorvane::layout
