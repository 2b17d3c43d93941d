#include "frame/GameDriver.h"

#include <string>

#include "frame/BitmapDataMaster.h"
#include "frame/Main.h"
#include "frame/MainShori.h"
#include "frame/SceneController.h"
#include "save/SaveDataManager.h"
#include "screens/GameScene.h"
#include "services/AdManager.h"
#include "services/AppServer.h"
#include "services/MyShare.h"
#include "platform/app/driver.h"
#include "platform/app/runtime.h"
#include "platform/display/movie_clip.h"
#include "platform/library/library.h"
#include "platform/app/services.h"
#include "platform/sys/url.h"

namespace {

// The library name of a picture the bitmap cache handed out, "" when it did not.
std::string pictureName(const rt::BitmapDataPtr& picture) {
  Main* main = Main::getInstance();
  if (!picture || !main || !main->bitmapDataMaster) return {};
  for (const auto& [key, image] : main->bitmapDataMaster->entries())
    if (image == picture) return key.substr(0, key.rfind("_SIZE_"));
  return {};
}

}  // namespace

std::string attachGame(rt::Runtime& runtime, rt::Driver& driver, const rt::AppOptions& options) {
  if (!options.demo.empty()) {
    // A developer's look at one clip of the art, without the game.
    if (!runtime.library().has(options.demo, rt::SymbolKind::Clip))
      return "no clip named \"" + options.demo + "\" in the asset library";
    auto clip = runtime.library().createClip(options.demo);
    clip->name = options.demo;
    runtime.stage().addChild(clip);
    driver.addState("scene", [name = options.demo] { return nlohmann::json(name); });
    return {};
  }
  MainOptions mo;
  mo.runtime = &runtime;
  mo.dataDir = runtime.options().dataDir;
  mo.assetDir = runtime.options().assetDir;
  mo.domain = options.server;
  // The stage owns the entry object for the run.
  const std::string fault = Main::create(std::move(mo))->startFault();

  driver.addState("scene", [] {
    Main* main = Main::getInstance();
    return nlohmann::json(main ? main->startedScene() : std::string());
  });
  driver.addState("main", [] {
    Main* main = Main::getInstance();
    nlohmann::json j;
    if (!main) return j;
    j["chudanFlg"] = main->chudanFlg;
    j["fps"] = main->fps;
    j["displayWidth"] = main->displayWidth;
    j["displayHeight"] = main->displayHeight;
    j["dataReady"] = main->dataReady();
    j["changing"] = main->sceneController && main->sceneController->changing();
    j["curtainShown"] = main->sceneController && main->sceneController->loading->isShown();
    // An own promotion (the full-screen ad or the wall) is up or loading over the scene.
    j["ownAdShown"] = main->adManager && (main->adManager->_is_disp_jishaZengamen() || main->adManager->_is_disp_jishaWall());
    if (main->mainShori && main->mainShori->share && main->mainShori->share->lastShared()) {
      const MyShare::Shared& shared = *main->mainShori->share->lastShared();
      j["lastShare"] = {{"text", shared.message}, {"picture", pictureName(shared.picture)}, {"link", shared.link}};
    }
    return j;
  });
  driver.addState("progress", [] {
    Main* main = Main::getInstance();
    nlohmann::json j = nlohmann::json::object();
    // Read only once the stages are set up, so that the dump never sets them up itself.
    if (!main || !main->saveDataManager || !main->saveDataManager->stagesReady()) return j;
    nlohmann::json stats = nlohmann::json::object();
    for (int no = 1; no <= main->saveDataManager->stageMax(); ++no)
      stats[std::to_string(no)] = main->saveDataManager->getStageStat(no);
    j["stageStats"] = stats;
    j["stageClearNumMax"] = main->saveDataManager->stageClearNumMax();
    j["lastStageNo"] = main->saveDataManager->lastStageNo();
    j["tutorialEnd"] = main->saveDataManager->isTutorialEnd();
    j["reviewFlg"] = main->saveDataManager->reviewFlg();
    j["writeSpeedStat"] = main->saveDataManager->writeSpeedStat();
    return j;
  });
  driver.addState("game", [] {
    Main* main = Main::getInstance();
    nlohmann::json j = nlohmann::json::object();
    auto scene = main && main->sceneController
                     ? std::dynamic_pointer_cast<GameScene>(main->sceneController->getStartScene())
                     : nullptr;
    if (!scene) return j;
    j["sceneStat"] = scene->stat();
    j["scenarioIdx"] = scene->rowIndex();
    j["itemNo"] = scene->heldItem();
    return j;
  });
  // The pages opened in the browser, the app server's root written "{server}/" (the stand-in's
  // port changes from run to run).
  driver.addState("urlsOpened", [&runtime] {
    nlohmann::json list = nlohmann::json::array();
    auto* urls = dynamic_cast<rt::RecordingUrlOpener*>(runtime.services().urls.get());
    if (!urls) return list;
    const std::string root = AppServer::fromMain().url("");
    for (std::string url : urls->opened()) {
      if (!root.empty() && url.rfind(root, 0) == 0) url = "{server}/" + url.substr(root.size());
      list.push_back(url);
    }
    return list;
  });
  // Progress for scripts, through the progress model's own operations: "progress select N",
  // "progress clear N" (the box solved, as the play scene reports it), "progress next N" (the
  // result dialog's next stage), "progress through N" (stages 1 to N selected, solved and left
  // by the next-stage button in turn).
  driver.addCommand("progress", [](rt::CommandArgs& a, std::string& error) {
    Main* main = Main::getInstance();
    std::string op;
    double no = 0;
    if (!a.word(op) || !a.number(no) || no < 1 || no > 100) {
      error = "progress needs select, clear, next or through and a stage number";
      return false;
    }
    if (!main || !main->saveDataManager) {
      error = "no progress model";
      return false;
    }
    SaveDataManager& progress = *main->saveDataManager;
    const int stage = static_cast<int>(no);
    if (op == "select") {
      progress.setStageSelectNo(stage);
    } else if (op == "clear") {
      progress.changedStageStatClear(stage);
    } else if (op == "next") {
      progress.changedNextStage(stage);
    } else if (op == "through") {
      for (int s = 1; s <= stage; ++s) {
        progress.setStageSelectNo(s);
        progress.changedStageStatClear(s);
        progress.changedNextStage(s);
      }
    } else {
      error = "unknown progress operation \"" + op + "\"";
      return false;
    }
    progress.playLoop();
    return true;
  });
  return fault;
}
