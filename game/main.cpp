#include "frame/Main.h"
#include "frame/SceneController.h"
#include "save/SaveDataManager.h"
#include "screens/GameScene.h"
#include "services/AdManager.h"
#include "platform/app/app_main.h"
#include "platform/app/driver.h"
#include "platform/app/runtime.h"
#include "platform/display/movie_clip.h"
#include "platform/library/library.h"

int main(int argc, char** argv) {
  rt::AppOptions options = rt::parseCommandLine(argc, argv);
  return rt::runApp(options, [&options](rt::Runtime& runtime, rt::Driver& driver) -> std::string {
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
    return fault;
  });
}
