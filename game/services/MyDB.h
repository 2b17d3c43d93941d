#pragma once

class BaseSharedObject;

// The install ping. This build has no app-server client for it yet: `_install` does nothing, so
// the save keys it owns (`install`, `install_date_label`, `active_label`) stay as they are.
class MyDB {
 public:
  MyDB() = default;
  void _install(BaseSharedObject* so);
  bool started() const { return started_; }

 private:
  bool started_ = false;
};
