#pragma once

// The game's managers and the little state its parts share, in one object per run. Main is the
// context of the game (it derives from this class and builds the managers in start-up order); a
// test makes a context of its own, sets the managers it needs and makes it current.
//
// Every part reaches the managers here: the entry object's code through Main::getInstance(), the
// folders beneath it (input/, anim/, sound/, save/) through GameContext::current(), which is the
// same object. Managers are declared in start-up order and go in the reverse order when the
// context goes. A manager may be handed another at its construction; nothing outside the managers
// keeps a pointer to one.
//
// The virtual calls at the end are what the lower folders ask of parts above them (the sound
// front, the ad front, the event facade, the scene contract). Their own definitions do the real
// work with the managers; a test context overrides the ones it watches.

#include <memory>
#include <string>

namespace rt {
class DisplayObject;
class DisplayObjectContainer;
class Files;
class Runtime;
}  // namespace rt

class AdManager;
class BaseSharedObject;
class BitmapDataMaster;
class ButtonManager;
class DataIkouPop;
class MainShori;
class McInBmpDisposer;
class MusicFront;
class MyClickManager;
class MyDB;
class Pro;
class SaveDataManager;
class SaveErrorPanelMC;
class SaveTransfer;
class SceneController;
class SoundMaster;
class Tables;
class TextManager;

class GameContext {
  // Declared first, so it goes last: the context stays current while its managers go.
  struct CurrentSlot {
    GameContext* self;
    ~CurrentSlot();
  } currentSlot_{this};

 public:
  // The context of the run, or null when there is none.
  static GameContext* current();

  GameContext();
  virtual ~GameContext();
  GameContext(const GameContext&) = delete;
  GameContext& operator=(const GameContext&) = delete;

  // Becomes the current context unless another one is (false then); it stays current until it goes.
  bool becomeCurrent();

  // The current context's runtime; none without a context.
  static rt::Runtime* currentRuntime();
  // The current context's lifecycle object (it holds the outside services); none without a context.
  static MainShori* currentMainShori();
  // The current context's frame rate; 24 without one.
  static int currentFps();
  // The current context's sound effect, if there is a context; a failure is logged, never thrown.
  static void playSound(const std::string& id);

  // ---- shared state, read everywhere ----
  rt::Runtime* runtime = nullptr;  // the runtime the game runs on
  // The display everything is shown on (Main itself).
  std::weak_ptr<rt::DisplayObjectContainer> rootDisplay;
  int chudanFlg = 0;  // 1 while the app is paused
  int fps = 24;       // frames per second, the base of every frame count
  int displayHeight = 1120;
  int displayWidth = 640;
  int displayHeightMax = 1270;

  // ---- managers, in start-up order ----
  std::unique_ptr<MainShori> mainShori;
  std::unique_ptr<MyDB> myDB;
  std::unique_ptr<rt::Files> files;                 // the storage folder of the save store
  std::unique_ptr<SaveErrorPanelMC> saveErrorPanel;  // the save store's blocking error panel
  std::shared_ptr<BaseSharedObject> so;             // the save store
  std::unique_ptr<AdManager> adManager;
  std::unique_ptr<SceneController> sceneController;
  std::unique_ptr<MyClickManager> myClickManager;
  std::unique_ptr<SaveTransfer> saveTransfer;       // the client behind the transfer dialog
  std::shared_ptr<DataIkouPop> dataIkouPop;         // the transfer dialog, made on its first showing
  std::unique_ptr<Pro> pro;
  std::unique_ptr<SaveDataManager> saveDataManager;
  std::unique_ptr<SoundMaster> soundMaster;
  std::shared_ptr<BitmapDataMaster> bitmapDataMaster;
  std::unique_ptr<Tables> dataTable;
  std::unique_ptr<TextManager> textManager;
  std::unique_ptr<ButtonManager> buttonManager;
  std::shared_ptr<McInBmpDisposer> mcInBmpDisposer;

  // ---- what the lower folders ask of the parts above them ----
  // The object is the root display.
  bool isRoot(const rt::DisplayObject& obj) const;
  // The object implements the scene contract.
  virtual bool isScene(const rt::DisplayObject& obj) const;
  // The curtain, a still interstitial, an own promotion or a video ad covers the screen.
  virtual bool screenCovered() const;
  // The sound front's calls; nothing before it is built.
  virtual MusicFront* musicFront();
  virtual void playSE(const std::string& id);
  virtual void volOnBGM();
  virtual void volOffBGM();
  virtual void volOnSE();
  virtual void volOffSE();
  // The ad front's calls; without an ad front the skip mode is not set and store-review mode is off.
  virtual void enableVideoAdSkipMode(bool enable);
  virtual bool sinsaCheck();
  // The event facade: event name and stage number ("StageClear", 3 sends "StageClear-003").
  virtual void sendEventUnique(const std::string& name, int stageNo);
  virtual void sendEvent(const std::string& name, int stageNo);
  // Hands a display tree to the display-tree disposer (McInBmpDisposer, without taking it out of
  // its parent); false when there is none.
  virtual bool dispose(const std::shared_ptr<rt::DisplayObject>& obj);
  // Opens the contact page; false with the reason in `error` when it cannot.
  virtual bool openContact(std::string& error);

 private:
  static GameContext* current_;
};
