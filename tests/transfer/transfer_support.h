#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/db/sqlite.h"
#include "platform/net/form.h"
#include "platform/sys/files.h"
#include "save/MySqlLite.h"
#include "save/SaveErrorPanel.h"
#include "support/temp_dir.h"

namespace transfertest {

namespace fs = std::filesystem;

using testsupport::TempDir;

// One device's storage: its folders and its save store, opened as the game opens it at each start.
class Device {
 public:
  Device() : files_(dir_.path() / "data", dir_.path() / "install") { fs::create_directories(dir_.path() / "install"); }

  MySqlLite& start(SaveErrorPanel* panel = nullptr) {
    store_.reset();
    store_ = std::make_unique<MySqlLite>("mirte", SaveEnv{&files_, panel, true});
    return *store_;
  }
  void stop() { store_.reset(); }
  MySqlLite& store() { return *store_; }
  rt::Files& files() { return files_; }

  fs::path live() const { return files_.storagePath("mirteDB.db"); }
  fs::path backup() const { return files_.storagePath("mirteDB_BACKUP.db"); }
  fs::path importFile() const { return files_.storagePath("mirteDB.dbtmp"); }

 private:
  TempDir dir_;
  rt::Files files_;
  std::unique_ptr<MySqlLite> store_;
};

// A loopback peer for form POSTs of any size (it reads the body itself: the library's own form
// parser refuses bodies of a save's size). Requests are recorded with their form fields.
class FormPeer {
 public:
  using Form = std::map<std::string, std::string>;
  using Handler = std::function<void(const Form&, httplib::Response&)>;
  struct Request {
    std::string path;
    Form fields;
  };

  ~FormPeer() { stop(); }

  FormPeer& post(const std::string& path, Handler handler) {
    server_.Post(path, [this, path, handler](const httplib::Request&, httplib::Response& res,
                                             const httplib::ContentReader& reader) {
      std::string body;
      reader([&](const char* data, size_t n) {
        body.append(data, n);
        return true;
      });
      Form form;
      if (auto pairs = rt::parseForm(body)) form.insert(pairs->begin(), pairs->end());
      {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back({path, form});
      }
      handler(form, res);
    });
    return *this;
  }
  void start() {
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] {
      server_.listen_after_bind();
      returned_ = true;
    });
  }
  void stop() {
    if (!thread_.joinable()) return;
    while (!server_.is_running() && !returned_) std::this_thread::yield();
    server_.stop();
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  std::vector<Request> requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> returned_{false};
  mutable std::mutex mutex_;
  std::vector<Request> requests_;
};

// The save table as it is in the file, read on a connection of the test's own.
inline std::map<std::string, std::optional<std::string>> readTable(const fs::path& db) {
  std::map<std::string, std::optional<std::string>> out;
  rt::db::Database conn;
  rt::db::Error e;
  EXPECT_TRUE(conn.open(db, rt::db::OpenMode::ReadOnly, &e)) << e.text();
  auto st = conn.prepare("SELECT key, value FROM etc_data_mirte", &e);
  EXPECT_TRUE(st.valid()) << e.text();
  while (st.step(&e) == rt::db::Step::Row) out[*st.columnText(0)] = st.columnText(1);
  return out;
}

}  // namespace transfertest
