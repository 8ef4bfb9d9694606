// The keys as the window's handlers take them: the codes of F1..F12 and the shift bits.
#pragma once

#include <cstdint>

namespace sorvane::keys {

// Form_KeyDown's key codes of the function keys, F1 first, one after another.
constexpr std::int16_t kF1 = 112;
constexpr int kFunctionKeys = 12;
constexpr std::int16_t kF12 = kF1 + kFunctionKeys - 1;

// Form_KeyDown's Shift argument: a bit per modifier held.
constexpr std::int16_t kShiftMask = 1;
constexpr std::int16_t kCtrlMask = 2;
constexpr std::int16_t kAltMask = 4;

// The code of the n-th function key (0 for F1).
constexpr std::int16_t FunctionKey(int n) { return static_cast<std::int16_t>(kF1 + n); }

}  // namespace sorvane::keys
