// Exact comparison of numbers of the form n x 2^a x 5^b.
#include "core/BigUnsigned.h"

#include <algorithm>

namespace sorvane {

BigUnsigned::BigUnsigned(std::uint64_t value) {
  while (value != 0) {
    limbs_.push_back(static_cast<std::uint32_t>(value));
    value >>= 32;
  }
}

BigUnsigned BigUnsigned::FromDigits(const std::string& digits) {
  // Nine digits at a time: 10^9 still fits one limb.
  BigUnsigned result;
  std::size_t i = 0;
  while (i < digits.size()) {
    std::uint32_t chunk = 0, scale = 1;
    for (int k = 0; k < 9 && i < digits.size(); ++k, ++i) {
      chunk = chunk * 10 + static_cast<std::uint32_t>(digits[i] - '0');
      scale *= 10;
    }
    result.MultiplyBy(scale);
    std::uint64_t carry = chunk;
    for (std::size_t j = 0; carry != 0; ++j) {
      if (j == result.limbs_.size()) result.limbs_.push_back(0);
      carry += result.limbs_[j];
      result.limbs_[j] = static_cast<std::uint32_t>(carry);
      carry >>= 32;
    }
  }
  return result;
}

void BigUnsigned::MultiplyBy(std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (std::uint32_t& limb : limbs_) {
    carry += static_cast<std::uint64_t>(limb) * factor;
    limb = static_cast<std::uint32_t>(carry);
    carry >>= 32;
  }
  if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  Trim();
}

void BigUnsigned::MultiplyByPowerOfFive(int exponent) {
  constexpr std::uint32_t kFiveToThe13 = 1220703125;  // the largest power of five in a limb
  for (; exponent >= 13; exponent -= 13) MultiplyBy(kFiveToThe13);
  std::uint32_t rest = 1;
  for (; exponent > 0; --exponent) rest *= 5;
  MultiplyBy(rest);
}

void BigUnsigned::ShiftLeft(int bits) {
  if (limbs_.empty() || bits <= 0) return;
  const std::size_t whole = static_cast<std::size_t>(bits / 32);
  const int part = bits % 32;
  if (part != 0) {
    std::uint32_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint32_t next = limb >> (32 - part);
      limb = (limb << part) | carry;
      carry = next;
    }
    if (carry != 0) limbs_.push_back(carry);
  }
  limbs_.insert(limbs_.begin(), whole, 0);
}

void BigUnsigned::Trim() {
  while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}

int Compare(const BigUnsigned& a, const BigUnsigned& b) {
  if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
  for (std::size_t i = a.limbs_.size(); i-- > 0;) {
    if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
  }
  return 0;
}

int CompareScaled(ScaledNumber a, ScaledNumber b) {
  // Divide both by the common powers of two and of five: what is left is whole on both sides.
  const int fives = std::min(a.fives, b.fives);
  a.n.MultiplyByPowerOfFive(a.fives - fives);
  b.n.MultiplyByPowerOfFive(b.fives - fives);
  const int twos = std::min(a.twos, b.twos);
  a.n.ShiftLeft(a.twos - twos);
  b.n.ShiftLeft(b.twos - twos);
  return Compare(a.n, b.n);
}

}  // namespace sorvane
