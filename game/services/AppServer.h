#pragma once

#include <string>
#include <string_view>

// Where the services reach the maker's app server and what they tell it about the app. The host is
// a setting: a bare host name means HTTPS; a full base URL ("http://127.0.0.1:8080/") is taken as it
// stands, and the HTTP client lets plain HTTP go only to loopback addresses.
struct AppServer {
  std::string domain;
  int appID = 0;
  std::string appPrefix;
  std::string vNo;

  // The settings of the running app (Main and MainShori); the defaults when there is no Main.
  static AppServer fromMain();
  // "https://host/", or the base URL with a final "/".
  static std::string rootOf(std::string host);
  // The root followed by the path (its leading "/" dropped).
  std::string url(std::string_view path) const;
  // 1 on iOS, else 2: the system code of the server's queries.
  static int osCode();
};
