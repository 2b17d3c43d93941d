#pragma once

// The save store's blocking error panel, drawn by code in the game's one dialog frame. It covers
// the visible area, takes every touch within it and cannot be closed; only its button, shown when
// the notice offers one (the restore from an existing backup), does anything. While shown it
// raises itself to the top of its root on every tick, except while the app is paused.
//
//   auto panel = std::make_unique<SaveErrorPanelMC>(mainDisplay, [&] { return main.chudanFlg == 1; });
//   store.oneSQL().setErrorPanel(panel.get());

#include <functional>
#include <memory>
#include <string>

#include "platform/core/event.h"
#include "platform/display/sprite.h"
#include "platform/text/text_field.h"
#include "save/SaveErrorPanel.h"

class SaveErrorPanelMC final : public SaveErrorPanel {
 public:
  static constexpr uint32_t kCoverColour = 0x59493f;  // umber, behind the frame
  static constexpr uint32_t kPaper = 0xf2ebde;
  static constexpr uint32_t kWood = 0x8b5e3c;
  static constexpr uint32_t kInk = 0x2b2e36;
  static constexpr double kTextSize = 24;

  // `root`: the container the panel covers (the entry object's display); `paused`: true while the
  // app is paused. Nothing is drawn until the first notice.
  explicit SaveErrorPanelMC(std::weak_ptr<rt::DisplayObjectContainer> root, std::function<bool()> paused = {});
  ~SaveErrorPanelMC() override;
  SaveErrorPanelMC(const SaveErrorPanelMC&) = delete;
  SaveErrorPanelMC& operator=(const SaveErrorPanelMC&) = delete;

  // The visible area in stage pixels (640 x 1120 until the screen fit says otherwise). Applies at
  // the next notice.
  void setDisplaySize(double width, double height);

  void disp_err_pop(const SaveErrorNotice& notice) override;

  bool isShown() const;
  bool buttonShown() const;
  const std::string& message() const { return message_; }
  // The panel ("SaveErrorPanel"), with the children "bitmap", "frame", "textF" and "errBtn"
  // (which holds "errBtnBitMap" and "errBtnText").
  const std::shared_ptr<rt::Sprite>& mc() const { return mc_; }

 private:
  void layout(const std::string& label);
  void keepOnTop();

  std::weak_ptr<rt::DisplayObjectContainer> root_;
  std::function<bool()> paused_;
  double displayWidth_ = 640, displayHeight_ = 1120;

  std::shared_ptr<rt::Sprite> mc_;
  std::shared_ptr<rt::Shape> bitmap_;
  std::shared_ptr<rt::Shape> frame_;
  std::shared_ptr<rt::TextField> textF_;
  std::shared_ptr<rt::Sprite> errBtn_;
  std::shared_ptr<rt::Shape> errBtnBitMap_;
  std::shared_ptr<rt::TextField> errBtnText_;
  std::function<void()> errLastFunc_;
  std::string message_;

  rt::ScopedConnection tick_;
  rt::ScopedConnection tap_;
};
