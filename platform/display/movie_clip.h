#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/sprite.h"
#include "platform/library/defs.h"

namespace rt {

// A clip with a timeline from the asset library. The definition (frames, labels, layers, scripts) is
// shared; the playhead, the placed children and the scripts added by code belong to the instance.
//
// Frames are numbered from 1. A playing clip on the display list advances one frame per tick and
// loops at its end. Entering a frame places that frame's children (children that stay on consecutive
// keyframes keep their object; a transform changed by code is left alone), then runs the frame's
// scripts: the art's first, then those added by code. A goto from code runs the target frame's
// scripts at once; a tick runs them after every playhead has advanced.
//
// Subclasses linked to a symbol pass its name to the constructor; the frame-1 children exist when
// the subclass constructor body runs, and frame 1's scripts run at the next tick unless the
// playhead moves first (or at once with flushFrameScripts()).
class MovieClip : public Sprite {
 public:
  MovieClip();                                   // an empty one-frame clip
  explicit MovieClip(std::string_view symbol);   // from the current runtime's library
  explicit MovieClip(std::shared_ptr<const ClipDef> def);
  ~MovieClip() override;

  int currentFrame() const { return frame_; }
  int totalFrames() const { return def_->totalFrames; }
  bool isPlaying() const { return playing_; }
  // The label of the latest labelled frame at or before the playhead ("" when none).
  std::string currentLabel() const;
  // The label of exactly the current frame ("" when none).
  std::string currentFrameLabel() const;
  bool hasLabel(std::string_view label) const { return def_->labels.count(std::string(label)) > 0; }
  int frameOfLabel(std::string_view label) const;  // 0 when unknown
  const std::vector<std::pair<int, std::string>>& labels() const { return def_->labelsByFrame; }
  const std::string& symbolName() const { return def_->name; }

  void play() { playing_ = true; }
  void stop() { playing_ = false; }
  void gotoAndStop(int frame);
  void gotoAndPlay(int frame);
  // Unknown labels log an error and leave the playhead where it is.
  void gotoAndStop(std::string_view label);
  void gotoAndPlay(std::string_view label);
  void nextFrame();
  void prevFrame();

  // Adds a script to a frame (1-based); it runs after the art's script of that frame. A null fn removes
  // the scripts added by code to that frame.
  void addFrameScript(int frame, std::function<void()> fn);
  void flushFrameScripts();

  void advanceFrame() override;
  void runPendingFrameScripts() override;

 protected:
  void childRemovedByCode(DisplayObject* child) override;

 private:
  struct Placed {
    bool active = false;       // the timeline placed a child in this slot
    std::weak_ptr<DisplayObject> obj;
    int order = 0;             // stacking order among timeline children
    bool removedByCode = false;
    bool seen = false;
    // What the timeline last applied; code that changed these owns them from then on.
    double x, y, sx, sy, rot, alpha;
    bool visible;
  };
  void enterFrame(int frame, bool runNow);
  void placeChildren();
  void runScripts(int frame);
  void runCmd(const ScriptCmd& cmd);
  void markPending(int frame);
  int resolveLabel(std::string_view label) const;
  DisplayObject* scriptTarget(const std::string& name);

  std::shared_ptr<const ClipDef> def_;
  int frame_ = 1;
  bool playing_ = true;
  int pendingFrame_ = 0;  // frame whose scripts wait for the tick
  TickList::Place pending_;  // in the runtime's list of waiting scripts meanwhile
  int scriptDepth_ = 0;
  std::vector<Placed> placed_;  // by Placement::slot
  std::map<int, std::vector<std::function<void()>>> codeScripts_;
  bool placing_ = false;
};

using MovieClipPtr = std::shared_ptr<MovieClip>;

// Makes T and runs its frame-1 scripts at once.
template <class T, class... A>
std::shared_ptr<T> create(A&&... args) {
  auto obj = std::make_shared<T>(std::forward<A>(args)...);
  obj->flushFrameScripts();
  return obj;
}

// Plays or stops every clip in a tree.
void playAll(const DisplayObjectPtr& root);
void stopAll(const DisplayObjectPtr& root);

}  // namespace rt
