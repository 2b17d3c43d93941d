#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/app/services.h"
#include "platform/sound/mixer.h"
#include "save/BaseSharedObject.h"
#include "sound/MySoundManager.h"
#include "sound/SoundIds.h"
#include "sound/SoundMaster.h"
#include "support/runtime_fixture.h"
#include "support/test_context.h"

namespace soundfront {

using testing_support::CapturedLog;

// A store in memory that counts its flushes.
class CountingStore : public BaseSharedObject {
 public:
  bool flush() override {
    ++flushes;
    return true;
  }
  int flushes = 0;
};

// A quiet sine of `ms` milliseconds (a multiple of 10, so its length is exact in frames).
inline std::string toneSymbol(const std::string& name, int ms) {
  const std::string len = std::to_string(ms);
  return "\"" + name + "\": {\"kind\": \"sound\", \"synth\": {\"ms\": " + len +
         ", \"layers\": [{\"ms\": " + len + ", \"freq\": 440, \"gain\": 0.05}]}}";
}

// A headless runtime at 24 fps with test tones: "TONE_<ms>" for the lengths the cases use, and
// every id the front registers (effects 2000 ms, music 3000 ms), and a current context with a save
// store in memory and a pause flag the test sets.
class SoundTest : public testing_support::RuntimeTest {
 protected:
  static constexpr int kEffectMs = 2000;
  static constexpr int kMusicMs = 3000;

  void SetUp() override {
    RuntimeTest::SetUp();
    context.runtime = rt.get();
    context.so = testsupport::borrowed<BaseSharedObject>(store);
    std::string json = "{\"symbols\": {";
    bool first = true;
    auto addSymbol = [&](const std::string& s) {
      if (!first) json += ",\n";
      first = false;
      json += s;
    };
    for (int ms : {50, 300, 500, 1000, 2000, 3000, 5000, 10000}) addSymbol(toneSymbol("TONE_" + std::to_string(ms), ms));
    for (const auto& e : SoundIds::effects()) addSymbol(toneSymbol(std::string(e.id), kEffectMs));
    for (const auto& e : SoundIds::music()) addSymbol(toneSymbol(std::string(e.id), kMusicMs));
    json += "}}";
    load(json);
    store.data["masterVolIni"] = 1;
    store.data["bgmVol"] = 1;
    store.data["seVol"] = 1;
  }

  GameContext& host() { return context; }
  // A context of its own over another store, at the frame rate.
  static std::unique_ptr<GameContext> hostOf(BaseSharedObject& so, int fps = 24) {
    auto h = std::make_unique<GameContext>();
    h->so = testsupport::borrowed(so);
    h->fps = fps;
    return h;
  }

  rt::Mixer& mixer() { return *rt->services().mixer; }
  double now() { return rt->clock().nowMs(); }

  CountingStore store;
  testsupport::TestContext context;
  int& chudanFlg = context.chudanFlg;
};

// Runs frames and keeps each change of the sound's channel volume (the channel counts as 0 when
// gone); stops after `n` frames.
inline std::vector<double> volumeChanges(rt::Runtime& r, const MySound& s, int n) {
  std::vector<double> out;
  auto vol = [&] { return s.soundChannel() && s.isPlay() ? s.soundChannel()->volume() : -1.0; };
  double last = vol();
  for (int i = 0; i < n; ++i) {
    r.runTurn();
    const double v = vol();
    if (v != last) out.push_back(v);
    last = v;
  }
  return out;
}

}  // namespace soundfront
