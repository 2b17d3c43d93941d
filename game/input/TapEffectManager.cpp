/*
 * Plays a ripple where the root was clicked, with clips built once and reused. The click handler
 * just notes the point and sets _tapFlg; step picks both up on the next frame, so several clicks
 * within one frame give one ripple at the last point.
 */
#include "input/TapEffectManager.h"

#include "context/GameContext.h"
#include "platform/library/class_registry.h"

RT_REGISTER_CLASS("EffectMC", EffectMC);

EffectMC::EffectMC(std::string_view symbol) : rt::MovieClip(symbol) {
  // The ripple is raised above its siblings and must not catch touches meant for them.
  mouseEnabled = false;
  mouseChildren = false;
}

void EffectMC::startAnim(double posX, double posY) {
  _isDisp = true;
  gotoAndPlay(1);
  rt::playAll(shared_from_this());
  x = posX;
  y = posY;
  visible = true;
  if (auto* p = parent()) p->setChildIndex(shared_from_this(), p->numChildren() - 1);
}

void EffectMC::stopAnim() {
  _isDisp = false;
  visible = false;
  gotoAndStop(totalFrames());
  rt::stopAll(shared_from_this());
  x = 2000;
}

void EffectMC::playLoop() {
  if (_isDisp && currentFrame() == totalFrames()) stopAnim();
}

TapEffectManager::TapEffectManager(const std::shared_ptr<rt::DisplayObjectContainer>& root, bool enable) : root_(root) {
  // One slot more than the pool, as index 0 stays null; hence the null tests in the loops.
  effects_.resize(TAP_EFFECT_MAX + 1);
  for (int i = 1; i <= TAP_EFFECT_MAX; ++i) {
    auto e = rt::create<EffectMC>();
    e->stopAnim();
    if (root) root->addChild(e);
    effects_[i] = e;
  }
  if (enable) effectEnable();
}

TapEffectManager::~TapEffectManager() = default;

void TapEffectManager::effectEnable() {
  _isEffectEnabled = true;
  tick_ = ticker_->addEventListener(rt::EventType::ENTER_FRAME, [this](rt::Event&) { step(); });
  if (auto root = root_.lock())
    tap_ = root->addEventListener(rt::EventType::CLICK, [this](rt::Event& e) {
      _tapFlg = TAP_CLICK;
      tapPos = {e.stageX, e.stageY};
    });
}

void TapEffectManager::effectDisable() {
  _isEffectEnabled = false;
  tick_.disconnect();
  tap_.disconnect();
  effectAllStop();
}

void TapEffectManager::effectAllStop() {
  for (auto& e : effects_)
    if (e) e->stopAnim();
}

bool TapEffectManager::checkEffectDispCondition() { GameContext* context = GameContext::current();
  return !(context && context->screenCovered()); }

void TapEffectManager::step() {
  const int tap = _tapFlg;
  // Cleared before the cover check, so a tap on a covered screen is dropped, not shown later.
  _tapFlg = 0;
  // Finished clips are freed first and can serve this very tap. With none idle, the tap gets no
  // ripple.
  for (auto& e : effects_)
    if (e) e->playLoop();
  if (tap != TAP_CLICK || !checkEffectDispCondition()) return;
  for (auto& e : effects_) {
    if (e && !e->isDisp()) {
      e->startAnim(tapPos.x, tapPos.y);
      return;
    }
  }
}
