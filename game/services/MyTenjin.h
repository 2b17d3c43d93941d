#pragma once

#include <string>

#include "frame/SystemBaseClass.h"

// Install attribution. Attribution runs only on iOS; elsewhere the id step is all there is.
class MyTenjin : public SystemBaseClass {
 public:
  MyTenjin();
  void registerAppForAdNetworkAttribution();
  // The id itself is not used; the id step is marked done.
  void setIDFA(const std::string& idfa);
  bool idStepDone() const { return idStepDone_; }

 private:
  bool idStepDone_ = false;
};
