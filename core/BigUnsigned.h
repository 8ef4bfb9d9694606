// Exact comparison of numbers of the form n x 2^a x 5^b: what correctly rounded conversions
// between decimal texts and doubles need to decide a close case.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sorvane {

// An unsigned integer of any size, in 32-bit limbs, least significant first.
class BigUnsigned {
 public:
  explicit BigUnsigned(std::uint64_t value = 0);
  // The integer that a run of decimal digits ('0'..'9') spells.
  static BigUnsigned FromDigits(const std::string& digits);

  void MultiplyBy(std::uint32_t factor);
  void MultiplyByPowerOfFive(int exponent);
  void ShiftLeft(int bits);

  friend int Compare(const BigUnsigned& a, const BigUnsigned& b);

 private:
  void Trim();
  std::vector<std::uint32_t> limbs_;  // no high zero limb: zero has none at all
};

// A positive number n x 2^twos x 5^fives, the exponents of any sign.
struct ScaledNumber {
  BigUnsigned n;
  int twos;
  int fives;
};

// -1, 0 or 1 as a is below, equal to or above b; exact, whatever the sizes.
int CompareScaled(ScaledNumber a, ScaledNumber b);

}  // namespace sorvane
