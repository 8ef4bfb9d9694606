// The placement rules' input as lines of text: what the Linux window writes when asked to
// record what the window manager did, and what the unit tests replay.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/Placement.h"

namespace sorvane {

// One line of a trace: an event with the facts read after it, the program's own move, or what
// the rules asked for then (kept for the reader; a replay asks afresh).
struct TraceEntry {
  enum class Kind { Event, Move, Asked } kind = Kind::Event;
  std::int64_t ms = 0;  // on the monotonic clock, from the window's creation
  WindowChange change = WindowChange::Configured;
  WindowFacts facts;  // for an event
  FramePoint at;      // for a move
  std::string asked;  // for what was asked: the requests as TraceAskedLine names them
};

// "<ms> <event> <x>,<y> <width>x<height> [managed] [iconic] [maximised] [fullscreen]
// [attention] [framed]", the event one of mapped, unmapped, configured, states, putback.
std::string TraceEventLine(std::int64_t ms, WindowChange change, const WindowFacts& facts);
// "<ms> move <x>,<y>"
std::string TraceMoveLine(std::int64_t ms, FramePoint at);
// "<ms> asks ...": every request, by name; empty when there is none.
std::string TraceAskedLine(std::int64_t ms, const PlacementRequests& requests);

// A line read back; none for a comment ('#'), a blank line or one that is not a trace line.
std::optional<TraceEntry> ParseTraceLine(const std::string& line);

}  // namespace sorvane
