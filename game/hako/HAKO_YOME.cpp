/*
 * Runs a memory box: a sample heart shows a colour sequence, and the player repeats it on three
 * hearts. play_loop sends each frame either to the demonstration or to the touches, and release
 * compares each tapped heart with ansColors. ansCnt serves both phases, counting the colours shown
 * and then the right taps, so it is set to 0 whenever one phase gives way to the other.
 */
#include "hako/HAKO_YOME.h"

#include <string>

#include "frame/Main.h"
#include "frame/Utilities.h"
#include "platform/library/class_registry.h"
#include "sound/SoundMaster.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_YOME", HAKO_YOME);

namespace {
// A heart's number is also its colour number; slot 0 is unused, so the sequence begins with hearts
// 2, 1, 3.
constexpr std::array<int, 7> ansColors{0, 2, 1, 3, 1, 3, 2};
}  // namespace

HAKO_YOME::HAKO_YOME() : HAKO_YOME("HAKO_YOME") {}

HAKO_YOME::HAKO_YOME(std::string_view symbol) : HakoPressBox(symbol, {0, "mc_heart", {}, "", {"SE_OPEN_WOOD_BOX"}}) {}

bool HAKO_YOME::wireDials(const Part& zoom) {
  // Every reset and tap reads the three hearts, the sample and the start clip.
  for (int n = 1; n <= HEART_MAX; ++n) hearts[n] = zoom->child<YomeHeartMC>("mc_heart" + std::to_string(n));
  sample = zoom->child<YomeHeartMC>("mc_sample");
  tapStart = zoom->getChildByName("mc_tapStart");
  const char* missing = !hearts[1] ? "mc_heart1" : !hearts[2] ? "mc_heart2" : !hearts[3] ? "mc_heart3"
                      : !sample    ? "mc_sample" : !tapStart ? "mc_tapStart" : nullptr;
  if (missing) {
    reportInert(std::string("checkPrearrangedItems() @ ") + missing + " が無いので動きません");
    // The parts are dropped together, so a test of sample alone tells the other methods whether
    // the whole set is there.
    hearts.fill(nullptr);
    sample.reset();
    tapStart.reset();
    return false;
  }
  Tutility::toEnabled(tapStart, false);
  wirePressRelease(zoom);
  return true;
}

bool HAKO_YOME::holds(const std::shared_ptr<rt::DisplayObject>& part, rt::Point point) const {
  return part && part->getBounds(nullptr).contains(point.x, point.y);
}

bool HAKO_YOME::play_loop() {
  const int touch = touchFlg;
  const rt::Point point = touchPoint;
  touchFlg = 0;
  if (!HAKO_BASE::play_loop() || opening()) return false;
  if (!sample) return true;
  // The touch was already cleared above, so taps made during the demonstration are lost and not
  // counted afterwards.
  if (animStat == ANIM_HINT) {
    demonstrationStep();
    return true;
  }
  if (touch == TOUCH_DOWN) {
    for (int n = 1; n <= HEART_MAX; ++n) {
      if (!holds(hearts[n], point)) continue;
      // Picture 0 stands for the held heart until release puts its own colour back. If hearts
      // overlap, the lowest number takes the press.
      hearts[n]->changeHeartBmp(0);
      touchHeartNo = n;
      break;
    }
  } else if (touch == TOUCH_UP) {
    release(point);
  }
  return true;
}

void HAKO_YOME::demonstrationStep() {
  // Waits about half a second between colours: at 24 frames per second the limit is 12, so the
  // 13th call moves on.
  if (++animCnt <= int((main ? main->fps : 24) * 0.5)) return;
  animCnt = 0;
  ++ansCnt;
  if (ansCnt <= ANS_MAX) {
    if (main && main->soundMaster) main->soundMaster->playSE("SE_LIGHT_UP");
    sample->changeHeartBmp(ansColors[ansCnt]);
    return;
  }
  // Reached one full interval after the last colour, so that colour stays visible as long as the
  // others.
  animStat = ANIM_END;
  ansCnt = 0;
  sample->changeHeartBmp(0);
  tapStart->visible = true;
  tapMcVisibled = 1;
}

void HAKO_YOME::release(rt::Point point) {
  const int n = touchHeartNo;
  touchHeartNo = 0;
  // A tap counts only if it is released on the heart where it began.
  if (n > 0 && holds(hearts[n], point) && ansCnt < ANS_MAX) {
    hearts[n]->changeHeartBmp(n);
    sample->changeHeartBmp(n);
    // The first counted tap takes the start clip away, so the demonstration cannot be started in
    // the middle of an attempt.
    tapStart->visible = false;
    tapMcVisibled = 0;
    ++ansCnt;
    // ansCnt has just been raised: a first tap on heart 1 is compared with ansColors[1], which is
    // 2, and inputReset starts the attempt over.
    if (n != ansColors[ansCnt]) {
      if (main && main->soundMaster) main->soundMaster->playSE("SE_SUMAHO_CHANCEL");
      inputReset();
      return;
    }
    if (ansCnt == ANS_MAX) checkAnswer();
    if (main && main->soundMaster) main->soundMaster->playSE("SE_LIGHT_UP");
    return;
  }
  // Comes here when the press began off the hearts or slid off its heart; in the second case the
  // heart gets its colour back and nothing is counted.
  if (n > 0) hearts[n]->changeHeartBmp(n);
  if (tapMcVisibled == 1 && holds(tapStart, point)) {
    tapStart->visible = false;
    animCnt = ansCnt = 0;
    animStat = ANIM_HINT;
  }
}

bool HAKO_YOME::answerTest() const { return animStat == ANIM_END && ansCnt == ANS_MAX; }

void HAKO_YOME::hakoOpen(int hakoFrame) {
  HAKO_BASE::hakoOpen(hakoFrame);
  // Runs after the base's opening and leaves the hearts and the sample on picture 0.
  for (int n = 1; n <= HEART_MAX; ++n)
    if (hearts[n]) hearts[n]->changeHeartBmp(0);
  if (sample) sample->changeHeartBmp(0);
}

void HAKO_YOME::inputReset() {
  HAKO_BASE::inputReset();
  if (!sample) return;
  ansCnt = 0;
  for (int n = 1; n <= HEART_MAX; ++n) hearts[n]->changeHeartBmp(n);
  sample->changeHeartBmp(0);
  tapStart->visible = true;
  tapMcVisibled = 1;
  touchHeartNo = 0;
  // This also breaks off a running demonstration, and play_loop passes touches to the hearts
  // again.
  animStat = ANIM_END;
  animCnt = 0;
}

void HAKO_YOME::remove() {
  for (auto& heart : hearts)
    if (heart) heart->remove();
  hearts.fill(nullptr);
  if (sample) sample->remove();
  sample.reset();
  tapStart.reset();
  HakoDialBox::remove();
}
