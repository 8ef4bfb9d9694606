// A message's text broken into lines that fit a width.
#include "core/LineBreak.h"

#include <algorithm>

#include "core/DisplayScale.h"

namespace sorvane {
namespace {

// A warning box beside its text, in logical pixels: the icon, the margins and the frame.
constexpr int kBoxBesideText = 120;
constexpr int kNarrowestText = 100;

bool IsBreakAfter(wchar_t c) { return c == L' ' || c == L'/' || c == L'\\'; }

bool IsSurrogate(wchar_t c, unsigned long first) {
  return static_cast<unsigned long>(c) >= first && static_cast<unsigned long>(c) <= first + 0x3FF;
}

// Where the character after the one starting at `i` starts; past the end once `i` is the end.
// A high surrogate and the low one after it are one character; a lone one is a character.
std::size_t NextCharacter(const std::wstring& s, std::size_t i) {
  if (i >= s.size()) return s.size() + 1;
  if (IsSurrogate(s[i], 0xD800) && i + 1 < s.size() && IsSurrogate(s[i + 1], 0xDC00)) return i + 2;
  return i + 1;
}

}  // namespace

std::wstring BreakLines(const std::wstring& text, const ILineFit& fit) {
  // Each line is a stretch of the text: from `start` to where the next one starts, less the
  // blanks at its end, which a break drops.
  auto endWithoutBlanks = [&text](std::size_t start, std::size_t end) {
    while (end > start && text[end - 1] == L' ') --end;
    return end;
  };
  auto fits = [&](std::size_t start, std::size_t end) {
    return fit.Fits(text.data() + start, endWithoutBlanks(start, end) - start);
  };
  std::wstring out;
  std::size_t start = 0;
  auto breakAt = [&](std::size_t end) {
    out.append(text, start, endWithoutBlanks(start, end) - start);
    out += L'\n';
    start = end;
  };
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == L'\n') {
      out.append(text, start, i - start);
      out += L'\n';
      start = ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && text[end] != L'\n' && !IsBreakAfter(text[end])) ++end;
    if (end < text.size() && text[end] != L'\n') ++end;
    if (!fits(start, end)) {
      if (start < i) breakAt(i);
      // A word wider than a whole line is cut after as many characters as fit, at least one.
      while (!fits(start, end)) {
        std::size_t cut = NextCharacter(text, start);
        for (std::size_t next = NextCharacter(text, cut); next <= end && fits(start, next);
             next = NextCharacter(text, next))
          cut = next;
        if (cut >= end) break;
        breakAt(cut);
      }
    }
    i = end;
  }
  out.append(text, start, text.size() - start);
  return out;
}

int WarningTextWidth(int workAreaWidth, int dpi) {
  return std::max(workAreaWidth - layout::ToDevice(kBoxBesideText, dpi),
                  layout::ToDevice(kNarrowestText, dpi));
}

}  // namespace sorvane
