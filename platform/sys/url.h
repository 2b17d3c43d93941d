#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/net/form.h"

namespace rt {

// Opens pages in the system browser. Only absolute http and https URLs with a host go out;
// anything else is refused with a log line (which never shows the query). Failures are the
// return value.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  bool open(std::string_view url);

 protected:
  // Gets only URLs that passed the check.
  virtual bool openChecked(const std::string& url) = 0;
};

// Through SDL_OpenURL (the desktop's handler, started without a shell).
class SdlUrlOpener final : public UrlOpener {
 protected:
  bool openChecked(const std::string& url) override;
};

// Headless runs and tests: records what would have been opened, in order.
class RecordingUrlOpener final : public UrlOpener {
 public:
  const std::vector<std::string>& opened() const { return opened_; }

 protected:
  bool openChecked(const std::string& url) override;

 private:
  std::vector<std::string> opened_;
};

// Whether open() lets the URL out.
bool isOpenableUrl(std::string_view url);

// base followed by the query pairs, names and values percent-encoded ("?" or "&" as needed).
std::string buildUrl(std::string_view base, const FormFields& query);

}  // namespace rt
