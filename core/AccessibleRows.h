// The timer window as a screen reader reads it: a list of the twelve rows, each with its name,
// value, state, place and key, and the two moments worth telling of: a row restarted by its key
// and a row reaching zero. A tick that only counts down tells nothing.
#pragma once

#include <array>
#include <string>

#include "core/Layout.h"
#include "core/Ports.h"

namespace sorvane {

struct Form1Controls;

enum class RowState { NotStarted, Running, Finished };

// The language a row's spoken name is built in: the screen reader's, where it is Japanese, else
// English. Each backend finds it as its system's readers do.
enum class SpokenLanguage { English, Japanese };

class AccessibleRows final : public IRowEvents {
 public:
  // The rows as the controls' key and time labels show them, named in `language`.
  AccessibleRows(const Form1Controls& controls, SpokenLanguage language);

  // Told of every restart and every row reaching zero, after the rows have taken it in; none
  // when null.
  void SetListener(IRowEvents* listener) { listener_ = listener; }

  // The key label's text as shown: "F3  (30s)".
  std::wstring Name(int row) const;
  // The name as a screen reader speaks it, with the words a synthesizer would guess at:
  // "F3, 30 seconds", in Japanese "F3、30秒" (the duration as its tag writes it).
  std::wstring SpokenName(int row) const;
  // The spoken name with the seconds left after it: "F3, 30 seconds, 28", "F3、30秒、28".
  std::wstring SpokenNameAndValue(int row) const;
  SpokenLanguage Language() const;

  // The words the spoken names are built of, in one language.
  struct Words;
  // The seconds left as the time label shows them: "28", "0" once done.
  std::wstring Value(int row) const;
  RowState State(int row) const { return states_[Index(row)]; }
  // The key that restarts the row: "F3".
  std::wstring Shortcut(int row) const;
  // The row's key label, bar and time label together, in client-area device pixels at `dpi`.
  layout::LabelRect Bounds(int row, int dpi) const;
  // The row whose rectangle holds a client-area device pixel at `dpi`; -1 for none.
  int RowAt(int x, int y, int dpi) const;
  // The row last restarted, where the list's keyboard focus rests; -1 before any key.
  int Current() const { return current_; }

  void RowRestarted(int row) override;
  void RowFinished(int row) override;

 private:
  static std::size_t Index(int row) { return static_cast<std::size_t>(row); }

  std::array<const ILabel*, layout::kRows> keys_{};
  std::array<const ILabel*, layout::kRows> times_{};
  std::array<RowState, layout::kRows> states_{};
  int current_ = -1;
  const Words* words_;
  IRowEvents* listener_ = nullptr;
};

}  // namespace sorvane
