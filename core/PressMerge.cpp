// One restart for one key seen by the keyboard and by a desktop's key binding.
#include "core/PressMerge.h"

#include <cstddef>

namespace sorvane {

bool PressMerge::Counts(int n, KeySource source, Nanoseconds now) {
  if (n < 0 || n >= keys::kFunctionKeys) return true;
  const auto key = static_cast<std::size_t>(n);
  const std::size_t self = source == KeySource::Keyboard ? 0 : 1;
  Last& other = last_[1 - self][key];
  if (other.pending && now - other.at < kSamePress && now >= other.at) {
    other.pending = false;
    return false;
  }
  last_[self][key] = {true, now};
  return true;
}

}  // namespace sorvane
