// Traces of the placement rules' input, written and read.
#include "core/PlacementTrace.h"

#include <array>
#include <sstream>
#include <string>
#include <utility>

namespace sorvane {
namespace {

// One table serves both directions: TraceEventLine takes the word for a change from it and
// ParseTraceLine the change for a word, so the two can't drift apart. A change without an entry
// here would be written without a name, and its line would not read back.
constexpr std::array<std::pair<WindowChange, const char*>, 5> kChanges{{
    {WindowChange::Mapped, "mapped"},
    {WindowChange::Unmapped, "unmapped"},
    {WindowChange::Configured, "configured"},
    {WindowChange::StatesChanged, "states"},
    {WindowChange::PutBackDue, "putback"},
}};

std::string Point(FramePoint at) { return std::to_string(at.x) + "," + std::to_string(at.y); }

bool ReadPoint(const std::string& text, FramePoint& at) {
  std::istringstream in(text);
  char comma = 0;
  // The extraction is tested before peek, since peeking at the end of the text can itself set the
  // fail bit. The end must follow the second number: "10,-5" is read, "10,-5a" refused.
  return static_cast<bool>(in >> at.x >> comma >> at.y) && comma == ',' && in.peek() == EOF;
}

bool ReadSize(const std::string& text, int& width, int& height) {
  std::istringstream in(text);
  char by = 0;
  return static_cast<bool>(in >> width >> by >> height) && by == 'x' && in.peek() == EOF;
}

}  // namespace

std::string TraceEventLine(std::int64_t ms, WindowChange change, const WindowFacts& facts) {
  std::string line = std::to_string(ms) + " ";
  for (const auto& [kind, name] : kChanges)
    if (kind == change) line += name;
  line += " " + Point(facts.frame) + " " + std::to_string(facts.clientWidth) + "x" +
          std::to_string(facts.clientHeight);
  // A flag is written only when set, so a missing word reads back as false: "120 configured 10,20
  // 300x200 managed" is a managed window without a frame of its own.
  if (facts.managed) line += " managed";
  if (facts.iconic) line += " iconic";
  if (facts.maximised) line += " maximised";
  if (facts.fullscreen) line += " fullscreen";
  if (facts.demandsAttention) line += " attention";
  if (facts.framed) line += " framed";
  return line;
}

std::string TraceMoveLine(std::int64_t ms, FramePoint at) {
  return std::to_string(ms) + " move " + Point(at);
}

std::string TraceAskedLine(std::int64_t ms, const PlacementRequests& requests) {
  std::string asked;
  if (requests.moveTo) asked += " place " + Point(*requests.moveTo);
  if (requests.removeAttention) asked += " no-attention";
  if (requests.mapAgain) asked += " map-again";
  if (requests.removeSizeStates) asked += " no-size-states";
  if (requests.restoreTo) asked += " restore " + Point(*requests.restoreTo);
  if (requests.armPutBack) asked += " put-back-later";
  return asked.empty() ? asked : std::to_string(ms) + " asks" + asked;
}

std::optional<TraceEntry> ParseTraceLine(const std::string& line) {
  std::istringstream in(line);
  TraceEntry entry;
  std::string word;
  // Blank lines and comments end here, as neither begins with a number.
  if (!(in >> entry.ms >> word)) return std::nullopt;
  // Tested before the point is read, because request names follow this word and not a position.
  // They are kept as one unparsed text.
  if (word == "asks") {
    entry.kind = TraceEntry::Kind::Asked;
    std::getline(in >> std::ws, entry.asked);
    return entry;
  }
  std::string point;
  if (!(in >> point) || !ReadPoint(point, entry.at)) return std::nullopt;
  if (word == "move") {
    entry.kind = TraceEntry::Kind::Move;
    return entry;
  }
  bool known = false;
  for (const auto& [kind, name] : kChanges) {
    if (word == name) {
      entry.change = kind;
      known = true;
    }
  }
  std::string size;
  // entry.change starts as Configured, so only the known flag tells an unknown word from a real
  // "configured".
  if (!known || !(in >> size) || !ReadSize(size, entry.facts.clientWidth, entry.facts.clientHeight))
    return std::nullopt;
  entry.facts.frame = entry.at;
  // These words must match the ones TraceEventLine appends; "attention" stands for
  // demandsAttention.
  const std::pair<const char*, bool WindowFacts::*> flags[] = {
      {"managed", &WindowFacts::managed},
      {"iconic", &WindowFacts::iconic},
      {"maximised", &WindowFacts::maximised},
      {"fullscreen", &WindowFacts::fullscreen},
      {"attention", &WindowFacts::demandsAttention},
      {"framed", &WindowFacts::framed},
  };
  // Flags may come in any order, but one unknown word refuses the whole line, so no fact is
  // dropped silently.
  while (in >> word) {
    bool flag = false;
    for (const auto& [name, member] : flags) {
      if (word == name) {
        entry.facts.*member = true;
        flag = true;
      }
    }
    if (!flag) return std::nullopt;
  }
  return entry;
}

}  // namespace sorvane
