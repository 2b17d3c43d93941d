/*
 * Turns a save-error notice into an on-screen panel and keeps it in front of its siblings. The
 * first notice builds the display tree and connects two listeners, one for taps on the button and
 * one for frame ticks; later notices reuse that tree and only redraw it. Each notice drops the old
 * action, lays out the text, button and frame from top to bottom, stores the new action, then
 * attaches the panel to the root. The root is held weakly, so it is locked at each use and may be
 * gone.
 */
#include "save/SaveErrorPanelMC.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/display/stage.h"

namespace {

// Message and frame are both centred in a width of 640: 50 + 540 + 50 and 24 + 592 + 24.
constexpr double kMessageX = 50, kMessageY = 50, kMessageWidth = 540;
constexpr double kFrameX = 24, kFrameY = 24, kFrameWidth = 592, kFrameBottomMargin = 30;
constexpr double kButtonX = 100, kButtonGap = 10, kButtonPadding = 20;

}  // namespace

SaveErrorPanelMC::SaveErrorPanelMC(std::weak_ptr<rt::DisplayObjectContainer> root, std::function<bool()> paused)
    : root_(std::move(root)), paused_(std::move(paused)) {}

// Both listeners capture this, and the root shares ownership of the sprite, so the sprite could
// outlive the panel. They are disconnected first, then the sprite is detached.
SaveErrorPanelMC::~SaveErrorPanelMC() {
  tick_.disconnect();
  tap_.disconnect();
  if (mc_ && mc_->parent()) mc_->parent()->removeChild(mc_.get());
}

void SaveErrorPanelMC::setDisplaySize(double width, double height) {
  displayWidth_ = width;
  displayHeight_ = height;
}

bool SaveErrorPanelMC::isShown() const { return mc_ && mc_->parent() != nullptr && mc_->visible; }

bool SaveErrorPanelMC::buttonShown() const { return isShown() && errBtn_ && errBtn_->visible; }

void SaveErrorPanelMC::disp_err_pop(const SaveErrorNotice& notice) {
  // Children are added back to front: cover, frame, text, button. Another order would let the
  // cover or frame hide the content.
  if (!mc_) {
    mc_ = std::make_shared<rt::Sprite>();
    mc_->name = "SaveErrorPanel";
    bitmap_ = std::make_shared<rt::Shape>();
    bitmap_->name = "bitmap";
    frame_ = std::make_shared<rt::Shape>();
    frame_->name = "frame";
    textF_ = std::make_shared<rt::TextField>();
    textF_->name = "textF";
    textF_->mouseEnabled = false;
    errBtn_ = std::make_shared<rt::Sprite>();
    errBtn_->name = "errBtn";
    errBtn_->mouseChildren = false;
    errBtn_->buttonMode = true;
    errBtnBitMap_ = std::make_shared<rt::Shape>();
    errBtnBitMap_->name = "errBtnBitMap";
    errBtnText_ = std::make_shared<rt::TextField>();
    errBtnText_->name = "errBtnText";
    errBtn_->addChild(errBtnBitMap_);
    errBtn_->addChild(errBtnText_);
    mc_->addChild(bitmap_);
    mc_->addChild(frame_);
    mc_->addChild(textF_);
    mc_->addChild(errBtn_);
    tap_ = errBtn_->addEventListener(rt::EventType::CLICK, [this](rt::Event&) {
      if (!errBtn_->visible || !errLastFunc_) return;
      // The action may show the next notice, which replaces errLastFunc_.
      std::function<void()> action = errLastFunc_;
      rt::guarded("SaveErrorPanelMC button", action);
    });
    tick_ = mc_->addEventListener(rt::EventType::ENTER_FRAME, [this](rt::Event&) { keepOnTop(); });
  }

  // An action from an earlier showing is dropped before anything else.
  errLastFunc_ = nullptr;
  message_ = notice.message;
  // A label without an action, or an action without a label, gives no button.
  const bool withButton = !notice.buttonLabel.empty() && static_cast<bool>(notice.buttonAction);
  layout(withButton ? notice.buttonLabel : std::string());
  if (withButton) errLastFunc_ = notice.buttonAction;

  mc_->visible = true;
  if (auto root = root_.lock()) {
    root->addChild(mc_);
  } else {
    rt::logLine("[SaveErrorPanelMC] <ERROR> disp_err_pop() @ 表示先がありません");
  }
}

void SaveErrorPanelMC::layout(const std::string& label) {
  // Centres the covered area on the design area: a display 100 wider than the design puts x at
  // -50.
  mc_->x = (rt::Stage::kDesignWidth - displayWidth_) / 2;
  mc_->y = (rt::Stage::kDesignHeight - displayHeight_) / 2;

  bitmap_->graphics.clear();
  bitmap_->graphics.beginFill(kCoverColour);
  bitmap_->graphics.drawRect(0, 0, displayWidth_, displayHeight_);
  bitmap_->graphics.endFill();

  rt::TextFormat format;
  format.size = kTextSize;
  format.color = kInk;
  textF_->multiline = true;
  textF_->wordWrap = true;
  textF_->setTextFormat(format);
  textF_->x = kMessageX;
  textF_->y = kMessageY;
  textF_->setWidth(kMessageWidth);
  textF_->setHtmlText(message_);
  // Measured only after width and text are set, since wrapping decides the height.
  textF_->setHeight(textF_->textHeight() + 20);

  double bottom = textF_->y + textF_->fieldHeight();
  errBtn_->visible = !label.empty();
  if (!label.empty()) {
    errBtnText_->setTextFormat(format);
    errBtnText_->setHtmlText(label);
    const double w = errBtnText_->textWidth() + 4, h = errBtnText_->textHeight() + 4;
    errBtnText_->setWidth(w);
    errBtnText_->setHeight(h);
    errBtnText_->x = kButtonPadding;
    errBtnText_->y = kButtonPadding;
    const double boxW = w + 2 * kButtonPadding, boxH = h + 2 * kButtonPadding;
    auto& g = errBtnBitMap_->graphics;
    g.clear();
    g.lineStyle(3, kInk);
    g.beginFill(kPaper);
    g.drawRoundRect(0, 0, boxW, boxH, boxH);
    g.endFill();
    errBtn_->x = kButtonX;
    errBtn_->y = bottom + kButtonGap;
    bottom = errBtn_->y + boxH;
  }

  // The one dialog frame: a soft shadow, paper with a wood border and a thin ink outline.
  const double frameH = std::max(200.0, bottom + kFrameBottomMargin - kFrameY);
  auto& f = frame_->graphics;
  f.clear();
  f.beginFill(0x000000, 0.25);
  f.drawRoundRect(kFrameX + 6, kFrameY + 10, kFrameWidth, frameH, 28);
  f.endFill();
  f.lineStyle(3, kInk);
  f.beginFill(kWood);
  f.drawRoundRect(kFrameX, kFrameY, kFrameWidth, frameH, 28);
  f.endFill();
  f.lineStyle(2, kInk);
  f.beginFill(kPaper);
  f.drawRoundRect(kFrameX + 12, kFrameY + 12, kFrameWidth - 24, frameH - 24, 18);
  f.endFill();
}

void SaveErrorPanelMC::keepOnTop() {
  if (!isShown() || (paused_ && paused_())) return;
  auto root = root_.lock();
  if (!root || mc_->parent() != root.get()) return;
  // Adding an existing child again moves it to the top; this is skipped when it is already last.
  if (root->getChildIndex(mc_.get()) != root->numChildren() - 1) root->addChild(mc_);
}
