#include "frame/SystemBaseClass.h"

#include "frame/Main.h"
#include "save/BaseSharedObject.h"

SystemBaseClass::SystemBaseClass(std::string name_, bool enableDebugLog, IFLogger* logger)
    : BaseClass(std::move(name_), enableDebugLog, logger), main(Main::getInstance()) {}

void SystemBaseClass::exit() {
  BaseClass::exit();
  main = nullptr;
}

void SystemBaseClass::onActivate() { BaseClass::onActivate(); }
void SystemBaseClass::onDeactivate() { BaseClass::onDeactivate(); }

SaveValue SystemBaseClass::getFromDB(const std::string& key, SaveValue defaultValue) const {
  if (!main || !main->so) return defaultValue;
  auto it = main->so->data.find(key);
  if (it == main->so->data.end() || it->second.isNullish()) return defaultValue;
  return it->second;
}

void SystemBaseClass::setForDB(const std::string& key, SaveValue value, bool flush) {
  if (!main || !main->so) return;
  main->so->data[key] = std::move(value);
  if (flush) flushDB();
}

void SystemBaseClass::flushDB() {
  if (main && main->so) main->so->flush();
}
