/*
 * Reads data files whole into memory and hands out their text by file name. Each addFile builds a
 * loader whose constructor reads the file at once; the bytes pass through normalise, and only then
 * does the state become Loaded, so an early return leaves the loader Failed with empty text. These
 * failures are logged, not thrown, so callers must ask isLoaded, allLoaded or failedFiles to tell
 * a failed file from an empty one.
 */
#include "save/TextManager.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/core/log.h"

namespace {

bool isEdgeSpace(char c) { return c == ' ' || c == '\r' || c == '\n'; }

// Has static lifetime because getLoadText returns a reference, which must stay valid when the name
// has no loader.
const std::string kEmpty;

}  // namespace

std::string TextLoader::normalise(std::string raw, int* strippedLines) {
  static constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (raw.compare(0, kBom.size(), kBom) == 0) raw.erase(0, kBom.size());

  std::string out;
  out.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c == '\r') {
      out.push_back('\r');
      // CR LF is one line end: without this skip the LF would add a second CR, putting an empty
      // line after each row, and an empty line ends a table.
      if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out.push_back('\r');
    } else {
      out.push_back(c);
    }
  }

  size_t begin = 0;
  while (begin < out.size() && isEdgeSpace(out[begin])) {
    // No LF is left in out, so counting CR is enough: "\r\n \r\nA" strips two line ends and
    // firstLine_ becomes 3.
    if (strippedLines && out[begin] == '\r') ++*strippedLines;
    ++begin;
  }
  size_t end = out.size();
  while (end > begin && isEdgeSpace(out[end - 1])) --end;
  return out.substr(begin, end - begin);
}

TextLoader::TextLoader(const std::filesystem::path& textDir, const std::string& fileName)
    : fileName_(fileName) {
  const std::filesystem::path path = textDir / fileName;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    rt::logLine("[TextLoader] <ERROR> load() @ データファイルが見つかりません: " + path.string());
    return;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    rt::logLine("[TextLoader] <ERROR> load() @ データファイルを開けません: " + path.string() +
                " (" + std::strerror(errno) + ")");
    return;
  }
  std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    rt::logLine("[TextLoader] <ERROR> load() @ データファイルを読めません: " + path.string());
    return;
  }
  int stripped = 0;
  text_ = normalise(std::move(raw), &stripped);
  firstLine_ = 1 + stripped;
  state_ = State::Loaded;
}

void TextLoader::clearText() { text_.clear(); }

TextManager::TextManager(std::filesystem::path textDir) : textDir_(std::move(textDir)) {}

void TextManager::addFile(const std::string& fileName) {
  // Adding a name again destroys its old loader, so references from getLoadText and pointers from
  // loader for that name dangle.
  loaders_[fileName] = std::make_unique<TextLoader>(textDir_, fileName);
}

const std::string& TextManager::getLoadText(const std::string& fileName) const {
  const TextLoader* l = loader(fileName);
  return l ? l->getText() : kEmpty;
}

void TextManager::clearAllText() {
  for (auto& [name, l] : loaders_) l->clearText();
}

const TextLoader* TextManager::loader(const std::string& fileName) const {
  auto it = loaders_.find(fileName);
  return it == loaders_.end() ? nullptr : it->second.get();
}

bool TextManager::isLoaded(const std::string& fileName) const {
  const TextLoader* l = loader(fileName);
  return l && l->isLoaded();
}

bool TextManager::allLoaded() const {
  if (loaders_.empty()) return false;
  for (const auto& [name, l] : loaders_) {
    if (!l->isLoaded()) return false;
  }
  return true;
}

std::vector<std::string> TextManager::failedFiles() const {
  std::vector<std::string> out;
  for (const auto& [name, l] : loaders_) {
    if (!l->isLoaded()) out.push_back(name);
  }
  return out;
}
