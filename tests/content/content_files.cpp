#include "content_files.h"

#include <fstream>
#include <set>
#include <sstream>

namespace content {

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

const std::vector<StageFact>& stageFacts() {
  static const std::vector<StageFact> facts = {
      {1, "TUTORIAL", 1, 1},  {2, "UMBRELLA", 2, 3}, {3, "BATTERY", 5, 1},   {4, "DREAM", 3, 1},
      {5, "YOUNG", 6, 1},     {6, "FACE", 13, 1},    {7, "SPORTS", 15, 1},   {8, "GHOST", 14, 3},
      {9, "FASHION", 18, 1},  {10, "FAILED", 40, 1}, {11, "GENIUS", 12, 1},  {12, "YOME", 8, 1},
      {13, "DRESS", 4, 1},    {14, "PARENT", 23, 1}, {15, "TICKET", 11, 1},  {16, "WITCH", 7, 1},
      {17, "DESTROY", 9, 1},  {18, "BRAIN", 10, 1},  {19, "NEWS", 17, 1},    {20, "RANGERS", 19, 1},
      {21, "EYE", 22, 1},     {22, "MANGA", 24, 1},  {23, "HEART", 20, 2},   {24, "HAND", 45, 1},
      {25, "BROTHER", 28, 1}, {26, "VOICE", 26, 1},  {27, "ENERGY", 25, 1},  {28, "IDOL", 27, 1},
      {29, "UFO", 34, 1},     {30, "LOST", 43, 3},   {31, "SCHOOL", 16, 1},  {32, "STOMACH", 33, 1},
      {33, "MAGIC", 37, 1},   {34, "DOG", 36, 1},    {35, "TIME", 38, 1},    {36, "CHOCO", 41, 1},
      {37, "DOLL", 42, 1},    {38, "WING", 30, 1},   {39, "WEAPON", 47, 1},  {40, "RAIN", 31, 1},
      {41, "STAFF", 32, 1},   {42, "MONEY", 44, 1},  {43, "BOOK", 21, 1},    {44, "CRYSTAL", 35, 1},
      {45, "ROBOT", 29, 1},   {46, "ALTEREGO", 49, 1}, {47, "MEMORY", 46, 1}, {48, "HATE", 39, 1},
      {49, "NAME", 48, 1},    {50, "LAST", 50, 1}};
  return facts;
}

StageRules rulesFor(const std::string& tag, const Table& itemTable) {
  StageRules rules;
  rules.tag = tag;
  for (std::size_t i = 1; i < itemTable.size(); ++i) {
    const Row& row = itemTable[i];
    if (row.size() >= 2 && row[0] == tag) rules.items.insert(std::stoi(row[1]));
  }
  // FACE keeps its flyer in the box's drawer and NAME its tag on the box: the box hands them out.
  rules.itemsInBox = tag == "FACE" || tag == "NAME";
  // The tutorial's layout has two client poses and leaves the shop empty for the interlude and
  // the after story; the other layouts have poses 1 to 4.
  if (tag == "TUTORIAL") {
    rules.client1Poses = 2;
    rules.hasInterlude = false;
    rules.hasAfterStory = false;
  }
  static const std::set<std::string> withClient2 = {"HAND", "RANGERS", "LOST", "LAST"};
  rules.hasClient2 = withClient2.contains(tag);
  return rules;
}

}  // namespace content
