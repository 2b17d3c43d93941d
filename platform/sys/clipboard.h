#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rt {

// The system clipboard, text only (UTF-8; text is cut at an embedded NUL). Used for copying and
// pasting transfer codes.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Replaces the clipboard's text; false when it could not be set.
  virtual bool setText(std::string_view text) = 0;
  // The clipboard's text; nullopt when it holds no text or cannot be read.
  virtual std::optional<std::string> text() = 0;
};

// The desktop clipboard through SDL. The caller initialises SDL video first; without it every call
// fails with a log line.
class SdlClipboard final : public Clipboard {
 public:
  bool setText(std::string_view text) override;
  std::optional<std::string> text() override;
};

// An in-memory clipboard for headless runs and tests; empty until set.
class MemoryClipboard final : public Clipboard {
 public:
  bool setText(std::string_view text) override;
  std::optional<std::string> text() override;

 private:
  std::optional<std::string> text_;
};

}  // namespace rt
