/*
 * Works out the platform, OS version and iOS model from two runtime texts, holding texts and
 * answers in one shared memo. The questions build on one another: the version and the model depend
 * on the platform, and the notch and island answers depend on the model. An unset optional in the
 * memo means that the answer is not known yet, and the next question tries to fill it.
 */
#include "frame/Device.h"

#include <regex>
#include <sstream>
#include <vector>

#include "context/GameContext.h"
#include "frame/IosHardware.h"
#include "platform/app/runtime.h"
#include "platform/app/services.h"
#include "platform/core/log.h"

namespace {
struct Memo {
  std::optional<std::string> os, manufacturer;
  std::optional<std::string> platform;
  bool ipad = false;
  std::optional<std::string> version;
  std::optional<std::string> model;
  std::optional<std::string> notch, island;
};

Memo& memo() {
  static Memo m;
  return m;
}

const std::string& osText() {
  Memo& m = memo();
  if (!m.os) {
    auto* r = GameContext::currentRuntime();
    // Without a runtime the empty text is remembered as well, so the first question has to wait
    // until the runtime exists; otherwise the empty text stays until reset() or setTexts().
    m.os = r ? r->services().device.os : std::string();
  }
  return *m.os;
}

const std::string& manufacturerText() {
  Memo& m = memo();
  if (!m.manufacturer) {
    auto* r = GameContext::currentRuntime();
    m.manufacturer = r ? r->services().device.manufacturer : std::string();
  }
  return *m.manufacturer;
}

bool has(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// Cuts at every single blank, so two blanks in a row give an empty word that still counts as a
// position.
std::vector<std::string> wordsOf(const std::string& text) {
  std::vector<std::string> words;
  size_t start = 0;
  while (true) {
    size_t blank = text.find(' ', start);
    words.push_back(text.substr(start, blank == std::string::npos ? std::string::npos : blank - start));
    if (blank == std::string::npos) break;
    start = blank + 1;
  }
  return words;
}

std::string yesNo(bool b) { return b ? "yes" : "no"; }
}  // namespace

std::string Device::osName() {
  Memo& m = memo();
  if (!m.platform) {
    const std::string& man = manufacturerText();
    const std::string& os = osText();
    // The manufacturer text is tested before the OS text, and the matches are case-sensitive.
    // Windows is the one platform recognised from the OS text.
    if (has(man, "iOS")) {
      m.platform = std::string(OS_IOS);
      m.ipad = has(os, "iPadOS");
    } else if (has(man, "Android")) {
      m.platform = std::string(OS_ANDROID);
    } else if (has(os, "Windows")) {
      m.platform = std::string(OS_WINDOWS);
    } else {
      m.platform = std::string(OS_OTHER);
    }
  }
  return *m.platform;
}

bool Device::isIos() { return osName() == OS_IOS; }
bool Device::isAndroid() { return osName() == OS_ANDROID; }
bool Device::isWindows() { return osName() == OS_WINDOWS; }
// isIos() has to run first, because it fills the memo that the ipad flag is read from.
bool Device::isIpad() { return isIos() && memo().ipad; }

std::optional<std::string> Device::osVersion() {
  Memo& m = memo();
  if (m.version) return m.version;
  size_t position = 0;  // 1-based word position; 0: no version on this platform
  // In a text such as "iPhone OS 17.2 iPhone14,5" the version is word 3; in "iPadOS 17.2 iPad13,4"
  // and "Windows 10" it is word 2.
  if (isIos())
    position = isIpad() ? 2 : 3;
  else if (isWindows())
    position = 2;
  if (position == 0) {
    m.version = "-1";
    return m.version;
  }
  std::vector<std::string> words = wordsOf(osText());
  if (words.size() < position) return std::nullopt;
  m.version = words[position - 1];
  return m.version;
}

std::optional<std::string> Device::hardware() {
  if (!isIos()) return std::nullopt;
  Memo& m = memo();
  if (!m.model) {
    static const std::regex iphone("iPhone[0-9]*,[0-9]*");
    static const std::regex ipad("iPad[0-9]*,[0-9]*");
    std::smatch match;
    const std::string& os = osText();
    // The comma in the pattern keeps "iPhone OS" from matching, so the search goes on to a model
    // such as "iPhone14,5".
    if (std::regex_search(os, match, isIpad() ? ipad : iphone))
      m.model = std::string(IosHardware::find(match.str()));
    else
      m.model = std::string(IosHardware::Unknown);
  }
  return m.model;
}

bool Device::hasNotch() {
  if (!isIos()) return false;
  Memo& m = memo();
  // hardware() is empty only off iOS, which the check above has ruled out, so the result can be
  // dereferenced.
  if (!m.notch) m.notch = yesNo(IosHardware::hasNotch(*hardware()));
  return *m.notch == "yes";
}

bool Device::hasDynamicIsland() {
  if (!isIos()) return false;
  Memo& m = memo();
  if (!m.island) m.island = yesNo(IosHardware::hasDynamicIsland(*hardware()));
  return *m.island == "yes";
}

void Device::INFO() {
  auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
  auto text = [](const std::optional<std::string>& s) { return s ? *s : std::string("null"); };
  std::ostringstream out;
  out << "\n====================\n Device: " << VERSION << "\n====================\n";
  out << "osName    : " << osName() << "\n";
  out << "osVersion : " << text(osVersion()) << "\n\n";
  out << "isAndroid : " << flag(isAndroid()) << "\n";
  out << "isIos     : " << flag(isIos()) << "\n";
  out << "isIpad    : " << flag(isIpad()) << "\n";
  out << "isWindows : " << flag(isWindows()) << "\n\n";
  out << "hardware         : " << text(hardware()) << "\n";
  out << "hasNotch         : " << flag(hasNotch()) << "\n";
  out << "hasDynamicIsland : " << flag(hasDynamicIsland()) << "\n\n";
  out << "os           : " << osText() << "\n";
  out << "manufacturer : " << manufacturerText();
  rt::logLine(out.str());
}

void Device::setTexts(std::string os, std::string manufacturer) {
  // Old answers must go before the new texts come in; a reset after the assignments would wipe the
  // texts as well.
  reset();
  memo().os = std::move(os);
  memo().manufacturer = std::move(manufacturer);
}

void Device::reset() { memo() = Memo{}; }
