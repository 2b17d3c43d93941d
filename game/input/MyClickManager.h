#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/life.h"
#include "platform/core/timer.h"
#include "platform/display/display_object.h"

// A touch callback: receives the runtime's touch event (target, local point, stage point).
using TouchCallback = std::function<void(rt::Event&)>;

// One registered object's record. The registry holds the object weakly: a record whose object has
// gone is dropped at the next lookup, and its callbacks never run. Each callback slot lives as long as
// the registration that filled it: the token that registration returned.
struct MyClick {
  std::weak_ptr<rt::DisplayObject> obj;
  rt::DisplayObject* raw = nullptr;  // identity; compared only while obj lives
  std::weak_ptr<MyClick> self;
  int key = 0;
  int key_sub = 0;
  int down_flg = 0;
  double meido = 0;
  double defMeido = 0;
  bool clickFlg = true;
  int downEventFlg = 0;
  TouchCallback setFunc1, setFunc2, setFunc3, setFunc4, setFunc5;  // press, release, move, leave, enter
  bool func1Flg = false, func2Flg = false, func3Flg = false, func4Flg = false, func5Flg = false;
  std::array<rt::LifeToken::Watch, 5> funcLife;  // the life of the registration in each slot
  int downFrameNextFlg = 0;
  bool meido_change_ng = false;
  bool upAnyFlg = false;  // addEventListenerUP: a release anywhere over the object counts
  // The last press event. Stored events never own their target: it is held weakly beside them and
  // put back into the event only while a callback runs.
  std::shared_ptr<rt::Event> back_e;
  std::weak_ptr<rt::DisplayObject> back_target;
  int back_eX = 0;
  int back_eY = 0;
  std::shared_ptr<rt::DisplayObject> moveTicker;  // carries the move poll's per-frame subscription
  rt::ScopedConnection movePoll;
  rt::ScopedConnection onDown, onUp, onOut, onOver;

  bool movePolling() const { return movePoll.connected(); }
  // Slot n (1 to 5): setFuncN and funcNFlg.
  TouchCallback& setFunc(int n);
  bool& funcFlg(int n);
};

// The app's touch registry: turns touch events on registered objects into press, release (click),
// move, leave and enter callbacks, keeps a key per object, and tears registrations down by object or
// by subtree. Press, release, leave and enter callbacks run from 1 ms timers after the event; move
// callbacks run inside the frame tick while a press lasts.
//
// Every registration returns a token that its owner keeps beside the object it registered. When the
// token goes, the registration's callbacks never run again (also those waiting for their timer) and
// its slots are emptied; a record left with no callbacks is detached, as removeEventListenerAll
// detaches its target. A registration that is ignored (no object, or its slot filled) returns a token
// that holds nothing: the first registration and its token stay in charge.
class MyClickManager {
 public:
  explicit MyClickManager(double commonDownMeido = 0);
  ~MyClickManager();
  MyClickManager(const MyClickManager&) = delete;
  MyClickManager& operator=(const MyClickManager&) = delete;

  [[nodiscard]] rt::LifeToken addEventListener(const rt::DisplayObjectPtr& obj, TouchCallback func1);
  [[nodiscard]] rt::LifeToken addEventListenerDown(const rt::DisplayObjectPtr& obj, TouchCallback func1);
  [[nodiscard]] rt::LifeToken addEventListenerDownUp(const rt::DisplayObjectPtr& obj, TouchCallback func1,
                                                     TouchCallback func2);
  [[nodiscard]] rt::LifeToken addEventListenerMove(const rt::DisplayObjectPtr& obj, TouchCallback func1);
  [[nodiscard]] rt::LifeToken addEventListenerOut(const rt::DisplayObjectPtr& obj, TouchCallback func1);
  [[nodiscard]] rt::LifeToken addEventListenerOver(const rt::DisplayObjectPtr& obj, TouchCallback func1);
  // Click registration in two-frame mode: frame 2 while pressed, frame 1 otherwise.
  [[nodiscard]] rt::LifeToken addEventListener2(const rt::DisplayObjectPtr& obj, TouchCallback func1);
  // Release callback at every release over the enabled object, wherever the press began.
  [[nodiscard]] rt::LifeToken addEventListenerUP(const rt::DisplayObjectPtr& obj, TouchCallback func1);

  void setKey(const rt::DisplayObjectPtr& obj, int key);
  int getKey(const rt::Event& e);
  void setKeySUB(const rt::DisplayObjectPtr& obj, int key);
  int getKeySUB(const rt::Event& e);

  void removeEventListener(const rt::DisplayObjectPtr& obj);
  void removeEventListener(const rt::DisplayObject* obj);
  void removeEventListenerAll(const rt::DisplayObjectPtr& target);
  void moveTimerStopAll();

  void setDownMeido(const rt::DisplayObjectPtr& obj, double meido);
  void setDefaultMeido(const rt::DisplayObjectPtr& obj, double meido);
  void setClickFlg(const rt::DisplayObjectPtr& obj, bool clickFlg);
  std::optional<bool> getClickFlg(const rt::DisplayObjectPtr& obj);
  bool hitCheck(const rt::DisplayObjectPtr& obj);
  bool downCancel(const rt::DisplayObjectPtr& obj);
  bool is_down(const rt::DisplayObjectPtr& obj);
  rt::DisplayObjectPtr searchUpErrorMC();
  void searchDownMC() {}

  double commonDownMeido() const { return commonDownMeido_; }
  // Alive while the registry exists: parts that hold it by reference check it in their teardown.
  rt::LifeToken::Watch life() const { return life_.watch(); }
  // The live records in list order (inspection).
  std::vector<std::shared_ptr<MyClick>> records();
  std::shared_ptr<MyClick> recordOf(const rt::DisplayObject* obj);

 private:
  std::shared_ptr<MyClick> find(const rt::DisplayObject* obj);
  std::shared_ptr<MyClick> findOrAdd(const rt::DisplayObjectPtr& obj);
  // The record for a press or click registration, its press brightness set to the common one.
  std::shared_ptr<MyClick> clickRecord(const rt::DisplayObjectPtr& obj);
  // A click, press or press-and-release registration (ignored while a press or release callback exists);
  // one of the other kinds, into slot n alone, with its own set-up.
  rt::LifeToken pressRelease(const rt::DisplayObjectPtr& obj, std::optional<TouchCallback> press,
                             std::optional<TouchCallback> release, bool twoFrames);
  rt::LifeToken oneSlot(const rt::DisplayObjectPtr& obj, int n, TouchCallback fn,
                        const std::function<void(MyClick&)>& setUp);
  // The token of a new registration on r, and its callback put into slot n under that token's life.
  rt::LifeToken registration(MyClick& r);
  void fill(MyClick& r, int n, const rt::LifeToken& life, TouchCallback fn);
  // A registration's token went: its slots empty, and a record left with none is detached.
  void release(MyClick& r);
  void clearSlot(MyClick& r, int n);
  void purge();
  // Listens for `type` on the object into `slot` (once), handing the live record to `handler`.
  void subscribe(rt::ScopedConnection& slot, MyClick& r, const rt::DisplayObjectPtr& obj, std::string_view type,
                 void (MyClickManager::*handler)(MyClick&, rt::Event&));
  void subscribeDownUpOut(MyClick& r, const rt::DisplayObjectPtr& obj);
  void subscribeOut(MyClick& r, const rt::DisplayObjectPtr& obj);
  void subscribeOver(MyClick& r, const rt::DisplayObjectPtr& obj);
  void detach(MyClick& r);

  void onPress(MyClick& r, rt::Event& e);
  void onRelease(MyClick& r, rt::Event& e);
  void onLeave(MyClick& r, rt::Event& e);
  void onEnter(MyClick& r, rt::Event& e);
  void startPoll(MyClick& r);
  void stopPoll(MyClick& r);
  void poll(MyClick& r);
  void meidoChange(MyClick& r, double l);
  void showFrame(MyClick& r, int frame);
  // One shared copy per dispatched event, so nested records and the move poll hand over one object.
  std::shared_ptr<rt::Event> keep(const rt::Event& e);
  void schedule(const TouchCallback& fn, std::shared_ptr<rt::Event> e, const rt::Event& original,
                const std::weak_ptr<rt::DisplayObject>& obj);

  std::vector<std::shared_ptr<MyClick>> myClickArr_;
  double commonDownMeido_;
  std::vector<rt::Timeout> scheduled_;  // the callbacks' 1 ms timers; they go with the registry

  struct KeptEvent {
    const rt::Event* raw = nullptr;
    uint64_t turn = 0;
    std::string type;
    double stageX = 0, stageY = 0;
    rt::DisplayObject* target = nullptr;
    std::weak_ptr<rt::Event> copy;
  } kept_;
  rt::LifeToken life_;  // the tokens' endings reach the registry only while it exists
};
