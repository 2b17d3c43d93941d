#pragma once

// Loopback peers for tests of HTTP clients: every one listens on 127.0.0.1 on a free port.
//   HttpPeer     a cpp-httplib server (add handlers with get()/post(), then start()), recording requests
//   TlsPeer      the same over TLS with a fresh self-signed certificate (no client trusts it)
//   SilentPeer   accepts connections at the kernel level and never answers
//   ClosingPeer  accepts each connection and closes it without a reply
//   unusedLoopbackPort()  a port with nothing listening (connections are refused)

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace testsupport {

struct RecordedRequest {
  std::string method;
  std::string path;
  std::string body;
  std::string contentType;
  httplib::Params params;  // query fields, and the fields of a URL-encoded form body
};

namespace detail {

// A listening TCP socket on 127.0.0.1 with a kernel-chosen port.
inline int listenLoopback(int* port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(fd);
    throw std::runtime_error("bind/listen failed");
  }
  *port = ntohs(addr.sin_port);
  return fd;
}

}  // namespace detail

class HttpPeer {
 public:
  HttpPeer() : HttpPeer(std::make_unique<httplib::Server>()) {}
  ~HttpPeer() { stop(); }
  HttpPeer(const HttpPeer&) = delete;
  HttpPeer& operator=(const HttpPeer&) = delete;

  // Handlers; each request is recorded before its handler runs.
  HttpPeer& get(const std::string& pattern, httplib::Server::Handler handler) {
    server_->Get(pattern, recording(std::move(handler)));
    return *this;
  }
  HttpPeer& post(const std::string& pattern, httplib::Server::Handler handler) {
    server_->Post(pattern, recording(std::move(handler)));
    return *this;
  }
  // A POST handler given the body as read by the peer itself: the library's own form parser
  // refuses bodies of some sizes. Recorded with the body; params hold the query fields only.
  using BodyHandler = std::function<void(const httplib::Request&, const std::string& body, httplib::Response&)>;
  HttpPeer& postBody(const std::string& pattern, BodyHandler handler) {
    server_->Post(pattern, [this, handler = std::move(handler)](const httplib::Request& req, httplib::Response& res,
                                                                 const httplib::ContentReader& reader) {
      std::string body;
      reader([&](const char* data, size_t n) {
        body.append(data, n);
        return true;
      });
      record(req, body);
      handler(req, body, res);
    });
    return *this;
  }

  // Binds and serves on a thread of its own; connections made right after queue in the backlog.
  // Each connection carries one request, so stop() never waits for an idle keep-alive connection.
  void start() {
    server_->set_keep_alive_max_count(1);
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("HttpPeer: bind failed");
    thread_ = std::thread([this] {
      server_->listen_after_bind();
      listenReturned_ = true;
    });
  }

  void stop() {
    if (!thread_.joinable()) return;
    // stop() is a no-op before the server listens.
    while (!server_->is_running() && !listenReturned_) std::this_thread::yield();
    server_->stop();
    thread_.join();
  }

  int port() const { return port_; }
  std::string url(std::string_view path) const {
    return scheme_ + "://127.0.0.1:" + std::to_string(port_) + std::string(path);
  }

  std::vector<RecordedRequest> requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }

 protected:
  httplib::Server::Handler recording(httplib::Server::Handler handler) {
    return [this, handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
      record(req, req.body);
      handler(req, res);
    };
  }
  void record(const httplib::Request& req, const std::string& body) {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(RecordedRequest{req.method, req.path, body, req.get_header_value("Content-Type"), req.params});
  }

  HttpPeer(std::unique_ptr<httplib::Server> server, std::string scheme = "http")
      : server_(std::move(server)), scheme_(std::move(scheme)) {}

 private:
  std::unique_ptr<httplib::Server> server_;
  std::string scheme_;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> listenReturned_{false};
  mutable std::mutex mutex_;
  std::vector<RecordedRequest> requests_;
};

class TlsPeer : public HttpPeer {
 public:
  TlsPeer() : HttpPeer(makeServer(), "https") {}

 private:
  static std::unique_ptr<httplib::Server> makeServer() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    if (!key || !cert) throw std::runtime_error("TlsPeer: key or certificate failed");
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                               -1, 0);
    X509_set_issuer_name(cert, name);
    X509_sign(cert, key, EVP_sha256());
    auto server = std::make_unique<httplib::SSLServer>(cert, key);
    X509_free(cert);  // the server's TLS context holds its own references
    EVP_PKEY_free(key);
    if (!server->is_valid()) throw std::runtime_error("TlsPeer: server not valid");
    return server;
  }
};

class SilentPeer {
 public:
  SilentPeer() : fd_(detail::listenLoopback(&port_)) {}
  ~SilentPeer() { ::close(fd_); }
  SilentPeer(const SilentPeer&) = delete;
  SilentPeer& operator=(const SilentPeer&) = delete;

  int port() const { return port_; }
  std::string url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
  }

 private:
  int port_ = 0;
  int fd_ = -1;
};

class ClosingPeer {
 public:
  ClosingPeer() : fd_(detail::listenLoopback(&port_)) {
    thread_ = std::thread([this] {
      for (;;) {
        const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) return;  // shut down
        ++accepted_;
        ::close(c);
      }
    });
  }
  ~ClosingPeer() {
    ::shutdown(fd_, SHUT_RDWR);  // wakes the blocked accept
    thread_.join();
    ::close(fd_);
  }
  ClosingPeer(const ClosingPeer&) = delete;
  ClosingPeer& operator=(const ClosingPeer&) = delete;

  int port() const { return port_; }
  int accepted() const { return accepted_; }
  std::string url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
  }

 private:
  int port_ = 0;
  int fd_ = -1;
  std::atomic<int> accepted_{0};
  std::thread thread_;
};

// A loopback port that nothing listens on (bound, then released).
inline int unusedLoopbackPort() {
  int port = 0;
  ::close(detail::listenLoopback(&port));
  return port;
}

}  // namespace testsupport
