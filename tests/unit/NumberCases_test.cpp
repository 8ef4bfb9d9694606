// The number texts on a table of generated cases whose answers came from a correctly rounded
// reference (NumberCases.inc): every build, whatever its C library, must give the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "core/NumberText.h"

namespace {

using namespace sorvane;

struct TextCase {
  const char* text;
  std::uint64_t bits;
};
struct DoubleCase {
  std::uint64_t bits;
  const char* text;
};

#define SORVANE_TEXT_CASE(text, bits) {text, bits},
constexpr TextCase kTextCases[] = {
#include "NumberCases.inc"
};
#undef SORVANE_TEXT_CASE

#define SORVANE_DOUBLE_CASE(bits, text) {bits, text},
constexpr DoubleCase kDoubleCases[] = {
#include "NumberCases.inc"
};
#undef SORVANE_DOUBLE_CASE

std::wstring Wide(const char* text) { return std::wstring(text, text + std::strlen(text)); }

double FromBits(std::uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::uint64_t ToBits(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

TEST(NumberCases, LeadingNumber_GivesTheNearestDoubleOfEveryText) {
  for (const TextCase& c : kTextCases) {
    EXPECT_EQ(ToBits(LeadingNumber(Wide(c.text))), c.bits) << c.text;
  }
}

TEST(NumberCases, DoubleText_RoundsEveryDoubleToFifteenDigits) {
  for (const DoubleCase& c : kDoubleCases) {
    EXPECT_EQ(DoubleText(FromBits(c.bits)), Wide(c.text)) << c.text;
  }
}

}  // namespace
