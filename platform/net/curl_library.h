#pragma once

// libcurl, opened with dlopen on first use rather than linked: libcurl and the twenty-odd libraries
// it needs (TLS, HTTP/2, IDN, ...) are loaded only once the game parses a URL or sends a request,
// not before the first frame. The headers are still libcurl's; calls go through the pointers below.

#include <curl/curl.h>

#include <string>

namespace rt {

class CurlLibrary {
 public:
  static constexpr const char* kFileName = "libcurl.so.4";

  // The process's one, opened (and curl_global_init run) on the first call, from any thread.
  static const CurlLibrary& shared();

  // Opens `file` (a name for dlopen) and looks up every entry below; never closed.
  explicit CurlLibrary(const char* file);
  CurlLibrary(const CurlLibrary&) = delete;
  CurlLibrary& operator=(const CurlLibrary&) = delete;

  bool loaded() const { return error_.empty(); }
  // Why it could not be used, naming the file ("" when loaded).
  const std::string& error() const { return error_; }

  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  decltype(&curl_multi_init) multi_init = nullptr;
  decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
  decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&curl_multi_perform) multi_perform = nullptr;
  decltype(&curl_multi_poll) multi_poll = nullptr;
  decltype(&curl_multi_info_read) multi_info_read = nullptr;
  decltype(&curl_url) url = nullptr;
  decltype(&curl_url_cleanup) url_cleanup = nullptr;
  decltype(&curl_url_set) url_set = nullptr;
  decltype(&curl_url_get) url_get = nullptr;
  decltype(&curl_free) free = nullptr;
  decltype(&curl_slist_append) slist_append = nullptr;
  decltype(&curl_slist_free_all) slist_free_all = nullptr;

 private:
  std::string error_;
};

}  // namespace rt
