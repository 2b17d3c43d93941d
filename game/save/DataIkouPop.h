#pragma once

// The save-transfer dialog: six panels of the editor clip "DataIkouPopMc" over the whole screen.
// first (top_in) -> send (sousin_in) -> sent (sousin2_in, stays until a cancel is confirmed)
// first -> receive (jusin_in) -> received (jusin2_in, no controls; the app must be started again)
//
// There is one dialog, made on its first showing and kept in the current context (dataIkouPop);
// its clip goes on and off the screen over the context's root. It works with the context's save
// store, transfer client, click registry, visible area, runtime (art and clipboard) and contact
// page. The scene controller shows it after every change while an import awaits a restart or a
// sent save waits for pickup, and closes it otherwise:
//
//   if (store.torikomiSaikidou() || store.data["dataikou"].toInt() == 1) DataIkouPop::show();
//   else DataIkouPop::close();
//
// Controls act at once on their tap. While one of the dialog's requests runs, its send, cancel and
// receive buttons do nothing; a request that the transfer client refuses fails at once. Transfer
// keys and ids never reach the log.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/life.h"
#include "platform/display/display_object.h"
#include "platform/display/movie_clip.h"

class BaseSharedObject;
class GameContext;
class MyClickManager;
class SaveTransfer;
namespace rt {
class Clipboard;
class TextField;
}  // namespace rt

class DataIkouPop : public std::enable_shared_from_this<DataIkouPop> {
 public:
  static constexpr const char* kLogName = "DataIkouPop";
  static constexpr const char* kClipSymbol = "DataIkouPopMc";
  static constexpr int kSavekeyLength = 8;
  static constexpr int kRandIdLength = 4;
  // What the contact button reports when the app has no contact page to open.
  static constexpr const char* kNoContact = "問い合わせを使うには ServerAccessManager が必要。";

  // ---- class-wide ----
  // Makes the dialog on first use and puts it on top of the root. While an import awaits a
  // restart its panels stay as they were; otherwise the sent panel (a sent save waits for pickup)
  // or the first panel.
  static void show();
  // Takes the clip off the screen and drops its taps; nothing when it is not shown.
  static void close();
  static bool isShown();
  // The current context's dialog, or null before the first showing.
  static std::shared_ptr<DataIkouPop> instance();

  // The context outlives the dialog.
  explicit DataIkouPop(GameContext& context);
  ~DataIkouPop();
  DataIkouPop(const DataIkouPop&) = delete;
  DataIkouPop& operator=(const DataIkouPop&) = delete;

  // Lets go of the clip and its taps and leaves the context; the next show makes a new one.
  void dispose();

  // The upload's result: 1 with the issued key and id, or 0.
  void send_res(int ok_flg, const std::string& savekey, const std::string& rand_id);

  const std::shared_ptr<rt::MovieClip>& popMc() const { return popMc_; }
  bool showFlg() const { return showFlg_; }
  // One of the dialog's requests is under way.
  bool requestRunning() const { return running_; }

  // The typed code without the blanks (ideographic space, tab, line breaks, "|" included) around it.
  static std::string trimCode(std::string_view text);
  // Length in characters (code points) of UTF-8 text.
  static int codeLength(std::string_view text);

 private:
  void build();
  void showPop();
  void closePop();
  void registerTaps();

  // Panels and marks.
  rt::DisplayObjectPtr part(std::string_view path) const;
  std::shared_ptr<rt::TextField> field(std::string_view path) const;
  void setVisible(std::string_view path, bool visible);
  bool visibleNow(std::string_view path) const;
  void hideAllPanels();
  void centre(std::string_view panel);
  double displayWidth() const;
  double displayHeight() const;

  // Controls.
  void tap(std::string_view panel, void (DataIkouPop::*action)());
  void toSendPanel();
  void toReceivePanel();
  void send();
  void cancel();
  void receive();
  void copy(const char* key, const char* notice);
  void copyKey();
  void copyId();
  void paste(const char* fieldPath);
  void pasteKey();
  void pasteId();
  void contact();
  void closeButton();

  void cancel_res(int ok_flg);
  void receive_res(int ok_flg);
  bool transferReady();
  rt::Clipboard* clipboard() const;
  // A stored text key; "" when absent or null.
  std::string storedText(const char* key) const;

  void logInfo(std::string_view text) const;
  void logError(std::string_view text) const;

  BaseSharedObject* so() const;
  SaveTransfer* transfer() const;
  MyClickManager* clicks() const;

  GameContext& context_;
  std::shared_ptr<rt::MovieClip> popMc_;
  std::vector<rt::LifeToken> taps_;  // the controls' registrations
  bool showFlg_ = false;
  bool running_ = false;
};
