#pragma once

#include <functional>
#include <string>

#include "platform/core/geom.h"

// One view of the platform's web view service, placed in device pixels above the app's drawing.
// Events arrive between frames. A phone build makes its native views through ServicePlatform; the
// desktop draws its own (DesktopWebView).
class NativeWebView {
 public:
  enum class Event { Complete, LocationChanged, LocationChanging, Error };
  struct WebEvent {
    Event kind;
    std::string location;  // the address asked for (changing) or shown (changed)
    bool cancelled = false;
    void preventDefault() { cancelled = true; }
  };
  using Handler = std::function<void(WebEvent&)>;

  virtual ~NativeWebView() = default;
  virtual void setViewPort(const rt::Rect& device) = 0;
  virtual rt::Rect viewPort() const = 0;
  virtual void setVisible(bool visible) = 0;
  virtual bool visible() const = 0;
  // False when the view cannot load it.
  virtual bool loadURL(const std::string& url) = 0;
  virtual void stop() = 0;
  virtual std::string title() const = 0;
  virtual std::string location() const = 0;
  // One handler per kind; an empty one removes it.
  virtual void setHandler(Event kind, Handler handler) = 0;
  virtual void dispose() = 0;
};
