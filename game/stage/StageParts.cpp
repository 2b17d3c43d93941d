#include "stage/StageParts.h"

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

}  // namespace stageparts
