/*
 * Builds a share text and picks a picture for a stage or for the whole game, then hands both to
 * the system when the share button is taken. reloadShareContents fills the text field, the bitmap
 * and the stored string, and play_loop later sends that string with the bitmap's current data. It
 * therefore has to run before a share can carry anything. remove lets go of the borrowed picture
 * before the base class cleans up.
 */
#include "screens/pop/SharePop.h"

#include "frame/BitmapDataMaster.h"
#include "frame/Main.h"
#include "frame/McInBmpDisposer.h"
#include "frame/Utilities.h"
#include "platform/display/bitmap.h"
#include "platform/library/class_registry.h"
#include "platform/text/text_field.h"
#include "save/Tables.h"
#include "services/SysUtil.h"

RT_REGISTER_CLASS("SharePop", SharePop);

namespace {
constexpr const char* kTagline = "ステージ型謎解きストーリー「ミルテ堂」";
constexpr const char* kMaker = " #ザントリア";
}  // namespace

SharePop::SharePop(std::string_view symbol) : BasePop(symbol, 11, 18) {
  if (!dialogMC) return;
  addCloseButton(dialogMC->requireChild<rt::MovieClip>("button_close"), [this](rt::Event& e) { onClose(e); }, 0.9);
  shareMC = dialogMC->requireChild<rt::MovieClip>("mc_share");
  if (shareMC) {
    // Runs before shareBmp is added below, so the new bitmap is not among the children this call
    // works on.
    if (main && main->mcInBmpDisposer) main->mcInBmpDisposer->deleteDisplayObject(shareMC, false);
    Tutility::toEnabled(shareMC, false);
  }
  shareButton = dialogMC->requireChild<rt::MovieClip>("button_share");
  addLatchButton(shareButton, BUTTON_SHARE);
  shareBmp = std::make_shared<rt::Bitmap>(nullptr, true);
  if (shareMC) shareMC->addChild(shareBmp);
  shareTxt = dialogMC->requireChild<rt::TextField>("txt_share");
  if (shareTxt) {
    shareTxt->mouseEnabled = false;
    shareTxt->multiline = true;
    shareTxt->wordWrap = false;
    shareTxt->setAutoSize(rt::AutoSize::Center);
    shareTxt->embedFonts = true;
  }
}

// Joins host and id with a slash. Only a bare host is used as given; one containing "://" is
// replaced by the production domain.
std::string SharePop::landingLink(std::string_view domain, std::string_view pushAppId) {
  // A full base URL is a stand-in or test server, never a page to hand to other people.
  const std::string_view host = domain.find("://") == std::string_view::npos ? domain : Main::PRODUCTION_DOMAIN;
  return "https://" + std::string(host) + "/" + std::string(pushAppId);
}

// Stage 3 titled "T" starts with "stage 03", an ideographic space and "T"; a stage of 0 or less
// starts with the tagline instead.
std::string SharePop::composeText(int stageNo, const std::string& stageTitle, const std::string& link,
                                  const std::string& appName, bool sent) {
  std::string text = stageNo > 0 ? "stage " + Str::zeroPadding(stageNo, 2) + "\u3000" + stageTitle + "\n"
                                 : std::string(kTagline) + "\n";
  text += "アプリ→" + link + (sent ? "\n\n" : "\n");
  text += "#" + appName + kMaker;
  return text;
}

void SharePop::reloadShareContents(int stageNo) {
  Main* app = Main::getInstance();
  Tables* tables = main ? main->dataTable.get() : nullptr;
  const std::string title = stageNo > 0 && tables ? tables->getStageTitle(stageNo) : std::string();
  const std::string picture =
      stageNo > 0 ? "BMP_HAKO_" + (tables ? tables->getStageTag(stageNo) : std::string()) : "BMP_SHARE_COMMON";
  if (shareBmp) {
    shareBmp->bitmapData = main && main->bitmapDataMaster ? main->bitmapDataMaster->getGameBmp(picture) : nullptr;
    const double w = shareBmp->bitmapData ? shareBmp->bitmapData->width() : 0;
    const double h = shareBmp->bitmapData ? shareBmp->bitmapData->height() : 0;
    // Centres the picture on the clip's origin: 300 by 200 goes to -150, -100. Without a picture
    // both sizes are 0 and so is the position.
    shareBmp->x = -w / 2;
    shareBmp->y = -h / 2;
  }
  // Without a Main instance the link and name stay empty, but both texts are still composed.
  const std::string link = app ? landingLink(app->domain, app->push_app_id) : std::string();
  const std::string appName = app ? app->appName : std::string();
  if (shareTxt) shareTxt->setText(composeText(stageNo, title, link, appName, false));
  shareStr = composeText(stageNo, title, link, appName, true);
}

void SharePop::popOpen() {
  openCommon();
  _notifyParentAdActivate = 0;
  closeRectan();
}

void SharePop::play_loop() {
  switch (takeButton()) {
    case BUTTON_CLOSE:
      closeCommon();
      _notifyParentAdActivate = 1;
      break;
    case BUTTON_SHARE: SysUtil::openShare(shareStr, shareBmp ? shareBmp->bitmapData : nullptr); break;
    default: break;
  }
}

void SharePop::remove() {
  // The picture belongs to the app-lifetime cache: the disposer must not meet it.
  if (shareBmp) {
    shareBmp->bitmapData.reset();
    // Takes the raw pointer, so shareBmp must keep its reference until the parent has let go.
    if (auto* p = shareBmp->parent()) p->removeChild(shareBmp.get());
  }
  shareBmp.reset();
  shareMC.reset();
  shareButton.reset();
  if (shareTxt) shareTxt->setText("");
  shareTxt.reset();
  shareStr.clear();
  BasePop::remove();
}
