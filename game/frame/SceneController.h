#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/BaseLoading.h"
#include "frame/IFScene.h"
#include "platform/display/sprite.h"

class Main;
class AdManager;

// Swaps the scenes under the loading curtain. A change (toScene) removes the old scene at once,
// decides whether an interstitial follows, closes the curtain; once the curtain has closed it
// deletes the old scene, builds the new one on top of the root and backs up the save database; then
// it waits for the frame-rate gate and for any ad on screen, shows the decided interstitial after a
// lead-in, opens the curtain and starts the new scene. showInterNow runs the same curtain around an
// interstitial without touching the scene. Work runs on the per-frame tick only while a change or an
// on-demand interstitial is under way, and stands still while the app is paused.
class SceneController {
 public:
  using Decision = std::function<bool(const SceneClass& previous, const SceneClass& next)>;

  // The entry object is the root the scenes and the curtain go on, and the context the
  // controller takes the ad front, the save store and the services from.
  SceneController(Main* main, Decision interAdCheckCallback);
  ~SceneController();
  SceneController(const SceneController&) = delete;
  SceneController& operator=(const SceneController&) = delete;

  void registScence(const SceneClass& sceneClass);
  const std::vector<SceneClass>& registry() const { return registry_; }

  void set_fps_ok_per(int percent = 80) { fpsOkPer_ = percent / 100.0; }
  void set_fps_ok_sec(double seconds = 0.5) { fpsOkSec_ = seconds; }
  void onetime_set_fps_ok_per(int percent = 80) { onetimeFpsOkPer_ = percent / 100.0; }
  void onetime_set_fps_ok_sec(double seconds = 0.5) { onetimeFpsOkSec_ = seconds; }

  void toScene(const SceneClass& sceneClass);
  void showInterNow(const std::string& eventTag);
  void interstitialFinishedCallback(const std::string& result);

  // The started scene's class, or none while a change is under way.
  SceneClass getStartClass() const { return started_ ? targetClass_ : SceneClass(); }
  std::shared_ptr<IFScene> getStartScene() const { return started_ ? targetScene_ : nullptr; }
  SceneClass getBeforeClass() const { return beforeClass_; }

  void _chudan();
  void _active();
  void blackObiDisplay();

  // The curtain, made in the constructor in its loading look.
  std::shared_ptr<Loading> loading;

  // State readers (the driver's dump and tests).
  bool changing() const { return fpsCheck_.connected(); }
  bool showingInterNow() const { return cmLoop_.connected(); }
  bool showInterFlg() const { return showInterFlg_; }
  bool gatePassed() const { return gatePassed_ != 0; }
  int gateCount() const { return gateCount_; }
  std::shared_ptr<IFScene> targetScene() const { return targetScene_; }
  std::shared_ptr<IFScene> pausedScene() const { return pausedScene_.lock(); }

 private:
  void sceneChange(const SceneClass& sceneClass);
  void fpsCheck();
  void curtainClosed();
  void beforeSceneDelete();
  void targetSceneCreate();
  bool cm_hairimasu_check();
  bool cm_disp_start();
  void cm_loop();
  void finishChange();
  void loadingFinishedCallback();
  void raiseCurtain();
  void transferDialog();
  bool paused() const;
  bool interOnScreen() const;
  AdManager* ad() const;

  Main* main_;
  Decision decide_;

  std::vector<SceneClass> registry_;
  SceneClass targetClass_;
  std::shared_ptr<IFScene> targetScene_;
  SceneClass beforeClass_;
  std::shared_ptr<IFScene> beforeScene_;
  bool started_ = false;
  int firstBuild_ = 0;
  std::weak_ptr<IFScene> pausedScene_;

  int gateCount_ = 0;
  int64_t gateStartMs_ = 0;
  int gatePassed_ = 0;
  double fpsOkPer_ = 0.8, fpsOkSec_ = 0.5;
  double onetimeFpsOkPer_ = 0, onetimeFpsOkSec_ = 0;
  double usePer_ = 0.8, useSec_ = 0.5;
  bool closedHandled_ = false;

  bool showInterFlg_ = false;
  bool cm_disp_checkFlg_ = false;
  std::string currentInterEventTag_;
  // The lead-in before an interstitial: armed, then counting ticks, then ready to show.
  enum class LeadIn { Idle, Counting, Ready };
  // One tick of the lead-in and the one attempt to show; true while the curtain holds (the tick
  // ends here), false when it may open. With goOn, arming and the end of the count go on to the
  // next stage in the same tick; without, each ends the tick.
  bool leadInStep(double ticks, bool goOn);
  void resetLeadIn();

  LeadIn leadState_ = LeadIn::Idle;
  double leadCount_ = 0;

  rt::ScopedConnection fpsCheck_;
  rt::ScopedConnection cmLoop_;
  std::shared_ptr<rt::Sprite> blackObiTop_, blackObiBottom_;
};
