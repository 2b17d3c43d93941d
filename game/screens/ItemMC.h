#pragma once

#include <string>
#include <string_view>

#include "platform/display/bitmap.h"
#include "platform/display/movie_clip.h"

class GameContext;

// A held item's picture, fitted into ITEM_SIZE_BORDER pixels and centred on the clip's origin: the
// slot's picture and the one that follows the finger in a drag. The picture is borrowed from the
// bitmap cache, so remove() detaches it before the clip goes through the disposer.
class ItemMC : public rt::MovieClip {
 public:
  static constexpr std::string_view SYMBOL = "ItemMC";
  static constexpr int ITEM_SIZE_BORDER = 65;

  explicit ItemMC(std::string_view symbol = SYMBOL);

  void changeItemBmp(const std::string& stageTag, int itemNo);
  void closeItem();
  int itemNo() const { return _itemNo; }
  void setBmpScale(double scale) { bmpScale = scale; }
  void remove();

  // Inspection.
  double scaleOfPicture() const { return bmpScale; }
  const rt::BitmapPtr& picture() const { return itemBmp; }

 private:
  void fetch(const std::string& name);

  GameContext* main;
  double bmpScale = 1;
  int _itemNo = 0;
  rt::BitmapPtr itemBmp;
};
