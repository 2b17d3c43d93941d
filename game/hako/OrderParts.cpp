/*
 * Supplies the small clips that several boxes place in their zoom views. The picture panels build
 * a library name from prefix and number and keep a shown flag for hit tests, and the heart does
 * the same lookup on its own bitmap. The cover is animated: its box starts a close or an open,
 * then calls play_loop each frame until the slide ends.
 */
#include "hako/OrderParts.h"

#include "anim/AnimHelperManager.h"
#include "frame/BitmapDataMaster.h"
#include "frame/Main.h"
#include "frame/Utilities.h"
#include "platform/library/class_registry.h"
#include "stage/StageParts.h"

RT_REGISTER_CLASS("src.stage.hako.StaffButtonPanelMC", StaffButtonPanelMC);
RT_REGISTER_CLASS("src.stage.hako.StaffCurrectPanelMC", StaffCurrectPanelMC);
RT_REGISTER_CLASS("src.stage.hako.WingPanelMC", WingPanelMC);
RT_REGISTER_CLASS("src.stage.hako.YomeHeartMC", YomeHeartMC);
RT_REGISTER_CLASS("src.stage.hako.YoungCoverAnim", YoungCoverAnim);

PicturePanelMC::PicturePanelMC(std::string_view symbol, std::string prefix) : BasePanelMC(symbol), prefix_(std::move(prefix)) {}

void PicturePanelMC::changePanel(int panelNo) {
  _dispPanelNo = panelNo;
  // Changing the picture leaves visibility and the shown flag alone; those move together in
  // setDisp.
  showPicture(panelBmp, prefix_ + std::to_string(panelNo));
}

void PicturePanelMC::setDisp(bool disp) {
  visible = disp;
  // Kept apart from visible: isDisp is false until the first setDisp(true), even if the clip can
  // already be seen.
  disp_ = disp;
}

// ---- STAFF -----------------------------------------------------------------------------------------

StaffButtonPanelMC::StaffButtonPanelMC() : StaffButtonPanelMC("StaffButtonPanelMC") {}
StaffButtonPanelMC::StaffButtonPanelMC(std::string_view symbol) : PicturePanelMC(symbol, "GIMIC_STAFF_BUTTON_PANEL_") {}

StaffCurrectPanelMC::StaffCurrectPanelMC() : StaffCurrectPanelMC("StaffCurrectPanelMC") {}
StaffCurrectPanelMC::StaffCurrectPanelMC(std::string_view symbol) : PicturePanelMC(symbol, "GIMIC_STAFF_CURRECT_PANEL_") {}

// ---- WING ------------------------------------------------------------------------------------------

WingPanelMC::WingPanelMC() : WingPanelMC("WingPanelMC") {}
WingPanelMC::WingPanelMC(std::string_view symbol) : PicturePanelMC(symbol, "GIMIC_WING_PANEL_") {}

// ---- YOME ------------------------------------------------------------------------------------------

YomeHeartMC::YomeHeartMC() : YomeHeartMC("YomeHeartMC") {}

YomeHeartMC::YomeHeartMC(std::string_view symbol) : rt::MovieClip(symbol), main(Main::getInstance()) {
  mouseEnabled = false;
  mouseChildren = false;
  stop();
  // The drawn art goes first, so the bitmap added below is the only picture left.
  stageparts::emptyOfArt(main, *this);
  heartBmp = std::make_shared<rt::Bitmap>(nullptr, true);
  addChild(heartBmp);
}

void YomeHeartMC::changeHeartBmp(int n) {
  if (n == 0) {
    // Returns before heartNo_ is written, so heartNo still gives the last colour shown while the
    // heart is hidden.
    visible = false;
    return;
  }
  visible = true;
  heartNo_ = n;
  heartBmp->bitmapData =
      main && main->bitmapDataMaster ? main->bitmapDataMaster->getGameBmp("GIMIC_YOME_HEART_" + std::to_string(n)) : nullptr;
  // Centres the picture on the clip's origin: 60 wide gives x -30. A missing picture counts as
  // size 0.
  heartBmp->x = -(heartBmp->bitmapData ? heartBmp->bitmapData->width() : 0) / 2.0;
  heartBmp->y = -(heartBmp->bitmapData ? heartBmp->bitmapData->height() : 0) / 2.0;
}

void YomeHeartMC::remove() {
  if (heartBmp) heartBmp->bitmapData = nullptr;
  // A non-zero colour needs this bitmap, so changeHeartBmp must not be asked for one after remove.
  heartBmp.reset();
  stageparts::disposeTree(main, shared_from_this());
  main = nullptr;
}

// ---- YOUNG -----------------------------------------------------------------------------------------

YoungCoverAnim::YoungCoverAnim() : YoungCoverAnim("YoungCoverAnim") {}

YoungCoverAnim::YoungCoverAnim(std::string_view symbol)
    : rt::MovieClip(symbol), anim(std::make_unique<AnimHelperManager>()) {
  mouseEnabled = false;
  mouseChildren = false;
  mc_left = getChildByName("mc_left");
  mc_right = getChildByName("mc_right");
  mc_hitArea = getChildByName("mc_hitArea");
  closeX_ = mc_right ? mc_right->x : 0;
  // Measured in the clip's own coordinates: a cover 200 wide opens its right leaf to x 100.
  openX_ = getBounds(this).width / 2;
}

// Defined here because the header only forward-declares AnimHelperManager, and unique_ptr needs
// the full type to delete it.
YoungCoverAnim::~YoungCoverAnim() = default;

void YoungCoverAnim::animStart() {
  // A cover starts out as closed, so a close before the first animReset does nothing and hands
  // over no callback.
  if (stat_ == STAT_CLOSE) return;
  anim->setEndCallBack(ansCallBack);
  if (mc_right) anim->setMoveGravity(mc_right, closeX_, mc_right->y);
  // Set as the slide begins, so isClose is already true while the leaf still moves; isMove tells
  // whether it has arrived.
  stat_ = STAT_CLOSE;
}

void YoungCoverAnim::animReset() {
  if (stat_ == STAT_OPEN) return;
  if (mc_right) anim->setMoveGravity(mc_right, openX_, mc_right->y);
  stat_ = STAT_OPEN;
}

// False once remove has dropped the tween engine, which also makes play_loop harmless from then
// on.
bool YoungCoverAnim::isMove() const { return anim && anim->isMove(); }

void YoungCoverAnim::play_loop() {
  if (!isMove()) return;
  anim->play_loop();
  // Only the right leaf is tweened. With it at x 40 the left one is put at -40.
  if (mc_left && mc_right) mc_left->x = -mc_right->x;
}

bool YoungCoverAnim::hitCheck(double stageX, double stageY) const {
  return mc_hitArea && mc_hitArea->getBounds(nullptr).contains(stageX, stageY);
}

void YoungCoverAnim::remove() {
  mc_left.reset();
  mc_right.reset();
  mc_hitArea.reset();
  if (anim) anim->remove();
  anim.reset();
  ansCallBack = nullptr;
  stageparts::disposeTree(Main::getInstance(), shared_from_this());
}
