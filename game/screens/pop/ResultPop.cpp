#include "screens/pop/ResultPop.h"

#include "context/GameContext.h"
#include "platform/library/class_registry.h"
#include "services/AdManager.h"

RT_REGISTER_CLASS("ResultPop", ResultPop);

ResultPop::ResultPop(std::string_view symbol) : BasePop(symbol, 11, 18) {}

void ResultPop::popOpen(int stageNo, int resultTiming) {
  openCommon();
  currentStageNo = stageNo;
  resultTiming_ = resultTiming;
  if (main && main->adManager) main->adManager->closeFooter();
}

void ResultPop::showRectan() {
  if (main && main->adManager) main->adManager->showRectan(dialogMC.get());
}
