/*
 * Starts the app: parsed options go to runApp, whose callback attaches the game.
 */
#include "frame/GameDriver.h"
#include "platform/app/app_main.h"

int main(int argc, char** argv) {
  rt::AppOptions options = rt::parseCommandLine(argc, argv);
  return rt::runApp(options, [&options](rt::Runtime& runtime, rt::Driver& driver) { return attachGame(runtime, driver, options); });
}
