/*
 * Stands in for push and local notifications with methods that only log, apart from two:
 * register_() also reports false to its caller before it returns, and dispose() calls exit().
 */
#include "services/MyPushNotifications.h"

MyPushNotifications::MyPushNotifications() : SystemBaseClass("MyPushNotifications") {}

void MyPushNotifications::initialize() {
  logInfo("initialize() @ MyPushNotifications によるプッシュ通知は封印中のためスキップ。");
}

void MyPushNotifications::register_(const std::function<void(bool)>& callback) {
  logInfo("register() @ MyPushNotifications によるプッシュ通知は封印中のためスキップ。");
  // An empty callback is allowed and skipped.
  if (callback) callback(false);
}

void MyPushNotifications::checkAuthStatusUpdate() { logDebug("checkAuthStatusUpdate() @ 初期化されていません。"); }

MyNotifications::MyNotifications() : SystemBaseClass("MyNotifications") {}

void MyNotifications::cancelReservedNotifications() {
  logDebug("cancelReservedNotifications() @ 通知機能が有効化されていません。");
}

void MyNotifications::dispose() { exit(); }
