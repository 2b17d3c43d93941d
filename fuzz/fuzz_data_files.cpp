// The three data-file readers and the tables' start-up check. The first byte chooses the file the
// rest of the input replaces (its value modulo 3: stage, scenario, item) and where the other two
// come from (bit 2: the shipped files, else the tests' small set, which keeps runs fast). The check
// runs, then every lookup the game makes over the stages the table reports.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "save/Tables.h"
#include "save/TextManager.h"

namespace {

const std::array<std::string_view, 3> kFiles = {Tables::STAGE_FILE, Tables::SCENARIO_FILE, Tables::ITEM_FILE};

// One folder per choice and source, holding the source's files but the chosen one.
const fuzzsupport::fs::path& folderFor(size_t choice, bool shipped) {
  static const std::array<fuzzsupport::fs::path, 6> dirs = [] {
    const fuzzsupport::fs::path root(MIRTE_SOURCE_DIR);
    const std::array<fuzzsupport::fs::path, 2> sources = {root / "tests" / "tables" / "data",
                                                          root / "assets" / "textfile"};
    std::array<fuzzsupport::fs::path, 6> d;
    for (size_t i = 0; i < 6; ++i) {
      const size_t c = i % 3;
      d[i] = fuzzsupport::scratchDir() / ("set" + std::to_string(i));
      fuzzsupport::fs::create_directories(d[i]);
      for (size_t f = 0; f < 3; ++f)
        if (f != c) fuzzsupport::fs::copy_file(sources[i / 3] / kFiles[f], d[i] / kFiles[f]);
    }
    return d;
  }();
  return dirs[(shipped ? 3 : 0) + choice];
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t choice = data[0] % 3;
  const auto& dir = folderFor(choice, data[0] & 4);
  fuzzsupport::writeFile(dir / kFiles[choice], fuzzsupport::asText(data + 1, size - 1));

  TextManager texts(dir);
  for (auto name : kFiles) texts.addFile(std::string(name));
  Tables tables;
  tables.setTextManager(&texts);
  tables.setProgressLink({[] {}, [] { return 2; }});
  (void)tables.checkData();
  for (const auto& p : tables.dataProblems()) (void)p.describe();

  const int stages = std::min(tables.stageNum(), Tables::SAVE_NO_MAX + 2);
  for (int no = -1; no <= stages + 1; ++no) {
    (void)tables.getSaveKanriNo(no);
    const std::string tag = tables.getStageTag(no);
    (void)tables.getStageTitle(no);
    (void)tables.getStageWeather(no);
    (void)tables.getStageTagToNo(tag);
    (void)tables.getStageScenario(no);
    (void)tables.isCmCheck(no);
    (void)tables.isScenario3Check(no);
    (void)tables.isTalkNumCheck(no, 1);
    (void)tables.isTalkNumCheck(no, 2);
    for (int item = 0; item <= Tables::ITEM_TYPE_MAX + 1; ++item) (void)tables.getItemName(tag, item);
  }
  (void)tables.getWriteSpeed();
  return 0;
}
