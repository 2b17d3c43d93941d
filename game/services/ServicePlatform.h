#pragma once

// The native sides of the outside services, each behind a small interface. The desktop build has
// none of them (its substitutes run in the game); a phone build, or a test, installs its own in
// ServicePlatform::current(). Every answer arrives later, as an event between frames, never inside
// the call that asked for it.

#include <functional>
#include <memory>
#include <string>

#include "platform/display/bitmap.h"

// Tracking authorisation and the advertising identifier.
enum class TrackingStatus { NotDetermined, Authorised, Denied, Restricted };

class TrackingService {
 public:
  virtual ~TrackingService() = default;
  virtual std::string version() const = 0;
  virtual bool isSupported() const = 0;
  virtual TrackingStatus status() const = 0;
  // Shows the system's prompt; `changed` gets the player's answer.
  virtual void requestAuthorisation(std::function<void(TrackingStatus)> changed) = 0;
  // The identifier and whether the player limits ad tracking, or an error.
  virtual void getIdentifier(std::function<void(const std::string& id, bool limited)> complete,
                             std::function<void()> error) = 0;
};

// The runtime's remote-notification service (iOS).
class RemoteNotifier {
 public:
  virtual ~RemoteNotifier() = default;
  // The notification styles the device supports; 0 for none.
  virtual int supportedStyles() const = 0;
  // The application descriptor's text (it names the push environment).
  virtual std::string appDescriptor() const = 0;
  // Subscribes with the default options (the system asks the player on first use); `token` gets
  // the device token.
  virtual void subscribe(std::function<void(const std::string& token)> token) = 0;
};

// The system share sheet.
class ShareSheet {
 public:
  enum class Event { Completed, Cancelled, Failed, Closed };
  virtual ~ShareSheet() = default;
  virtual std::string version() const = 0;
  virtual bool isSupported() const = 0;
  // Opens the sheet; false when it cannot (the error's text in `error`). `events` gets what the
  // sheet reports, Closed last.
  virtual bool share(const std::string& message, const rt::BitmapDataPtr& picture, const std::string& link,
                     std::function<void(Event, const std::string& activity)> events, std::string& error) = 0;
};

class NativeWebView;

struct ServicePlatform {
  std::shared_ptr<TrackingService> tracking;
  std::shared_ptr<RemoteNotifier> remoteNotifier;
  std::shared_ptr<ShareSheet> shareSheet;
  // Makes a phone's native web view; empty on the desktop, where the drawn substitute serves.
  std::function<std::unique_ptr<NativeWebView>()> makeWebView;
  // Releases the web view service as a whole (with its last view).
  std::function<void()> releaseWebViewService;

  static ServicePlatform& current();
};
