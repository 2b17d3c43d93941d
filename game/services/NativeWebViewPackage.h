#pragma once

#include <memory>
#include <string>

#include "platform/core/geom.h"
#include "services/NativeWebView.h"

class AdManager;

// One view of the web view service for an own promotion: made parked at (-2000, -2000, 600, 500)
// (and hidden on Android), placed over a stage rectangle converted to device pixels, parked on a
// negative y, disposed with dispose(). The service itself is released with the last view.
class NativeWebViewPackage {
 public:
  static constexpr const char* TYPE_AD = "ad";
  static constexpr const char* TYPE_ZENGAMEN = "zengamen";
  static constexpr const char* TYPE_WALL = "wall";
  static constexpr const char* TYPE_ADHOUCHI = "ad_houchi";

  // What the conversion reads: stage, display, screen resolution, app window, density, system.
  struct Geometry {
    double stageWidth = 640, stageHeight = 1120;
    double displayWidth = 640, displayHeight = 1120;
    double resolutionX = 640, resolutionY = 1120;
    double windowWidth = 640, windowHeight = 1120;
    double dpi = 96;
    bool android = false;
    // The running app's figures (Main, MainShori, the runtime's device).
    static Geometry current();
  };

  // The platform's view (ServicePlatform's on a phone, the drawn one on the desktop).
  NativeWebViewPackage();
  NativeWebViewPackage(std::unique_ptr<NativeWebView> view, Geometry geometry, AdManager* adManager);
  ~NativeWebViewPackage();
  NativeWebViewPackage(const NativeWebViewPackage&) = delete;
  NativeWebViewPackage& operator=(const NativeWebViewPackage&) = delete;

  void setType(std::string type) { type_ = std::move(type); }
  const std::string& type() const { return type_; }
  void viewPort(const rt::Rect& stageRect);
  bool loadURL(const std::string& url);
  void stop();
  std::string title() const;
  std::string location() const;
  void addEventListener(NativeWebView::Event kind, NativeWebView::Handler handler);
  void removeEventListener(NativeWebView::Event kind);
  void dispose();

  NativeWebView* view() const { return view_.get(); }
  static rt::Rect toDevice(const rt::Rect& stageRect, const Geometry& g);
  // Views made and not yet disposed.
  static int liveViews();

 private:
  std::unique_ptr<NativeWebView> view_;
  Geometry g_;
  AdManager* ad_ = nullptr;
  std::string type_ = TYPE_AD;
  std::string lastUrl_;
};
