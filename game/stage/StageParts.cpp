/*
 * Takes display objects out of the tree, through the disposer when there is one and by plain
 * detaching otherwise.
 */
#include "stage/StageParts.h"

#include "context/GameContext.h"
#include "frame/Main.h"
#include "frame/McInBmpDisposer.h"

namespace stageparts {

void disposeTree(Main* main, const rt::DisplayObjectPtr& obj) {
  if (!obj) return;
  if (main && main->mcInBmpDisposer)
    main->mcInBmpDisposer->deleteDisplayObject(obj);
  else if (auto* p = obj->parent())
    p->removeChild(obj.get());
}

void emptyOfArt(GameContext* main, rt::DisplayObjectContainer& part) {
  while (part.numChildren() > 0) {
    rt::DisplayObjectPtr placed = part.getChildAt(0);
    if (main && main->mcInBmpDisposer) main->mcInBmpDisposer->deleteDisplayObject(placed);
    // The disposer may already have detached the child; if not, this removal makes the count fall
    // so the loop can end.
    if (placed->parent() == &part) part.removeChild(placed);
  }
}

}  // namespace stageparts
