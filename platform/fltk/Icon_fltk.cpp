// Draws the icon in memory, so the program needs no image library at start-up.
#include "platform/fltk/Icon_fltk.h"

namespace sorvane::fltk {
namespace {

constexpr unsigned long kNone = 0x00000000;
constexpr unsigned long kShadow = 0xFF808080;
constexpr unsigned long kWhite = 0xFFFFFFFF;
constexpr unsigned long kBlack = 0xFF000000;
constexpr unsigned long kCyan = 0xFF00C0E0;

void Draw(std::vector<unsigned long>& out, int size) {
  const int shadow = size / 8;
  const int last = size - shadow - 1;  // the window's last pixel row and column
  const int bar = size / 4;
  out.push_back(static_cast<unsigned long>(size));
  out.push_back(static_cast<unsigned long>(size));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      unsigned long pixel = kNone;
      if (x <= last && y <= last) {
        const bool edge = x == 0 || y == 0 || x == last || y == last || y == bar;
        pixel = edge ? kBlack : (y < bar ? kCyan : kWhite);
      } else if (x >= shadow && y >= shadow && x <= last + shadow && y <= last + shadow) {
        pixel = kShadow;
      }
      out.push_back(pixel);
    }
  }
}

}  // namespace

std::vector<unsigned long> NetWmIcon() {
  std::vector<unsigned long> data;
  for (int size : {16, 32, 48}) Draw(data, size);
  return data;
}

}  // namespace sorvane::fltk
