#pragma once

#include <string>
#include <string_view>

#include "frame/IFLogger.h"
#include "platform/display/movie_clip.h"

// A named, non-visual object with a debug-log switch, an optional outside logger (referenced, not
// owned) and activate, deactivate and exit hooks. Every line goes to the console first, then to the
// logger.
class BaseClass {
 public:
  explicit BaseClass(std::string name, bool enableDebugLog = false, IFLogger* logger = nullptr);
  virtual ~BaseClass() = default;

  virtual void exit();
  virtual void onActivate();
  virtual void onDeactivate();
  virtual void setLogger(IFLogger* logger) { logger_ = logger; }
  virtual void setDebugLogEnabled() { isEnabledDebugLog = true; }
  virtual void setDebugLogDisabled() { isEnabledDebugLog = false; }

  const std::string& logName() const { return name; }
  bool active() const { return isActive; }

 protected:
  virtual void logDebug(std::string_view text);
  virtual void logInfo(std::string_view text);
  virtual void logWarning(std::string_view text);
  virtual void logError(std::string_view text);

  std::string name;
  bool isActive = true;
  bool isEnabledDebugLog = false;
  IFLogger* logger_ = nullptr;
};

// The same contract on an editor clip: the log name is the clip's instance name, which the
// constructor sets from its first argument.
class BaseMovieClipClass : public rt::MovieClip {
 public:
  explicit BaseMovieClipClass(std::string instanceName, bool enableDebugLog = false, IFLogger* logger = nullptr);
  BaseMovieClipClass(std::string_view symbol, std::string instanceName, bool enableDebugLog = false,
                     IFLogger* logger = nullptr);

  virtual void exit();
  virtual void onActivate();
  virtual void onDeactivate();
  virtual void setLogger(IFLogger* logger) { logger_ = logger; }
  virtual void setDebugLogEnabled() { isEnabledDebugLog = true; }
  virtual void setDebugLogDisabled() { isEnabledDebugLog = false; }

  bool active() const { return isActive; }

 protected:
  virtual void logDebug(std::string_view text);
  virtual void logInfo(std::string_view text);
  virtual void logWarning(std::string_view text);
  virtual void logError(std::string_view text);

  bool isActive = true;
  bool isEnabledDebugLog = false;
  IFLogger* logger_ = nullptr;
};
