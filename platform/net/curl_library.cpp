/*
 * Opens libcurl at run time and fills the table of function pointers that the HTTP code calls
 * through. The constructor loads the file and looks up each entry; shared() builds the
 * process-wide instance and initialises libcurl once. A failure in any of these steps ends up in
 * error_, which is what loaded() tests, so callers check that before using a pointer.
 */
#include "platform/net/curl_library.h"

#include <dlfcn.h>

#include "platform/core/log.h"

namespace rt {
namespace {

// Keeps only the first missing name, so the message names one cause, while later lookups still
// run.
template <class Fn>
bool lookUp(void* handle, const char* name, Fn& out, std::string& error) {
  out = reinterpret_cast<Fn>(dlsym(handle, name));
  if (out == nullptr && error.empty()) error = std::string("no ") + name;
  return out != nullptr;
}

}  // namespace

CurlLibrary::CurlLibrary(const char* file) {
  // Bound lazily, as a linked library would be: only the calls the game makes are resolved.
  void* h = dlopen(file, RTLD_LAZY | RTLD_LOCAL);
  if (h == nullptr) {
    // dlerror() reports the latest failure and clears it, so it is read once, and it may return
    // null.
    const char* why = dlerror();
    error_ = std::string(file) + " could not be loaded: " + (why ? why : "unknown reason");
    return;
  }
  std::string missing;
  lookUp(h, "curl_global_init", global_init, missing);
  lookUp(h, "curl_easy_init", easy_init, missing);
  lookUp(h, "curl_easy_cleanup", easy_cleanup, missing);
  lookUp(h, "curl_easy_setopt", easy_setopt, missing);
  lookUp(h, "curl_easy_getinfo", easy_getinfo, missing);
  lookUp(h, "curl_easy_strerror", easy_strerror, missing);
  lookUp(h, "curl_multi_init", multi_init, missing);
  lookUp(h, "curl_multi_cleanup", multi_cleanup, missing);
  lookUp(h, "curl_multi_add_handle", multi_add_handle, missing);
  lookUp(h, "curl_multi_remove_handle", multi_remove_handle, missing);
  lookUp(h, "curl_multi_perform", multi_perform, missing);
  lookUp(h, "curl_multi_poll", multi_poll, missing);
  lookUp(h, "curl_multi_info_read", multi_info_read, missing);
  lookUp(h, "curl_url", url, missing);
  lookUp(h, "curl_url_cleanup", url_cleanup, missing);
  lookUp(h, "curl_url_set", url_set, missing);
  lookUp(h, "curl_url_get", url_get, missing);
  lookUp(h, "curl_free", free, missing);
  lookUp(h, "curl_slist_append", slist_append, missing);
  lookUp(h, "curl_slist_free_all", slist_free_all, missing);
  // Too old a libcurl (curl_multi_poll came with 7.66): unusable as a whole.
  if (!missing.empty()) error_ = std::string(file) + " cannot be used: " + missing;
}

const CurlLibrary& CurlLibrary::shared() {
  static CurlLibrary lib(kFileName);
  // Initialisation of a local static runs once, and other threads wait for it, so the background
  // opening and a first request cannot both run curl_global_init. A failure is kept: later calls
  // do not try again.
  static const bool ready = [] {
    if (lib.loaded() && lib.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) lib.error_ = "curl_global_init failed";
    if (!lib.loaded()) logLine("[HttpClient] <ERROR> " + lib.error() + "; no URL can be read and nothing can be sent");
    return lib.loaded();
  }();
  (void)ready;
  return lib;
}

}  // namespace rt
