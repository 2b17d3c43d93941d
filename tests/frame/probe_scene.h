#pragma once

#include <functional>
#include <string>
#include <vector>

#include "frame/IFScene.h"
#include "platform/display/movie_clip.h"

namespace frametest {

// What the probe scenes did, in order ("ProbeA._start", "ProbeA.loop", ...).
inline std::vector<std::string>& journal() {
  // One list serves every probe and lives as long as the process, so entries stay until a test
  // clears them.
  static std::vector<std::string> j;
  return j;
}

inline int countOf(const std::string& entry) {
  int n = 0;
  for (auto& e : journal()) n += e == entry;
  return n;
}

// A scene that writes every call of the contract to the journal. onStart runs inside _start.
template <char L>
class Probe : public rt::MovieClip, public IFScene {
 public:
  Probe() { name = label(); }
  static std::string label() { return std::string("Probe") + L; }
  static std::function<void(Probe&)>& onStart() {
    // Kept per letter and across tests; a hook left set also runs in later ones.
    static std::function<void(Probe&)> fn;
    return fn;
  }

  void _start() override {
    note("_start");
    registerLoop(*this);
    if (onStart()) onStart()(*this);
  }
  void play_loop() override { note("loop"); }
  void _remove() override {
    note("_remove");
    unregisterLoop();
  }
  void _delete() override { note("_delete"); }
  void _taiki() override { note("_taiki"); }
  void _fukki() override { note("_fukki"); }
  void _chudan() override {
    note("_chudan");
    // No loop entries should follow until _active() registers the loop again.
    unregisterLoop();
  }
  void _active() override {
    note("_active");
    registerLoop(*this);
  }

  void note(const std::string& what) { journal().push_back(label() + "." + what); }
  using IFScene::registerLoop;
  using IFScene::sceneCallback;
  using IFScene::sceneTimeout;
};

using ProbeA = Probe<'A'>;
using ProbeB = Probe<'B'>;
using ProbeC = Probe<'C'>;

}  // namespace frametest
