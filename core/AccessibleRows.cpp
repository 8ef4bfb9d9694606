// The timer window as a screen reader reads it: the rows' texts, states and places.
#include "core/AccessibleRows.h"

#include <algorithm>

#include "core/DisplayScale.h"
#include "core/Form1.h"
#include "core/NumberText.h"

namespace sorvane {

// The words of a spoken name in each language: the parts are set apart by a comma and a space,
// or by the ideographic comma; Japanese has the unit right after the number and no plural.
struct AccessibleRows::Words {
  wchar_t pause[3];
  wchar_t second[8];
  wchar_t seconds[9];
};

namespace {

// Not const: read-only data has no room left in the Windows build, its data section has.
AccessibleRows::Words kEnglish{L", ", L" second", L" seconds"};
AccessibleRows::Words kJapanese{L"、", L"秒", L"秒"};

}  // namespace

AccessibleRows::AccessibleRows(const Form1Controls& controls, SpokenLanguage language)
    : words_(language == SpokenLanguage::Japanese ? &kJapanese : &kEnglish) {
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    keys_[i] = controls.Lbl_Key[i];
    times_[i] = controls.Lbl_Time[i];
  }
}

std::wstring AccessibleRows::Name(int row) const { return keys_[Index(row)]->Caption(); }

std::wstring AccessibleRows::SpokenName(int row) const {
  const std::wstring duration = times_[Index(row)]->Tag();
  std::wstring name = Shortcut(row);
  name += words_->pause;
  name += duration;
  name += duration.size() == 1 && duration[0] == L'1' ? words_->second : words_->seconds;
  return name;
}

std::wstring AccessibleRows::SpokenNameAndValue(int row) const {
  std::wstring name = SpokenName(row);
  name += words_->pause;
  name += Value(row);
  return name;
}

SpokenLanguage AccessibleRows::Language() const {
  return words_ == &kJapanese ? SpokenLanguage::Japanese : SpokenLanguage::English;
}

std::wstring AccessibleRows::Value(int row) const { return times_[Index(row)]->Caption(); }

std::wstring AccessibleRows::Shortcut(int row) const { return L"F" + IntegerText(row + 1); }

layout::LabelRect AccessibleRows::Bounds(int row, int dpi) const {
  int left = layout::kClientWidth, top = layout::kClientHeight, right = 0, bottom = 0;
  for (layout::LabelArray array :
       {layout::LabelArray::Key, layout::LabelArray::Bar, layout::LabelArray::Time}) {
    const layout::LabelRect r = layout::RectOf(layout::StyleOf(array), row);
    left = std::min(left, r.x);
    top = std::min(top, r.y);
    right = std::max(right, r.x + r.width);
    bottom = std::max(bottom, r.y + r.height);
  }
  return layout::ToDevice(layout::LabelRect{left, top, right - left, bottom - top}, dpi);
}

int AccessibleRows::RowAt(int x, int y, int dpi) const {
  for (int row = 0; row < layout::kRows; ++row) {
    const layout::LabelRect r = Bounds(row, dpi);
    if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return row;
  }
  return -1;
}

void AccessibleRows::RowRestarted(int row) {
  // A duration that rounds to no whole second shows as it is and never counts: such a row is
  // done as soon as it starts.
  const bool counts = ToInt16(LeadingNumber(Value(row))) != 0;
  states_[Index(row)] = counts ? RowState::Running : RowState::Finished;
  current_ = row;
  if (listener_ != nullptr) listener_->RowRestarted(row);
}

void AccessibleRows::RowFinished(int row) {
  states_[Index(row)] = RowState::Finished;
  if (listener_ != nullptr) listener_->RowFinished(row);
}

}  // namespace sorvane
