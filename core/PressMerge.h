// One restart for one key seen twice: by the keyboard (the window or the hook library) and by a
// desktop's key binding that hands the same key over from another process.
#pragma once

#include <array>

#include "core/Keys.h"
#include "core/TickSchedule.h"

namespace sorvane {

// Where a function key comes from.
enum class KeySource { Keyboard, Handed };

// A press of one source that follows a press of the same function key from the other source by
// less than kSamePress is that same press seen twice, and does not count. Each press merges
// with one of the other source at most, so a key tapped twice gives two restarts whichever
// source sees them; presses of one source always count (a held key repeats).
class PressMerge {
 public:
  // A binding runs its command when the key is let go (sway's --release) or at once, and
  // starting the command takes a few milliseconds more: a tap and the hand-over come 50 to
  // 300 ms apart.
  static constexpr Nanoseconds kSamePress = 500 * kNanosecondsPerMillisecond;

  // Whether the n-th function key (0 for F1) from `source` at `now` is a press of its own.
  bool Counts(int n, KeySource source, Nanoseconds now);

 private:
  struct Last {
    bool pending = false;  // counted, and not yet merged with a press of the other source
    Nanoseconds at = 0;
  };
  std::array<std::array<Last, keys::kFunctionKeys>, 2> last_{};
};

}  // namespace sorvane
