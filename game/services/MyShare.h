#pragma once

#include <string>

#include "frame/SystemBaseClass.h"
#include "platform/display/bitmap.h"

// The system share sheet. The desktop build has none.
class MyShare : public SystemBaseClass {
 public:
  MyShare();
  void shareStrImage(const std::string& message, rt::BitmapDataPtr picture = nullptr, const std::string& link = "");
};
