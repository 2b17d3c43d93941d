#include "platform/app/app_main.h"
#include "platform/app/driver.h"
#include "platform/app/runtime.h"
#include "platform/library/library.h"
#include "platform/display/movie_clip.h"

int main(int argc, char** argv) {
  rt::AppOptions options = rt::parseCommandLine(argc, argv);
  return rt::runApp(options, [](rt::Runtime& runtime, rt::Driver& driver) {
    auto demo = runtime.library().createClip("DemoScene");
    demo->name = "DemoScene";
    runtime.stage().addChild(demo);
    driver.addState("scene", [] { return std::string("DemoScene"); });
  });
}
