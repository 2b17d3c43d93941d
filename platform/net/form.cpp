/*
 * Writes and reads URL-encoded name-value pairs. buildQuery() encodes each part through
 * percentEncode(), and appendQuery() places the result in a URL; parseForm() splits a text at its
 * separators and then decodes each part with formDecode(). Writing turns a blank into "%20", while
 * reading accepts both that and "+".
 */
#include "platform/net/form.h"

namespace rt {
namespace {

bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string percentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (char ch : text) {
    // char may be signed; as unsigned, the shift below gives an index from 0 to 15. Byte 0xC3
    // becomes "%C3".
    const auto c = static_cast<unsigned char>(ch);
    if (isUnreserved(c)) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0F]);
    }
  }
  return out;
}

std::string buildQuery(const FormFields& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    // Each field adds at least "=", so the text is non-empty after the first one even if its name
    // and value are empty.
    if (!out.empty()) out.push_back('&');
    out += percentEncode(name);
    out.push_back('=');
    out += percentEncode(value);
  }
  return out;
}

std::string appendQuery(std::string_view url, const FormFields& fields) {
  if (fields.empty()) return std::string(url);
  std::string_view fragment;
  // The fragment is cut off first, so a "?" inside it does not count as a query. Adding b=2 to
  // "/p?a=1#top" gives "/p?a=1&b=2#top".
  if (const auto hash = url.find('#'); hash != std::string_view::npos) {
    fragment = url.substr(hash);
    url = url.substr(0, hash);
  }
  std::string out(url);
  if (const auto q = url.find('?'); q == std::string_view::npos) {
    out.push_back('?');
  } else if (out.back() != '?' && out.back() != '&') {
    out.push_back('&');
  }
  out += buildQuery(fields);
  out += fragment;
  return out;
}

std::optional<std::string> formDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%') {
      // Both digits must exist: "%4" has size 2, and 0 + 2 >= 2 fails it.
      if (i + 2 >= text.size()) return std::nullopt;
      const int hi = hexValue(text[i + 1]);
      const int lo = hexValue(text[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::optional<FormFields> parseForm(std::string_view text) {
  FormFields fields;
  while (!text.empty()) {
    const auto amp = text.find('&');
    // Splitting comes before decoding, so an encoded "%26" or "%3D" stays part of its name or
    // value. Without a further "&" the segment is the whole rest.
    const std::string_view segment = text.substr(0, amp);
    text = amp == std::string_view::npos ? std::string_view{} : text.substr(amp + 1);
    if (segment.empty()) continue;
    // Only the first "=" separates: "a=b=c" gives the name "a" and the value "b=c". Repeated names
    // are all kept, in order.
    const auto eq = segment.find('=');
    if (eq == std::string_view::npos || eq == 0) return std::nullopt;
    auto name = formDecode(segment.substr(0, eq));
    auto value = formDecode(segment.substr(eq + 1));
    if (!name || !value) return std::nullopt;
    fields.emplace_back(std::move(*name), std::move(*value));
  }
  return fields;
}

}  // namespace rt
