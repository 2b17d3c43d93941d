#pragma once

#include <functional>

#include "frame/SystemBaseClass.h"

// Push notifications, switched off in this app: never initialised; a registration answers at once
// that it did not register.
class MyPushNotifications : public SystemBaseClass {
 public:
  MyPushNotifications();
  void initialize();
  // `register` of the wrapper (a keyword here): the callback at once with false.
  void register_(const std::function<void(bool)>& callback);
  void checkAuthStatusUpdate();
  bool initialized() const { return false; }
};

// Local notifications, never initialised in this app.
class MyNotifications : public SystemBaseClass {
 public:
  MyNotifications();
  void cancelReservedNotifications();
  void dispose();
};
