#include "frame/BaseClass.h"

#include "frame/Log.h"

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
  if (!isEnabledDebugLog) return;
  Log::logInfo(name, text);
  if (logger_) logger_->info(text, name);
}

void BaseClass::logInfo(std::string_view text) {
  Log::logInfo(name, text);
  if (logger_) logger_->info(text, name);
}

void BaseClass::logWarning(std::string_view text) {
  Log::logWarning(name, text);
  if (logger_) logger_->warning(text, name);
}

void BaseClass::logError(std::string_view text) {
  Log::logError(name, text);
  if (logger_) logger_->error(text, name);
}

BaseMovieClipClass::BaseMovieClipClass(std::string instanceName, bool enableDebugLog, IFLogger* logger)
    : isEnabledDebugLog(enableDebugLog), logger_(logger) {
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
  if (!isEnabledDebugLog) return;
  Log::logInfo(name, text);
  if (logger_) logger_->info(text, name);
}

void BaseMovieClipClass::logInfo(std::string_view text) {
  Log::logInfo(name, text);
  if (logger_) logger_->info(text, name);
}

void BaseMovieClipClass::logWarning(std::string_view text) {
  Log::logWarning(name, text);
  if (logger_) logger_->warning(text, name);
}

void BaseMovieClipClass::logError(std::string_view text) {
  Log::logError(name, text);
  if (logger_) logger_->error(text, name);
}
