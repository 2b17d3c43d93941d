#pragma once

#include <string>

#include "frame/BaseClass.h"
#include "save/SaveValue.h"

class Main;
class BaseSharedObject;

// The service base: a BaseClass that holds the entry object (taken from Main::getInstance() when it
// is made; none for an object made before Main registered itself, and none after exit) and reads and
// writes the save store by key.
class SystemBaseClass : public BaseClass {
 public:
  explicit SystemBaseClass(std::string name, bool enableDebugLog = false, IFLogger* logger = nullptr);

  void exit() override;
  void onActivate() override;
  void onDeactivate() override;

  bool supportedPlatform() const { return isSupportedPlatform; }
  // Reads and writes this store in place of the entry object's (a service under test).
  void useStore(BaseSharedObject* store) { store_ = store; }

 protected:
  // The stored value, or defaultValue when the key is absent or holds null. Values come back as
  // stored (after a restart a number reads back as its text); nothing is converted.
  SaveValue getFromDB(const std::string& key, SaveValue defaultValue) const;
  // Puts the value into the store's map; with flush, writes the store's changes at once.
  void setForDB(const std::string& key, SaveValue value, bool flush = false);
  // Writes the store's changes; the store reports its own failures.
  void flushDB();

  // The save store: the one given to useStore, else the entry object's; none without either.
  BaseSharedObject* store() const;

  Main* main = nullptr;
  bool isSupportedPlatform = true;

 private:
  BaseSharedObject* store_ = nullptr;
};
