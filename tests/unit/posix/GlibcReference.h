// The C library's answers for the number texts: glibc's strtod and printf("%.14e") are
// correctly rounded, so they are the reference the program's own conversions are held to.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace numbergen {

// glibc's reading of the number a generated text begins with; beyond the double range, the
// largest double (the program saturates there).
inline double GlibcValue(const std::string& number) {
  if (number.empty() || number == "-" || number == "+") return 0.0;
  const double value = std::strtod(number.c_str(), nullptr);
  if (std::isinf(value)) return std::copysign(DBL_MAX, value);
  return value;
}

// glibc's rounding to fifteen significant digits, laid out as the program writes numbers: no
// exponent, no trailing zeros, no point for a whole number.
inline std::string GlibcText(double value) {
  if (!std::isfinite(value) || value == 0.0) return "0";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.14e", value);
  const char* p = buffer;
  std::string text = *p == '-' ? "-" : "";
  if (*p == '-') ++p;
  std::string digits(1, *p++);
  ++p;  // the point
  while (*p != 'e') digits += *p++;
  const int exponent = std::atoi(p + 1);
  digits.erase(digits.find_last_not_of('0') + 1);
  const int whole = exponent + 1;
  if (whole <= 0) {
    text += "0." + std::string(static_cast<std::size_t>(-whole), '0') + digits;
  } else if (static_cast<std::size_t>(whole) >= digits.size()) {
    text += digits + std::string(static_cast<std::size_t>(whole) - digits.size(), '0');
  } else {
    text += digits.substr(0, static_cast<std::size_t>(whole)) + "." +
            digits.substr(static_cast<std::size_t>(whole));
  }
  return text;
}

// The number a settings value begins with, as the program reads it: an optional sign, digits,
// optionally "." and digits, blanks skipped before and inside it; at least one digit. Empty when
// there is none; the blanks are left out of what is returned.
inline std::string LeadingNumberText(const std::string& raw) {
  std::string text;
  for (const char c : raw) {
    if (c == ' ' || c == '\t') continue;
    if ((c < '0' || c > '9') && c != '+' && c != '-' && c != '.') break;
    text += c;
  }
  std::size_t i = 0;
  const std::size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t whole = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  bool any = i > whole;
  if (i < text.size() && text[i] == '.') {
    std::size_t j = i + 1;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
    if (j > i + 1 || any) {
      i = j;
      any = true;
    }
  }
  return any ? text.substr(start, i - start) : std::string();
}

}  // namespace numbergen
