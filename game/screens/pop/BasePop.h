#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/MyClickManager.h"
#include "platform/core/life.h"
#include "platform/display/movie_clip.h"

class AnimHelperManager;
class GameContext;

// The base of the game's dialogs: a clip whose own timeline opens it (from "POP_OPEN" to the open
// end) and closes it (from "POP_CLOSE" to the close end). It rests hidden at x 2000 with stat 0, is
// shown at (0, 0) from the opening request to the close end, keeps its body (`mc_dialog`) inert while
// either stretch plays, and only latches taps: the dialog acts on the latest latched code in its
// play_loop, which its owner calls every frame. Owners read the public notify fields and set them
// back to 0.
//
// The dialog takes the current context when it is made and lets go of it in remove().
class BasePop : public rt::MovieClip {
 public:
  static constexpr int BUTTON_CLOSE = 100;
  static constexpr double PARKED_X = 2000;

  ~BasePop() override;

  // Starts the opening; false (and nothing changes) when the dialog is already up.
  virtual bool openCommon();
  // Starts the closing; ignored while a stretch plays.
  virtual void closeCommon();
  virtual void openEnd();
  virtual void play_loop() {}
  virtual void addCloseButton(const std::shared_ptr<rt::MovieClip>& control, TouchCallback handler, double shrink);
  // Runs at the end of every later closing, after stat has become 0.
  void setCallBackFunction(std::function<void()> callback) { callBackFunction = std::move(callback); }
  void onClose(rt::Event&) { buttonFlg = BUTTON_CLOSE; }
  virtual void frameEnd();
  int stat() const { return _stat; }
  bool isDisp() const { return _stat > 0; }
  int notifyParentAdActivate() const { return _notifyParentAdActivate; }
  void notifyParentAdActivate(int value) { _notifyParentAdActivate = value; }
  virtual void remove();

  // A dialog built at its first use: parked, named for scripts and added on top of the owner.
  template <class Pop>
  static std::shared_ptr<Pop> addTo(rt::DisplayObjectContainer& owner, std::string_view name) {
    auto pop = std::make_shared<Pop>();
    pop->name = std::string(name);
    owner.addChild(pop);
    return pop;
  }

 protected:
  // A timeline dialog of the symbol: frame 1 stops, openEndFrame ends the opening, closeEndFrame the
  // closing. Parked and closed. Without a body, mc_dialog is not looked up.
  BasePop(std::string_view symbol, int openEndFrame, int closeEndFrame, bool withBody = true);
  // A dialog that code shows and hides: no frame actions, no body, the background set by the
  // subclass. Parked and closed. An empty symbol gives an empty clip.
  explicit BasePop(std::string_view symbol);

  // A press-shrink button (shrink 0.9) whose tap latches code; sound: none for the standard click,
  // "" for silence. A missing button registers nothing.
  void addLatchButton(const std::shared_ptr<rt::MovieClip>& button, int code,
                      std::optional<std::string> sound = std::nullopt);
  // Keeps a button's registration until remove (or dropButtons).
  void keepButton(rt::LifeToken token, const std::shared_ptr<rt::MovieClip>& button);
  // fn, run only while the dialog lives.
  template <class Fn>
  auto guarded(Fn fn) const {
    return life_.guard(std::move(fn));
  }
  // Forgets the buttons registered by addLatchButton and addCloseButton.
  void dropButtons();
  // The dialogs' rectangle ad goes while a dialog opens.
  void closeRectan();
  // The opening's part for the ads: the flag back to 0, the rectangle closed.
  void adsAtOpening() {
    _notifyParentAdActivate = 0;
    closeRectan();
  }
  void playSE(const std::string& id);
  // Copies the latched code and clears it.
  int takeButton();
  // A picture landing in the dialog: shown at opacity 0, `length` pixels above landingY, falling
  // there by gravity.
  static void startFall(AnimHelperManager& anim, const std::shared_ptr<rt::DisplayObject>& picture, double landingY,
                        double length);
  // One step of the fall: the tween, and the opacity up a tenth (counted in tenths, so that ten
  // steps read back exactly 1). True on the step in which the fall ends.
  static bool fallStep(AnimHelperManager& anim, rt::DisplayObject* picture);

  GameContext* main;
  int _stat = 0;
  int _notifyParentAdActivate = 0;
  int buttonFlg = 0;
  std::function<void()> callBackFunction;
  std::shared_ptr<rt::MovieClip> closeButton;
  std::shared_ptr<rt::MovieClip> dialogMC;
  std::shared_ptr<rt::MovieClip> haikeiMC;

 private:
  void park();
  void parkWhenPlaced();

  rt::LifeToken life_;
  rt::ScopedConnection placed_;
  std::vector<rt::LifeToken> buttons_;
  std::vector<std::weak_ptr<rt::MovieClip>> buttonClips_;
};
