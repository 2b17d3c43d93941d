#include "services/MyPushNotifications.h"

MyPushNotifications::MyPushNotifications() : SystemBaseClass("MyPushNotifications") {}

void MyPushNotifications::initialize() { logInfo("initialize() @ プッシュ通知は無効です。"); }

MyNotifications::MyNotifications() : SystemBaseClass("MyNotifications") {}

void MyNotifications::dispose() { exit(); }
