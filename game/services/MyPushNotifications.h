#pragma once

#include "frame/SystemBaseClass.h"

// Push notifications, switched off in this app: never initialised.
class MyPushNotifications : public SystemBaseClass {
 public:
  MyPushNotifications();
  void initialize();
  void checkAuthStatusUpdate() {}
  bool initialized() const { return false; }
};

// Local notifications, never initialised in this app.
class MyNotifications : public SystemBaseClass {
 public:
  MyNotifications();
  void cancelReservedNotifications() {}
  void dispose();
};
