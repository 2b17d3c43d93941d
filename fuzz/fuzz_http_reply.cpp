// The HTTP reply readers: a reply body as the app server might send it, read by the form-pairs
// reader and by the request transport into the reply record its callers inspect, and as a
// promotion page, read for its title and links and judged by its title. The first byte chooses
// the HTTP status (200 or an error status) so both reply paths run.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "context/GameContext.h"
#include "fuzz_support.h"
#include "platform/app/runtime.h"
#include "platform/app/services.h"
#include "platform/net/fake_http_client.h"
#include "platform/net/form.h"
#include "services/AdJisha.h"
#include "services/DesktopWebView.h"
#include "services/MyHTTP.h"

namespace {

// The game's requests reach the runtime through the current context.
rt::Runtime& runtime() {
  static rt::Runtime* r = [] {
    auto* created = new rt::Runtime(fuzzsupport::headlessOptions());
    auto* context = new GameContext;
    context->runtime = created;
    if (!context->becomeCurrent()) __builtin_trap();
    return created;
  }();
  return *r;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::quietLog();
  runtime();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int status = (data[0] & 7) == 7 ? 500 : 200;
  const std::string body(fuzzsupport::asText(data + 1, size - 1));

  if (auto fields = rt::parseForm(body)) (void)rt::buildQuery(*fields);
  (void)rt::formDecode(body);
  const DesktopWebView::Page page = DesktopWebView::parse(body, "https://example.com/promo/index.html");
  (void)AdJishaBase::titleFails(page.title);

  rt::Runtime& r = runtime();
  auto client = std::make_unique<rt::FakeHttpClient>();
  rt::FakeHttpClient& fake = *client;
  r.services().http = std::move(client);
  MyHTTP http("http://127.0.0.1:8080/");
  bool done = false;
  MyHTTPReply got;
  if (!http._request("ikou_ver2/save_get.php", {{"app_id", "fuzz"}}, [&](const MyHTTPReply& reply) {
        got = reply;
        done = true;
      }))
    __builtin_trap();  // the transport refused a request it must take
  if (auto id = fake.lastOpen()) fake.respond(*id, rt::FakeHttpClient::completeWith(body, status));
  for (int i = 0; i < 4 && !done; ++i) r.runTurn();
  (void)got.as_stat();
  (void)got.succeeded();
  for (const char* name : {"res_stat", "savekey", "rand_id", "jsonStr"}) (void)got.value(name);
  return 0;
}
