#pragma once

#include <cstring>

#include <nlohmann/json.hpp>

namespace testing_support {

// Two trees alike to the last bit: the same value types (unsigned, signed and floating numbers
// apart, unlike json's ==), floating numbers bit for bit (-0.0 is not 0.0), the same keys in order.
inline bool sameJson(const nlohmann::json& a, const nlohmann::json& b) {
  using nlohmann::json;
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case json::value_t::object: {
      const auto& oa = a.get_ref<const json::object_t&>();
      const auto& ob = b.get_ref<const json::object_t&>();
      if (oa.size() != ob.size()) return false;
      for (auto ia = oa.begin(), ib = ob.begin(); ia != oa.end(); ++ia, ++ib)
        if (ia->first != ib->first || !sameJson(ia->second, ib->second)) return false;
      return true;
    }
    case json::value_t::array: {
      const auto& va = a.get_ref<const json::array_t&>();
      const auto& vb = b.get_ref<const json::array_t&>();
      if (va.size() != vb.size()) return false;
      for (size_t i = 0; i < va.size(); ++i)
        if (!sameJson(va[i], vb[i])) return false;
      return true;
    }
    case json::value_t::number_float: {
      const double x = a.get<double>(), y = b.get<double>();
      return std::memcmp(&x, &y, sizeof x) == 0;
    }
    default: return a == b;
  }
}

}  // namespace testing_support
