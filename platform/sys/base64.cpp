/*
 * Encodes and decodes base64 through GLib, with a strict check in front of the decoder. Text is
 * validated first, which also yields the padding count; that count predicts the decoded length,
 * and GLib's result must match it. Malformed text gives nullopt, while empty text is valid and
 * gives an empty vector.
 */
#include "platform/sys/base64.h"

#include <glib.h>

#include <cstring>
#include <memory>

namespace rt {
namespace {

int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// The number of padding characters of a well-formed text, or -1.
int validate(std::string_view text) {
  if (text.size() % 4 != 0) return -1;
  int pad = 0;
  if (text.size() >= 1 && text[text.size() - 1] == '=') ++pad;
  if (text.size() >= 2 && text[text.size() - 2] == '=') ++pad;
  // Padding is counted only in the last two places, so a stray '=' stays in the body and is
  // rejected: "AA=A" counts one pad, then fails at its third character.
  const std::size_t body = text.size() - static_cast<std::size_t>(pad);
  for (std::size_t i = 0; i < body; ++i) {
    if (sextet(text[i]) < 0) return -1;
  }
  if (pad > 0) {
    // The last data character may carry no bits beyond the encoded bytes.
    const int last = sextet(text[body - 1]);
    // With two pads the last character supplies 2 of its 6 bits, with one pad 4. So "QQ==" (Q =
    // 16) passes and "QR==" (R = 17) fails, leaving one accepted spelling per byte sequence.
    const int unusedMask = pad == 2 ? 0x0F : 0x03;
    if ((last & unusedMask) != 0) return -1;
  }
  return pad;
}

}  // namespace

std::string base64Encode(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return {};
  std::unique_ptr<gchar, decltype(&g_free)> text(g_base64_encode(bytes.data(), bytes.size()), &g_free);
  return text ? std::string(text.get()) : std::string();
}

std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text) {
  const int pad = validate(text);
  if (pad < 0) return std::nullopt;
  if (text.empty()) return std::vector<std::uint8_t>{};
  const std::size_t expected = text.size() / 4 * 3 - static_cast<std::size_t>(pad);
  // GLib needs a NUL-terminated string, which a string_view does not promise.
  const std::string terminated(text);
  gsize length = 0;
  std::unique_ptr<guchar, decltype(&g_free)> bytes(g_base64_decode(terminated.c_str(), &length), &g_free);
  if (!bytes || length != expected) return std::nullopt;
  return std::vector<std::uint8_t>(bytes.get(), bytes.get() + length);
}

}  // namespace rt
