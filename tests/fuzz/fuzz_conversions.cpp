// Fuzzes the number texts: a settings value as the rows and the window position read it, and the
// texts the program writes back.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "core/Form1.h"
#include "core/NumberText.h"
#include "platform/posix/Utf8_posix.h"
#include "unit/posix/GlibcReference.h"

namespace {

using namespace sorvane;

[[noreturn]] void Fail(const char* what, const std::wstring& text) {
  std::fprintf(stderr, "%s: \"%s\"\n", what, EncodeUtf8(text).c_str());
  std::abort();
}

// What DoubleText may give: an optional "-", digits without a leading zero (a lone "0" aside),
// then optionally "." and digits that do not end in "0". "-0" never.
bool IsPlainDecimal(const std::wstring& text) {
  std::size_t i = text.size() > 1 && text[0] == L'-' ? 1 : 0;
  const std::size_t whole = i;
  while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') ++i;
  if (i == whole) return false;
  if (text[whole] == L'0' && i - whole > 1) return false;
  if (i == text.size()) return text != L"-0";
  if (text[i] != L'.' || i + 1 == text.size() || text.back() == L'0') return false;
  for (++i; i < text.size(); ++i) {
    if (text[i] < L'0' || text[i] > L'9') return false;
  }
  return true;
}

// The duration a row takes from a settings value: its text reads back as itself, and its
// rounded value is one a row can count down from.
void CheckDuration(const std::wstring& setting) {
  const std::wstring duration = DurationText(setting);
  if (!IsPlainDecimal(duration)) Fail("duration text is no plain decimal", setting);
  const double value = LeadingNumber(duration);
  if (DoubleText(value) != duration) Fail("duration text does not read back as itself", setting);
  const double rounded = RoundHalfEven(value);
  if (!(rounded >= 0 && rounded <= 32767)) Fail("duration outside 0..32767", setting);
  if (ToInt16(value) != rounded) Fail("duration's 16-bit value differs from its rounding", setting);
}

std::uint64_t Bits(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// The number a text begins with reads as glibc's correctly rounded reading of it.
void CheckAgainstGlibc(const std::wstring& text) {
  std::string narrow;
  for (wchar_t c : text) narrow += c < 0x80 ? static_cast<char>(c) : '?';
  const double expected = numbergen::GlibcValue(numbergen::LeadingNumberText(narrow));
  if (Bits(LeadingNumber(text)) != Bits(expected)) Fail("reading differs from glibc's", text);
}

// A stored position is taken only when the whole text is a number that fits 32 bits, and then
// it is that number rounded.
void CheckPosition(const std::wstring& text) {
  const std::optional<std::int32_t> position = PositionValue(text);
  if (!position) return;
  const double rounded = RoundHalfEven(LeadingNumber(text));
  if (static_cast<double>(*position) != rounded) Fail("position is not the rounded number", text);
}

// A window coordinate written at shut-down: a plain decimal that reads back as the same text,
// and, above the smallest normal double, within a part in 10^14 of the value (15 digits).
void CheckWrittenNumber(double value) {
  const std::wstring text = DoubleText(value);
  if (!IsPlainDecimal(text)) Fail("written number is no plain decimal", text);
  const std::string expected = numbergen::GlibcText(value);
  if (text != std::wstring(expected.begin(), expected.end())) {
    Fail("written number differs from glibc's", text);
  }
  const double back = LeadingNumber(text);
  if (DoubleText(back) != text) Fail("written number does not read back", text);
  if (!std::isfinite(value) || std::fabs(value) < std::numeric_limits<double>::min()) return;
  if (std::fabs(back - value) > std::fabs(value) * 1e-14) Fail("written number drifted", text);
}

void CheckInt16(std::int16_t value) {
  const std::wstring text = Int16Text(value);
  if (ToInt16(LeadingNumber(text)) != value) Fail("16-bit text does not read back", text);
}

// Decoded text holds only scalar values, so encoding and decoding it again changes nothing.
void CheckUtf8(const std::wstring& wide) {
  if (DecodeUtf8(EncodeUtf8(wide)) != wide) Fail("UTF-8 does not round-trip", wide);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::wstring text = DecodeUtf8(bytes);
  CheckUtf8(text);
  CheckDuration(text);
  CheckAgainstGlibc(text);
  CheckPosition(text);
  (void)ToInt32(LeadingNumber(text));

  // The same bytes read as a raw double (float, as the window gives its position, and double)
  // and as a raw 16-bit value.
  if (size >= sizeof(double)) {
    double d;
    std::memcpy(&d, data, sizeof d);
    CheckWrittenNumber(d);
    (void)ToInt16(d);
    (void)ToInt32(d);
    (void)RoundHalfEven(d);
  }
  if (size >= sizeof(float)) {
    float f;
    std::memcpy(&f, data, sizeof f);
    CheckWrittenNumber(static_cast<double>(f));
  }
  if (size >= sizeof(std::int16_t)) {
    std::int16_t n;
    std::memcpy(&n, data, sizeof n);
    CheckInt16(n);
  }
  return 0;
}
