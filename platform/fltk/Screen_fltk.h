// The screen as the core sees it on Linux: its width, and whether a rectangle lies on a monitor.
#pragma once

#include <cstdint>

#include "core/Ports.h"

namespace sorvane::fltk {

class Screen : public IScreen {
 public:
  float WidthTwips() const override;
  bool MeetsAnyMonitor(std::int32_t x, std::int32_t y, std::int32_t cx,
                       std::int32_t cy) const override;
};

}  // namespace sorvane::fltk
