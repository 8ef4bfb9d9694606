// Number texts of the rows and positions.
#include "window/NumberText.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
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

// The conversions are worked here in extended precision rather than by the C or C++
// library: those follow the locale's decimal point, and their tables would triple the size of
// the Windows program. Nineteen significant digits are kept, far more than a duration or a
// position text needs to come back unchanged.
constexpr int kKeptDigits = 19;
constexpr int kExponentLimit = 400;  // beyond it every value overflows or underflows a double

long double PowerOfTen(int exponent) {
  long double result = 1.0L, base = 10.0L;
  for (unsigned e = static_cast<unsigned>(exponent < 0 ? -exponent : exponent); e != 0; e >>= 1) {
    if (e & 1U) result *= base;
    base *= base;
  }
  return exponent < 0 ? 1.0L / result : result;
}

// The value of "[-]digits[.digits]".
double ParseNumber(const std::string& number) {
  if (number.empty()) return 0.0;
  const bool negative = number[0] == '-';
  std::uint64_t mantissa = 0;
  int kept = 0;
  long exponent = 0;
  bool fraction = false;
  for (std::size_t i = negative ? 1 : 0; i < number.size(); ++i) {
    const char c = number[i];
    if (c == '.') {
      fraction = true;
      continue;
    }
    if (kept < kKeptDigits && (kept > 0 || c != '0')) {
      mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
      ++kept;
      if (fraction) --exponent;
    } else if (kept > 0 && !fraction) {
      ++exponent;  // a whole-number digit past those kept
    } else if (kept == 0 && fraction) {
      --exponent;  // a leading zero of the fraction
    }
    if (exponent > kExponentLimit || exponent < -2 * kExponentLimit) break;
  }
  double value = 0.0;
  if (mantissa != 0 && exponent > kExponentLimit) {
    value = DBL_MAX;
  } else if (mantissa != 0 && mantissa <= (std::uint64_t{1} << 53) && exponent >= -22 &&
             exponent <= 22) {
    // Both factors are exact doubles, so one operation rounds once, correctly.
    const double scale = static_cast<double>(PowerOfTen(static_cast<int>(std::labs(exponent))));
    value = exponent < 0 ? static_cast<double>(mantissa) / scale
                         : static_cast<double>(mantissa) * scale;
  } else if (mantissa != 0 && exponent >= -kExponentLimit) {
    const long double exact =
        static_cast<long double>(mantissa) * PowerOfTen(static_cast<int>(exponent));
    value = exact > DBL_MAX ? DBL_MAX : static_cast<double>(exact);
  }
  return negative ? -value : value;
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

std::wstring IntegerText(long long value) {
  // Digits written by hand: the library's number-to-text calls bring a whole formatter.
  unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                           : static_cast<unsigned long long>(value);
  wchar_t digits[24];
  wchar_t* end = digits + 24;
  wchar_t* first = end;
  do {
    *--first = static_cast<wchar_t>(L'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--first = L'-';
  return std::wstring(first, end);
}

std::wstring Int16Text(std::int16_t value) { return IntegerText(value); }

std::wstring DoubleText(double value) {
  if (!std::isfinite(value) || value == 0.0) return L"0";
  // Fifteen significant digits d1..d15 and the exponent of d1.
  const bool negative = value < 0;
  const long double magnitude = std::fabs(static_cast<long double>(value));
  int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
  long double scaled = std::nearbyint(magnitude * PowerOfTen(14 - exponent));
  if (scaled >= 1e15L) {
    ++exponent;
    scaled = std::nearbyint(magnitude * PowerOfTen(14 - exponent));
  } else if (scaled < 1e14L) {
    --exponent;
    scaled = std::nearbyint(magnitude * PowerOfTen(14 - exponent));
  }
  std::uint64_t whole = static_cast<std::uint64_t>(scaled);
  std::string digits(15, '0');
  for (int i = 14; i >= 0; --i) {
    digits[static_cast<std::size_t>(i)] = static_cast<char>('0' + whole % 10);
    whole /= 10;
  }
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
