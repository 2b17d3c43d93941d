#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace rt {

class DisplayObject;

// The properties of display objects that are reached by name: frame scripts of the art set them
// (["set", child, property, value]) and driver scripts read them (expect-prop). One table serves both.
enum class Property { X, Y, Alpha, Visible, ScaleX, ScaleY, Rotation, CurrentFrame, Text };
enum class PropertyType { Number, Flag, Text };
// Holds a double for Number, a bool for Flag, a string for Text.
using PropertyValue = std::variant<double, bool, std::string>;

struct PropertyInfo {
  Property id;
  std::string_view name;    // as the art and the scripts write it
  PropertyType type;
  std::string_view holder;  // the kind of object that has it: "a display object", "a clip", "a text field"
  // Null when `o` is not such an object.
  std::optional<PropertyValue> (*get)(const DisplayObject& o);
  // Null when frame scripts may not set it; `v` holds the property's type.
  void (*set)(DisplayObject& o, const PropertyValue& v);
};

// Null for an unknown name.
const PropertyInfo* findProperty(std::string_view name);
const PropertyInfo& propertyInfo(Property p);
// The names of the properties frame scripts may set, separated by spaces.
std::string settableProperties();

}  // namespace rt
