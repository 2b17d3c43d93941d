#pragma once

#include <memory>
#include <optional>
#include <string>

#include "frame/SystemBaseClass.h"
#include "platform/display/bitmap.h"

class ShareSheet;

// The system share sheet. The app is paused (its own pause) while the sheet is up and resumed when
// it closes, or at once when it cannot open. The desktop build has no sheet: sharing does nothing.
class MyShare : public SystemBaseClass {
 public:
  static constexpr const char* VERSION = "1.0.2";

  MyShare();
  void shareStrImage(const std::string& message, rt::BitmapDataPtr picture = nullptr, const std::string& link = "");
  bool isSupported() const { return isSupportedPlatform; }

  // What was last handed to shareStrImage, with or without a sheet (the state dump, tests).
  struct Shared {
    std::string message;
    rt::BitmapDataPtr picture;
    std::string link;
  };
  const std::optional<Shared>& lastShared() const { return last_; }

 private:
  std::shared_ptr<ShareSheet> sheet_;
  std::optional<Shared> last_;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};
