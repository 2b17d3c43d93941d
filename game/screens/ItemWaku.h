#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/event.h"
#include "platform/display/movie_clip.h"

class GameContext;
class ItemMC;

// The held-item slot of the play screen: the one item the player holds (`mc_item`), the enlarge
// mark shown while the item is dragged (`mc_kakudai`) and the enlarge area (`mc_kakudaiHitArea`),
// the drop target that opens the item dialog. It handles no input itself; the scene drives it.
// It holds an item exactly when its picture's itemNo is not 0.
class ItemWaku : public rt::MovieClip {
 public:
  static constexpr std::string_view SYMBOL = "ItemWaku";

  explicit ItemWaku(std::string_view symbol = SYMBOL);

  void setItem(const std::string& stageTag, int itemNo);
  void catchTempHidden();
  void reDisp();
  void useItem();
  // True when the stage point lies within the bounding box of the enlarge area.
  bool hitKakudaiWaku(double x, double y) const;
  int itemNo() const;
  void remove();

  // Inspection.
  const std::shared_ptr<ItemMC>& picture() const { return itemMC; }
  const std::shared_ptr<rt::MovieClip>& enlargeMark() const { return kakudaiMC; }
  const std::shared_ptr<rt::MovieClip>& enlargeArea() const { return kakudaiHitAreaMC; }

 private:
  GameContext* main;
  std::shared_ptr<ItemMC> itemMC;
  std::shared_ptr<rt::MovieClip> kakudaiMC;
  std::shared_ptr<rt::MovieClip> kakudaiHitAreaMC;
  rt::ScopedConnection placed_;
};
