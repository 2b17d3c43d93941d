#pragma once

#include <memory>
#include <string_view>

#include "anim/AnimHelperManager.h"
#include "platform/display/movie_clip.h"

class Main;

// The base of short feedback clips: animStart shows the clip and arms its self-hide, the subclass
// starts its tweens on animHelper, and play_loop (stepped by the owning box) hides the clip at full
// opacity in the frame its last tween ends, unless the subclass disarmed the hide.
class VoiceAnimBaseMC : public rt::MovieClip {
 public:
  VoiceAnimBaseMC();
  explicit VoiceAnimBaseMC(std::string_view symbol);
  ~VoiceAnimBaseMC() override;

  virtual void remove();
  virtual void play_loop();
  virtual void animStart();
  virtual void animStop();
  virtual bool isMove() const;

 protected:
  int animFlg = 0;
  std::unique_ptr<AnimHelperManager> animHelper;

 private:
  Main* main;
};
