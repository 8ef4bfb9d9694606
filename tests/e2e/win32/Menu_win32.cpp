// Reading and using the timer window's menu from outside its process, by what shows on screen.
#include "Menu_win32.h"

#include "Input_win32.h"
#include "Rows_win32.h"

namespace driver {
namespace {

constexpr double kMenuTimeout = 10;

// The entries of a drop-down image: runs of rows with text, and etched separator lines.
void ReadEntries(const Image& image, DropDown& dropDown) {
  const std::uint32_t shadow = SystemRgb(COLOR_BTNSHADOW), light = SystemRgb(COLOR_3DHILIGHT);
  const int border = 3, middle = image.width / 2;
  std::vector<RECT> bands;
  bool inText = false;
  for (int y = border; y < image.height - border; ++y) {
    if (y + 1 < image.height && image.At(middle, y) == shadow && image.At(middle, y + 1) == light) {
      dropDown.entries.push_back("separator");
      inText = false;
      ++y;
      continue;
    }
    bool ink = false;
    for (int x = border; x < image.width - border && !ink; ++x) ink = IsInk(image.At(x, y));
    if (ink && !inText) {
      dropDown.entries.push_back("text");
      bands.push_back(RECT{border, y, image.width - border, y + 1});
    } else if (ink) {
      bands.back().bottom = y + 1;
    }
    inText = ink;
  }
  if (bands.empty()) return;
  // Entries' texts start at one left edge; ink further left in an entry is its check mark.
  auto leftmost = [&](const RECT& band) {
    for (int x = band.left; x < band.right; ++x)
      for (int y = band.top; y < band.bottom; ++y)
        if (IsInk(image.At(x, y))) return x;
    return static_cast<int>(band.right);
  };
  int textLeft = leftmost(bands.back());
  for (const RECT& band : bands) {
    // Text below, above, and the band's own height: room for the whole line.
    RECT part{textLeft - 1, band.top - 2, band.right, band.bottom + 2};
    dropDown.masks.push_back(InkOf(image, part));
    dropDown.texts.push_back(RECT{image.left + band.left, image.top + band.top,
                                  image.left + band.right, image.top + band.bottom});
  }
  dropDown.firstChecked = bands.size() > 1 && leftmost(bands.front()) < textLeft - 2;
}

}  // namespace

RECT MenuBarArea(HWND window) {
  const POINT origin = ClientOrigin(window);
  RECT client{};
  GetClientRect(window, &client);
  const int height = GetSystemMetrics(SM_CYMENU);
  // Only what lies on the screen can be seen and clicked: a window partly off the screen
  // shows only the rest of its menu bar.
  const RECT bar{origin.x, origin.y - height, origin.x + client.right, origin.y};
  const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  RECT visible{};
  IntersectRect(&visible, &bar, &screen);
  return visible;
}

namespace {

Mask MenuBarInk(HWND window) {
  const Image image = Capture(MenuBarArea(window));
  return InkOf(image, RECT{0, 0, image.width, image.height});
}

}  // namespace

POINT MenuBarCentre(HWND window) {
  const RECT area = MenuBarArea(window);
  const RECT bounds = MenuBarInk(window).Bounds();
  return POINT{area.left + (bounds.left + bounds.right) / 2,
               area.top + (bounds.top + bounds.bottom) / 2};
}

bool MenuBarShows(HWND window, const std::wstring& caption, std::string& why) {
  const Mask seen = MenuBarInk(window);
  const Mask expected = Render(caption, MenuFont(), seen.width, seen.height,
                               DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  return SameShape(seen, expected, why);
}

bool DropDown::Matches(const std::vector<std::wstring>& captions, std::string& why) const {
  for (std::size_t i = 0; i < captions.size() && i < masks.size(); ++i) {
    const Mask expected =
        Render(captions[i], MenuFont(), 400, 40, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    if (!SameShape(masks[i], expected, why)) {
      why = "entry " + std::to_string(i + 1) + ": " + why;
      return false;
    }
  }
  if (captions.size() != masks.size()) {
    why =
        std::to_string(masks.size()) + " text entries, expected " + std::to_string(captions.size());
    return false;
  }
  return true;
}

bool OpenDropDown(HWND window, DropDown& dropDown, std::string& why) {
  const POINT centre = MenuBarCentre(window);
  if (!BringToFront(window, kMenuTimeout)) {
    why = "the window does not come to the front";
    return false;
  }
  // Under Wine a click that comes right after the previous menu closed, or right after the
  // window came to the front, is sometimes taken as the end of a menu; a person lets the menu
  // state settle (Escape) and clicks again, and so does the driver.
  HWND popup = nullptr;
  for (int attempt = 0; attempt < 12 && popup == nullptr; ++attempt) {
    if (attempt > 0) {
      PressKey(VK_ESCAPE);
      Sleep(250);
      (void)BringToFront(window, kMenuTimeout);
    }
    ClickAt(centre);
    PollUntil(kMenuTimeout / 3, [&] {
      popup = FindOfClassInProcess(L"#32768", window);
      return popup != nullptr;
    });
  }
  if (popup == nullptr) {
    why = "no drop-down opened";
    return false;
  }
  // Read it once it has been painted: the same entries twice in a row.
  std::string last;
  PollUntil(kMenuTimeout, [&] {
    RECT rect{};
    GetWindowRect(popup, &rect);
    DropDown look;
    look.window = popup;
    ReadEntries(Capture(rect), look);
    std::string now;
    for (const auto& e : look.entries) now += e + " ";
    now += look.firstChecked ? "checked" : "unchecked";  // the mark may come after the texts
    const bool settled = !look.entries.empty() && now == last;
    last = now;
    if (settled) dropDown = look;
    return settled;
  });
  if (dropDown.window == nullptr) {
    why = "the drop-down shows nothing";
    return false;
  }
  return true;
}

bool CloseDropDown(HWND window, const DropDown& dropDown) {
  // Escape closes the drop-down and leaves the menu bar selected; a further Escape leaves menu
  // mode, or the next click on the bar would only end it instead of opening the menu.
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  const DWORD thread = GetWindowThreadProcessId(window, nullptr);
  return PollUntil(kMenuTimeout, [&] {
    const bool open = IsWindowVisible(dropDown.window) ||
                      (GetGUIThreadInfo(thread, &info) &&
                       (info.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE)) != 0);
    if (open) PressKey(VK_ESCAPE);
    return !open;
  });
}

}  // namespace driver
