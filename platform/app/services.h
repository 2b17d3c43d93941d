#pragma once

namespace rt {

// The platform services the runtime owns besides the display list and the loop. Filled by the app
// at start (real implementations in a window, recording or silent ones headless and in tests).
class Services {
 public:
  virtual ~Services() = default;
};

}  // namespace rt
