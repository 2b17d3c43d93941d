/*
 * Hands a message, picture and link to the system share sheet and keeps the app paused meanwhile.
 * shareStrImage() records the request, pauses, then opens the sheet; the resume comes from the
 * Closed event or from the failure branch.
 */
#include "services/MyShare.h"

#include "context/GameContext.h"
#include "frame/MainShori.h"
#include "services/ServicePlatform.h"

namespace {
const char* eventName(ShareSheet::Event e) {
  switch (e) {
    case ShareSheet::Event::Completed: return "complete";
    case ShareSheet::Event::Cancelled: return "cancel";
    case ShareSheet::Event::Failed: return "failed";
    case ShareSheet::Event::Closed: return "close";
  }
  return "";
}
}  // namespace

MyShare::MyShare() : SystemBaseClass("MyShare"), sheet_(ServicePlatform::current().shareSheet) {
  logInfo(std::string("Ver.") + VERSION + ", Extension: " + (sheet_ ? sheet_->version() : std::string("none")));
  isSupportedPlatform = sheet_ && sheet_->isSupported();
  if (!isSupportedPlatform) logInfo("この端末はサポートされていません。");
}

void MyShare::shareStrImage(const std::string& message, rt::BitmapDataPtr picture, const std::string& link) {
  logDebug("shareStrImage-------");
  logDebug("msg = " + message);
  logDebug(std::string("img = ") + (picture ? "bitmap" : "null"));
  logDebug("url = " + link);
  // Recorded before the support check, so lastShared() also shows requests made without a sheet.
  last_ = Shared{message, picture, link};
  if (!isSupportedPlatform) {
    logInfo("この端末はサポートされていません。");
    return;
  }
  // Paused before the sheet opens, so both ways out have a pause to undo.
  if (MainShori* shori = GameContext::currentMainShori()) shori->deactivate();
  std::weak_ptr<int> alive = life_;
  std::string error;
  const bool opened = sheet_->share(message, picture, link, [this, alive](ShareSheet::Event e, const std::string& activity) {
    if (!alive.lock()) return;
    logDebug(std::string(eventName(e)) + "::" + activity + "::");
    // Completed, Cancelled and Failed are only logged; resuming waits for Closed, which the sheet
    // reports last.
    if (e != ShareSheet::Event::Closed) return;
    if (MainShori* shori = GameContext::currentMainShori()) shori->activate();
  }, error);
  if (!opened) {
    logError("toShare でERROR発生");
    logError(error);
    if (MainShori* shori = GameContext::currentMainShori()) shori->activate();
  }
}
