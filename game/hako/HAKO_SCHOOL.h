#pragma once

#include <string_view>

#include "hako/HakoDialBox.h"

// Stage 31's farewell box: six timetable windows (1 国語 to 6 体育), all starting at 2, tapped in
// zoom view 1; the ribbon's first-day timetable, 6, 5, 3, 4, 4, 1, opens it.
class HAKO_SCHOOL : public HakoDialBox {
 public:
  HAKO_SCHOOL();
  explicit HAKO_SCHOOL(std::string_view symbol);

 protected:
  void inputReset() override;
};
