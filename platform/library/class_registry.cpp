/*
 * Maps a class's text name to the factory that builds it, in one map shared by the whole process.
 */
#include "platform/library/class_registry.h"

#include "platform/display/display_object.h"

namespace rt {

ClassRegistry& ClassRegistry::instance() {
  // Built on first call, so registrars running during static initialisation find it ready.
  static ClassRegistry r;
  return r;
}

// A name already taken keeps its first factory, and the result is false.
bool ClassRegistry::add(const std::string& name, Factory f) { return factories_.emplace(name, std::move(f)).second; }

bool ClassRegistry::has(std::string_view name) const { return factories_.find(name) != factories_.end(); }

std::shared_ptr<DisplayObject> ClassRegistry::create(std::string_view name, const std::string& symbol) const {
  auto it = factories_.find(name);
  if (it == factories_.end()) return nullptr;
  return it->second(symbol);
}

std::vector<std::string> ClassRegistry::names() const {
  std::vector<std::string> v;
  for (auto& [n, f] : factories_) v.push_back(n);
  return v;
}

}  // namespace rt
