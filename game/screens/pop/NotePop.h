#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "screens/pop/BasePop.h"

class AnimHelperManager;
class DrawAreaMC;
class MyScroll;
namespace rt {
class Bitmap;
class TextField;
}  // namespace rt

// The log views of the notebook and of the result log: the field grows downward from the left
// edge and takes no touches; the markup is put in at the mask's width and shown from its end.
namespace notelog {
void setUpField(rt::TextField& field);
void putText(rt::TextField* field, const rt::DisplayObject* mask, MyScroll* scroll, const std::string& markup);
}  // namespace notelog

// The notebook that rides up with the footer: the stage's conversation log, its hint and answer
// pictures (each locked until a rewarded video unlocks it, the hint first) and the memo pad. Code
// shows and hides it; the stage-play scene moves its inner clip with the footer.
//
// It also writes the log markup of the whole stage, which the result dialog shows again. Names,
// texts and highlight words are escaped ("<", ">", "&"); each highlight word is looked for in the
// line's own text, and one whose first occurrence overlaps a word coloured before it colours
// nothing more.
class NotePop : public BasePop {
 public:
  static constexpr std::string_view SYMBOL = "NotePop";
  static constexpr int POP_CLOSE = 0;
  static constexpr int POP_OPEN = 1;
  static constexpr int BUTTON_AD_VIEW = 1;
  static constexpr int BUTTON_MEMO_CLEAR = 4;
  static constexpr int BUTTON_MEMO_TOOL_CHANGE = 5;
  static constexpr double MEMO_TOOL_TAB_MOVE_LENGTH = 40;
  static constexpr int AFTER_LINE_LENGTH = 46;

  explicit NotePop(std::string_view symbol = SYMBOL);
  ~NotePop() override;

  void noteInit(const std::string& stageTag);
  void popOpen();
  void popClose();
  // The end of the footer's slide down; nothing while the notebook is open again.
  void closeEnd();
  void moveNotePosY(double y);
  void changeContent(int contentNo);
  void pushLogTxt(const std::string& name, const std::string& text, const std::string& tagCell);
  void startAfter();
  void changeEnabled(bool enabled);
  void releaseHintAnser();
  void play_loop() override;
  void remove() override;

  int notifyParentAdView() const { return _notifyParentAdView; }
  void notifyParentAdView(int value) { _notifyParentAdView = value; }
  const std::string& logStr() const { return _logStr; }

  // Inspection.
  int contentNo() const { return noteContentNo; }
  int hintAnsStatus() const { return hintAnsStat; }
  MyScroll* scroller(int contentNo) const;
  const std::shared_ptr<rt::MovieClip>& inner() const { return noteMC; }
  const std::shared_ptr<DrawAreaMC>& drawArea() const { return drawAreaMC; }

 private:
  // The markup of one logged line: the name run in the speaker's colour, the text with its
  // highlight words, the first "@" as a break.
  static std::string logLine(const std::string& colour, const std::string& name, const std::string& text,
                             const std::string& tagCell);
  struct View {
    std::shared_ptr<rt::MovieClip> container, bar, circle;
    std::shared_ptr<rt::DisplayObject> mask;
    std::unique_ptr<MyScroll> scroll;
    std::shared_ptr<rt::Bitmap> bmp;
    double defaultX = 0;
  };
  void setUpView(View& view, const std::string& part);
  void buildPicture(View& view, const std::string& name);
  void showPicture(View& view);
  void hideView(View& view);
  void dropPicture(View& view);
  bool tallerThanMask(const View& view) const;

  std::shared_ptr<rt::MovieClip> noteMC;
  int noteContentNo = 0;
  double noBarContainerX = 320;
  int addLogFlg = 0;
  std::string _logStr;
  View log_;
  std::shared_ptr<rt::TextField> logTxt;
  View hint_, anser_;
  double memoToolTabPosX = 0;
  std::shared_ptr<DrawAreaMC> drawAreaMC;
  std::shared_ptr<rt::MovieClip> memoClearButton, memoToolChangeButton, memoToolTabMC;
  std::unique_ptr<AnimHelperManager> memoToolAnimHelper;
  int _notifyParentAdView = 0;
  int hintAnsStat = 0;
  std::shared_ptr<rt::MovieClip> adViewButton, hintUrgingMC, anserUrgingMC, anserWarningMC;
  rt::LifeToken toolTap_;
};
