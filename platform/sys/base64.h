#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// Base64 with the standard alphabet and "=" padding (RFC 4648), the form the transfer server takes.
std::string base64Encode(std::span<const std::uint8_t> bytes);

// Strict decode: only the standard alphabet, length a multiple of 4, "=" only as one or two final
// characters, unused bits zero. No white space or other bytes. nullopt on any fault; "" gives no bytes.
std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text);

}  // namespace rt
