#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/life.h"
#include "platform/display/movie_clip.h"

class GameContext;
class TextWrite;
class TextMeasure;

namespace rt {
class TextField;
}

// The talk box of the stage-play screen: the speaker's name on the plate of the speaker's slot, the
// row's text written by the typewriter on `txt_body`, a blinking end mark once it is complete, and
// the styling tags of the row (font size, speed, highlighted words, a sound, a start delay).
//
// It acts on no tap itself: a tap on the window (its hit area or its name plate) sets tapFlg, which
// the owner reads and clears on its next frame. Per row the owner calls resetWriteConfig, tagSet for
// each tag, writeSet and writeStart, then play_loop every frame; closeWindow at the end of a part.
//
// The window takes the current context when it is made (the click registry, Pro's speaker slots and
// screen correction, the text-speed table, the sound effects, the display-tree disposer) and lets go
// of it in remove().
class ConversationWindow : public rt::MovieClip {
 public:
  static constexpr std::string_view SYMBOL = "ConversationWindow";
  static constexpr int TAP_DELAY_MAX = 1;

  explicit ConversationWindow(std::string_view symbol = SYMBOL);
  ~ConversationWindow() override;

  void play_loop();
  void tagSet(const std::string& tagStr);
  void resetWriteConfig();
  void writeSet(const std::string& nameStr, const std::string& textStr);
  void writeStart();
  void textAllWrite();
  void tapReceipt();
  void changeWriteSpeed();
  void closeWindow();
  void remove();
  bool isWriteStart() const;
  bool isDelay() const { return textStartDelayMax > 0; }

  int tapFlg = 0;

  // Inspection.
  TextWrite* writer() { return textWriter.get(); }
  int currentWriteSpeed() const { return writeSpeed; }
  const std::shared_ptr<rt::MovieClip>& namePlate() const { return nameMC; }
  const std::shared_ptr<rt::MovieClip>& endMark() const { return endSentenceMC; }
  const std::shared_ptr<rt::TextField>& body() const { return bodyTxt; }

 private:
  // The name plate, the frame, the end mark and the body: what a start delay hides.
  std::array<rt::DisplayObject*, 4> shownParts() const;
  void showParts(bool on);

  GameContext* context_;
  int tapDelayFlg = 0;
  int tapDelayCnt = 0;
  int textStartDelayCnt = 0;
  int textStartDelayMax = 0;
  int writeSpeed = 0;
  std::shared_ptr<rt::MovieClip> endSentenceMC;
  rt::DisplayObjectPtr frameMC;
  std::shared_ptr<rt::TextField> bodyTxt;
  std::shared_ptr<rt::MovieClip> nameMC;
  std::shared_ptr<rt::TextField> nameTxt;
  std::unique_ptr<TextWrite> textWriter;
  double defaultTextFontSize = 0;
  rt::LifeToken hitAreaTap_;
  rt::LifeToken namePlateTap_;
};
