#include <string>

#include "frame/BitmapDataMaster.h"
#include "frame/Main.h"
#include "frame/MainShori.h"
#include "frame/SceneController.h"
#include "save/SaveDataManager.h"
#include "services/AdManager.h"
#include "services/AppServer.h"
#include "services/MyShare.h"
#include "platform/app/app_main.h"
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

// progress select N | clear FROM [TO] | next N: the progress model's own operations, as the play
// scene makes them (a clear selects the stage first; each must leave the stage clear pending).
bool progressCommand(rt::CommandArgs& a, std::string& error) {
  Main* main = Main::getInstance();
  SaveDataManager* progress = main ? main->saveDataManager.get() : nullptr;
  std::string op;
  double from = 0, to = 0;
  if (!a.word(op) || !a.count(from)) {
    error = "progress needs select N, clear FROM [TO] or next N";
    return false;
  }
  if (!a.count(to)) to = from;
  if (!progress) {
    error = "progress: the game has no progress model";
    return false;
  }
  if (op == "select") {
    progress->setStageSelectNo(static_cast<int>(from));
  } else if (op == "next") {
    progress->changedNextStage(static_cast<int>(from));
  } else if (op == "clear") {
    for (int no = static_cast<int>(from); no <= static_cast<int>(to); ++no) {
      progress->setStageSelectNo(no);
      progress->changedStageStatClear(no);
      if (progress->getStageStat(no) != 4) {
        error = "progress: stage " + std::to_string(no) + " is at state " + std::to_string(progress->getStageStat(no)) +
                " after its clear";
        return false;
      }
    }
  } else {
    error = "progress: unknown operation " + op;
    return false;
  }
  progress->playLoop();
  return true;
}

}  // namespace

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
      // Pages the headless run would have opened, in order; the app server's root reads "{server}/".
      nlohmann::json urls = nlohmann::json::array();
      const std::string root = AppServer::rootOf(main->domain);
      if (auto* current = GameContext::currentRuntime())
        if (auto* opener = dynamic_cast<rt::RecordingUrlOpener*>(current->services().urls.get()))
          for (const std::string& url : opener->opened())
            urls.push_back(url.starts_with(root) ? "{server}/" + url.substr(root.size()) : url);
      j["urlsOpened"] = urls;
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
    driver.addCommand("progress", progressCommand);
    return fault;
  });
}
