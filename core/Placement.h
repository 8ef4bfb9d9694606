// Where the Linux window belongs: which moves are the user's and which the window manager's,
// what the window manager is asked to take back, and the position closing saves. Fed with what
// the X server reports of the window, on a monotonic clock in milliseconds; no display needed.
#pragma once

#include <cstdint>
#include <optional>

namespace sorvane {

// A frame's top left corner in device pixels.
struct FramePoint {
  int x = 0, y = 0;
  friend bool operator==(FramePoint a, FramePoint b) { return a.x == b.x && a.y == b.y; }
  friend bool operator!=(FramePoint a, FramePoint b) { return !(a == b); }
};

// What an event tells, or the program's own put-back delay having passed.
enum class WindowChange { Mapped, Unmapped, Configured, StatesChanged, PutBackDue };

// The window as the server has it when an event comes.
struct WindowFacts {
  bool managed = false;  // the window manager has taken the window on (WM_STATE is set)
  bool iconic = false, maximised = false, fullscreen = false, demandsAttention = false;
  FramePoint frame;  // the frame's top left corner (the client's, without a frame)
  int clientWidth = 0, clientHeight = 0;
  // The window manager has put the window in a frame of its own (its parent is not the root).
  // A compositor's window manager for X windows (sway's, on Xwayland) puts none, and maps the
  // window before it places it.
  bool framed = false;
};

// What to ask for after one event or request; several may come at once.
struct PlacementRequests {
  std::optional<FramePoint> moveTo;     // place the unmanaged window itself (it is not mapped)
  std::optional<FramePoint> restoreTo;  // ask the window manager for this frame position
  bool removeAttention = false;         // take back _NET_WM_STATE_DEMANDS_ATTENTION
  bool mapAgain = false;                // an iconified window comes back
  bool removeSizeStates = false;        // take back maximised and fullscreen
  bool armPutBack = false;  // report PutBackDue kPutBackDelayMs from now, unless already armed
};

class Placement {
 public:
  // A window manager that will not let go gets asked a few times, not forever.
  static constexpr int kMaxRequests = 8;
  // How long after a request of the program, or after the window was last seen back in place,
  // a move is still the window manager's answer rather than the user's: fluxbox restores a
  // window from fullscreen itself, after the program has put it back.
  static constexpr std::int64_t kSettleMs = 500;
  // How long a put-back waits for what else the window manager does with the window.
  static constexpr int kPutBackDelayMs = 100;

  // The window's fixed client size in device pixels.
  Placement(int width, int height) : width_(width), height_(height) {}

  // The program places the frame (start-up's stored position, the in-front switch): before the
  // window manager has the window, it is placed directly; afterwards this is the position to
  // keep, whatever the window manager makes of it.
  PlacementRequests MoveFrame(FramePoint at, std::int64_t nowMs);

  // An event about the mapped window (the window shown by the program), with the facts read
  // after it.
  PlacementRequests Seen(WindowChange change, const WindowFacts& facts, std::int64_t nowMs);

  // The position the user last gave the window: the one closing saves, right while a refused
  // state passes. None before anything placed it or the window manager has it.
  std::optional<FramePoint> Position() const;

 private:
  void Follow(const WindowFacts& facts, std::int64_t now, bool putBackDue, PlacementRequests& out);
  void FollowPosition(FramePoint at, std::int64_t now, bool putBackDue, PlacementRequests& out);
  void BeginUndo(std::int64_t now);
  bool MayAsk() { return ++requests_ <= kMaxRequests; }

  int width_;
  int height_;
  std::optional<FramePoint> placed_;  // frame position asked for by the program
  // What closing saves: the position the user last gave the window (the settings file's, or the
  // last move), or where the window manager placed it when there was none.
  std::optional<FramePoint> normal_;
  // While the program takes back what a window manager did to the window (pulled it onto the
  // screen at mapping, put it in a state it refuses): where the window belongs. Positions seen
  // meanwhile are not the user's.
  std::optional<FramePoint> target_;
  std::optional<FramePoint> askedFrom_;  // where the window was at the last request
  // A move seen while no undo went on: the user's, unless a state follows within kSettleMs.
  std::optional<FramePoint> moved_;
  std::int64_t movedAt_ = 0;
  // Where the window manager keeps the window against the program's requests: not a move by
  // the user either.
  std::optional<FramePoint> refusedAt_;
  // The last request, or when the window came back to target_.
  std::int64_t lastUndo_ = 0;
  bool back_ = false;  // at target_ since the last request
  int requests_ = 0;   // since the window was last its normal self by the user's will
  // Until when a window mapped without a frame waits for the window manager to place it: seen
  // where it belongs meanwhile, it is only where the program put it itself.
  std::optional<std::int64_t> placingUntil_;
  // What the put-back delay was armed for: a position the window manager gave, or a size it
  // left without a state; and, while the delay's end is handled, whether it was the size.
  bool armedForPosition_ = false, armedForSize_ = false, sizeDue_ = false;
  // What the window manager has been asked to take back while it lasts.
  struct {
    bool iconic = false, sizeState = false, size = false;
  } asked_;
  bool managed_ = false;   // the window manager has taken it on
  bool viewable_ = false;  // mapped now, not iconified
};

}  // namespace sorvane
