// The save value codec: a row as read back from the store (type code, value text or NULL), then
// written again and compared as the flush does.
//
// Input: one byte of flags (bit 0: the value is NULL), the type code up to the first tab, the
// value text after it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz_support.h"
#include "save/SaveCodec.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool null = data[0] & 1;
  std::string_view rest = fuzzsupport::asText(data + 1, size - 1);
  const size_t tab = rest.find('\t');
  const std::string_view type = rest.substr(0, tab);
  std::optional<std::string> text;
  if (!null) text = std::string(tab == std::string_view::npos ? std::string_view() : rest.substr(tab + 1));

  (void)isKnownTypeCode(type);
  SaveValue read = decodeValue(type, text);
  const std::string code = typeCodeOf(read);
  if (!read.isNullish()) {
    SaveValue live = read;
    EncodedValue stored = encodeValue(live);
    std::optional<std::string> back;
    if (auto* s = std::get_if<std::string>(&stored.value)) back = *s;
    SaveValue again = decodeValue(stored.type, back);
    (void)isChanged(read, again);
    (void)isChanged(again, live);
  }
  (void)code;
  return 0;
}
