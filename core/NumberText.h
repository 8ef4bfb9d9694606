// Number texts of the rows and positions: the conversions between texts and numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sorvane {

// The value of the number the text begins with, blanks (spaces, tabs) being skipped before and
// inside it: an optional sign, digits, optionally "." and digits ("1 5" is 15, "- 5" is -5).
// No exponent, no hexadecimal. 0 when there is none.
double LeadingNumber(const std::wstring& text);

// Nearest integer, a half to the even neighbour.
double RoundHalfEven(double value);

// Rounded to 16 bits, a half to the even neighbour; values beyond the range saturate.
std::int16_t ToInt16(double value);

// Decimal digits, "-" before a negative number: 0, 179, -6.
std::wstring Int16Text(std::int16_t value);
std::wstring IntegerText(long long value);

// A whole number without a decimal point; any other value with "." and no trailing zeros.
// At most 15 significant digits, never an exponent.
std::wstring DoubleText(double value);

// A stored window position: the whole text, blanks around it aside, must be an optional sign,
// digits and an optional "." with digits, and its rounded value must fit 32 bits.
std::optional<std::int32_t> PositionValue(const std::wstring& text);

// Nearest 32-bit integer, a half to the even neighbour; values beyond the range saturate.
std::int32_t ToInt32(double value);

}  // namespace sorvane
