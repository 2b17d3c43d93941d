/*
 * Takes the app's server settings from the running game and joins them with a path into one
 * address, adding HTTPS or a slash just where the host lacks it.
 */
#include "services/AppServer.h"

#include "frame/Device.h"
#include "frame/Main.h"
#include "frame/MainShori.h"

AppServer AppServer::fromMain() {
  AppServer s;
  if (Main* m = Main::getInstance()) {
    s.domain = m->domain;
    s.appID = m->appID;
    s.appPrefix = m->appPrefix;
  }
  s.vNo = MainShori::vNo;
  return s;
}

std::string AppServer::rootOf(std::string host) {
  if (host.find("://") == std::string::npos) host = "https://" + host;
  if (host.empty() || host.back() != '/') host += '/';
  return host;
}

std::string AppServer::url(std::string_view path) const {
  // Without this, root and path would meet in a double slash.
  if (path.starts_with('/')) path.remove_prefix(1);
  return rootOf(domain) + std::string(path);
}

int AppServer::osCode() { return Device::isIos() ? 1 : 2; }
