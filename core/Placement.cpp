// Which moves of the Linux window are the user's and which the window manager's.
#include "core/Placement.h"

#include <utility>

namespace sorvane {

PlacementRequests Placement::MoveFrame(FramePoint at, std::int64_t nowMs) {
  PlacementRequests out;
  placed_ = at;
  if (!managed_) {
    out.moveTo = at;
    return out;
  }
  // Asked for by the core, on the user's behalf: the place to keep, whatever the window manager
  // makes of it.
  normal_ = placed_;
  moved_.reset();
  target_.reset();
  BeginUndo(nowMs);
  out.restoreTo = at;
  return out;
}

PlacementRequests Placement::Seen(WindowChange change, const WindowFacts& facts,
                                  std::int64_t nowMs) {
  if (change == WindowChange::Mapped) {
    viewable_ = true;
    // A window manager that frames the window places it first and maps it then; one that
    // does not (a compositor's, for X windows) maps it first and places it a moment later:
    // sway centres it, whatever position was asked for. That placement is its own, not the
    // user's, and the place the user gave stays what closing saves.
    if (!facts.framed) placingUntil_ = nowMs + kSettleMs;
  }
  if (change == WindowChange::Unmapped) viewable_ = false;
  PlacementRequests out;
  const bool due = change == WindowChange::PutBackDue;
  sizeDue_ = due && std::exchange(armedForSize_, false);
  Follow(facts, nowMs, due && std::exchange(armedForPosition_, false), out);
  sizeDue_ = false;
  return out;
}

// Once the window has shown, its position is the one the user last gave it.
std::optional<FramePoint> Placement::Position() const {
  if (managed_ && moved_) return moved_;
  if (managed_ && normal_) return normal_;
  return placed_;
}

// Keeps the frame's position while the window is its normal self, and takes back at once any
// state a window manager put it in that a fixed window does not have.
void Placement::Follow(const WindowFacts& facts, std::int64_t now, bool putBackDue,
                       PlacementRequests& out) {
  if (!managed_) {
    if (!facts.managed && !viewable_) return;
    // Window managers pull a window that lies partly off the screen back onto it when it is
    // first mapped, and some iconify it by a rule of their own: what they do to it from here
    // is taken back.
    managed_ = true;
    BeginUndo(now);
  }
  // Some window managers mark a window shown without the focus (in front, at start-up) as
  // wanting attention; it never does.
  if (facts.demandsAttention) out.removeAttention = true;
  // Each request once for as long as what it answers lasts: a window manager sends many events
  // for one change.
  if (facts.iconic) {
    BeginUndo(now);
    if (!asked_.iconic && MayAsk()) out.mapAgain = true;
    asked_.iconic = true;
    return;
  }
  asked_.iconic = false;
  if (!viewable_) return;
  const bool sizeState = facts.maximised || facts.fullscreen;
  if (sizeState || facts.clientWidth != width_ || facts.clientHeight != height_) {
    // Only the state is taken back; the window manager then gives the window its own size
    // again, and where it puts it is looked at then. A move asked for meanwhile would be undone
    // by the window manager's own restoring, or mixed into it (fluxbox). A size of another kind
    // without a state is a window manager on its way into one: the state follows.
    BeginUndo(now);
    bool& asked = sizeState ? asked_.sizeState : asked_.size;
    // A size without a state may also be one that a state left behind when it went (sway
    // keeps the fullscreen size): the window's own size is asked for, at its place, should it
    // last until the put-back delay has passed.
    if (!asked) {
      if (MayAsk()) out.removeSizeStates = true;
      if (!sizeState) out.armPutBack = armedForSize_ = true;
    } else if (!sizeState && target_) {
      if (!sizeDue_) {
        out.armPutBack = armedForSize_ = true;
      } else if (MayAsk()) {
        lastUndo_ = now;
        out.restoreTo = *target_;
      }
    }
    asked = true;
    return;
  }
  asked_.sizeState = asked_.size = false;
  FollowPosition(facts.frame, now, putBackDue, out);
}

// The window at its own size, mapped and in no state: where it is, or why it is not there.
void Placement::FollowPosition(FramePoint at, std::int64_t now, bool putBackDue,
                               PlacementRequests& out) {
  if (moved_ && now - movedAt_ >= kSettleMs) normal_ = std::exchange(moved_, std::nullopt);
  if (target_) {
    if (at == *target_) {
      normal_ = at;
      askedFrom_.reset();
      refusedAt_.reset();
      // Where it belongs without a word from the program: nothing to wait for, unless the
      // window manager has yet to place it.
      if (requests_ == 0 && !(placingUntil_ && now < *placingUntil_)) target_.reset();
      if (!back_) lastUndo_ = now;
      back_ = true;
      return;
    }
    if (now - lastUndo_ < kSettleMs) {
      // The window manager's doing: asked back once for each place it puts the window, a
      // moment later. A move right before a state is the window manager's first step into it
      // (fluxbox), and a request then spoils its restoring.
      back_ = false;
      refusedAt_ = at;
      if (at == askedFrom_) return;
      if (!putBackDue) {
        out.armPutBack = armedForPosition_ = true;
        return;
      }
      if (MayAsk()) {
        askedFrom_ = at;
        lastUndo_ = now;
        out.restoreTo = *target_;
      }
      return;
    }
    // Quiet for a while: from here on, a move is the user's.
    target_.reset();
  }
  if (at == refusedAt_) return;
  refusedAt_.reset();
  requests_ = 0;
  if (moved_ ? at == *moved_ : at == normal_) return;
  moved_ = at;
  movedAt_ = now;
}

void Placement::BeginUndo(std::int64_t now) {
  // An undo goes on while the window manager still answers.
  if (target_ && now - lastUndo_ < kSettleMs) return;
  // A move just before a state is the window manager's first step into it (fluxbox).
  if (moved_ && now - movedAt_ >= kSettleMs) normal_ = moved_;
  moved_.reset();
  target_ = normal_ ? normal_ : placed_;
  back_ = false;
  askedFrom_.reset();
  lastUndo_ = now;
  requests_ = 0;
}

}  // namespace sorvane
