// The downloaded-database check of the save transfer: a save_get reply carrying the input runs
// through the import as the game runs it (size cap, strict Base64, the import file written, the
// integrity and table checks, the second open); a database that passes is sent for confirmation,
// which the target refuses, so the live file is never replaced.
//
// Input: the first byte chooses the form. Even: the rest is the database, Base64-encoded into the
// reply. Odd: the rest is the reply's jsonStr text as sent (Base64 or not).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "context/GameContext.h"
#include "fuzz_support.h"
#include "platform/app/runtime.h"
#include "platform/app/services.h"
#include "platform/net/fake_http_client.h"
#include "platform/net/form.h"
#include "platform/sys/base64.h"
#include "platform/sys/files.h"
#include "save/MySqlLite.h"
#include "save/SaveTransfer.h"

namespace {

struct World {
  World()
      : runtime(fuzzsupport::headlessOptions()),
        files(fuzzsupport::scratchDir() / "data", fuzzsupport::scratchDir() / "install"),
        store("mirte", SaveEnv{&files, nullptr, true}) {
    fuzzsupport::fs::create_directories(fuzzsupport::scratchDir() / "install");
    context.runtime = &runtime;
    if (!context.becomeCurrent()) __builtin_trap();
  }
  rt::Runtime runtime;
  GameContext context;  // the game's requests reach the runtime through it
  rt::Files files;
  MySqlLite store;
};

World& world() {
  static World* w = new World;
  return *w;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::quietLog();
  world();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  World& w = world();
  auto client = std::make_unique<rt::FakeHttpClient>();
  rt::FakeHttpClient& fake = *client;
  w.runtime.services().http = std::move(client);

  const std::span<const uint8_t> rest(data + 1, size - 1);
  const std::string jsonStr = (data[0] & 1) ? std::string(fuzzsupport::asText(rest.data(), rest.size()))
                                            : rt::base64Encode(rest);
  const std::string body =
      rt::buildQuery({{"res_stat", "ok"}, {"savekey", "ABCDEFGH"}, {"rand_id", "1234"}, {"jsonStr", jsonStr}});

  SaveTransfer transfer(w.store, {"fuzz", "http://127.0.0.1:8080/"});
  int result = -1;
  if (!transfer.getSaveData("ABCDEFGH", "1234", [&](int ok) { result = ok; })) __builtin_trap();
  const auto id = fake.lastOpen();
  if (!id) __builtin_trap();  // the import's request never started: the harness is broken
  fake.respond(*id, rt::FakeHttpClient::completeWith(body));
  for (int i = 0; i < 8 && result < 0; ++i) {
    w.runtime.runTurn();
    // The confirmation step: refused, so nothing is installed.
    if (auto id = fake.lastOpen()) fake.respond(*id, rt::FakeHttpClient::completeWith("res_stat=ng"));
  }
  if (result != 0) __builtin_trap();  // the import reported anything but the refusal
  return 0;
}
