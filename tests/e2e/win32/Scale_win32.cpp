// The window at a display scale: the DPI it is drawn at, texts whole in their labels, and a
// change of DPI sent to it as the system sends one.
#include "Scale_win32.h"

#include <cstdlib>
#include <string>

#include "Input_win32.h"
#include "Pixels_win32.h"
#include "Rows_win32.h"
#include "core/DisplayScale.h"

namespace driver {
namespace {

using sorvane::layout::LabelArray;
using sorvane::layout::LabelRect;
using sorvane::layout::LineThickness;

RECT RectFrom(const LabelRect& r) { return RECT{r.x, r.y, r.x + r.width, r.y + r.height}; }

std::string Name(const char* what, int row) {
  return std::string(what) + " " + std::to_string(row + 1);
}

std::string RectText(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

// Ink inside `label` (client pixels), leaving out what lies in `skip` but not in `keep`: the
// bar's outline, which is drawn in the text colour too. Whole when there is ink and all of it
// lies inside `inner`, short of its last row and column: a text cut at the label's edge runs
// up to that edge.
bool InkWhole(const Image& image, const RECT& label, const RECT& inner, const RECT& skip,
              const RECT& keep, const std::string& name, std::string& why) {
  if (label.right > image.width || label.bottom > image.height || label.left < 0 || label.top < 0) {
    why = name + " " + RectText(label) + " lies outside the client area " +
          std::to_string(image.width) + "x" + std::to_string(image.height);
    return false;
  }
  RECT ink{label.right, label.bottom, label.left, label.top};
  for (int y = label.top; y < label.bottom; ++y)
    for (int x = label.left; x < label.right; ++x) {
      const POINT p{x, y};
      if (PtInRect(&skip, p) && !PtInRect(&keep, p)) continue;
      if (!IsInk(image.At(x, y))) continue;
      ink.left = std::min<LONG>(ink.left, x);
      ink.top = std::min<LONG>(ink.top, y);
      ink.right = std::max<LONG>(ink.right, x + 1);
      ink.bottom = std::max<LONG>(ink.bottom, y + 1);
    }
  if (ink.right <= ink.left) {
    why = name + ": no text";
    return false;
  }
  if (ink.left < inner.left || ink.top < inner.top || ink.right > inner.right - 1 ||
      ink.bottom > inner.bottom - 1) {
    why = name + ": text " + RectText(ink) + " reaches the edge of " + RectText(inner);
    return false;
  }
  return true;
}

bool LabelsWhole(HWND window, std::string& why) {
  const Image image = ClientImage(window);
  const int line = LineThickness(Dpi());
  const RECT none{0, 0, 0, 0};
  for (int row = 0; row < 12; ++row) {
    const RECT key = RectFrom(Label(LabelArray::Key, row));
    RECT keyInner = key;
    InflateRect(&keyInner, -line, -line);
    if (!InkWhole(image, key, keyInner, none, none, Name("key label", row), why)) return false;
    // The time text lies on the bar, whose outline (and the cover's, at full width) is drawn in
    // the same colour.
    const RECT time = RectFrom(Label(LabelArray::Time, row));
    const RECT bar = RectFrom(Label(LabelArray::Bar, row));
    RECT barInner = bar;
    InflateRect(&barInner, -line, -line);
    if (!InkWhole(image, time, time, bar, barInner, Name("time label", row), why)) return false;
  }
  return true;
}

// The caption as the frame shows it: the caption text's pixels (white on the active caption)
// right of the icon and left of the close button, as wide as the caption in the caption font.
bool CaptionWhole(HWND window, std::string& why) {
  wchar_t text[128] = {};
  GetWindowTextW(window, text, 128);
  if (std::wstring(text) != kCaption) {
    why = "window text " + Utf8(text);
    return false;
  }
  RECT frame{};
  GetWindowRect(window, &frame);
  const int border = GetSystemMetrics(SM_CXFIXEDFRAME);
  const int top = frame.top + GetSystemMetrics(SM_CYFIXEDFRAME);
  const RECT strip{frame.left + border + GetSystemMetrics(SM_CXSMICON) + 2, top,
                   frame.right - border - GetSystemMetrics(SM_CXSIZE),
                   top + GetSystemMetrics(SM_CYCAPTION) - 1};
  const Image image = Capture(strip);
  const std::uint32_t ink = SystemRgb(COLOR_CAPTIONTEXT);
  int first = -1, last = -1;
  for (int x = 0; x < image.width; ++x)
    for (int y = 0; y < image.height; ++y)
      if (image.At(x, y) == ink) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  HFONT font = CreateFontIndirectW(&metrics.lfCaptionFont);
  const RECT drawn = Render(kCaption, font, 2 * image.width, image.height,
                            DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX)
                         .Bounds();
  DeleteObject(font);
  const int seen = first < 0 ? 0 : last - first + 1, wanted = drawn.right - drawn.left;
  // The frame draws white on the caption's colour, the rendering black on white: their edge
  // pixels blend apart by a pixel at either end.
  if (first < 0 || std::abs(seen - wanted) > 2 || last >= image.width - 1) {
    why = "caption ink " + std::to_string(seen) + " px wide in a strip of " +
          std::to_string(image.width) + ", the caption's is " + std::to_string(wanted);
    return false;
  }
  return true;
}

// Whether the label's border is `line` pixels thick on each side, in its colours (top and left,
// bottom and right), and the pixel inside it is not the border's. The sides are read near the
// label's end where no text lies: the right end of a key label, the left end of a bar.
bool BorderShows(const Image& image, const RECT& label, int line, std::uint32_t topLeft,
                 std::uint32_t bottomRight, bool readAtLeft, const std::string& name,
                 std::string& why) {
  const int x = readAtLeft ? label.left + line + 1 : label.right - line - 2;
  const int y = (label.top + label.bottom) / 2;
  struct Side {
    const char* name;
    int x, y, dx, dy;  // the outermost pixel and the step inwards
    std::uint32_t color;
  };
  const Side sides[] = {{"top", x, label.top, 0, 1, topLeft},
                        {"left", label.left, y, 1, 0, topLeft},
                        {"bottom", x, label.bottom - 1, 0, -1, bottomRight},
                        {"right", label.right - 1, y, -1, 0, bottomRight}};
  for (const Side& side : sides)
    for (int k = 0; k <= line; ++k) {
      const std::uint32_t seen = image.At(side.x + k * side.dx, side.y + k * side.dy);
      if ((k < line) != (seen == side.color)) {
        char text[160];
        wsprintfA(text, "%s: %s border pixel %d of %d is %06X, its colour %06X", name.c_str(),
                  side.name, k + 1, line, seen, side.color);
        why = text;
        return false;
      }
    }
  return true;
}

bool BordersShow(HWND window, std::string& why) {
  const Image image = ClientImage(window);
  const int line = LineThickness(Dpi());
  const std::uint32_t shadow = SystemRgb(COLOR_BTNSHADOW), light = SystemRgb(COLOR_BTNHIGHLIGHT),
                      outline = SystemRgb(COLOR_WINDOWTEXT);
  for (int row = 0; row < 12; ++row) {
    if (!BorderShows(image, RectFrom(Label(LabelArray::Key, row)), line, shadow, light, false,
                     Name("key label", row), why) ||
        !BorderShows(image, RectFrom(Label(LabelArray::Bar, row)), line, outline, outline, true,
                     Name("bar", row), why))
      return false;
  }
  return true;
}

}  // namespace

int Borders(const Args&) {
  HWND window = Target();
  std::string why;
  const bool ok = PollUntil(kTimeout, [&] { return BordersShow(window, why); });
  return Say(ok, ok ? "thick as the scale" : why);
}

int DpiOf(const Args&) {
  HWND window = Target();
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  const auto getDpiForWindow =
      reinterpret_cast<GetDpiForWindowFunction>(reinterpret_cast<void (*)()>(
          GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  const int own = getDpiForWindow != nullptr ? static_cast<int>(getDpiForWindow(window)) : 0;
  return Say(true, "window " + std::to_string(own) + " system " + std::to_string(SystemDpi()));
}

int TextsWhole(const Args&) {
  HWND window = Target();
  std::string why;
  // Polled: a busy machine may show the window a moment before its first paint.
  const bool labels = PollUntil(kTimeout, [&] { return LabelsWhole(window, why); });
  if (!labels) return Say(false, why);
  const bool caption = PollUntil(kTimeout, [&] { return CaptionWhole(window, why); });
  return Say(caption, caption ? "whole" : why);
}

// The rectangle goes in as a pointer the window procedure reads in its own process: it is
// written there, and at the same address here, so it holds whether the system passes the
// pointer on as it is or copies what it points to from the sender.
int DpiChanged(const Args& args) {
  HWND window = Target();
  const int dpi = args.empty() ? 0 : _wtoi(args[0].c_str());
  RECT frame{};
  GetWindowRect(window, &frame);
  const int system = SystemDpi();
  const RECT suggested{frame.left, frame.top,
                       frame.left + MulDiv(frame.right - frame.left, dpi, system),
                       frame.top + MulDiv(frame.bottom - frame.top, dpi, system)};
  DWORD id = 0;
  GetWindowThreadProcessId(window, &id);
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, id);
  if (process == nullptr) return Say(false, "the program's process cannot be opened");
  void* remote =
      VirtualAllocEx(process, nullptr, sizeof suggested, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  SIZE_T written = 0;
  const bool placed = remote != nullptr &&
                      WriteProcessMemory(process, remote, &suggested, sizeof suggested, &written) &&
                      written == sizeof suggested;
  void* local =
      placed ? VirtualAlloc(remote, sizeof suggested, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE)
             : nullptr;
  if (local == remote) *static_cast<RECT*>(local) = suggested;
  DWORD_PTR result = 0;
  const bool sent = placed && SendMessageTimeoutW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                                                  reinterpret_cast<LPARAM>(remote),
                                                  SMTO_ABORTIFHUNG, 10000, &result) != 0;
  if (local != nullptr) VirtualFree(local, 0, MEM_RELEASE);
  if (remote != nullptr) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);
  if (!placed) return Say(false, "the rectangle could not be written into the program");
  return Say(sent,
             sent ? "sent " + std::to_string(suggested.left) + " " + std::to_string(suggested.top)
                  : "not answered");
}

}  // namespace driver
