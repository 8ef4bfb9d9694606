// Number texts and doubles of every shape, from a fixed seed: short and long texts, tiny ones
// behind hundreds of zeros, huge ones around the double range, 15 to 20 digits, the exact
// halfway points between two doubles and their closest neighbours, doubles near a tie of their
// fifteenth digit. The same seed gives the same sequence on every run.
#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace numbergen {

// A settings value and the number it begins with, as the C library would be given it.
struct Text {
  std::string full;
  std::string number;
};

class Generator {
 public:
  explicit Generator(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next() {  // splitmix64
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
  int Between(int low, int high) { return low + Below(high - low + 1); }

  std::string Digits(int count, bool nonZeroFirst = false) {
    std::string s;
    for (int i = 0; i < count; ++i) {
      s += static_cast<char>('0' + (i == 0 && nonZeroFirst ? 1 + Below(9) : Below(10)));
    }
    return s;
  }

  // Any finite double, of every shape the program may have to write.
  double NextDouble() {
    switch (Below(8)) {
      case 0: {  // any bit pattern
        for (;;) {
          const std::uint64_t bits = Next();
          double d;
          std::memcpy(&d, &bits, sizeof d);
          if (std::isfinite(d)) return d;
        }
      }
      case 1:  // durations and positions as people write them
        return static_cast<double>(Between(-40000, 40000)) / (1 << Below(12));
      case 2:  // multiples of a small power of two around 10^14..10^17: exact fifteen-digit ties
        return std::ldexp(static_cast<double>(Next() >> Between(7, 14)), -Below(6));
      case 3: {  // 16 or 17 digits ending in 5: on or next to a fifteen-digit tie
        const std::string text = Digits(Between(16, 17), true) + "5";
        return std::strtod(text.c_str(), nullptr) * std::pow(10.0, Between(-30, 30));
      }
      case 4:  // powers of ten and their neighbours
      {
        const double p = std::pow(10.0, Between(-320, 308));
        const int step = Below(3);
        return step == 0 ? p : step == 1 ? std::nextafter(p, 0.0) : std::nextafter(p, DBL_MAX);
      }
      case 5:  // subnormals and the edges of the range
      {
        const double edges[] = {DBL_MIN, DBL_MAX, DBL_TRUE_MIN, std::nextafter(DBL_MIN, 0.0)};
        if (Below(4) == 0) return edges[Below(4)] * (Below(2) ? 1 : -1);
        return std::ldexp(static_cast<double>(Next() >> Below(60)), -1074);
      }
      case 6:  // whole numbers beyond 2^53
        return std::ldexp(static_cast<double>(Next() >> 11), Between(0, 200));
      default:  // fractions of every size
        return std::ldexp(static_cast<double>(Next() >> 11), Between(-1100, 0));
    }
  }

  // A settings value: blanks, sign, leading zeros, the number and something after it.
  Text NextText() {
    std::string number = NumberBody();
    if (Below(8) == 0) number = std::string(static_cast<std::size_t>(Between(1, 5)), '0') + number;
    std::string sign;
    switch (Below(6)) {
      case 0:
        sign = "-";
        break;
      case 1:
        sign = "+";
        break;
      default:
        break;
    }
    static const char* const kBefore[] = {"", "", "", " ", "\t", "  "};
    static const char* const kAfter[] = {"",   "",   "",   "s",   "min", " ",
                                         "e5", ".3", "x1", "E-2", " 7",  "\t.3"};
    Text t;
    t.number = sign + number;
    const std::string after = kAfter[Below(12)];
    std::string body = t.number;
    // Blanks inside the number are skipped: one now and then after the sign or among the digits.
    if (Below(6) == 0 && !body.empty()) {
      const std::size_t at = static_cast<std::size_t>(Below(static_cast<int>(body.size())) + 1);
      body.insert(std::min(at, body.size()), Below(2) == 0 ? " " : " \t");
    }
    t.full = kBefore[Below(6)] + body + after;
    // Digits after a blank continue the number, and so does a point after whole digits; a
    // second point ends it, and so does an exponent, which the program never reads.
    std::string tail;
    for (const char c : after)
      if (c != ' ' && c != '\t') tail += c;
    if (tail == "7" || (tail[0] == '.' && number.find('.') == std::string::npos)) t.number += tail;
    return t;
  }

 private:
  // Decimal digits with an optional point: never an exponent.
  std::string NumberBody() {
    switch (Below(10)) {
      case 0:
        return Digits(Between(1, 6));
      case 1:
        return Digits(Between(1, 4)) + "." + Digits(Between(1, 6));
      case 2:
        return WithPoint(Digits(Between(15, 20), true));
      case 3:
        return WithPoint(Digits(Between(20, 120), true));
      case 4:  // tiny: hundreds of zeros behind the point
        return "0." + std::string(static_cast<std::size_t>(Between(0, 420)), '0') +
               Digits(Between(1, 40), true);
      case 5: {  // huge: around the top of the double range
        std::string s = Digits(Between(290, 330), true);
        if (Below(2)) s += "." + Digits(Between(1, 5));
        return s;
      }
      case 6:
        return Halfway(false);
      case 7:
        return Halfway(true);
      case 8: {  // around the largest double
        std::string s = "17976931348623157" + Digits(Between(0, 5));
        s += std::string(309 - s.size(), '0');
        return s;
      }
      default: {  // a double written to 15, 16 or 17 digits, as programs write them
        char buffer[1200];
        std::snprintf(buffer, sizeof buffer, "%.*e", Between(14, 16), NextDouble());
        return Plain(buffer);
      }
    }
  }

  std::string WithPoint(const std::string& digits) {
    const int at = Below(static_cast<int>(digits.size()) + 1);
    if (at == static_cast<int>(digits.size())) return digits;
    return digits.substr(0, static_cast<std::size_t>(at)) + "." +
           digits.substr(static_cast<std::size_t>(at));
  }

  // The exact halfway point between a double and the next one up (as an 80-bit long double it
  // is exact), or a text just below or just above it.
  std::string Halfway(bool subnormal) {
    double d = subnormal ? std::ldexp(static_cast<double>(Next() >> Below(64)), -1074)
                         : std::fabs(NextDouble());
    if (d >= DBL_MAX) d = std::nextafter(DBL_MAX, 0.0);
    const long double mid =
        (static_cast<long double>(d) + static_cast<long double>(std::nextafter(d, DBL_MAX))) / 2;
    char buffer[2000];
    std::snprintf(buffer, sizeof buffer, "%.800Le", mid);
    std::string exact = Plain(buffer);
    switch (Below(3)) {
      case 0:
        return exact;
      case 1: {  // cut: just below the halfway point
        const std::size_t keep =
            exact.size() - static_cast<std::size_t>(
                               Below(static_cast<int>(std::min<std::size_t>(exact.size(), 40))));
        std::string cut = exact.substr(0, std::max<std::size_t>(keep, 1));
        if (cut.back() == '.') cut.pop_back();
        return cut;
      }
      default:  // a digit far behind: just above it
        return exact + (exact.find('.') == std::string::npos ? "." : "") +
               std::string(static_cast<std::size_t>(Below(30)), '0') + "1";
    }
  }

  // "d.ddde+XX" without its exponent: the same value in plain digits.
  static std::string Plain(const std::string& scientific) {
    std::size_t e = scientific.find('e');
    std::string mantissa = scientific.substr(0, e);
    const int exponent = std::atoi(scientific.c_str() + e + 1);
    if (mantissa[0] == '-') mantissa.erase(0, 1);  // the text gets a sign of its own
    std::string digits;
    for (char c : mantissa) {
      if (c != '.') digits += c;
    }
    const int whole = exponent + 1;  // digits before the point
    std::string out;
    if (whole <= 0) {
      out = "0." + std::string(static_cast<std::size_t>(-whole), '0') + digits;
    } else if (static_cast<std::size_t>(whole) >= digits.size()) {
      out = digits + std::string(static_cast<std::size_t>(whole) - digits.size(), '0');
    } else {
      out = digits.substr(0, static_cast<std::size_t>(whole)) + "." +
            digits.substr(static_cast<std::size_t>(whole));
    }
    return out;
  }

  std::uint64_t state_;
};

}  // namespace numbergen
