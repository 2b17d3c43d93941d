// The library's fast JSON reader against nlohmann's parser: whatever text the reader takes,
// nlohmann reads to the same tree (value types and floating bits alike); what nlohmann refuses,
// the reader refuses too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "fuzz_support.h"
#include "platform/library/json_reader.h"
#include "support/json_same.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  const std::string text(fuzzsupport::asText(data, size));
  const std::optional<nlohmann::json> fast = rt::readJson(text, 64);
  if (!fast) return 0;
  std::optional<nlohmann::json> slow;
  try {
    slow = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception&) {
    std::abort();  // taken by the reader, refused by nlohmann
  }
  if (!testing_support::sameJson(*fast, *slow)) std::abort();
  return 0;
}
