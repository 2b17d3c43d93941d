// tool_scenario_join [--check] [TEXTFILE_DIR]
//
// Joins TEXTFILE_DIR/scenario/NN_TAG.tsv (one block per stage of TEXTFILE_DIR/stageData.txt)
// into TEXTFILE_DIR/scenarioData.txt. TEXTFILE_DIR defaults to assets/textfile, so run it from
// the repository root. With --check it writes nothing and fails when the joined file is stale.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "tools/tool_scenario_join.h"

namespace {

constexpr const char* kName = "[tool_scenario_join] ";

int usage() {
  std::cout << "usage: tool_scenario_join [--check] [TEXTFILE_DIR]\n"
               "  joins TEXTFILE_DIR/scenario/NN_TAG.tsv into TEXTFILE_DIR/scenarioData.txt\n"
               "  (TEXTFILE_DIR defaults to assets/textfile)\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool check = false;
  std::filesystem::path dir = "assets/textfile";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") return usage();
    if (arg == "--check") {
      check = true;
    } else if (!arg.empty() && arg[0] == '-') {
      std::cerr << kName << "unknown option " << arg << "\n";
      return 2;
    } else {
      dir = arg;
    }
  }

  std::string joined;
  std::string error;
  if (!scenario_tool::joinScenarioFiles(dir / "stageData.txt", dir / "scenario", joined, error)) {
    std::cerr << kName << error << "\n";
    return 1;
  }

  const std::filesystem::path outPath = dir / "scenarioData.txt";
  if (check) {
    std::string current;
    if (!scenario_tool::readTextFile(outPath, current) || current != joined) {
      std::cerr << kName << outPath.string() << " is not the join of its sources; run the tool\n";
      return 1;
    }
    std::cout << kName << outPath.string() << " is up to date\n";
    return 0;
  }

  std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
  out << joined;
  out.close();
  if (!out) {
    std::cerr << kName << "cannot write " << outPath.string() << "\n";
    return 1;
  }
  std::cout << kName << "wrote " << outPath.string() << "\n";
  return 0;
}
