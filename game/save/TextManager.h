#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Loads one data file of the install folder's textfile/ into text, at construction.
// The text is normalised: every line end becomes CR, and spaces, CR and LF are stripped from both
// ends of the whole text (a leading UTF-8 byte-order mark goes too). A file that cannot be read
// leaves the text empty, logs one error line naming the file and reports state() Failed.
class TextLoader {
 public:
  enum class State { Loaded, Failed };

  TextLoader(const std::filesystem::path& textDir, const std::string& fileName);

  // "" unless the load succeeded.
  const std::string& getText() const { return text_; }
  // Empties the text; the state stays.
  void clearText();

  State state() const { return state_; }
  bool isLoaded() const { return state_ == State::Loaded; }
  const std::string& fileName() const { return fileName_; }
  // 1-based line of the file on which the normalised text begins (blank lines before it are
  // stripped), so that table rows can be reported as file lines.
  int firstLine() const { return firstLine_; }

  // The normalisation on its own: line ends to CR, both ends stripped. Adds to *strippedLines
  // the line ends removed from the start.
  static std::string normalise(std::string raw, int* strippedLines = nullptr);

 private:
  std::string fileName_;
  std::string text_;
  State state_ = State::Failed;
  int firstLine_ = 1;
};

// The data files by file name. Loads are synchronous: after addFile the named file is either
// loaded or failed.
class TextManager {
 public:
  explicit TextManager(std::filesystem::path textDir);

  // Loads the named file from the text folder, replacing any earlier loader of that name.
  void addFile(const std::string& fileName);
  // The named file's text; "" for a file that failed or was never added.
  const std::string& getLoadText(const std::string& fileName) const;
  void clearAllText();

  // The loader of that name, or nullptr when it was never added.
  const TextLoader* loader(const std::string& fileName) const;
  bool isLoaded(const std::string& fileName) const;
  // True when at least one file was added and every added file loaded.
  bool allLoaded() const;
  // Names of the added files that failed to load, in name order.
  std::vector<std::string> failedFiles() const;

  const std::filesystem::path& textDir() const { return textDir_; }

 private:
  std::filesystem::path textDir_;
  std::map<std::string, std::unique_ptr<TextLoader>> loaders_;
};
