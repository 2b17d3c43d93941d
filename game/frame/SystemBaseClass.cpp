/*
 * Gives services keyed access to the save store through one lookup, store(), which is made anew on
 * each read, write and flush, so a change of store takes effect on the next call.
 */
#include "frame/SystemBaseClass.h"

#include "frame/Main.h"
#include "save/BaseSharedObject.h"

SystemBaseClass::SystemBaseClass(std::string name_, bool enableDebugLog, IFLogger* logger)
    : BaseClass(std::move(name_), enableDebugLog, logger), main(Main::getInstance()) {}

// Afterwards, unless useStore() gave a store, reads return their default and writes and flushes do
// nothing.
void SystemBaseClass::exit() {
  BaseClass::exit();
  main = nullptr;
}

void SystemBaseClass::onActivate() { BaseClass::onActivate(); }
void SystemBaseClass::onDeactivate() { BaseClass::onDeactivate(); }

BaseSharedObject* SystemBaseClass::store() const {
  if (store_) return store_;
  return main ? main->so.get() : nullptr;
}

SaveValue SystemBaseClass::getFromDB(const std::string& key, SaveValue defaultValue) const {
  BaseSharedObject* so = store();
  if (!so) return defaultValue;
  auto it = so->data.find(key);
  if (it == so->data.end() || it->second.isNullish()) return defaultValue;
  return it->second;
}

void SystemBaseClass::setForDB(const std::string& key, SaveValue value, bool flush) {
  BaseSharedObject* so = store();
  if (!so) return;
  so->data[key] = std::move(value);
  if (flush) flushDB();
}

void SystemBaseClass::flushDB() {
  if (BaseSharedObject* so = store()) so->flush();
}
