/*
 * Runs a melody lock whose ending is a small state machine. The listeners only store flags;
 * play_loop takes them once a frame, steps the clips and hands a press to keyPress, which compares
 * it with the next expected note. The last right note moves animStat off ANIM_NONE, the end of the
 * strip's slide starts the fade in, the end of that starts the fade out, and then closeMC gets its
 * HAKO_CLEAR frame and the base loop runs again.
 */
#include "hako/HAKO_VOICE.h"

#include <algorithm>
#include <string>

#include "frame/Main.h"
#include "frame/Utilities.h"
#include "input/MyClickManager.h"
#include "platform/library/class_registry.h"
#include "platform/app/runtime.h"
#include "platform/library/library.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_VOICE", HAKO_VOICE);

namespace {
constexpr double kNotesEasing = 0.8;
constexpr const char* kMissSymbol = "HakoVoiceMiss";
// Indexed by key number, so slot 0 stays empty.
constexpr std::array<const char*, HAKO_VOICE::KEY_MAX + 1> kTones{"", "SE_PIANO_FA", "SE_PIANO_SO", "SE_PIANO_RA", "SE_PIANO_SI"};
}  // namespace

HAKO_VOICE::HAKO_VOICE() : HAKO_VOICE("HAKO_VOICE") {}

HAKO_VOICE::HAKO_VOICE(std::string_view symbol)
    : HakoViewBox(symbol), notesAnimHelper(std::make_unique<AnimHelperManager>()) {}

void HAKO_VOICE::checkPrearrangedItems() {
  HakoViewBox::checkPrearrangedItems();
  // The slots start empty; missMark fills one when no idle mark comes before it.
  misses.assign(MISS_MAX + 1, nullptr);
  if (const Part& zoom = kakudaiMovieClips[KAKUDAI_INPUT]) {
    for (int n = 1; n <= KEY_MAX; ++n) {
      keys[n] = zoom->child<rt::MovieClip>("mc_key" + std::to_string(n));
      lights[n] = require<VoiceCurrectAnserMC>(zoom, "mc_currectAnserLight" + std::to_string(n));
      if (lights[n]) Tutility::toEnabled(lights[n], false);
    }
    notes = require<rt::MovieClip>(zoom, "mc_notes");
    if (notes) {
      Tutility::toEnabled(notes, false);
      // Kept before any move, because notesReset and every slide measure from this position.
      notesDefaultPosY = notes->y;
      // The window the strip is seen through; it stays while the strip moves.
      if (auto mask = zoom->child<rt::DisplayObject>("mc_notesMask")) notes->setMask(mask);
    }
    fadeIn = require<VoicePerfectAnimMC>(zoom, "mc_perfectAnimFadeIn");
    fadeOut = require<VoicePerfectAnimMC>(zoom, "mc_perfectAnimFadeOut");
    for (auto& clip : {fadeIn, fadeOut})
      if (clip) Tutility::toEnabled(clip, false);
    if (ready() && main && main->myClickManager) {
      MyClickManager& clicks = *main->myClickManager;
      std::weak_ptr<rt::DisplayObject> self = weak_from_this();
      // One maker serves three flags. A keyed latch stores the number that setKey gave the button;
      // the other stores BUTTON_CANCEL when the pointer leaves a key.
      auto latch = [self](int HAKO_BASE::*flag, bool keyed) {
        return [self, flag, keyed](rt::Event& e) {
          auto box = std::static_pointer_cast<HAKO_VOICE>(self.lock());
          if (!box || !box->main || !box->main->myClickManager) return;
          (*box).*flag = keyed ? box->main->myClickManager->getKey(e) : BUTTON_CANCEL;
        };
      };
      for (int n = 1; n <= KEY_MAX; ++n) {
        if (!keys[n]) continue;
        keys[n]->mouseChildren = false;
        keep(keys[n], clicks.addEventListenerDownUp(keys[n], latch(&HAKO_VOICE::touchDownFlg, true), latch(&HAKO_VOICE::touchUpFlg, true)));
        keep(keys[n], clicks.addEventListenerOut(keys[n], latch(&HAKO_VOICE::touchFlg, false)));
        clicks.setKey(keys[n], n);
      }
    }
  }
  gimicReset();
  inputReset();
}

void HAKO_VOICE::inputReset() {
  HakoViewBox::inputReset();
  // notesReset writes to notes without a test of its own, so this check has to come first.
  if (!ready()) return;
  notesReset();
  for (auto& mark : misses)
    if (mark) mark->animStop();
  for (auto& light : lights)
    if (light) light->animStop();
  keysCommon();
}

void HAKO_VOICE::notesReset() {
  inputNum = 0;
  // The slide is stopped before y is set; a running one would carry the strip away from its start
  // again.
  notesAnimHelper->moveAllStop();
  notes->y = notesDefaultPosY;
  inputKeys.fill(0);
}

void HAKO_VOICE::keysCommon() {
  for (auto& key : keys)
    if (key) key->gotoAndStop("COMMON");
}

bool HAKO_VOICE::play_loop() {
  // Taken and cleared first, so input from a frame that ends early is dropped instead of acting
  // later.
  const int cancel = touchFlg, down = touchDownFlg, up = touchUpFlg;
  touchFlg = touchDownFlg = touchUpFlg = 0;
  // In the clear states the base waits: its opening, buttons and zoom taps are not stepped.
  if (animStat == ANIM_NONE && !HAKO_BASE::play_loop()) return false;
  if (!ready()) return true;
  // Stepped before the clear states return, so marks and lights still running play on during the
  // fades.
  for (auto& mark : misses)
    if (mark) mark->play_loop();
  for (auto& light : lights)
    if (light) light->play_loop();
  if (animStat == ANIM_CLEAR_FADE_IN) {
    fadeIn->play_loop();
    if (!fadeIn->isMove()) {
      animStat = ANIM_CLEAR_FADE_OUT;
      fadeOut->animStartFadeOut();
    }
    return true;
  }
  if (animStat == ANIM_CLEAR_FADE_OUT) {
    fadeOut->play_loop();
    if (!fadeOut->isMove()) {
      animStat = ANIM_NONE;
      closeMC->gotoAndStop(HAKO_CLEAR);
    }
    return true;
  }
  // This still runs in ANIM_CLEAR_ANIM_START_DELAY: the eighth note's slide has to reach its end
  // here for answerCheck to start the fade in.
  notesAnimHelper->play_loop();
  // One event is handled per frame: leaving a key outranks a press, and a press outranks a
  // release.
  if (cancel == BUTTON_CANCEL) {
    keysCommon();
  } else if (down > 0) {
    // The limit also keeps keyPress inside inputKeys and ansKeys, whose last index is INPUT_MAX.
    if (inputNum < INPUT_MAX) keyPress(down);
  } else if (up > 0) {
    keysCommon();
  }
  return true;
}

void HAKO_VOICE::keyPress(int k) {
  if (k < 1 || k > KEY_MAX || !keys[k]) return;
  keys[k]->gotoAndStop("PUSH");
  // Counting up first lines the input up with ansKeys, which starts at 1. After the right notes 1
  // and 2, key 4 is compared with ansKeys[3], which is 3: it is wrong, inputNum returns to 0 and
  // key 1 is expected again. The wrong press itself does not count as a first note.
  inputKeys[++inputNum] = k;
  if (k != ansKeys[inputNum]) {
    playSE("SE_INCORRECT");
    notesReset();
    missMark(k);
    return;
  }
  // The target is measured from the default position and not from the present y, so quick presses
  // lose no distance: the third note aims 60 pixels past the start even if the second slide is
  // unfinished.
  notesAnimHelper->setMoveEasing(notes, notes->x, notesDefaultPosY + inputNum * NOTES_MOVEMENT, kNotesEasing);
  lights[k]->animStart();
  std::weak_ptr<rt::DisplayObject> self = weak_from_this();
  notesAnimHelper->setEndCallBack([self] {
    if (auto box = std::static_pointer_cast<HAKO_VOICE>(self.lock())) box->answerCheck();
  });
  if (inputNum == INPUT_MAX) {
    // With animStat set, play_loop stops running the base, so the opening requested here waits. It
    // is given HAKO_CLOSE because play_loop sets the HAKO_CLEAR frame itself after the fade out.
    animStat = ANIM_CLEAR_ANIM_START_DELAY;
    hakoOpen(HAKO_CLOSE);
  }
  playSE(kTones[k]);
}

void HAKO_VOICE::missMark(int k) {
  const Part& zoom = kakudaiMovieClips[KAKUDAI_INPUT];
  // Takes the first slot whose mark is idle or not yet made: with slot 1 still playing and slot 2
  // idle, slot 2 is used again. If all 100 are playing, no mark appears.
  for (int i = 1; i <= MISS_MAX; ++i) {
    auto& mark = misses[i];
    if (mark && mark->isMove()) continue;
    if (!mark) {
      auto made = main && main->runtime ? main->runtime->library().create(kMissSymbol) : nullptr;
      mark = std::dynamic_pointer_cast<VoiceMissMC>(made);
      if (!mark) return;
      Tutility::toEnabled(mark, false);
    }
    mark->x = lights[k]->x;
    mark->y = lights[k]->y;
    zoom->addChild(mark);  // on top of zoom view 1's children
    mark->animStart();
    return;
  }
}

void HAKO_VOICE::answerCheck() {
  // The end callback is set for each right note, so slides before the eighth end here without
  // effect.
  if (inputNum < INPUT_MAX) return;
  animStat = ANIM_CLEAR_FADE_IN;
  fadeIn->animStartFadeIn();
  playSE("SE_VOICE_CLEAR");
}

int HAKO_VOICE::missMarksMade() const {
  return int(std::count_if(misses.begin(), misses.end(), [](const auto& m) { return m != nullptr; }));
}

void HAKO_VOICE::remove() {
  for (auto& mark : misses)
    if (mark) mark->remove();
  misses.clear();
  for (auto& light : lights) {
    if (light) light->remove();
    light.reset();
  }
  if (notesAnimHelper) notesAnimHelper->remove();
  notesAnimHelper.reset();
  if (notes) notes->setMask(nullptr);
  notes.reset();
  for (auto* clip : {&fadeIn, &fadeOut}) {
    if (*clip) (*clip)->remove();
    clip->reset();
  }
  keys.fill(nullptr);
  HakoViewBox::remove();
}
