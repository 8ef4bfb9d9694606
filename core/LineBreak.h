// A message's text broken into lines that fit a width, for the warning box of each backend.
#pragma once

#include <cstddef>
#include <string>

namespace sorvane {

// Whether a line of a message fits the width it is shown in.
class ILineFit {
 public:
  virtual ~ILineFit() = default;
  // Whether the `length` characters at `line` fit the width, as the box would draw them.
  virtual bool Fits(const wchar_t* line, std::size_t length) const = 0;
};

// The text with a line break ('\n') put wherever a line would not fit: after a blank, a '/' or
// a '\', so a long path breaks between its folders, and inside a word only where the word alone
// does not fit, after as many characters as fit and at least one. Blanks at the end of a broken
// line are dropped; the text's own line breaks stay. A surrogate pair is never split.
std::wstring BreakLines(const std::wstring& text, const ILineFit& fit);

// The widest a warning box's text may be, in device pixels, for a screen work area
// `workAreaWidth` device pixels wide at `dpi`: the work area less what the box puts beside its
// text (the icon, the margins and the frame, 120 logical pixels), and never under 100 logical
// pixels.
int WarningTextWidth(int workAreaWidth, int dpi);

}  // namespace sorvane
