#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace rt {

// Reads JSON text into the very tree nlohmann::json::parse builds (the same value types: unsigned,
// signed and floating numbers alike), several times faster. It takes only plain valid JSON of at
// most `maxDepth` nested arrays and objects, without a byte order mark, duplicate keys or numbers
// out of the range of double; for anything else it gives nothing, and the caller parses the text
// with nlohmann for its verdict and fault message.
std::optional<nlohmann::json> readJson(std::string_view text, int maxDepth);

}  // namespace rt
