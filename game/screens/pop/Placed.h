#pragma once

#include <functional>
#include <memory>

#include "platform/core/event.h"
#include "platform/display/display_object.h"

namespace pop {

// Runs fn once, when obj first joins a parent. A part placed in a screen's layout gets the
// placement's position and visibility after its constructor, so what it does to its own place
// (park, shift by the layout's correction, take its home) waits for this. The connection is kept by
// obj's owner, usually obj itself.
inline rt::ScopedConnection whenPlaced(rt::DisplayObject& obj, std::function<void()> fn) {
  auto done = std::make_shared<bool>(false);
  return obj.addEventListener(rt::EventType::ADDED, [&obj, done, fn = std::move(fn)](rt::Event& e) {
    if (*done || e.target.get() != &obj) return;
    *done = true;
    fn();
  });
}

}  // namespace pop
