#include "hako/HakoDialBox.h"

#include "frame/Log.h"
#include "frame/Main.h"
#include "frame/Utilities.h"
#include "input/MyClickManager.h"
#include "sound/SoundMaster.h"

HakoDialBox::HakoDialBox(std::string_view symbol, Dials dials) : HAKO_BASE(symbol), dials_(std::move(dials)) {}

std::string HakoDialBox::owner() const { return symbolName().empty() ? std::string("HakoDialBox") : symbolName(); }

void HakoDialBox::reportInert(std::string_view text) const { Log::logError(owner(), text); }

void HakoDialBox::keepTap(const Part& part, rt::LifeToken token) {
  taps_.push_back(std::move(token));
  tapped_.push_back(part);
}

void HakoDialBox::checkPrearrangedItems() {
  HAKO_BASE::checkPrearrangedItems();
  panels.assign(dials_.count + 1, nullptr);
  const Part& zoom = kakudaiMovieClips[KAKUDAI_INPUT];
  // Without the closed picture the box could not show its opening: it takes no input at all
  // (the base has named the missing part).
  if (zoom && closeMC && !wireDials(zoom)) panels.assign(dials_.count + 1, nullptr);
  boxSettings();
  gimicReset();
  inputReset();
}

bool HakoDialBox::wireDials(const Part& zoom) {
  for (int n = 1; n <= dials_.count; ++n) {
    panels[n] = zoom->child<BasePanelMC>(dials_.name + std::to_string(n));
    if (panels[n]) Tutility::toEnabled(panels[n], false);
  }
  if (!main || !main->myClickManager) return true;
  std::weak_ptr<rt::DisplayObject> self = weak_from_this();
  keepTap(zoom, main->myClickManager->addEventListener(zoom, [self](rt::Event& e) {
    if (auto box = std::static_pointer_cast<HakoDialBox>(self.lock())) {
      box->touchFlg = 1;
      box->touchPoint = {e.stageX, e.stageY};
    }
  }));
  return true;
}

bool HakoDialBox::play_loop() {
  const int touch = touchFlg, keyed = buttonPanelFlg;
  const rt::Point point = touchPoint;
  touchFlg = buttonPanelFlg = 0;
  if (!HAKO_BASE::play_loop() || opening_) return false;
  if (touch == 1) tapDial(dialAt(point.x, point.y));
  if (keyed > 0 && !opening_) tapDial(keyed);
  return true;
}

int HakoDialBox::dialAt(double stageX, double stageY) const {
  for (int n = 1; n <= dials_.count; ++n)
    if (panels[n] && panels[n]->getBounds(nullptr).contains(stageX, stageY)) return n;
  return 0;
}

void HakoDialBox::tapDial(int n) {
  if (stepDial(n)) checkAnswer();
}

bool HakoDialBox::stepDial(int n) {
  if (n < 1 || n >= int(panels.size()) || !panels[n] || opening_) return false;
  panels[n]->nextPanelChange();
  if (main && main->soundMaster && !dials_.tapSe.empty()) main->soundMaster->playSE(dials_.tapSe);
  return true;
}

void HakoDialBox::checkAnswer() {
  if (opening_ || !answerTest()) return;
  // From here the step and every later one take no input, whatever else was latched.
  opening_ = true;
  answerMatched();
}

bool HakoDialBox::answerTest() const {
  for (int n = 1; n <= dials_.count && n < int(panels.size()); ++n)
    if (panels[n] && panels[n]->dispPanelNo() != dials_.answer[n - 1]) return false;
  return true;
}

std::vector<int> HakoDialBox::dialNumbers() const {
  std::vector<int> out;
  for (int n = 1; n <= dials_.count; ++n) out.push_back(n < int(panels.size()) && panels[n] ? panels[n]->dispPanelNo() : 0);
  return out;
}

void HakoDialBox::inputReset() {
  HAKO_BASE::inputReset();
  for (auto& panel : panels)
    if (panel) panel->panelReset();
}

void HakoDialBox::startOpenSe() {
  if (!main || !main->soundMaster) return;
  for (const std::string& se : dials_.openSe) main->soundMaster->playSE(se);
}

void HakoDialBox::remove() {
  for (auto& panel : panels)
    if (panel) panel->remove();
  panels.clear();
  taps_.clear();
  MyClickManager* clicks = main ? main->myClickManager.get() : nullptr;
  for (const Part& part : tapped_)
    if (clicks && part) clicks->removeEventListener(part);
  tapped_.clear();
  touchPoint = {0, 0};
  HAKO_BASE::remove();
}
