// The shipped data files and the stage facts the layouts fix, shared by the content tests.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "content_rules.h"

namespace content {

inline std::filesystem::path textfileDir() {
  return std::filesystem::path(MIRTE_SOURCE_DIR) / "assets" / "textfile";
}

std::string readFile(const std::filesystem::path& path);

struct StageFact {
  int stageNo;
  const char* tag;
  int saveNo;
  int weather;
};

// The stage table in play order: tag, save number and weather of every stage.
const std::vector<StageFact>& stageFacts();

// The rules one stage's block follows, from its layout and the item table.
StageRules rulesFor(const std::string& tag, const Table& itemTable);

}  // namespace content
