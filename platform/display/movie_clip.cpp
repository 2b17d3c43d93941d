/*
 * Moves a clip's playhead over a shared definition and makes its children and scripts follow.
 * Gotos and ticks meet in enterFrame, which sets frame_, has placeChildren reconcile the display
 * list with the placements of that frame, and then either runs the scripts or leaves them pending.
 * The placed_ slots carry state from one frame to the next: which object the timeline made, and
 * which values it last wrote to it.
 */
#include "platform/display/movie_clip.h"

#include <algorithm>
#include <cmath>

#include "platform/app/runtime.h"
#include "platform/core/log.h"
#include "platform/library/library.h"

namespace rt {

namespace {
std::shared_ptr<const ClipDef> emptyDef() {
  static auto def = std::make_shared<ClipDef>();
  return def;
}

std::shared_ptr<const ClipDef> lookup(std::string_view symbol) {
  if (auto* r = Runtime::current()) {
    if (auto def = r->library().clipDef(symbol)) return def;
    return r->library().placeholderDef(symbol);
  }
  return emptyDef();
}

}  // namespace

MovieClip::MovieClip() : MovieClip(emptyDef()) {}
MovieClip::MovieClip(std::string_view symbol) : MovieClip(lookup(symbol)) {}

// placed_ must have its size before placeChildren, which indexes it by slot. Scripts are only
// marked here, since shared_from_this does not work until construction is over.
MovieClip::MovieClip(std::shared_ptr<const ClipDef> def) : def_(def ? std::move(def) : emptyDef()) {
  placed_.resize(def_->slots);
  placeChildren();
  markPending(1);
}

MovieClip::~MovieClip() = default;

std::string MovieClip::currentLabel() const {
  std::string label;
  // Relies on labelsByFrame ascending by frame. With labels at 1 and 10, frame 7 gives the label
  // of 1.
  for (auto& [f, l] : def_->labelsByFrame) {
    if (f > frame_) break;
    label = l;
  }
  return label;
}

std::string MovieClip::currentFrameLabel() const {
  for (auto& [f, l] : def_->labelsByFrame)
    if (f == frame_) return l;
  return "";
}

int MovieClip::frameOfLabel(std::string_view label) const {
  auto it = def_->labels.find(std::string(label));
  return it == def_->labels.end() ? 0 : it->second;
}

int MovieClip::resolveLabel(std::string_view label) const {
  int f = frameOfLabel(label);
  if (f == 0)
    logLine("[MovieClip] <ERROR> " + def_->name + ": no frame label \"" + std::string(label) + "\"");
  return f;
}

// Without a runtime the frame is still noted, so flushFrameScripts can run it.
void MovieClip::markPending(int frame) {
  pendingFrame_ = frame;
  if (auto* r = Runtime::current()) r->pendingScripts().join(pending_, *this);
}

void MovieClip::enterFrame(int frame, bool runNow) {
  // The inner max keeps the clamp range valid when a definition has zero frames.
  frame = std::clamp(frame, 1, std::max(1, def_->totalFrames));
  frame_ = frame;
  placeChildren();
  if (runNow) {
    // A goto from code: this frame's scripts run now; a script still waiting for the tick is dropped.
    pending_.leave();
    pendingFrame_ = 0;
    runScripts(frame);
  } else {
    markPending(frame);
  }
}

// playing_ changes before the frame is entered, so a play() or stop() in the target frame's
// scripts has the last word.
void MovieClip::gotoAndStop(int frame) {
  playing_ = false;
  enterFrame(frame, true);
}

void MovieClip::gotoAndPlay(int frame) {
  playing_ = true;
  enterFrame(frame, true);
}

void MovieClip::gotoAndStop(std::string_view label) {
  if (int f = resolveLabel(label)) gotoAndStop(f);
}

void MovieClip::gotoAndPlay(std::string_view label) {
  if (int f = resolveLabel(label)) gotoAndPlay(f);
}

// On the last frame this only stops the clip; its scripts do not run again.
void MovieClip::nextFrame() {
  playing_ = false;
  if (frame_ < def_->totalFrames) enterFrame(frame_ + 1, true);
}

void MovieClip::prevFrame() {
  playing_ = false;
  if (frame_ > 1) enterFrame(frame_ - 1, true);
}

void MovieClip::addFrameScript(int frame, std::function<void()> fn) {
  if (!fn)
    codeScripts_.erase(frame);
  else
    codeScripts_[frame].push_back(std::move(fn));
}

void MovieClip::flushFrameScripts() {
  if (pendingFrame_) runPendingFrameScripts();
}

void MovieClip::advanceFrame() {
  // A one-frame clip stays put, so its scripts are not repeated on every tick.
  if (!playing_ || def_->totalFrames <= 1) return;
  enterFrame(frame_ >= def_->totalFrames ? 1 : frame_ + 1, false);
}

void MovieClip::runPendingFrameScripts() {
  pending_.leave();
  const int f = pendingFrame_;
  // Cleared before the scripts run, so a frame they mark as pending is not lost.
  pendingFrame_ = 0;
  if (f == frame_) runScripts(f);
}

void MovieClip::runScripts(int frame) {
  // A goto inside a script re-enters this method; the limit ends two frames that keep sending the
  // playhead to each other.
  if (scriptDepth_ > 16) {
    logLine("[MovieClip] <ERROR> " + def_->name + ": frame scripts nest too deep");
    return;
  }
  // Keeps the clip alive if a script removes it from its parent, which may hold the last other
  // reference.
  auto keep = weak_from_this().lock();
  ++scriptDepth_;
  auto it = def_->scripts.find(frame);
  if (it != def_->scripts.end()) {
    for (const ScriptCmd& cmd : it->second) {
      if (frame_ != frame) break;  // a script moved the playhead: the rest belongs to the old frame
      guarded("frame script", [&] { runCmd(cmd); });
    }
  }
  auto cs = codeScripts_.find(frame);
  if (cs != codeScripts_.end() && frame_ == frame) {
    // Iterates a copy, because a script may call addFrameScript for this same frame and change or
    // erase the stored list.
    auto fns = cs->second;
    for (auto& fn : fns) guarded("frame script", fn);
  }
  --scriptDepth_;
}

DisplayObject* MovieClip::scriptTarget(const std::string& n) {
  if (n.empty() || n == "this") return this;
  auto c = getChildByName(n);
  return c.get();
}

void MovieClip::runCmd(const ScriptCmd& c) {
  using Op = ScriptCmd::Op;
  switch (c.op) {
    case Op::Stop: stop(); break;
    case Op::Play: play(); break;
    case Op::GotoAndStop:
    case Op::GotoAndPlay:
      // A nonzero frame number wins over the label name; an unknown label yields 0 and skips the
      // goto.
      if (const int f = c.frame ? c.frame : resolveLabel(c.name)) {
        if (c.op == Op::GotoAndPlay)
          gotoAndPlay(f);
        else
          gotoAndStop(f);
      }
      break;
    case Op::Show:
    case Op::Hide:
      if (DisplayObject* t = scriptTarget(c.name)) t->visible = c.op == Op::Show;
      break;
    case Op::Marker: {
      Event e(EventType::FRAME_MARKER);
      e.text = c.name;
      e.target = shared_from_this();
      dispatchEvent(e);
      break;
    }
    case Op::RemoveSelf:
      if (parent()) parent()->removeChild(this);
      break;
    case Op::Set:
      if (DisplayObject* t = scriptTarget(c.name)) propertyInfo(c.property).set(*t, c.value);
      break;
  }
}

void MovieClip::childRemovedByCode(DisplayObject* child) {
  // Removals made by placeChildren itself must not count as removals by code.
  if (placing_) return;
  for (Placed& p : placed_)
    if (p.active && p.obj.lock().get() == child) p.removedByCode = true;
}

void MovieClip::placeChildren() {
  if (def_->layers.empty()) return;
  auto* rtm = Runtime::current();
  placing_ = true;
  for (Placed& p : placed_) p.seen = false;

  int order = 0;
  for (const Layer& layer : def_->layers) {
    // The active keyframe and the next one (for tweens).
    const Keyframe* key = nullptr;
    const Keyframe* next = nullptr;
    for (size_t k = 0; k < layer.keys.size(); ++k) {
      const Keyframe& kf = layer.keys[k];
      if (kf.frame <= frame_) {
        key = &kf;
        next = k + 1 < layer.keys.size() ? &layer.keys[k + 1] : nullptr;
      }
    }
    // A key at frame 5 with duration 3 covers frames 5 to 7; a duration of 0 lasts until the next
    // key.
    if (key && key->duration > 0 && frame_ >= key->frame + key->duration) key = nullptr;
    if (!key) {
      // Leaves a gap so that children of higher layers keep larger orders. Without it, a child
      // above an empty layer could hold order 0, and a second child later placed in that lower
      // layer, with order 1, would be stacked over it.
      order += 1000;
      continue;
    }
    for (const Placement& pl : key->placements) {
      const int thisOrder = order++;
      // Interpolated transform on tweened spans.
      double x = pl.x, y = pl.y, sx = pl.scaleX, sy = pl.scaleY, rot = pl.rotation, al = pl.alpha;
      if (pl.tweenTo >= 0 && next) {
        const Placement& q = next->placements[pl.tweenTo];
        // Keys at 10 and 20 give t = 0.5 on frame 15. Rotation is blended as a plain number, so
        // 350 to 10 passes through 180.
        const double t = double(frame_ - key->frame) / double(next->frame - key->frame);
        x += (q.x - x) * t;
        y += (q.y - y) * t;
        sx += (q.scaleX - sx) * t;
        sy += (q.scaleY - sy) * t;
        rot += (q.rotation - rot) * t;
        al += (q.alpha - al) * t;
      }
      Placed& p = placed_[pl.slot];
      DisplayObjectPtr obj = p.active ? p.obj.lock() : nullptr;
      // The slot stays claimed, so the child is not made again until its span ends and the slot is
      // reset below.
      if (p.active && p.removedByCode) {
        p.seen = true;
        continue;
      }
      bool fresh = false;
      // An object that has expired or sits under another parent counts as missing and is replaced
      // by a new instance.
      if (!obj || obj->parent() != this) {
        obj = rtm ? rtm->library().instantiate(pl) : nullptr;
        if (!obj) continue;
        fresh = true;
        // Stack above the timeline children of lower order.
        int index = 0;
        for (int i = numChildren() - 1; i >= 0; --i) {
          auto c = getChildAt(i);
          bool below = false;
          for (const Placed& op : placed_)
            if (op.active && op.obj.lock() == c && op.order < thisOrder) below = true;
          if (below) {
            index = i + 1;
            break;
          }
        }
        addChildAt(obj, index);
        p = Placed{};
        p.active = true;
        p.obj = obj;
      }
      p.order = thisOrder;
      p.seen = true;
      if (fresh) {
        // As instantiated: the placement's own values. A child that moved or hid itself when it
        // joined (its "added" listener) keeps that, as after any change by code.
        p.x = pl.x;
        p.y = pl.y;
        p.sx = pl.scaleX;
        p.sy = pl.scaleY;
        p.rot = pl.rotation;
        p.alpha = pl.alpha;
        p.visible = pl.visible;
      }
      // The six transform values are owned together: code that changes only x also stops the
      // timeline from updating alpha. Visibility is tracked separately. Putting back the last
      // applied values returns control to the timeline.
      const bool untouched = obj->x == p.x && obj->y == p.y && obj->scaleX == p.sx && obj->scaleY == p.sy &&
                             obj->rotation == p.rot && obj->alpha == p.alpha;
      if (untouched) {
        obj->x = x;
        obj->y = y;
        obj->scaleX = sx;
        obj->scaleY = sy;
        obj->rotation = rot;
        obj->alpha = al;
        p.x = x;
        p.y = y;
        p.sx = sx;
        p.sy = sy;
        p.rot = rot;
        p.alpha = al;
      }
      if (obj->visible == p.visible) {
        obj->visible = pl.visible;
        p.visible = pl.visible;
      }
    }
  }
  // Children whose span ended leave.
  for (Placed& p : placed_) {
    if (!p.active || p.seen) continue;
    if (auto obj = p.obj.lock(); obj && obj->parent() == this && !p.removedByCode) removeChild(obj);
    // Resetting the slot also forgets a removal by code, so a later span can place the child
    // afresh.
    p = Placed{};
  }
  placing_ = false;
}

void playAll(const DisplayObjectPtr& root) {
  forEachInTree(root, [](const DisplayObjectPtr& o) {
    if (auto* mc = dynamic_cast<MovieClip*>(o.get())) mc->play();
  });
}

// Scripts already pending still run at the tick, as stop() only clears the playing flag.
void stopAll(const DisplayObjectPtr& root) {
  forEachInTree(root, [](const DisplayObjectPtr& o) {
    if (auto* mc = dynamic_cast<MovieClip*>(o.get())) mc->stop();
  });
}

}  // namespace rt
