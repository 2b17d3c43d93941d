#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rt {

// Name-value pairs of a query or a URL-encoded form body, in order.
using FormFields = std::vector<std::pair<std::string, std::string>>;

// Percent-encodes every byte except the unreserved A-Z a-z 0-9 - . _ ~ (UTF-8 text goes byte by byte).
std::string percentEncode(std::string_view text);

// "name=value&..." with every name and value percent-encoded; "" for no fields.
std::string buildQuery(const FormFields& fields);

// The URL with the fields added to its query ("?" or "&" as needed, before any "#fragment").
std::string appendQuery(std::string_view url, const FormFields& fields);

// Decodes one form-encoded component ("+" is a blank, "%XX" a byte); nullopt on a malformed escape.
std::optional<std::string> formDecode(std::string_view text);

// Reads "name=value&..." (empty segments skipped). nullopt when a segment has no "=", an empty
// name or a malformed escape: such a text is not a form.
std::optional<FormFields> parseForm(std::string_view text);

}  // namespace rt
