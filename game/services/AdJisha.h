#pragma once

#include <memory>
#include <string>

#include "services/AppServer.h"
#include "services/NativeWebViewPackage.h"

// What a promotion's controller tells its clip.
class JishaClip {
 public:
  virtual ~JishaClip() = default;
  virtual void _complete() = 0;
  virtual void _error() = 0;
};

// The controller of an own promotion: asks the app server for its page with a fresh cache-buster
// ("&xram=" 1 to 1000) at every load, judges the loaded page by its title, hands taps on links of
// a loaded page to the system browser and parks its view when it is not shown.
class AdJishaBase {
 public:
  // The configured piece of the outside ad network's click host: links to it stay in the view.
  static std::string clickHostFragment;

  AdJishaBase(JishaClip& owner, std::string adUrl);
  virtual ~AdJishaBase();
  AdJishaBase(const AdJishaBase&) = delete;
  AdJishaBase& operator=(const AdJishaBase&) = delete;

  void _createWebView();
  void _deleteWebView();
  void _start();
  virtual void _stop() = 0;
  virtual void _chudan();
  void _onActive();

  // A page title that shows no promotion: empty, or holding "404", "Not" or "ページが" anywhere.
  static bool titleFails(const std::string& title);
  // The address before its first "&xram=" (when that is not at its start), else the whole address.
  static std::string baseOf(const std::string& address);

  std::unique_ptr<NativeWebViewPackage> webView;
  std::string adUrl, adUrl_ram;
  int ngFlg = 99, compFlg = 0, startFlg = 0, setFlg = 0;
  int adX = 0, adY = 0, adW = 0, adH = 0;

 protected:
  virtual const char* viewType() const = 0;
  virtual int parkY() const = 0;
  // A page loaded before can be shown at once.
  virtual bool loadedBefore() const = 0;
  virtual void pageLoaded();
  void onError();
  void onLocationChanging(NativeWebView::WebEvent& e);
  // Loads adUrl with a new cache-buster; false when the view fails at once.
  bool requestPage();
  void park(int y);
  void place();

  JishaClip& owner_;
};

// The app wall's controller: its view is made at once and keeps a loaded page between openings.
class AdAppJisha : public AdJishaBase {
 public:
  AdAppJisha(JishaClip& owner, const AppServer& server, int displayWidth, int displayHeight, std::string lang = "ja");
  // The view's rectangle, from the page area of the clip.
  void _set(int x, int y, int width, int height);
  void _stop() override;

 protected:
  const char* viewType() const override { return NativeWebViewPackage::TYPE_WALL; }
  int parkY() const override { return -2000; }
  bool loadedBefore() const override { return ngFlg == 0; }
};

// The full-screen ad's controller: every start loads its page again.
class AdZengamen : public AdJishaBase {
 public:
  static constexpr int kWidth = 480, kHeight = 400;
  AdZengamen(JishaClip& owner, const AppServer& server, int displayHeight, int displayWidth, std::string lang = "ja");
  void _set(int x, int y);
  void _stop() override;
  void _chudan() override;

 protected:
  const char* viewType() const override { return NativeWebViewPackage::TYPE_ZENGAMEN; }
  int parkY() const override { return -1000; }
  bool loadedBefore() const override { return compFlg == 1; }
  void pageLoaded() override;
};
