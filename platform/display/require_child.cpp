// The report of DisplayObjectContainer::requireChild.
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/app/runtime.h"
#include "platform/core/log.h"
#include "platform/display/movie_clip.h"
#include "platform/library/library.h"

namespace rt {

namespace {

// The class of an object as its source names it, without namespace ("DemoInput", "MovieClip").
std::string className(const DisplayObject& obj) {
  const char* mangled = typeid(obj).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && plain ? plain.get() : mangled;
  const size_t colons = name.rfind("::");
  return colons == std::string::npos ? name : name.substr(colons + 2);
}

}  // namespace

void DisplayObjectContainer::reportMissingChild(std::string_view childName, bool ofOtherType) const {
  const std::string cls = className(*this);
  const auto* clip = dynamic_cast<const MovieClip*>(this);
  // A clip is named by its symbol, so that the entry says which drawing lacks the child.
  const std::string owner = clip && !clip->symbolName().empty() ? clip->symbolName() : !name.empty() ? name : cls;
  const std::string child(childName);
  Runtime* runtime = Runtime::current();
  if (runtime && !runtime->library().addMissing(owner + "/" + child)) return;  // reported already
  logLine("[" + cls + "] <ERROR> " + (ofOtherType ? "the child \"" + child + "\" is of another type" : "no child \"" + child + "\"") +
          " in \"" + owner + "\"");
}

}  // namespace rt
