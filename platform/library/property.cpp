/*
 * Maps property names and ids to typed accessors on display objects, through one constant table.
 * Each row pairs a getter, which yields nothing when the object is of the wrong class, with a
 * setter that is null for read-only properties. Lookup by name scans the table, while lookup by id
 * indexes it directly, so row order matters.
 */
#include "platform/library/property.h"

#include "platform/display/movie_clip.h"
#include "platform/text/text_field.h"

namespace rt {

namespace {
using Value = std::optional<PropertyValue>;

// The member pointer is a template argument, so the lambdas capture nothing and the rows can be
// constexpr. The setter's std::get throws unless the value holds a double.
template <double DisplayObject::*F>
constexpr PropertyInfo number(Property id, std::string_view name) {
  return {id, name, PropertyType::Number, "a display object", [](const DisplayObject& o) -> Value { return o.*F; },
          [](DisplayObject& o, const PropertyValue& v) { o.*F = std::get<double>(v); }};
}

// In the order of Property.
constexpr PropertyInfo kProperties[] = {
    number<&DisplayObject::x>(Property::X, "x"),
    number<&DisplayObject::y>(Property::Y, "y"),
    number<&DisplayObject::alpha>(Property::Alpha, "alpha"),
    {Property::Visible, "visible", PropertyType::Flag, "a display object",
     [](const DisplayObject& o) -> Value { return o.visible; },
     [](DisplayObject& o, const PropertyValue& v) { o.visible = std::get<bool>(v); }},
    number<&DisplayObject::scaleX>(Property::ScaleX, "scaleX"),
    number<&DisplayObject::scaleY>(Property::ScaleY, "scaleY"),
    number<&DisplayObject::rotation>(Property::Rotation, "rotation"),
    {Property::CurrentFrame, "currentFrame", PropertyType::Number, "a clip",
     [](const DisplayObject& o) -> Value {
       // A failed cast gives nullopt, which keeps "not a clip" distinct from any frame number.
       auto* mc = dynamic_cast<const MovieClip*>(&o);
       return mc ? Value(double(mc->currentFrame())) : std::nullopt;
     },
     nullptr},
    {Property::Text, "text", PropertyType::Text, "a text field",
     [](const DisplayObject& o) -> Value {
       auto* tf = dynamic_cast<const TextField*>(&o);
       return tf ? Value(tf->text()) : std::nullopt;
     },
     nullptr},
};

constexpr bool inEnumOrder() {
  for (size_t i = 0; i < std::size(kProperties); ++i)
    if (static_cast<size_t>(kProperties[i].id) != i) return false;
  return true;
}
// Stops the build if a row is misplaced, since propertyInfo would then return another property's
// accessors.
static_assert(inEnumOrder(), "kProperties must follow the order of Property");
}  // namespace

// Matches case-sensitively; null means an unknown name.
const PropertyInfo* findProperty(std::string_view name) {
  for (const PropertyInfo& p : kProperties)
    if (p.name == name) return &p;
  return nullptr;
}

const PropertyInfo& propertyInfo(Property p) { return kProperties[static_cast<size_t>(p)]; }

// Space-separated in table order, skipping rows without a setter: "x y alpha visible scaleX scaleY
// rotation".
std::string settableProperties() {
  std::string names;
  for (const PropertyInfo& p : kProperties) {
    if (!p.set) continue;
    if (!names.empty()) names += ' ';
    names += p.name;
  }
  return names;
}

}  // namespace rt
