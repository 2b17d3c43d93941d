#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "screens/pop/BasePop.h"

namespace rt {
class Bitmap;
class TextField;
}  // namespace rt

// The share dialog: a share text and a picture, handed to the system share sheet by its share
// button; it stays open until its close button. The contents are loaded once, by the owner right
// after creating it: one stage (its number, title and box picture) or, for stage 0, the game as a
// whole. The picture is borrowed from the bitmap cache and detached before the dialog is disposed.
class SharePop : public BasePop {
 public:
  static constexpr std::string_view SYMBOL = "SharePop";
  static constexpr int BUTTON_SHARE = 1;

  explicit SharePop(std::string_view symbol = SYMBOL);

  void popOpen();
  void play_loop() override;
  void remove() override;
  void reloadShareContents(int stageNo = 0);
  void onShare(rt::Event&) { buttonFlg = BUTTON_SHARE; }

  // The text sent (the text shown has no empty line before the hashtags).
  const std::string& shareText() const { return shareStr; }
  // The landing page of the app on the app server, over HTTPS.
  static std::string landingLink(std::string_view domain, std::string_view pushAppId);
  // The stage line, the tagline or nothing, then the link line and the hashtags; `sent` puts an
  // empty line before the hashtags.
  static std::string composeText(int stageNo, const std::string& stageTitle, const std::string& link,
                                 const std::string& appName, bool sent);

 private:
  std::shared_ptr<rt::MovieClip> shareMC;
  std::shared_ptr<rt::MovieClip> shareButton;
  std::shared_ptr<rt::Bitmap> shareBmp;
  std::string shareStr;
  std::shared_ptr<rt::TextField> shareTxt;
};
