#pragma once

#include <memory>
#include <string_view>

#include "screens/pop/BasePop.h"

// The store-review request in two steps: is the game fun, then, after a yes, will the player write
// a review (a yes opens the review page in the browser). Every way ends on a closing message with
// the close control alone. It stores nothing: the progress model marks the prompt as given.
class ReviewPop : public BasePop {
 public:
  static constexpr std::string_view SYMBOL = "ReviewPop";
  static constexpr int BUTTON_BORING = 1;
  static constexpr int BUTTON_FUN = 2;
  static constexpr int BUTTON_DONT_REVIEW = 3;
  static constexpr int BUTTON_REVIEW = 4;
  static constexpr int STAT_IS_FUN = 1;
  static constexpr int STAT_IS_REVIEW = 2;
  static constexpr int STAT_CLOSE = 3;

  explicit ReviewPop(std::string_view symbol = SYMBOL);

  void popOpen();
  void play_loop() override;
  void remove() override;
  int reviewStat() const { return _reviewStat; }

 private:
  void advanceReviewStat(int stat);

  int _reviewStat = 0;
  std::shared_ptr<rt::MovieClip> wordingMC;
  std::shared_ptr<rt::MovieClip> boringButton;
  std::shared_ptr<rt::MovieClip> funButton;
  std::shared_ptr<rt::MovieClip> dontReviewButton;
  std::shared_ptr<rt::MovieClip> reviewButton;
};
