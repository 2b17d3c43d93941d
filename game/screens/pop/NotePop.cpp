/*
 * Runs the in-game notebook: three masked scroll views (log, hint, answer) and a memo pad share
 * one inner clip, and changeContent shows the one that is asked for. Log lines gather as markup in
 * _logStr and reach the text field when the log is next shown; addLogFlg marks markup not yet laid
 * out. Taps are stored as button codes and acted on in play_loop, which also steps the scrollers,
 * the tool animation and the drawing area. What the hint and answer views show depends on
 * hintAnsStat, a copy of the saved state taken in the constructor and refreshed by
 * releaseHintAnser.
 */
#include "screens/pop/NotePop.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "anim/AnimHelperManager.h"
#include "context/GameContext.h"
#include "frame/BitmapDataMaster.h"
#include "frame/Log.h"
#include "frame/Main.h"
#include "frame/McInBmpDisposer.h"
#include "frame/Utilities.h"
#include "input/MyClickManager.h"
#include "input/MyScroll.h"
#include "platform/display/bitmap.h"
#include "platform/library/class_registry.h"
#include "platform/text/text_field.h"
#include "save/Pro.h"
#include "save/SaveDataManager.h"
#include "save/Tables.h"
#include "screens/pop/DrawAreaMC.h"

RT_REGISTER_CLASS("NotePop", NotePop);

namespace {
constexpr std::string_view kLogName = "NotePop";
constexpr std::string_view kBreak = "<br>";

// The three characters that would change the markup.
void appendEscaped(std::string& out, char c) {
  // Works on one source character at a time, so the ampersand that begins an entity just written
  // is not escaped a second time.
  switch (c) {
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '&': out += "&amp;"; break;
    default: out += c;
  }
}

std::string escaped(std::string_view text) {
  std::string out;
  for (char c : text) appendEscaped(out, c);
  return out;
}

// Both arguments go in as they are, so the inner text must already be escaped.
std::string colourRun(std::string_view colour, std::string_view inner) {
  return "<font color='" + std::string(colour) + "'>" + std::string(inner) + "</font>";
}

// The byte ranges of the text to colour: the first occurrence of each highlight word of the cell,
// found in the text itself, leaving out one that overlaps a range taken before it.
std::vector<std::pair<size_t, size_t>> highlights(const std::string& text, const std::string& tagCell) {
  // Each pair is half open, first byte to one past the last, in offsets of the unescaped text.
  std::vector<std::pair<size_t, size_t>> ranges;
  const std::string_view prefix = Tables::TAG_IMP_WORD;
  if (tagCell.find(prefix) == std::string::npos) return ranges;
  size_t from = 0;
  // Clamping the comma to the cell's size lets the last word end without one. For "ab,cd" the
  // commas are taken at 2 and 5, and from becomes 3 and then 6, which is past the size of 5 and
  // ends the loop.
  while (from <= tagCell.size()) {
    const size_t comma = std::min(tagCell.find(',', from), tagCell.size());
    std::string word = tagCell.substr(from, comma - from);
    from = comma + 1;
    const size_t at = word.find(prefix);
    if (at == std::string::npos) continue;
    word.erase(at, prefix.size());
    // An empty word would be found at 0 and give an empty range, whose colour run logLine() would
    // open but not close.
    const size_t found = word.empty() ? std::string::npos : text.find(word);
    if (found == std::string::npos) continue;
    const size_t end = found + word.size();
    // Ranges that only touch are both kept: after 0 to 3, a word at 3 to 5 passes because 3 < 3 is
    // false.
    const bool overlaps = std::any_of(ranges.begin(), ranges.end(),
                                      [&](const auto& r) { return found < r.second && r.first < end; });
    if (!overlaps) ranges.emplace_back(found, end);
  }
  // logLine() walks the text once with a single iterator, so the ranges must be in text order,
  // whatever their order in the cell.
  std::sort(ranges.begin(), ranges.end());
  return ranges;
}
}  // namespace

void notelog::setUpField(rt::TextField& field) {
  field.setText("");
  field.multiline = true;
  field.wordWrap = true;
  field.setAutoSize(rt::AutoSize::Left);
  field.mouseEnabled = false;
  field.embedFonts = true;
}

void notelog::putText(rt::TextField* field, const rt::DisplayObject* mask, MyScroll* scroll,
                      const std::string& markup) {
  if (field) {
    field->setHtmlText(markup);
    if (mask) field->setWidth(mask->width());
  }
  if (!scroll) return;
  // The size check follows the new text and width, since both can change the height of what is
  // scrolled.
  scroll->checkMySize();
  scroll->OrderDepth(1);
  scroll->OrderDepth(0);
}

NotePop::NotePop(std::string_view symbol) : BasePop(symbol) {
  noteMC = requireChild<rt::MovieClip>("mc_note");
  const double correctionY = main && main->pro ? main->pro->dispCorrectionY() : 0;
  if (noteMC) {
    noteMC->x = 0;
    noteMC->y = correctionY;
    haikeiMC = noteMC->requireChild<rt::MovieClip>("mc_haikei");
    memoClearButton = noteMC->requireChild<rt::MovieClip>("button_memoClear");
    memoToolChangeButton = noteMC->requireChild<rt::MovieClip>("button_memoToolChange");
    memoToolTabMC = noteMC->requireChild<rt::MovieClip>("mc_memoToolTab");
    drawAreaMC = noteMC->requireChild<DrawAreaMC>("mc_drawArea");
    adViewButton = noteMC->requireChild<rt::MovieClip>("button_adView");
    hintUrgingMC = noteMC->requireChild<rt::MovieClip>("mc_hintUrging");
    anserUrgingMC = noteMC->requireChild<rt::MovieClip>("mc_anserUrging");
    anserWarningMC = noteMC->requireChild<rt::MovieClip>("mc_anserWarning");
  }
  addLatchButton(memoClearButton, BUTTON_MEMO_CLEAR);
  // The tap only stores a code; the tool itself changes in play_loop(). The handler captures this,
  // so its token is kept in toolTap_ and cleared in remove().
  if (memoToolChangeButton && main && main->myClickManager)
    toolTap_ = main->myClickManager->addEventListener(
        memoToolChangeButton, guarded([this](rt::Event&) { buttonFlg = BUTTON_MEMO_TOOL_CHANGE; }));
  Tutility::toEnabled(memoToolTabMC, false);
  // The home X of the change button, taken before any slide moves it. play_loop() works out both
  // of its resting places from this value.
  if (memoToolChangeButton) memoToolTabPosX = memoToolChangeButton->x;
  memoToolAnimHelper = std::make_unique<AnimHelperManager>();
  if (drawAreaMC) {
    drawAreaMC->brushBmd("MEMO_BRUSH");
    drawAreaMC->eraserBmd("MEMO_KESIGOMU");
  }
  noBarContainerX = Main::stageWidth / 2.0;
  setUpView(log_, "log");
  if (log_.container) logTxt = log_.container->requireChild<rt::TextField>("txt_log");
  if (logTxt) notelog::setUpField(*logTxt);
  setUpView(hint_, "hint");
  setUpView(anser_, "anser");
  addLatchButton(adViewButton, BUTTON_AD_VIEW);
  for (auto* clip : {&hintUrgingMC, &anserUrgingMC, &anserWarningMC}) Tutility::toEnabled(*clip, false);
  // Read once here; a later change in the save data reaches this copy through releaseHintAnser().
  if (main && main->saveDataManager)
    hintAnsStat = main->saveDataManager->getHintAnsStat(main->saveDataManager->stageSelectNo());
}

NotePop::~NotePop() = default;

// Finds the four clips of a view by name: "hint" gives mc_hintContainer, mc_hintMask, mc_hintBar
// and mc_hintCircle. Without a container or a click manager the view gets no scroller, which is
// why users of view.scroll test it first.
void NotePop::setUpView(View& view, const std::string& part) {
  if (!noteMC) return;
  view.container = noteMC->requireChild<rt::MovieClip>("mc_" + part + "Container");
  view.mask = noteMC->requireChild<rt::DisplayObject>("mc_" + part + "Mask");
  view.bar = noteMC->requireChild<rt::MovieClip>("mc_" + part + "Bar");
  view.circle = noteMC->requireChild<rt::MovieClip>("mc_" + part + "Circle");
  if (!view.container || !main || !main->myClickManager) return;
  view.defaultX = view.container->x;
  if (view.mask) view.container->setMask(view.mask);
  view.scroll = std::make_unique<MyScroll>(view.container, *main->myClickManager);
  if (view.circle && view.bar) view.scroll->toUseDepthMeter(view.circle, view.bar);
}

// Gives null for the memo pad, for an unknown content number and for a view that has no scroller.
MyScroll* NotePop::scroller(int contentNo) const {
  switch (contentNo) {
    case Tables::CONTENT_LOG: return log_.scroll.get();
    case Tables::CONTENT_HINT: return hint_.scroll.get();
    case Tables::CONTENT_ANSER: return anser_.scroll.get();
    default: return nullptr;
  }
}

// ---- pictures -----------------------------------------------------------------------------------

void NotePop::noteInit(const std::string& stageTag) {
  buildPicture(hint_, "BMP_HINT_" + stageTag);
  buildPicture(anser_, "BMP_ANSER_" + stageTag);
}

void NotePop::buildPicture(View& view, const std::string& name) {
  // A view is filled once. The bitmap object is made even when its picture is missing, so a later
  // call does not look for it again.
  if (view.bmp || !view.container) return;
  if (main && main->mcInBmpDisposer) main->mcInBmpDisposer->deleteDisplayObject(view.container, false);
  rt::BitmapDataPtr data = main && main->bitmapDataMaster ? main->bitmapDataMaster->getGameBmp(name) : nullptr;
  if (!data) Log::logWarning(kLogName, "noteInit(): no picture \"" + name + "\"; its view stays empty");
  view.bmp = std::make_shared<rt::Bitmap>(data, true);
  // Centres the picture on the container's origin: a width of 600 gives an x of -300.
  // showPicture() relies on this when it puts the container at the middle of the stage.
  view.bmp->x = data ? -data->width() / 2.0 : 0;
  view.container->addChild(view.bmp);
}

bool NotePop::tallerThanMask(const View& view) const {
  if (!view.container || !view.mask) return false;
  // Each height is measured in the clip's own coordinates, so where the clip stands does not
  // matter. Equal heights count as fitting and need no bar.
  return view.container->getBounds(view.container.get()).height > view.mask->getBounds(view.mask.get()).height;
}

// Also stops the scroller, so that changeContent() begins with three idle views and starts at most
// the one it shows.
void NotePop::hideView(View& view) {
  for (auto* clip : {&view.container, &view.bar, &view.circle})
    if (*clip) (*clip)->visible = false;
  if (view.scroll) view.scroll->_stop();
}

void NotePop::showPicture(View& view) {
  if (!view.container) return;
  view.container->visible = true;
  // A picture that needs scrolling keeps its place from the layout and gets the bar; one that fits
  // is centred on the stage. The bar and circle are not hidden here, so hideView() must have run
  // before.
  if (tallerThanMask(view)) {
    if (view.bar) view.bar->visible = true;
    if (view.circle) view.circle->visible = true;
    view.container->x = view.defaultX;
  } else {
    view.container->x = noBarContainerX;
  }
  if (!view.scroll) return;
  view.scroll->movementReset();
  // The picture was added after the constructor made the scroller, so the size is checked again
  // before scrolling starts.
  view.scroll->checkMySize();
  view.scroll->_start();
}

// ---- opening and closing --------------------------------------------------------------------------

void NotePop::popOpen() {
  if (_stat > POP_CLOSE) return;
  _stat = POP_OPEN;
  visible = true;
  // Undoes the parking at PARKED_X done by closeEnd().
  x = 0;
}

void NotePop::popClose() {
  if (_stat == POP_CLOSE) return;
  // Changes the state alone. The notebook stays visible and in place while it slides down, and
  // closeEnd() hides it afterwards.
  _stat = POP_CLOSE;
}

void NotePop::closeEnd() {
  // A tab taken in the frame in which the footer's slide down ended has opened the notebook again.
  if (_stat > POP_CLOSE) return;
  visible = false;
  x = PARKED_X;
  if (!noteMC) return;
  // moveNotePosY() shifts the inner clip during the slide, so it is put back to its starting place
  // for the next opening.
  noteMC->x = 0;
  noteMC->y = main && main->pro ? main->pro->dispCorrectionY() : 0;
}

void NotePop::moveNotePosY(double y) {
  if (noteMC) noteMC->y = y;
}

// shared_from_this() needs an owning shared_ptr, so this must not be called from the constructor.
void NotePop::changeEnabled(bool enabled) { Tutility::toEnabled(shared_from_this(), enabled); }

// ---- contents -----------------------------------------------------------------------------------

void NotePop::changeContent(int contentNo) {
  // Kept so that releaseHintAnser() can build the same tab again.
  noteContentNo = contentNo;
  hideView(log_);
  hideView(hint_);
  hideView(anser_);
  for (auto* clip : {&memoClearButton, &memoToolChangeButton, &memoToolTabMC, &adViewButton, &hintUrgingMC,
                     &anserUrgingMC, &anserWarningMC})
    if (*clip) (*clip)->visible = false;
  if (drawAreaMC) drawAreaMC->visible = false;
  if (memoToolAnimHelper->isMove()) memoToolAnimHelper->moveAllStop();
  // Full opacity is restored for every tab; the memo case below dims the background again.
  if (haikeiMC) haikeiMC->alpha = 1;
  auto show = [](const std::shared_ptr<rt::MovieClip>& clip) {
    if (clip) clip->visible = true;
  };
  switch (contentNo) {
    case Tables::CONTENT_LOG:
      // However many lines were pushed since the last showing, the field is laid out once. This
      // must come before the height test below, which depends on the new text.
      if (addLogFlg == 1) {
        addLogFlg = 0;
        notelog::putText(logTxt.get(), log_.mask.get(), log_.scroll.get(), _logStr);
      }
      show(log_.container);
      if (tallerThanMask(log_)) {
        show(log_.bar);
        show(log_.circle);
      }
      if (log_.scroll) {
        log_.scroll->movementReset();
        log_.scroll->_start();
      }
      break;
    case Tables::CONTENT_HINT:
      // Tests with >=, so a state above HINT_STAT_HINT keeps the hint open as well.
      if (hintAnsStat >= SaveDataManager::HINT_STAT_HINT) {
        showPicture(hint_);
      } else {
        show(adViewButton);
        show(hintUrgingMC);
      }
      break;
    case Tables::CONTENT_ANSER:
      // Three cases: the answer is unlocked and shown; only the hint is unlocked, so the ad button
      // is offered; or neither is, and a warning appears without the ad button because the hint
      // has to come first.
      if (hintAnsStat == SaveDataManager::HINT_STAT_ANSER) {
        showPicture(anser_);
      } else if (hintAnsStat == SaveDataManager::HINT_STAT_HINT) {
        show(adViewButton);
        show(anserUrgingMC);
      } else {
        show(anserWarningMC);
      }
      break;
    case Tables::CONTENT_MEMO:
      if (drawAreaMC) drawAreaMC->visible = true;
      show(memoClearButton);
      show(memoToolChangeButton);
      show(memoToolTabMC);
      if (haikeiMC) haikeiMC->alpha = 0.4;
      break;
    default:
      break;
  }
}

void NotePop::releaseHintAnser() {
  if (!main || !main->saveDataManager) return;
  SaveDataManager& progress = *main->saveDataManager;
  if (!progress.changedHintAnsStat(progress.stageSelectNo())) return;
  hintAnsStat = progress.getHintAnsStat(progress.stageSelectNo());
  // Builds the current tab again, so that a picture just unlocked replaces the ad button without a
  // change of tab.
  changeContent(noteContentNo);
}

// ---- the log ------------------------------------------------------------------------------------

std::string NotePop::logLine(const std::string& colour, const std::string& name, const std::string& text,
                             const std::string& tagCell) {
  std::string out = colourRun(colour, "【" + escaped(name) + "】");
  out += kBreak;
  // The ranges are offsets into the raw text. Escaping therefore happens character by character in
  // the loop, as escaping the whole text first would shift them.
  const auto ranges = highlights(text, tagCell);
  // Without an "@" this is npos, which no index in the loop equals. Later "@" characters are
  // written as ordinary text.
  const size_t firstAt = text.find('@');
  auto range = ranges.begin();
  for (size_t i = 0; i < text.size(); ++i) {
    if (range != ranges.end() && i == range->first) out += "<font color='" + std::string(Tables::IMP_LOG_COLOR) + "'>";
    if (i == firstAt)
      out += kBreak;
    else
      appendEscaped(out, text[i]);
    // The run closes after its last character, before the next one can open, so touching ranges do
    // not nest. For "abcd" with the range 1 to 3 the run opens before "b" and closes after "c".
    if (range != ranges.end() && i + 1 == range->second) {
      out += "</font>";
      ++range;
    }
  }
  out += kBreak;
  out += kBreak;
  return out;
}

void NotePop::pushLogTxt(const std::string& name, const std::string& text, const std::string& tagCell) {
  const int slot = main && main->pro ? main->pro->checkCharAlready(name) : 0;
  const std::string colour = main && main->dataTable ? main->dataTable->getCharColor(slot) : "";
  _logStr += logLine(colour, name, text, tagCell);
  // The field itself is left alone; the line appears at the next changeContent() for the log.
  addLogFlg = 1;
}

void NotePop::startAfter() {
  // A row of AFTER_LINE_LENGTH dashes parts the lines logged so far from those that follow.
  _logStr += std::string(AFTER_LINE_LENGTH, '-');
  _logStr += kBreak;
  _logStr += kBreak;
  addLogFlg = 1;
}

// ---- per frame ----------------------------------------------------------------------------------

void NotePop::play_loop() {
  switch (takeButton()) {
    // Only raises a flag; the owner reads it and resets it through notifyParentAdView().
    case BUTTON_AD_VIEW: _notifyParentAdView = 1; break;
    case BUTTON_MEMO_CLEAR:
      if (drawAreaMC) drawAreaMC->graphicsDelete();
      break;
    case BUTTON_MEMO_TOOL_CHANGE:
      // A tap during a running slide is ignored, so the chosen tool and the button's resting place
      // stay in step.
      if (drawAreaMC && memoToolChangeButton && !memoToolAnimHelper->isMove()) {
        drawAreaMC->changeTool();
        playSE("SE_BUTTON");
        // toolFlg() is read after changeTool(), so it names the new tool. With a home X of 500 the
        // button slides to 540 for the eraser and back to 500 otherwise.
        const double to = memoToolTabPosX + (drawAreaMC->toolFlg() == DrawAreaMC::TOOL_ERAISER ? MEMO_TOOL_TAB_MOVE_LENGTH : 0);
        memoToolAnimHelper->setMoveEasing(memoToolChangeButton, to, memoToolChangeButton->y, 0.5);
      }
      break;
    default:
      break;
  }
  for (View* view : {&log_, &hint_, &anser_})
    if (view->scroll) view->scroll->play_loop();
  memoToolAnimHelper->play_loop();
  if (drawAreaMC) drawAreaMC->play_loop();
}

// ---- teardown -----------------------------------------------------------------------------------

void NotePop::dropPicture(View& view) {
  if (!view.bmp) return;
  // The picture was added as a child, so dropping view.bmp alone would leave it in the container.
  if (auto* p = view.bmp->parent()) p->removeChild(view.bmp.get());
  view.bmp->bitmapData.reset();
  view.bmp.reset();
}

void NotePop::remove() {
  noteMC.reset();
  haikeiMC.reset();
  // The mask and scroller go first, while the view still holds the container they work on; the
  // pictures follow.
  for (View* view : {&log_, &hint_, &anser_}) {
    if (view->container) view->container->setMask(nullptr);
    if (view->scroll) view->scroll->_remove();
    view->scroll.reset();
  }
  dropPicture(hint_);
  dropPicture(anser_);
  toolTap_ = {};
  if (drawAreaMC) drawAreaMC->remove();
  drawAreaMC.reset();
  if (memoToolAnimHelper) memoToolAnimHelper->remove();
  logTxt.reset();
  BasePop::remove();
}
