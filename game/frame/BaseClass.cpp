/*
 * Gives a plain object and a movie clip the same logging and activation behaviour through two
 * classes that share no base, so a change to one usually has to be made in the other as well.
 * Their log methods pass the object's name and text to three file-local helpers. Debug lines go
 * out at info level, and only while the debug switch is on. The activate and deactivate hooks
 * write a debug line and then set the active flag.
 */
#include "frame/BaseClass.h"

#include "frame/Log.h"

namespace {

// Each line goes to the console first, then to the outside logger when there is one.
void info(const std::string& name, std::string_view text, IFLogger* logger) {
  Log::logInfo(name, text);
  // The logger takes the message first and the name second, the reverse of the console call; both
  // are string views there, so a swap would still compile.
  if (logger) logger->info(text, name);
}
void warning(const std::string& name, std::string_view text, IFLogger* logger) {
  Log::logWarning(name, text);
  if (logger) logger->warning(text, name);
}
void error(const std::string& name, std::string_view text, IFLogger* logger) {
  Log::logError(name, text);
  if (logger) logger->error(text, name);
}

}  // namespace

BaseClass::BaseClass(std::string name_, bool enableDebugLog, IFLogger* logger)
    : name(std::move(name_)), isEnabledDebugLog(enableDebugLog), logger_(logger) {}

void BaseClass::exit() { logDebug("exit()"); }

void BaseClass::onActivate() {
  logDebug("onActivate()");
  isActive = true;
}

void BaseClass::onDeactivate() {
  logDebug("onDeactivate()");
  isActive = false;
}

void BaseClass::logDebug(std::string_view text) {
  if (isEnabledDebugLog) info(name, text, logger_);
}
void BaseClass::logInfo(std::string_view text) { info(name, text, logger_); }
void BaseClass::logWarning(std::string_view text) { warning(name, text, logger_); }
void BaseClass::logError(std::string_view text) { error(name, text, logger_); }

BaseMovieClipClass::BaseMovieClipClass(std::string instanceName, bool enableDebugLog, IFLogger* logger)
    : isEnabledDebugLog(enableDebugLog), logger_(logger) {
  // The name is a member inherited from the clip, which an initialiser list cannot name, so it is
  // set in the body.
  name = std::move(instanceName);
}

BaseMovieClipClass::BaseMovieClipClass(std::string_view symbol, std::string instanceName, bool enableDebugLog,
                                       IFLogger* logger)
    : rt::MovieClip(symbol), isEnabledDebugLog(enableDebugLog), logger_(logger) {
  name = std::move(instanceName);
}

void BaseMovieClipClass::exit() { logDebug("exit()"); }

void BaseMovieClipClass::onActivate() {
  logDebug("onActivate()");
  isActive = true;
}

void BaseMovieClipClass::onDeactivate() {
  logDebug("onDeactivate()");
  isActive = false;
}

void BaseMovieClipClass::logDebug(std::string_view text) {
  if (isEnabledDebugLog) info(name, text, logger_);
}
void BaseMovieClipClass::logInfo(std::string_view text) { info(name, text, logger_); }
void BaseMovieClipClass::logWarning(std::string_view text) { warning(name, text, logger_); }
void BaseMovieClipClass::logError(std::string_view text) { error(name, text, logger_); }
