#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "platform/core/event.h"

namespace rt {

// The life of an owner as its callbacks see it. The owner keeps the token as a field and hands out
// callbacks made by guard(); once the token goes (its owner is destroyed, or end() is called) none of
// them runs again. A token may carry an ending, run once when it goes: a registration that leaves its
// registry when the token its owner keeps is dropped.
//
// Move-only: one owner, one life. A moved-from token, and none(), hold no life.
class LifeToken {
  struct Core {
    Core() = default;
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;
    std::function<void()> ending;
    ~Core() {
      if (ending) guarded("life ending", ending);
    }
  };

 public:
  LifeToken() : core_(std::make_shared<Core>()) {}
  explicit LifeToken(std::function<void()> ending) : core_(std::make_shared<Core>()) {
    core_->ending = std::move(ending);
  }
  LifeToken(LifeToken&& o) noexcept = default;
  LifeToken& operator=(LifeToken&& o) noexcept {
    if (this != &o) {
      end();
      core_ = std::move(o.core_);
    }
    return *this;
  }
  LifeToken(const LifeToken&) = delete;
  LifeToken& operator=(const LifeToken&) = delete;
  ~LifeToken() { end(); }

  // A token that holds no life: what a registration that was ignored returns.
  static LifeToken none() { return LifeToken(std::shared_ptr<Core>()); }

  // Ends the life now: guarded callbacks stop, then the ending runs.
  void end() {
    auto core = std::move(core_);
    core.reset();
  }
  bool alive() const { return core_ != nullptr; }

  // A weak view of the life, for callbacks and registries that check it themselves.
  class Watch {
   public:
    Watch() = default;
    bool alive() const { return !w_.expired(); }
    // fn, run only while the life lasts.
    template <class Fn>
    auto guard(Fn fn) const {
      return [w = *this, fn = std::move(fn)](auto&&... args) {
        if (w.alive()) fn(std::forward<decltype(args)>(args)...);
      };
    }

   private:
    friend class LifeToken;
    explicit Watch(std::weak_ptr<Core> w) : w_(std::move(w)) {}
    std::weak_ptr<Core> w_;
  };
  Watch watch() const { return Watch(core_); }
  template <class Fn>
  auto guard(Fn fn) const {
    return watch().guard(std::move(fn));
  }

 private:
  explicit LifeToken(std::shared_ptr<Core> core) : core_(std::move(core)) {}
  std::shared_ptr<Core> core_;
};

}  // namespace rt
