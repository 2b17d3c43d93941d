/*
 * Builds the game's managers one after another, checks the data files and then either opens the
 * title scene or puts up a notice. create() claims the context, joins the stage and calls
 * startUp(), where the order matters because later managers take pointers, references or display
 * sizes from earlier ones. Afterwards the object is driven by callbacks: the scene controller asks
 * it about interstitials, the stage sends it keys, and MainShori reports suspend, resume, reboot
 * and exit. The time of the last interstitial and the afterView mark carry over between scene
 * changes.
 */
#include "frame/Main.h"

#include <filesystem>
#include <set>

#include "frame/BitmapDataMaster.h"
#include "frame/Device.h"
#include "frame/Log.h"
#include "frame/MainShori.h"
#include "frame/McInBmpDisposer.h"
#include "frame/ObiMC.h"
#include "frame/SceneController.h"
#include "input/ButtonManager.h"
#include "input/MyClickManager.h"
#include "platform/app/runtime.h"
#include "platform/library/library.h"
#include "platform/sys/files.h"
#include "platform/text/text_field.h"
#include "save/MySqlLite.h"
#include "save/Pro.h"
#include "save/SaveDataManager.h"
#include "save/SaveErrorPanelMC.h"
#include "save/Tables.h"
#include "save/TextManager.h"
#include "services/AdManager.h"
#include "services/MyDB.h"
#include "sound/SoundDG.h"
#include "sound/SoundMaster.h"
#include "save/DataIkouPop.h"
#include "save/SaveTransfer.h"

namespace {
constexpr const char* kName = "Main";
}

// Only these two managers exist straight after construction; the rest stay null until startUp()
// reaches them, which is why later code tests the pointers.
Main::Main() {
  name = "main";
  mainShori = std::make_unique<MainShori>();
  myDB = std::make_unique<MyDB>();
}

// The managers go with the context, in the reverse of their start-up order.
Main::~Main() = default;

// Start-up is kept out of the constructor because it calls shared_from_this(), which needs an
// owning shared_ptr. When another context is already current, the caller still gets an object, but
// one without a runtime, a place on the stage or the managers of startUp().
std::shared_ptr<Main> Main::create(MainOptions options) {
  auto m = std::make_shared<Main>();
  if (!m->becomeCurrent()) return m;
  m->runtime = options.runtime;
  m->rootDisplay = m;
  if (m->runtime) m->runtime->stage().addChild(m);
  m->startUp(std::move(options));
  return m;
}

// The test is needed because calling an empty std::function throws.
void Main::step(std::string_view stepName) {
  if (options_.onStep) options_.onStep(stepName);
}

void Main::startUp(MainOptions options) {
  // Must come first, as step() and the folder paths below read options_.
  options_ = std::move(options);
  domain = options_.domain.empty() ? std::string(PRODUCTION_DOMAIN) : options_.domain;
  push_domain = std::string(PUSH_DOMAIN);

  // The desktop build ships no master database: the runner's stand-in for it lives beside the
  // saves, never in the asset folder.
  files = std::make_unique<rt::Files>(options_.dataDir, options_.dataDir);
  // The panel has to exist before the save store, which is given a pointer to it. The lambda reads
  // chudanFlg when it is called, so it follows each suspend and resume made by MainShori.
  saveErrorPanel = std::make_unique<SaveErrorPanelMC>(
      std::static_pointer_cast<rt::DisplayObjectContainer>(shared_from_this()), [this] { return chudanFlg == 1; });
  so = MySqlLite::getLocal(appPrefix, SaveEnv{files.get(), saveErrorPanel.get(), Device::isWindows()});
  step("so");

  // With a runtime, this works out displayWidth and displayHeight. The panel just below and Pro
  // further down take those sizes, so neither may be sized earlier.
  mainShori->init();
  saveErrorPanel->setDisplaySize(displayWidth, displayHeight);
  step("mainShori");

  if (runtime)
    keyListener_ = runtime->stage().addEventListener(rt::EventType::KEY_DOWN, [this](rt::Event& e) { keyDown(e); });
  step("keyDown");

  adManager = options_.makeAdManager ? options_.makeAdManager() : std::make_unique<AdManager>();
  adManager->useJishaZengamen();
  // The wall's three pictures come from the asset library, so without a runtime the wall is not
  // set up.
  if (runtime) {
    rt::Library& lib = runtime->library();
    adManager->useJishaWall(lib.bitmapData("JishaHaikei"), lib.bitmapData("JishaCloseBtn"), lib.bitmapData("JishaTitle"));
  }
  adManager->useInterAdMC([this](bool video, const std::string& kind) { interAdStartCallback(video, kind); },
                          [this](bool video, const std::string& kind) { interAdEndCallback(video, kind); });
  adManager->setHouchiOn(false);
  adManager->setChudanFukkiOn(false);
  step("adManager");

  // The controller gets interAdCheckCallback() as its question about interstitials. The lambda
  // captures this, so it must not be called after Main is gone.
  sceneController = std::make_unique<SceneController>(
      this, [this](const SceneClass& p, const SceneClass& n) { return interAdCheckCallback(p, n); });
  sceneController->set_fps_ok_per(80);
  sceneController->set_fps_ok_sec(1);
  sceneController->registScence("TitleScene");
  sceneController->registScence("SelectScene");
  sceneController->registScence("GameScene");
  step("sceneController");

  myClickManager = std::make_unique<MyClickManager>(0);
  // The client of the save transfer, behind the dialog that the scene controller shows.
  if (auto* store = dynamic_cast<MySqlLite*>(so.get()))
    saveTransfer = std::make_unique<SaveTransfer>(*store, SaveTransfer::Settings{std::to_string(appID), domain});
  step("myClickManager");

  pro = std::make_unique<Pro>(displayWidth, displayHeight, displayHeightMax);
  pro->setTestMode(1);
  step("pro");

  saveDataManager = std::make_unique<SaveDataManager>(*so, pro.get(), this);
  step("saveDataManager");

  soundMaster = std::make_unique<SoundMaster>(*this);
  SoundDG::regist(*soundMaster);
  soundMaster->initMasterVolume();
  step("soundMaster");

  bitmapDataMaster = std::make_shared<BitmapDataMaster>(this);
  step("bitmapDataMaster");

  dataTable = std::make_unique<Tables>();
  step("dataTable");

  // The three files must be registered and the text manager handed to the tables before
  // checkFiles(), which has the tables check their data.
  textManager = std::make_unique<TextManager>(std::filesystem::path(options_.assetDir) / "textfile");
  for (std::string_view file : {Tables::STAGE_FILE, Tables::SCENARIO_FILE, Tables::ITEM_FILE})
    textManager->addFile(std::string(file));
  dataTable->setTextManager(textManager.get());
  saveDataManager->setTables(dataTable.get());
  dataReady_ = checkFiles();
  step("textManager");

  buttonManager = std::make_unique<ButtonManager>(*myClickManager);
  step("buttonManager");

  mcInBmpDisposer = std::make_shared<McInBmpDisposer>();
  step("mcInBmpDisposer");

  saveDataManager->createSaveData();
  step("createSaveData");

  myDB->_install(so.get());
  step("install");

  // One-time values for the first change, 60 and 0.1 against the standing 80 and 1 set above; they
  // are set before the title is asked for.
  sceneController->onetime_set_fps_ok_per(60);
  sceneController->onetime_set_fps_ok_sec(0.1);
  step("firstGate");

  // After a failed check the remaining managers are still built and the steps still reported; only
  // the change to the title is left out, so the notice stays.
  if (dataReady_) sceneController->toScene(titleSceneClass);
  step("toScene");
}

// The start-up check of everything the first scene needs from the install folder: the asset
// library (loaded with the runtime, its deferred checks run here) and the three data files. A file
// that fails holds the game on a notice drawn without the library.
bool Main::checkFiles() {
  std::vector<std::string> faults;
  // A set, so that a file with several faults is listed once in the log line. It hides the member
  // of the same name inside this method.
  std::set<std::string> files;
  if (runtime) {
    rt::Library& lib = runtime->library();
    lib.preload();
    for (const rt::LibraryFault& f : lib.faults()) {
      faults.push_back(f.describe());
      files.insert(f.file);
    }
  }
  if (!dataTable->checkData()) {
    for (const DataProblem& p : dataTable->dataProblems()) {
      // A problem that does not hold the game is passed over here, so checkData() can be false and
      // the start still go ahead.
      if (!p.holds) continue;
      faults.push_back(p.describe());
      files.insert(p.file);
    }
  }
  if (faults.empty()) return true;
  std::string list;
  for (const std::string& f : files) list += (list.empty() ? "" : ", ") + f;
  Log::logError(kName, "startUp() @ ファイルを読み込めないため、ゲームを始められません: " + list);
  // Keeps every fault for startFault(), while the notice shows just the first few.
  for (const std::string& f : faults) startFault_ += (startFault_.empty() ? "" : "\n") + f;
  showFileFault(faults);
  return false;
}

// Draws the notice from plain shapes and text fields, as the library may be what failed. The text
// is 560 wide at x 40, which leaves 40 on each side of the 640 stage.
void Main::showFileFault(const std::vector<std::string>& faults) {
  constexpr size_t kShown = 8;
  auto panel = std::make_shared<rt::Sprite>();
  panel->name = "dataFault";
  panel->graphics.beginFill(0xf2ebde);
  panel->graphics.drawRect(0, 0, stageWidth, stageHeight);
  panel->graphics.endFill();
  auto field = [&](const char* name, double y, double height, double size, rt::TextAlign align) {
    auto text = std::make_shared<rt::TextField>();
    text->name = name;
    text->x = 40;
    text->y = y;
    text->setWidth(560);
    text->setHeight(height);
    text->multiline = true;
    text->wordWrap = true;
    rt::TextFormat format;
    format.size = size;
    format.color = 0x2b2e36;
    format.align = align;
    text->defaultTextFormat = format;
    panel->addChild(text);
    return text;
  };
  field("txt_message", 200, 120, 28, rt::TextAlign::Center)
      ->setText("ファイルを読み込めませんでした。\nアプリを入れ直してください。");
  std::string detail;
  for (size_t i = 0; i < faults.size() && i < kShown; ++i) detail += (i ? "\n" : "") + faults[i];
  // With 11 faults, 8 are listed and this line reports the other 3.
  if (faults.size() > kShown) detail += "\nほか " + std::to_string(faults.size() - kShown) + " 件";
  field("txt_detail", 360, 700, 18, rt::TextAlign::Left)->setText(detail);
  addChild(panel);
}

// Decides whether the change from previous to next may show an interstitial. The tests run in
// order and the first that applies refuses; a yes also restarts the waiting time. The change count
// and the seconds since a reward video are logged but do not affect the answer.
bool Main::interAdCheckCallback(const SceneClass& previous, const SceneClass& next) {
  Log::logInfo(kName, "************** interAdCheckCallback ***************");
  const int64_t now = rt::wallMs() / 1000;
  const int64_t sinceCM = now - lastCMTime;
  const int changeCount = adManager ? adManager->getLastInterChangeCnt() : 0;
  const int64_t sinceReward = adManager ? adManager->getLastRewardVideoSec() : 0;
  const int after = afterView;
  // Cleared before any test, so the mark covers one scene change even when another rule refuses
  // that change first.
  afterView = 0;
  Log::logInfo(kName, "前のシーン: " + previous);
  Log::logInfo(kName, "次のシーン: " + next);
  Log::logInfo(kName, "前回インステ表示してからのシーンチェンジ数: " + std::to_string(changeCount));
  Log::logInfo(kName, "前回インステ表示してから経過した秒数: " + std::to_string(sinceCM));
  Log::logInfo(kName, "前回リワード表示してから経過した秒数: " + std::to_string(sinceReward));

  if (previous.empty()) {
    Log::logInfo(kName, "前回シーンがないので初回起動");
    return false;
  }
  if (previous == titleSceneClass || next == titleSceneClass) {
    Log::logInfo(kName, "タイトルがからむ移動時は出さない: maeScene=" + previous + ", tugiScene=" + next);
    return false;
  }
  // Only this direction is refused here; going back from GameScene to SelectScene goes on to the
  // later tests.
  if (previous == "SelectScene" && next == "GameScene") {
    Log::logInfo(kName, "セレクトからゲームに移動時は出さない");
    return false;
  }
  if (after > 0) {
    Log::logInfo(kName, "アフターを見た直後なので出さない");
    return false;
  }
  const int clearNum = saveDataManager ? saveDataManager->stageClearNumMax() : 0;
  if (clearNum < Tables::INTER_AD_TIMING) {
    Log::logInfo(kName, "ステージクリア数が INTER_AD_TIMING ステージ未満である clearNum=" + std::to_string(clearNum));
    return false;
  }
  // If the last yes was at second 1000, second 1119 is refused and 1120 passes. lastCMTime starts
  // at 0, so the first check of a run is not held back by this rule.
  if (sinceCM < INTER_AD_MIN_SEC) {
    Log::logInfo(kName, "前回の表示から時間が経ってない");
    return false;
  }
  Log::logInfo(kName, "インステを出す");
  // Set when the answer is given, not when an ad is seen, so a yes that leads to no ad still uses
  // up the interval.
  lastCMTime = now;
  return true;
}

// Makes the band once and adds that same object again on later calls. An exception is dropped, so
// the caller carries on without knowing.
void Main::obiAdd() {
  try {
    if (!obiMC) obiMC = std::make_shared<ObiMC>();
    addChild(obiMC);
  } catch (...) {
  }
}

// Restarts the 120-second wait without a scene change having asked for an ad.
void Main::updateLastInterTime() { lastCMTime = rt::wallMs() / 1000; }

// Cancels the default action of every key, then acts on the back key alone. One press does one
// thing: it closes the first ad display found open, and only with none open does it go back a
// scene, from GameScene to SelectScene or from there to the title.
void Main::keyDown(rt::Event& e) {
  e.preventDefault();
  if (e.keyCode != rt::Keyboard::BACK) return;
  if (adManager) {
    if (adManager->_is_disp_jishaZengamen()) {
      adManager->_stop_jishaZengamen();
      return;
    }
    if (adManager->_is_disp_interAdMC()) {
      adManager->_stop_interAdMC();
      return;
    }
    if (adManager->_is_disp_jishaWall()) {
      adManager->_stop_jishaWall();
      return;
    }
  }
  if (!sceneController) return;
  // During a change this is empty and matches neither name, so the key does nothing then; the same
  // goes for the title scene.
  const SceneClass started = sceneController->getStartClass();
  if (started == "SelectScene")
    sceneController->toScene(titleSceneClass);
  else if (started == "GameScene")
    sceneController->toScene("SelectScene");
}

std::string Main::startedScene() const { return sceneController ? sceneController->getStartClass() : std::string(); }

void Main::appStartCallback() { Log::logInfo(kName, "appStartCallback() @ アプリ起動。"); }

void Main::interAdStartCallback(bool isVideoAd, const std::string& kind) {
  Log::logInfo(kName, std::string("interAdStartCallback() @ ") + (isVideoAd ? "動画" : "静止") + "インステ開始。 区分: " + kind);
}

void Main::interAdEndCallback(bool isVideoAd, const std::string& kind) {
  Log::logInfo(kName, std::string("interAdEndCallback() @ ") + (isVideoAd ? "動画" : "静止") + "インステ終了。 区分: " + kind);
}

// MainShori calls this and the three below. This one runs before sound and scenes are resumed,
// whereas deactivateCallback() runs after they have been paused.
void Main::activateCallback() { Log::logInfo(kName, "activateCallback() @ アプリ復帰。"); }
void Main::deactivateCallback() { Log::logInfo(kName, "deactivateCallback() @ アプリ中断。"); }
void Main::exitCallback() { Log::logInfo(kName, "exitCallback() @ アプリ終了。"); }
void Main::rebootCallback() { Log::logInfo(kName, "rebootCallback() @ ゲーム再起動。"); }
