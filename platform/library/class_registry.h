#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class DisplayObject;

// Classes named by text ("src.stage.hako.HAKO_" plus a tag, or a symbol's class link), filled at
// static-initialisation time by RT_REGISTER_CLASS. A factory receives the library symbol it is made for
// (the class's own symbol when built by name from code).
class ClassRegistry {
 public:
  using Factory = std::function<std::shared_ptr<DisplayObject>(const std::string& symbol)>;
  static ClassRegistry& instance();

  bool add(const std::string& name, Factory f);
  bool has(std::string_view name) const;
  // Null when the name is not registered: the caller chooses its own fallback.
  std::shared_ptr<DisplayObject> create(std::string_view name, const std::string& symbol = "") const;
  std::vector<std::string> names() const;

 private:
  std::map<std::string, Factory, std::less<>> factories_;
};

namespace detail {
struct ClassRegistrar {
  ClassRegistrar(const char* name, ClassRegistry::Factory f) { ClassRegistry::instance().add(name, std::move(f)); }
};
}  // namespace detail

}  // namespace rt

#define RT_CLASS_CAT2(a, b) a##b
#define RT_CLASS_CAT(a, b) RT_CLASS_CAT2(a, b)
// Registers Type under `name`; Type is constructible from the symbol name (std::string_view) or default.
#define RT_REGISTER_CLASS(name, Type)                                                                    \
  static ::rt::detail::ClassRegistrar RT_CLASS_CAT(rt_class_registrar_, __LINE__)(                      \
      name, [](const std::string& symbol) -> std::shared_ptr<::rt::DisplayObject> {                     \
        if constexpr (std::is_constructible_v<Type, std::string_view>) {                                 \
          if (!symbol.empty()) return std::make_shared<Type>(std::string_view(symbol));                  \
        }                                                                                                \
        return std::make_shared<Type>();                                                                 \
      })
