#pragma once

#include <string>

#include "platform/app/app_main.h"

namespace rt {
class Runtime;
class Driver;
}  // namespace rt

// Attaches the game (or the --demo clip) to the runtime and gives the driver the game's state dump
// parts and its "progress" command. Returns why the game could not start, "" when it did.
std::string attachGame(rt::Runtime& runtime, rt::Driver& driver, const rt::AppOptions& options);
