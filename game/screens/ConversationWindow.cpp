/*
 * Drives the talk box one row at a time: reset, tags, text and start prepare the row, then the
 * frame step counts down delays, advances the typewriter and switches the end mark. Two listeners
 * latch taps into tapFlg and leave them for the owner to consume. The parts come from the symbol's
 * children and may be null, so they are tested before they are dereferenced.
 */
#include "screens/ConversationWindow.h"

#include <utility>

#include "context/GameContext.h"
#include "frame/Log.h"
#include "frame/Utilities.h"
#include "input/MyClickManager.h"
#include "platform/library/class_registry.h"
#include "platform/text/text_field.h"
#include "save/Pro.h"
#include "save/Tables.h"
#include "screens/TextWrite.h"

RT_REGISTER_CLASS("ConversationWindow", ConversationWindow);

namespace {

constexpr std::string_view kLogName = "ConversationWindow";

// The first occurrence of mark becomes a line end.
void breakFirst(std::string& text, std::string_view mark) {
  // A row holding the same mark twice gets one line end; the second mark stays in the text.
  if (const size_t at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), "\n");
}

}  // namespace

ConversationWindow::ConversationWindow(std::string_view symbol)
    : rt::MovieClip(symbol), context_(GameContext::current()) {
  endSentenceMC = requireChild<rt::MovieClip>("mc_endSentence");
  frameMC = requireChild<rt::DisplayObject>("mc_frame");
  bodyTxt = requireChild<rt::TextField>("txt_body");
  nameMC = requireChild<rt::MovieClip>("mc_name");
  if (nameMC) nameTxt = nameMC->requireChild<rt::TextField>("txt_name");

  if (endSentenceMC) endSentenceMC->stop();
  Tutility::toEnabled(endSentenceMC, false);
  Tutility::toEnabled(frameMC, false);
  for (const auto& field : {bodyTxt, nameTxt}) {
    if (!field) continue;
    field->mouseEnabled = false;
    field->embedFonts = true;
  }

  textWriter = std::make_unique<TextWrite>(bodyTxt);
  textWriter->setWriteSpeed(1);
  textWriter->clearText();
  if (bodyTxt) defaultTextFontSize = bodyTxt->defaultTextFormat.size;

  // The window is not shared yet while it is being built, so the tap is taken on the parts a tap
  // lands on: the hit area and the name plate.
  if (context_ && context_->myClickManager) {
    // Several taps between two frames count as one, since the latch is a flag and not a counter.
    // It captures this, so both registrations are ended in remove().
    auto latch = [this](rt::Event&) { tapFlg = 1; };
    if (auto hitArea = requireChild<rt::DisplayObject>("mc_dummyHitArea"))
      hitAreaTap_ = context_->myClickManager->addEventListener(hitArea, latch);
    if (nameMC) namePlateTap_ = context_->myClickManager->addEventListener(nameMC, latch);
  }

  // Anchored to the bottom edge, all but the hit area.
  const int dy = context_ && context_->pro ? context_->pro->dispCorrectionY() : 0;
  for (rt::DisplayObject* part : shownParts()) {
    if (part) part->y += dy;
  }

  changeWriteSpeed();
}

ConversationWindow::~ConversationWindow() = default;

std::array<rt::DisplayObject*, 4> ConversationWindow::shownParts() const {
  return {nameMC.get(), frameMC.get(), endSentenceMC.get(), bodyTxt.get()};
}

void ConversationWindow::showParts(bool on) {
  for (rt::DisplayObject* part : shownParts()) {
    if (part) part->visible = on;
  }
}

void ConversationWindow::play_loop() {
  // With TAP_DELAY_MAX at 1, tapReceipt leaves the count at 0 and the next call raises it to 1, so
  // the window takes taps again one frame step later.
  if (tapDelayFlg > 0 && ++tapDelayCnt >= TAP_DELAY_MAX) {
    tapDelayFlg = 0;
    tapDelayCnt = 0;
    Tutility::toEnabled(shared_from_this(), true);
  }
  if (textStartDelayMax > 0) {
    // A delay of 30 returns here on 29 calls; the 30th shows the parts and goes on to write in the
    // same call.
    if (++textStartDelayCnt < textStartDelayMax) return;
    textStartDelayCnt = 0;
    textStartDelayMax = 0;
    showParts(true);
  }
  // A finished writer stops here, so the end mark is switched on once, in the call whose writeLoop
  // completes the text.
  if (!textWriter || !textWriter->isStart()) return;
  textWriter->writeLoop();
  if (!endSentenceMC) return;
  if (textWriter->isStart()) {
    endSentenceMC->visible = false;
    endSentenceMC->stop();
  } else {
    endSentenceMC->visible = true;
    endSentenceMC->play();
  }
}

void ConversationWindow::tagSet(const std::string& tagStr) {
  // The first prefix the tag holds anywhere decides; the value is the tag without that prefix.
  enum class Styling { FontSize, WriteSpeed, ImpWord, Sound, Delay };
  static constexpr std::pair<std::string_view, Styling> kPrefixes[] = {
      {Tables::TAG_FONT_SIZE, Styling::FontSize}, {Tables::TAG_WRITE_SPEED, Styling::WriteSpeed},
      {Tables::TAG_IMP_WORD, Styling::ImpWord},   {Tables::TAG_SE, Styling::Sound},
      {Tables::TAG_DELAY, Styling::Delay}};
  if (!textWriter) return;
  for (const auto& [prefix, styling] : kPrefixes) {
    const size_t at = tagStr.find(prefix);
    if (at == std::string::npos) continue;
    std::string value = tagStr;
    value.erase(at, prefix.size());
    switch (styling) {
      case Styling::FontSize: textWriter->setFontSize(textToInt(value)); break;
      case Styling::WriteSpeed: textWriter->setWriteSpeed(textToInt(value)); break;
      case Styling::ImpWord: textWriter->setColor(value, std::string(Tables::IMP_COLOR)); break;
      case Styling::Sound:
        if (context_) context_->playSE(tagStr);
        break;
      case Styling::Delay: {
        const int frames = textToInt(value);
        if (frames <= 0) {
          // Nothing would count down to show the window again.
          Log::logWarning(kLogName, "tagSet(): \"" + tagStr + "\" has no frame count above 0; ignored");
          break;
        }
        // The parts are hidden one by one, so the writeStart that follows can set the window
        // visible without showing them before the delay is over.
        textStartDelayMax = frames;
        textStartDelayCnt = 0;
        showParts(false);
        break;
      }
    }
    return;
  }
}

// Must run before the row's tags: after them it would undo their size, speed and colour. Emptying
// the text matters too, since writeSet adds to what the writer holds.
void ConversationWindow::resetWriteConfig() {
  if (!textWriter) return;
  textWriter->setFontSize(static_cast<int>(defaultTextFontSize));
  textWriter->setWriteSpeed(writeSpeed);
  textWriter->clearColor();
  textWriter->clearText();
}

void ConversationWindow::writeSet(const std::string& nameStr, const std::string& textStr) {
  if (nameTxt) nameTxt->setText(nameStr);
  std::string text = textStr;
  breakFirst(text, Tables::NEWLINE_CHARACTOR_HANKAKU);
  breakFirst(text, Tables::NEWLINE_CHARACTOR_ZENKAKU);
  if (textWriter) textWriter->addText(text);
  // The speaker's slot doubles as the frame number of the plate. Slot 0, or one above
  // CHAR_COLOR_MAX, leaves the plate on its current frame.
  const int slot = context_ && context_->pro ? context_->pro->checkCharAlready(nameStr) : 0;
  if (slot >= 1 && slot <= Pro::CHAR_COLOR_MAX && nameMC) nameMC->gotoAndStop(slot);
}

void ConversationWindow::writeStart() {
  if (!textWriter) return;
  textWriter->writeStart();
  visible = true;
  // This tests the table's speed, not one set by a tag, so at 0 a speed tag cannot slow the row.
  if (writeSpeed == 0) textWriter->textAllWrite();
}

void ConversationWindow::textAllWrite() {
  if (textWriter) textWriter->textAllWrite();
}

void ConversationWindow::tapReceipt() {
  Tutility::toEnabled(shared_from_this(), false);
  tapDelayFlg = 1;
  tapDelayCnt = 0;
}

// The writer is left alone; the new speed reaches it with the next resetWriteConfig.
void ConversationWindow::changeWriteSpeed() {
  if (context_ && context_->dataTable) writeSpeed = context_->dataTable->getWriteSpeed();
}

void ConversationWindow::closeWindow() { visible = false; }

bool ConversationWindow::isWriteStart() const { return textWriter && textWriter->isStart(); }

void ConversationWindow::remove() {
  endSentenceMC.reset();
  frameMC.reset();
  nameMC.reset();
  hitAreaTap_.end();
  namePlateTap_.end();
  for (const auto& field : {bodyTxt, nameTxt}) {
    if (field) field->setText("");
  }
  bodyTxt.reset();
  nameTxt.reset();
  GameContext* context = std::exchange(context_, nullptr);
  // Holds the window alive while the parent drops it below, so textWriter can still be reset
  // afterwards. An unshared window yields null here instead of an exception. Stopping the clips is
  // the fallback when no context is left or dispose returns false.
  const rt::DisplayObjectPtr self = weak_from_this().lock();
  if (self && (!context || !context->dispose(self))) rt::stopAll(self);
  if (auto* p = parent()) p->removeChild(this);
  textWriter.reset();
}
