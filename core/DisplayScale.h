// The window at a display scale: the layout's logical pixels as device pixels at a DPI.
//
// The layout is in logical pixels (96 to the inch). At another DPI each backend draws it with
// these rules, so both programs agree on every device pixel:
//   - edges of rectangles (labels, covers) scale to the nearest device pixel, a half to the
//     even one, so neighbouring labels stay neighbours and a cover of 25 hides a quarter of
//     its bar at every scale;
//   - the client area's size scales up to the next whole pixel, so nothing scaled is cut;
//   - a one-pixel line or outline is the whole part of the scale thick, at least one pixel,
//     and starts at the device pixel in which its logical pixel starts.
// Positions on the screen are not scaled: they are device pixels, 15 twips each.
#pragma once

#include <string>

#include "core/Layout.h"
#include "core/LineClip.h"

namespace sorvane::layout {

constexpr int kBaseDpi = 96;
// The range a platform's DPI is kept within; outside it the window would be unusable.
constexpr int kMinDpi = 48;
constexpr int kMaxDpi = 960;

// A DPI as the platform reports it, kept within kMinDpi..kMaxDpi; zero or less means unknown,
// which is kBaseDpi.
int UsableDpi(long long dpi);

// A DPI written as a decimal text (the X resource Xft.dpi: "96", "144", "120.5", " 192 "):
// the nearest whole DPI, a half to the even one, kept usable; a text that is not such a number
// gives kBaseDpi.
int DpiFromText(const std::string& text);

// A logical coordinate or length at `dpi`, to the nearest device pixel (a half to the even one).
int ToDevice(int logical, int dpi);
// A logical size at `dpi`, rounded up.
int ToDeviceCeil(int logical, int dpi);
// The thickness of a one-pixel line at `dpi`.
int LineThickness(int dpi);
// The device pixel in which logical pixel `logical` starts.
int LineStart(int logical, int dpi);

// A rectangle with each edge scaled on its own.
LabelRect ToDevice(const LabelRect& logical, int dpi);

// A one-pixel line of the layout at a scale, in the client area's device pixels.
struct DeviceLine {
  bool band;           // a level or upright line: `box` is all its pixels
  LabelRect box;       // the band, or a box that holds the line at its thickness
  int x1, y1, x2, y2;  // the ends of a line that is no band
  int thickness;
};
// A line of logical client pixels, as ClipLine cuts it to the client area, at `dpi`. A level
// or upright line is a band that starts at the device pixel in which its first logical pixel
// starts, runs to where the pixel after its last one starts (to the client area's end from its
// last logical pixel), and is a line's thickness across; any other line joins its ends' device
// pixels, as thick.
DeviceLine DeviceLineAt(const PixelLine& logical, int dpi);

// The client area below the menu bar in device pixels.
int ClientWidthAt(int dpi);
int ClientHeightAt(int dpi);

}  // namespace sorvane::layout
