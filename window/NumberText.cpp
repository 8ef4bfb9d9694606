// Number texts of the rows and positions.
#include "window/NumberText.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>

namespace sorvane {
namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Scans sign, digits, "." and digits from `pos`; returns the number's ASCII form (empty when
// no digit was found) and moves `pos` past it.
std::string ScanNumber(const std::wstring& text, std::size_t& pos) {
  std::string number;
  if (pos < text.size() && (text[pos] == L'+' || text[pos] == L'-')) {
    if (text[pos] == L'-') number += '-';
    ++pos;
  }
  bool anyDigit = false;
  while (pos < text.size() && IsDigit(text[pos])) {
    number += static_cast<char>(text[pos++]);
    anyDigit = true;
  }
  if (pos < text.size() && text[pos] == L'.') {
    std::size_t fraction = pos + 1;
    std::string digits;
    while (fraction < text.size() && IsDigit(text[fraction])) {
      digits += static_cast<char>(text[fraction++]);
    }
    if (!digits.empty() || anyDigit) {
      number += '.';
      number += digits.empty() ? "0" : digits;
      pos = fraction;
      anyDigit = true;
    }
  }
  return anyDigit ? number : std::string();
}

double ParseNumber(const std::string& number) {
  if (number.empty()) return 0.0;
  const char* first = number.data();
  const char* last = first + number.size();
  double value = 0.0;
  auto [end, ec] = std::from_chars(first, last, value, std::chars_format::fixed);
  (void)end;
  if (ec == std::errc::result_out_of_range) {
    // Too many digits before the point overflows; a tiny fraction underflows to zero.
    const bool negative = number[0] == '-';
    const std::size_t digitsStart = negative ? 1 : 0;
    const std::size_t point = number.find('.');
    const std::string whole = number.substr(
        digitsStart, point == std::string::npos ? std::string::npos : point - digitsStart);
    const bool big = whole.find_first_not_of('0') != std::string::npos;
    value = big ? DBL_MAX : 0.0;
    if (negative) value = -value;
  }
  return value;
}

}  // namespace

double LeadingNumber(const std::wstring& text) {
  std::size_t pos = 0;
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  return ParseNumber(ScanNumber(text, pos));
}

double RoundHalfEven(double value) {
  if (!std::isfinite(value)) return value;
  const double below = std::floor(value);
  const double rest = value - below;
  if (rest > 0.5) return below + 1.0;
  if (rest < 0.5) return below;
  return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

std::int16_t ToInt16(double value) {
  if (std::isnan(value)) return 0;
  const double rounded = RoundHalfEven(value);
  if (rounded > std::numeric_limits<std::int16_t>::max()) {
    return std::numeric_limits<std::int16_t>::max();
  }
  if (rounded < std::numeric_limits<std::int16_t>::min()) {
    return std::numeric_limits<std::int16_t>::min();
  }
  return static_cast<std::int16_t>(rounded);
}

std::int32_t ToInt32(double value) {
  if (std::isnan(value)) return 0;
  const double rounded = RoundHalfEven(value);
  if (rounded > std::numeric_limits<std::int32_t>::max()) {
    return std::numeric_limits<std::int32_t>::max();
  }
  if (rounded < std::numeric_limits<std::int32_t>::min()) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(rounded);
}

std::wstring Int16Text(std::int16_t value) { return std::to_wstring(value); }

std::wstring DoubleText(double value) {
  if (!std::isfinite(value) || value == 0.0) return L"0";
  // Fifteen significant digits in scientific form: "-d.ddddddddddddddde+xx".
  char buffer[40];
  auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
  const std::string form(buffer, result.ptr);
  const bool negative = form[0] == '-';
  const std::size_t e = form.find('e');
  std::string digits;
  for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
    if (form[i] != '.') digits += form[i];
  }
  const int exponent = std::stoi(form.substr(e + 1));
  digits.erase(digits.find_last_not_of('0') + 1);

  const int wholeDigits = exponent + 1;  // digits before the decimal point
  std::string text;
  if (wholeDigits <= 0) {
    text = "0." + std::string(static_cast<std::size_t>(-wholeDigits), '0') + digits;
  } else if (static_cast<std::size_t>(wholeDigits) >= digits.size()) {
    text = digits + std::string(wholeDigits - digits.size(), '0');
  } else {
    text = digits.substr(0, wholeDigits) + "." + digits.substr(wholeDigits);
  }
  if (negative) text.insert(text.begin(), '-');
  return std::wstring(text.begin(), text.end());
}

std::optional<std::int32_t> PositionValue(const std::wstring& text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && IsBlank(text[first])) ++first;
  while (last > first && IsBlank(text[last - 1])) --last;
  const std::wstring core = text.substr(first, last - first);

  std::size_t pos = 0;
  if (pos < core.size() && (core[pos] == L'+' || core[pos] == L'-')) ++pos;
  const std::size_t digitsStart = pos;
  while (pos < core.size() && IsDigit(core[pos])) ++pos;
  if (pos == digitsStart) return std::nullopt;
  if (pos < core.size() && core[pos] == L'.') {
    const std::size_t fractionStart = ++pos;
    while (pos < core.size() && IsDigit(core[pos])) ++pos;
    if (pos == fractionStart) return std::nullopt;
  }
  if (pos != core.size()) return std::nullopt;

  const double rounded = RoundHalfEven(LeadingNumber(core));
  if (rounded > std::numeric_limits<std::int32_t>::max() ||
      rounded < std::numeric_limits<std::int32_t>::min()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(rounded);
}

}  // namespace sorvane
