// The stand-in server's request parsing: requests sent over loopback to a running stand-in.
//
// Input: the first byte chooses the form. Below 0x80: the rest is the form body of a well-formed
// POST to one of the six steps (the byte picks the step). From 0x80: the rest is sent as it
// stands, request line and headers included.
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "StandinServer.h"
#include "fuzz_support.h"

namespace {

constexpr std::array<const char*, 6> kSteps = {"get_savekey", "save_json", "save_can",
                                               "save_get",    "save_check", "save_comp"};

standin::StandinServer& server() {
  static standin::StandinServer* s = [] {
    standin::ServerOptions o;
    o.dataDir = fuzzsupport::scratchDir() / "standin";
    o.log = [](std::string_view) {};
    auto* created = new standin::StandinServer(o);
    std::string error;
    if (!created->start(&error)) __builtin_trap();
    return created;
  }();
  return *s;
}

// Sends the bytes on a connection of its own, closes the sending side and reads the reply to the end.
void exchange(const std::string& request) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return;
  timeval tv{3, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(server().port()));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    size_t sent = 0;
    while (sent < request.size()) {
      const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
    ::shutdown(fd, SHUT_WR);
    char buf[4096];
    while (::recv(fd, buf, sizeof buf, 0) > 0) {
    }
  }
  ::close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::quietLog();
  server();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 65536) return 0;
  const std::string rest(fuzzsupport::asText(data + 1, size - 1));
  if (data[0] >= 0x80) {
    exchange(rest);
    return 0;
  }
  std::string request = std::string("POST /ikou_ver2/") + kSteps[data[0] % kSteps.size()] +
                        ".php?xram=1&xtime=1767225600000 HTTP/1.1\r\n"
                        "Host: 127.0.0.1\r\n"
                        "Content-Type: application/x-www-form-urlencoded\r\n"
                        "Content-Length: " + std::to_string(rest.size()) + "\r\n"
                        "Connection: close\r\n\r\n" + rest;
  exchange(request);
  return 0;
}
