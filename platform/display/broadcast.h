#pragma once

namespace rt {
class DisplayObject;
namespace detail {

// Every display object with an enter-frame listener receives the tick, on the display list or not
// (the curtain's end check runs while it is off the display). Listeners run in global registration order.
void registerEnterFrame(DisplayObject* obj);
void unregisterEnterFrame(DisplayObject* obj);
void broadcastEnterFrame();

}  // namespace detail
}  // namespace rt
