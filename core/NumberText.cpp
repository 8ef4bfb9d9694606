// Number texts of the rows and positions.
#include "core/NumberText.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "core/BigUnsigned.h"

namespace sorvane {
namespace {

// A blank is a space or a tab, as C's isblank has it.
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

// The conversions are the program's own rather than the C or C++ library's: those follow the
// locale's decimal point, and their tables would make the Windows program half as large again.
// Both are correctly rounded: a close case is decided by exact integer arithmetic.

// Every decimal text that lies halfway between two doubles has at most 767 significant digits,
// so digits beyond 800 only tell whether the rest is zero: one more digit "1" stands for them.
constexpr std::size_t kKeptDigits = 800;

long double PowerOfTen(long long exponent) {
  long double result = 1.0L, base = 10.0L;
  for (unsigned long long e = static_cast<unsigned long long>(exponent < 0 ? -exponent : exponent);
       e != 0; e >>= 1) {
    if (e & 1U) result *= base;
    base *= base;
  }
  return exponent < 0 ? 1.0L / result : result;
}

// A finite double >= 0 as mantissa x 2^exponent, the exponent never below that of the smallest
// subnormal.
struct BinaryParts {
  std::uint64_t mantissa;
  int exponent;
};
constexpr int kLowestExponent = -1074;

BinaryParts PartsOf(double value) {
  if (value == 0.0) return {0, kLowestExponent};
  int exponent = 0;
  const double fraction = std::frexp(value, &exponent);
  BinaryParts parts{static_cast<std::uint64_t>(std::ldexp(fraction, 53)), exponent - 53};
  if (parts.exponent < kLowestExponent) {
    parts.mantissa >>= kLowestExponent - parts.exponent;  // subnormal: the bits shifted out are 0
    parts.exponent = kLowestExponent;
  }
  return parts;
}

// The neighbours of a finite double >= 0 (the next up of DBL_MAX is not asked for).
double NextUp(double value) { return std::nextafter(value, DBL_MAX); }
double NextDown(double value) { return std::nextafter(value, 0.0); }

// Where a decimal digits x 10^exponent stands against the point halfway between `value` and the
// next double up.
int CompareWithHalfUp(const BigUnsigned& digits, long long exponent, double value) {
  const BinaryParts parts = PartsOf(value);
  return CompareScaled({digits, static_cast<int>(exponent), static_cast<int>(exponent)},
                       {BigUnsigned(2 * parts.mantissa + 1), parts.exponent - 1, 0});
}

// The double nearest to digits x 10^exponent (a tie to the even mantissa), DBL_MAX beyond the
// range. `digits` holds no leading or trailing zero.
double NearestDouble(const std::string& digits, long long exponent) {
  const long long count = static_cast<long long>(digits.size());
  // 10^309 is past DBL_MAX; below 10^-324 is less than half the smallest subnormal.
  if (exponent + count - 1 > 308) return DBL_MAX;
  if (exponent + count < -324) return 0.0;

  std::uint64_t leading = 0;
  const std::size_t used = std::min<std::size_t>(digits.size(), 19);
  for (std::size_t i = 0; i < used; ++i)
    leading = leading * 10 + static_cast<std::uint64_t>(digits[i] - '0');
  const long long rest = exponent + count - static_cast<long long>(used);
  if (used == digits.size() && leading <= (std::uint64_t{1} << 53) && rest >= -22 && rest <= 22) {
    // Both factors are exact doubles, so one operation rounds once, correctly.
    const double scale = static_cast<double>(PowerOfTen(rest < 0 ? -rest : rest));
    return rest < 0 ? static_cast<double>(leading) / scale : static_cast<double>(leading) * scale;
  }

  // A first guess within a few units in the last place, then exact steps to the nearest.
  const long double guess = static_cast<long double>(leading) * PowerOfTen(rest);
  double value = guess > DBL_MAX ? DBL_MAX : static_cast<double>(guess);
  const BigUnsigned exact = BigUnsigned::FromDigits(digits);
  for (;;) {
    const int above = CompareWithHalfUp(exact, exponent, value);
    if (above > 0 || (above == 0 && (PartsOf(value).mantissa & 1U) != 0)) {
      if (value == DBL_MAX) return DBL_MAX;
      value = NextUp(value);
      continue;
    }
    if (value > 0.0) {
      const double below = NextDown(value);
      const int under = CompareWithHalfUp(exact, exponent, below);
      if (under < 0 || (under == 0 && (PartsOf(below).mantissa & 1U) == 0)) {
        value = below;
        continue;
      }
    }
    return value;
  }
}

// The value of "[-]digits[.digits]".
double ParseNumber(const std::string& number) {
  if (number.empty()) return 0.0;
  const bool negative = number[0] == '-';
  std::string digits;      // significant digits: no leading zero
  long long exponent = 0;  // the value is digits x 10^exponent
  bool fraction = false;
  bool restNonZero = false;
  for (std::size_t i = negative ? 1 : 0; i < number.size(); ++i) {
    const char c = number[i];
    if (c == '.') {
      fraction = true;
    } else if (digits.empty() && c == '0') {
      if (fraction) --exponent;
    } else if (digits.size() < kKeptDigits) {
      digits += c;
      if (fraction) --exponent;
    } else {
      if (c != '0') restNonZero = true;
      if (!fraction) ++exponent;
    }
  }
  if (restNonZero) {
    digits += '1';
    --exponent;
  }
  while (!digits.empty() && digits.back() == '0') {
    digits.pop_back();
    ++exponent;
  }
  const double value = digits.empty() ? 0.0 : NearestDouble(digits, exponent);
  return negative ? -value : value;
}

// Where a double's exact value stands against q x 10^power / 2.
int CompareWithHalves(const BinaryParts& parts, std::uint64_t halves, int power) {
  return CompareScaled({BigUnsigned(parts.mantissa), parts.exponent, 0},
                       {BigUnsigned(halves), power - 1, power});
}

}  // namespace

// Blanks are skipped wherever they stand in the number, not only before it: "1 5" reads as 15
// and "- 5" as -5. The number's characters are gathered without them up to the first character
// that can be no part of a number, and read from there as if they had stood together.
double LeadingNumber(const std::wstring& text) {
  std::wstring gathered;
  for (const wchar_t c : text) {
    if (IsBlank(c)) continue;
    if (!IsDigit(c) && c != L'+' && c != L'-' && c != L'.') break;
    gathered += c;
  }
  std::size_t pos = 0;
  return ParseNumber(ScanNumber(gathered, pos));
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
  // Fifteen significant digits d1..d15 (the value rounded to nearest, a tie to the even one)
  // and the exponent of d1, each guessed in extended precision and then settled exactly.
  const bool negative = value < 0;
  const double magnitude = std::fabs(value);
  const BinaryParts parts = PartsOf(magnitude);
  int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
  while (CompareWithHalves(parts, 2, exponent) < 0) --exponent;       // below 10^exponent
  while (CompareWithHalves(parts, 2, exponent + 1) >= 0) ++exponent;  // at least 10^(exponent+1)

  constexpr std::uint64_t kLowest = 100000000000000;  // 10^14
  const int power = exponent - 14;
  const long double guess =
      std::nearbyint(static_cast<long double>(magnitude) * PowerOfTen(-power));
  std::uint64_t scaled = static_cast<std::uint64_t>(
      std::min<long double>(std::max<long double>(guess, kLowest), 10 * kLowest));
  for (;;) {
    const int above = CompareWithHalves(parts, 2 * scaled + 1, power);
    if (above > 0 || (above == 0 && (scaled & 1U) != 0)) {
      ++scaled;
      continue;
    }
    const int under = CompareWithHalves(parts, 2 * scaled - 1, power);
    if (under < 0 || (under == 0 && (scaled & 1U) != 0)) {
      --scaled;
      continue;
    }
    break;
  }
  if (scaled == 10 * kLowest) {  // rounded up to the next power of ten
    scaled = kLowest;
    ++exponent;
  }

  std::string digits(15, '0');
  for (int i = 14; i >= 0; --i) {
    digits[static_cast<std::size_t>(i)] = static_cast<char>('0' + scaled % 10);
    scaled /= 10;
  }
  digits.erase(digits.find_last_not_of('0') + 1);

  const int wholeDigits = exponent + 1;  // digits before the decimal point
  std::string text;
  if (wholeDigits <= 0) {
    text = "0." + std::string(static_cast<std::size_t>(-wholeDigits), '0') + digits;
  } else if (const auto whole = static_cast<std::size_t>(wholeDigits); whole >= digits.size()) {
    text = digits + std::string(whole - digits.size(), '0');
  } else {
    text = digits.substr(0, whole) + "." + digits.substr(whole);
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
