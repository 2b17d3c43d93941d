#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace rt {

// The life of an owner as its callbacks see it. The owner keeps the token as a field and hands out
// callbacks made by guard(); once the token goes (its owner is destroyed, or end() is called) none of
// them runs again. A token may carry an ending, run once when it goes: a registration that leaves its
// registry when the token its owner keeps is dropped.
//
// Move-only: one owner, one life. A moved-from token is over and ends nothing.
class LifeToken {
 public:
  LifeToken() : core_(std::make_shared<Core>()) {}
  explicit LifeToken(std::function<void()> ending) : core_(std::make_shared<Core>(Core{std::move(ending)})) {}
  LifeToken(LifeToken&& o) noexcept : core_(std::move(o.core_)) {}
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

  // Ends the life now: guarded callbacks stop, then the ending runs.
  void end() {
    auto core = std::move(core_);
    if (!core || !core->ending) return;
    auto ending = std::move(core->ending);
    core.reset();
    ending();
  }
  bool alive() const { return core_ != nullptr; }

  // A weak view of the life, for callbacks that check it themselves.
  class Watch {
   public:
    Watch() = default;
    bool alive() const { return !w_.expired(); }

   private:
    friend class LifeToken;
    explicit Watch(std::weak_ptr<const void> w) : w_(std::move(w)) {}
    std::weak_ptr<const void> w_;
  };
  Watch watch() const { return Watch(core_); }

  // fn, run only while this life lasts.
  template <class Fn>
  auto guard(Fn fn) const {
    return [w = watch(), fn = std::move(fn)](auto&&... args) {
      if (w.alive()) fn(std::forward<decltype(args)>(args)...);
    };
  }

 private:
  struct Core {
    std::function<void()> ending;
  };
  std::shared_ptr<Core> core_;
};

}  // namespace rt
