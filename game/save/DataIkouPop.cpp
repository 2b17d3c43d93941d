/*
 * Runs the dialog that sends save data out or takes it in by means of two codes, savekey and
 * rand_id. One dialog exists per GameContext, built by the first show() and kept for later ones.
 * Sending leads from top_in over sousin_in to sousin2_in, receiving from top_in over jusin_in to
 * jusin2_in. Requests go to SaveTransfer and end in send_res, cancel_res or receive_res; running_
 * blocks a second request until then. The saved dataikou value decides which panel the next show()
 * opens.
 */
#include "save/DataIkouPop.h"

#include <cmath>
#include <exception>
#include <optional>

#include "context/GameContext.h"
#include "frame/Log.h"
#include "input/MyClickManager.h"
#include "platform/app/runtime.h"
#include "platform/app/services.h"
#include "platform/library/library.h"
#include "platform/sys/clipboard.h"
#include "platform/text/text_field.h"
#include "save/BaseSharedObject.h"
#include "save/SaveTransfer.h"

namespace {

// A panel missing from this list would stay visible behind the next one, since hideAllPanels works
// from it.
constexpr const char* kPanels[] = {"top_in", "sousin_in", "sousin2_in", "jusin_in", "jusin2_in"};

// The current context's slot of the one dialog, or null without a context.
std::shared_ptr<DataIkouPop>* slot() {
  GameContext* context = GameContext::current();
  // Hands out the address of the slot, not a copy of the pointer, so that show() can fill it.
  return context ? &context->dataIkouPop : nullptr;
}

// Set characters of the code trim: white space, "|" and the ideographic space U+3000.
size_t blankAt(std::string_view s, size_t i) {
  // The result is a length in bytes, because the ideographic space takes three in UTF-8 and the
  // others one.
  switch (s[i]) {
    case ' ':
    case '\t':
    case '\n':
    case '\f':
    case '\r':
    case '|':
      return 1;
    default:
      break;
  }
  if (s.compare(i, 3, "\xE3\x80\x80") == 0) return 3;
  return 0;
}

// Length of the set character ending right before `end`, or 0.
size_t blankBefore(std::string_view s, size_t end) {
  // A one-byte blank is tested at end - 1, but the three-byte one has to be compared from its
  // first byte at end - 3.
  if (end >= 1 && blankAt(s, end - 1) == 1) return 1;
  if (end >= 3 && s.compare(end - 3, 3, "\xE3\x80\x80") == 0) return 3;
  return 0;
}

}  // namespace

// ---- class-wide ---------------------------------------------------------------------------------

void DataIkouPop::show() {
  auto* pop = slot();
  if (!pop) return;
  if (!*pop) {
    auto made = std::make_shared<DataIkouPop>(*GameContext::current());
    made->build();
    // A dialog without its clip is not stored, so the next show() tries to build it again.
    if (!made->popMc_) return;
    *pop = std::move(made);
  }
  (*pop)->showPop();
}

void DataIkouPop::close() {
  if (auto instance = DataIkouPop::instance()) instance->closePop();
}

bool DataIkouPop::isShown() {
  auto instance = DataIkouPop::instance();
  return instance && instance->showFlg_;
}

std::shared_ptr<DataIkouPop> DataIkouPop::instance() {
  auto* pop = slot();
  return pop ? *pop : nullptr;
}

// ---- the dialog ---------------------------------------------------------------------------------

DataIkouPop::DataIkouPop(GameContext& context) : context_(context) {}

BaseSharedObject* DataIkouPop::so() const { return context_.so.get(); }
SaveTransfer* DataIkouPop::transfer() const { return context_.saveTransfer.get(); }
MyClickManager* DataIkouPop::clicks() const { return context_.myClickManager.get(); }

DataIkouPop::~DataIkouPop() {
  if (popMc_) {
    // The listeners go first, while the clip they belong to still exists.
    if (clicks()) clicks()->removeEventListenerAll(popMc_);
    if (auto* parent = popMc_->parent()) parent->removeChild(popMc_.get());
  }
}

void DataIkouPop::dispose() {
  std::shared_ptr<DataIkouPop> keep = weak_from_this().lock();  // alive to the end of this call
  // Must come before the clip is released, as closePop does nothing without one.
  closePop();
  popMc_.reset();
  // The slot is cleared only if it still holds this dialog and not another one.
  if (context_.dataIkouPop.get() == this) context_.dataIkouPop.reset();
}

void DataIkouPop::build() {
  auto* runtime = context_.runtime;
  // On failure popMc_ stays null, which is how show() learns that the build did not succeed.
  if (!runtime) {
    logError("show() @ ランタイムがありません");
    return;
  }
  if (!runtime->library().has(kClipSymbol)) {
    logError(std::string("show() @ ") + kClipSymbol + " がありません");
    return;
  }
  popMc_ = runtime->library().createClip(kClipSymbol);
  if (!popMc_) return;
  popMc_->name = kLogName;
  setVisible("embeddedFonts", false);
  if (auto busy = part("tushinchu")) {
    busy->x = displayWidth() / 2;
    busy->y = displayHeight() / 2;
  }
}

void DataIkouPop::showPop() {
  auto root = context_.rootDisplay.lock();
  if (!root || !popMc_) {
    logError("show() @ 表示先がありません");
    return;
  }
  // A dialog already on display is taken off and added again, which brings it to the front with
  // its taps intact. One that was closed has lost its listeners and needs them registered anew.
  if (popMc_->parent()) {
    popMc_->parent()->removeChild(popMc_.get());
  } else {
    registerTaps();
  }
  showFlg_ = true;
  root->addChild(popMc_);

  // After a confirmed import the panels are left as they are, so the one last shown stays up.
  if (!so() || so()->torikomiSaikidou()) return;

  hideAllPanels();
  setVisible("tushinchu", false);
  auto it = so()->data.find("dataikou");
  // A save without the key counts as 0, nothing sent.
  const int dataikou = it == so()->data.end() ? 0 : it->second.toInt();
  // 1 means an earlier send succeeded, so its codes are shown again with the option to cancel it.
  if (dataikou == 1) {
    centre("sousin2_in");
    setVisible("sousin2_in", true);
    if (auto t = field("sousin2_in/send_ok_mc/rand_id_txt")) t->setText(storedText("rand_id"));
    if (auto t = field("sousin2_in/send_ok_mc/savekey_txt")) t->setText(storedText("savekey"));
    setVisible("sousin2_in/canBtn", true);
    setVisible("sousin2_in/ng_mc", false);
  } else {
    centre("top_in");
    setVisible("top_in", true);
  }
}

void DataIkouPop::closePop() {
  if (!popMc_) return;
  // A request under way is not stopped by closing: its reply still reaches the dialog and updates
  // the hidden panels.
  if (auto* parent = popMc_->parent()) parent->removeChild(popMc_.get());
  showFlg_ = false;
  if (clicks()) clicks()->removeEventListenerAll(popMc_);
}

void DataIkouPop::registerTaps() {
  if (!clicks()) {
    logError("show() @ タップの登録先がありません");
    return;
  }
  // Panel and control are kept apart because tap() checks the panel's visibility before it runs
  // the action.
  struct Control {
    const char* panel;
    const char* control;
    void (DataIkouPop::*action)();
  };
  static const Control controls[] = {
      {"top_in", "closeBtn", &DataIkouPop::closeButton},
      {"top_in", "okuruBtn", &DataIkouPop::toSendPanel},
      {"top_in", "torikomuBtn", &DataIkouPop::toReceivePanel},
      {"sousin_in", "closeBtn", &DataIkouPop::closeButton},
      {"sousin_in", "sendBtn", &DataIkouPop::send},
      {"sousin2_in", "canBtn", &DataIkouPop::cancel},
      {"sousin2_in", "send_ok_mc/copyBtn", &DataIkouPop::copyKey},
      {"sousin2_in", "send_ok_mc/copyBtn2", &DataIkouPop::copyId},
      {"sousin2_in", "contactButton", &DataIkouPop::contact},
      {"jusin_in", "closeBtn", &DataIkouPop::closeButton},
      {"jusin_in", "jusinBtn", &DataIkouPop::receive},
      {"jusin_in", "input_mc/haritukeBtn", &DataIkouPop::pasteKey},
      {"jusin_in", "input_mc/haritukeBtn2", &DataIkouPop::pasteId},
  };
  // The handlers hold the dialog weakly; a strong pointer would let the listeners keep it alive.
  std::weak_ptr<DataIkouPop> weak = weak_from_this();
  taps_.clear();
  for (const Control& c : controls) {
    auto obj = part(std::string(c.panel) + "/" + c.control);
    if (!obj) {
      logError(std::string("show() @ ") + c.panel + "/" + c.control + " がありません");
      // A missing control is logged and passed over, and the others still get their taps.
      continue;
    }
    taps_.push_back(clicks()->addEventListener(obj, [weak, c](rt::Event&) {
      if (auto self = weak.lock()) self->tap(c.panel, c.action);
    }));
  }
}

// ---- panels -------------------------------------------------------------------------------------

rt::DisplayObjectPtr DataIkouPop::part(std::string_view path) const {
  rt::DisplayObjectPtr cur = popMc_;
  // Goes down one name at a time: "sousin_in/ng_mc" finds sousin_in first, then ng_mc inside it. A
  // step through something that is not a container gives null, and an empty path gives the clip
  // itself.
  while (cur && !path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    auto container = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(cur);
    cur = container ? container->requireChild<rt::DisplayObject>(name) : nullptr;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return cur;
}

std::shared_ptr<rt::TextField> DataIkouPop::field(std::string_view path) const {
  return std::dynamic_pointer_cast<rt::TextField>(part(path));
}

void DataIkouPop::setVisible(std::string_view path, bool visible) {
  if (auto obj = part(path)) obj->visible = visible;
}

bool DataIkouPop::visibleNow(std::string_view path) const {
  auto obj = part(path);
  return obj && obj->visible;
}

void DataIkouPop::hideAllPanels() {
  for (const char* panel : kPanels) setVisible(panel, false);
}

void DataIkouPop::centre(std::string_view panel) {
  auto obj = part(panel);
  if (!obj) return;
  // Cut to whole pixels: a display 640 wide and a panel 501 wide give 69.5, so x becomes 69.
  obj->x = std::trunc(displayWidth() / 2 - obj->width() / 2);
  obj->y = std::trunc(displayHeight() / 2 - obj->height() / 2);
}

double DataIkouPop::displayWidth() const { return context_.displayWidth; }

double DataIkouPop::displayHeight() const { return context_.displayHeight; }

// ---- controls -----------------------------------------------------------------------------------

void DataIkouPop::tap(std::string_view panel, void (DataIkouPop::*action)()) {
  // A control works while its panel is shown.
  if (!showFlg_ || !visibleNow(panel)) return;
  (this->*action)();
}

void DataIkouPop::closeButton() { closePop(); }

void DataIkouPop::toSendPanel() {
  hideAllPanels();
  setVisible("tushinchu", false);
  centre("sousin_in");
  setVisible("sousin_in", true);
  setVisible("sousin_in/sendBtn", true);
  setVisible("sousin_in/ng_mc", false);
}

void DataIkouPop::toReceivePanel() {
  hideAllPanels();
  setVisible("tushinchu", false);
  centre("jusin_in");
  setVisible("jusin_in", true);
  for (const char* mark : {"jusin_in/ng_mc", "jusin_in/ng_mc2", "jusin_in/ng_mc3"}) setVisible(mark, false);
  for (const char* path : {"jusin_in/input_mc/savekey_txt", "jusin_in/input_mc/rand_id_txt"})
    if (auto t = field(path)) t->setText("");
}

// Checked before a request starts; the caller shows the failure mark on its own panel.
bool DataIkouPop::transferReady() {
  if (!so() || !transfer()) {
    logError("通信の準備ができていません");
    return false;
  }
  if (transfer()->busy()) {
    logError("別の通信が終わっていません");
    return false;
  }
  return true;
}

void DataIkouPop::send() {
  if (running_) return;
  if (!transferReady()) {
    setVisible("sousin_in/ng_mc", true);
    return;
  }
  setVisible("tushinchu", true);
  setVisible("sousin_in/ng_mc", false);
  logInfo("データ送信します");
  // The old codes are cleared and flushed before the request, so a failed send leaves none behind
  // and the next show() opens top_in.
  so()->data["dataikou"] = 0;
  so()->data["savekey"] = "";
  so()->data["rand_id"] = "";
  so()->flush();

  // Set before the call, so that a reply arriving during it can clear the flag without being
  // overwritten.
  running_ = true;
  std::weak_ptr<DataIkouPop> weak = weak_from_this();
  const bool accepted =
      transfer()->sendSaveData([weak](int ok, const std::string& savekey, const std::string& rand_id) {
        if (auto self = weak.lock()) self->send_res(ok, savekey, rand_id);
      });
  if (!accepted) {
    logError("データ送信できません");
    // A refused request is finished through the same path as a failed one, which clears running_
    // and hides the busy sign.
    send_res(0, "", "");
  }
}

void DataIkouPop::send_res(int ok_flg, const std::string& savekey, const std::string& rand_id) {
  running_ = false;
  logInfo("send_res() @ ok_flg: " + std::to_string(ok_flg));
  if (ok_flg == 1) {
    hideAllPanels();
    setVisible("tushinchu", false);
    centre("sousin2_in");
    setVisible("sousin2_in", true);
    // The fields are filled from the reply, whereas copyKey, copyId and cancel read the codes from
    // the save data.
    if (auto t = field("sousin2_in/send_ok_mc/savekey_txt")) t->setText(savekey);
    if (auto t = field("sousin2_in/send_ok_mc/rand_id_txt")) t->setText(rand_id);
    setVisible("sousin2_in/ng_mc", false);
    if (so()) {
      // Flushed at once, so that a restart still leads back to the codes panel.
      so()->data["dataikou"] = 1;
      so()->flush();
    }
  } else {
    setVisible("tushinchu", false);
    setVisible("sousin_in/ng_mc", true);
  }
}

void DataIkouPop::cancel() {
  if (running_) return;
  if (!transferReady()) {
    setVisible("sousin2_in/ng_mc", true);
    return;
  }
  setVisible("tushinchu", true);
  running_ = true;
  std::weak_ptr<DataIkouPop> weak = weak_from_this();
  // Both codes are needed to name the sent data that is to be withdrawn.
  const bool accepted = transfer()->sendSaveCan(storedText("savekey"), storedText("rand_id"), [weak](int ok) {
    if (auto self = weak.lock()) self->cancel_res(ok);
  });
  if (!accepted) {
    logError("送信キャンセルできません");
    cancel_res(0);
  }
}

void DataIkouPop::cancel_res(int ok_flg) {
  running_ = false;
  // On failure the save data is untouched, so the codes stay on display and the cancel can be
  // tried again.
  if (ok_flg != 1) {
    setVisible("tushinchu", false);
    setVisible("sousin2_in/ng_mc", true);
    return;
  }
  logInfo("データ送信キャンセル");
  if (so()) {
    // With the flag back at 0, the next show() starts at top_in; the dialog itself goes on to
    // sousin_in, ready for another send.
    so()->data["dataikou"] = 0;
    so()->data["savekey"] = "";
    so()->flush();
  }
  hideAllPanels();
  setVisible("tushinchu", false);
  centre("sousin_in");
  setVisible("sousin_in", true);
  setVisible("sousin_in/ng_mc", false);
}

void DataIkouPop::receive() {
  if (running_) return;
  setVisible("jusin_in/ng_mc2", false);
  setVisible("jusin_in/ng_mc3", false);
  auto keyField = field("jusin_in/input_mc/savekey_txt");
  auto idField = field("jusin_in/input_mc/rand_id_txt");
  const std::string keyText = keyField ? keyField->text() : std::string();
  const std::string idText = idField ? idField->text() : std::string();

  // Both fields are checked before returning, so two mistakes are marked together: ng_mc2 stands
  // for savekey, ng_mc3 for rand_id.
  bool wrong = false;
  if (keyText.empty()) {
    setVisible("jusin_in/ng_mc2", true);
    wrong = true;
  }
  if (idText.empty()) {
    setVisible("jusin_in/ng_mc3", true);
    wrong = true;
  }
  if (wrong) return;

  // Lengths are taken after trimming, so blanks picked up around a pasted code do not count.
  const std::string savekey = trimCode(keyText);
  const std::string rand_id = trimCode(idText);
  if (codeLength(savekey) != kSavekeyLength) {
    setVisible("jusin_in/ng_mc2", true);
    wrong = true;
  }
  if (codeLength(rand_id) != kRandIdLength) {
    setVisible("jusin_in/ng_mc3", true);
    wrong = true;
  }
  if (wrong) return;

  // This third mark belongs to the transfer itself, not to what was typed.
  setVisible("jusin_in/ng_mc", false);
  if (!transferReady()) {
    setVisible("jusin_in/ng_mc", true);
    return;
  }
  setVisible("tushinchu", true);
  running_ = true;
  std::weak_ptr<DataIkouPop> weak = weak_from_this();
  const bool accepted = transfer()->getSaveData(savekey, rand_id, [weak](int ok) {
    if (auto self = weak.lock()) self->receive_res(ok);
  });
  if (!accepted) {
    logError("データ受信できません");
    receive_res(0);
  }
}

void DataIkouPop::receive_res(int ok_flg) {
  running_ = false;
  setVisible("tushinchu", false);
  if (ok_flg != 1) {
    setVisible("jusin_in/ng_mc", true);
    return;
  }
  // No tap is registered for jusin2_in, and controls on hidden panels do not respond, so from here
  // the dialog has no working button.
  hideAllPanels();
  centre("jusin2_in");
  setVisible("jusin2_in", true);
}

std::string DataIkouPop::storedText(const char* key) const {
  if (!so()) return {};
  auto it = so()->data.find(key);
  // A missing key and a null value both read as empty text.
  return it == so()->data.end() || it->second.isNullish() ? std::string() : it->second.toText();
}

rt::Clipboard* DataIkouPop::clipboard() const {
  return context_.runtime ? context_.runtime->services().clipboard.get() : nullptr;
}

void DataIkouPop::copy(const char* key, const char* notice) {
  auto* board = clipboard();
  if (!board || !so()) {
    logError("クリップボードがありません");
    return;
  }
  if (!board->setText(storedText(key))) {
    logError("クリップボードにコピーできません");
    return;
  }
  // The notice plays only after the text has reached the clipboard.
  if (auto clip = std::dynamic_pointer_cast<rt::MovieClip>(part(notice))) clip->gotoAndPlay(2);
}

void DataIkouPop::copyKey() { copy("savekey", "sousin2_in/send_ok_mc/copyMC"); }

void DataIkouPop::copyId() { copy("rand_id", "sousin2_in/send_ok_mc/copyMC2"); }

void DataIkouPop::paste(const char* fieldPath) {
  auto* board = clipboard();
  std::optional<std::string> text = board ? board->text() : std::nullopt;
  // Without text on the clipboard the field keeps what it holds.
  if (!text) return;
  if (auto t = field(fieldPath)) t->setText(*text);
}

void DataIkouPop::pasteKey() { paste("jusin_in/input_mc/savekey_txt"); }

void DataIkouPop::pasteId() { paste("jusin_in/input_mc/rand_id_txt"); }

void DataIkouPop::contact() {
  std::string error;
  bool opened = false;
  // An exception becomes error text and leaves opened false, so both kinds of failure end in the
  // one log line below.
  try {
    opened = context_.openContact(error);
  } catch (const std::exception& e) {
    error = e.what();
  } catch (...) {
    error = "unknown error";
  }
  if (!opened) logError("contactButton @ " + (error.empty() ? std::string("問い合わせを開けません") : error));
}

// ---- codes --------------------------------------------------------------------------------------

std::string DataIkouPop::trimCode(std::string_view text) {
  // Works in from both ends and leaves blanks inside the code alone. For U+3000 followed by "AB|",
  // six bytes in all, begin stops at 3 and end at 5, which leaves "AB".
  size_t begin = 0;
  while (begin < text.size()) {
    const size_t n = blankAt(text, begin);
    if (n == 0) break;
    begin += n;
  }
  size_t end = text.size();
  while (end > begin) {
    const size_t n = blankBefore(text, end);
    // The second test keeps end from moving below begin.
    if (n == 0 || end - n < begin) break;
    end -= n;
  }
  return std::string(text.substr(begin, end - begin));
}

int DataIkouPop::codeLength(std::string_view text) {
  // Counts characters, not bytes: UTF-8 continuation bytes have the form 10xxxxxx and are skipped.
  // "A" followed by U+3000 is four bytes and counts as 2.
  int n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// ---- log ----------------------------------------------------------------------------------------

void DataIkouPop::logInfo(std::string_view text) const { Log::logInfo(kLogName, text); }

void DataIkouPop::logError(std::string_view text) const { Log::logError(kLogName, text); }
