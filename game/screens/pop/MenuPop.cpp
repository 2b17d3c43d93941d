#include "screens/pop/MenuPop.h"

#include "context/GameContext.h"
#include "platform/library/class_registry.h"
#include "save/SaveDataManager.h"

RT_REGISTER_CLASS("MenuPop", MenuPop);

MenuPop::MenuPop(std::string_view symbol) : BasePop(symbol, 11, 18) {
  if (dialogMC) addCloseButton(dialogMC->requireChild<rt::MovieClip>("button_close"), [this](rt::Event& e) { onClose(e); }, 0.9);
}

void MenuPop::popOpen() {
  if (!openCommon()) return;
  closeRectan();
  notifyParentChangeWriteSpeed = main && main->saveDataManager ? main->saveDataManager->writeSpeedStat() : 0;
}

void MenuPop::play_loop() {
  if (!isDisp() || isPlaying()) return;
  if (takeButton() == BUTTON_CLOSE) closeCommon();
}
