#include "frame/Main.h"
#include "frame/SceneController.h"
#include "platform/app/app_main.h"
#include "platform/app/driver.h"
#include "platform/app/runtime.h"

int main(int argc, char** argv) {
  rt::AppOptions options = rt::parseCommandLine(argc, argv);
  return rt::runApp(options, [&options](rt::Runtime& runtime, rt::Driver& driver) {
    MainOptions mo;
    mo.dataDir = runtime.options().dataDir;
    mo.assetDir = runtime.options().assetDir;
    mo.domain = options.server;
    // The stage owns the entry object for the run.
    Main::create(std::move(mo));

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
      return j;
    });
    driver.addState("progress", [] {
      Main* main = Main::getInstance();
      nlohmann::json j = nlohmann::json::object();
      if (main && main->hooks.progress.stageStates) j["stageStats"] = main->hooks.progress.stageStates();
      return j;
    });
  });
}
