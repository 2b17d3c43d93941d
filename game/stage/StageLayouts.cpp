/*
 * Chooses which host, client and cat poses stand on the layout clip in each phase of a stage, and
 * which music fades in for the after story. Regular stages share StageLayout, which reads what
 * differs from its row in kRows, while LAST and TUTORIAL override the phase methods with fixed
 * poses. Static initialization puts a factory for each layout into the class registry under its
 * full class name. Each phase override runs the base version first and then shows its own poses.
 * Layouts keep a reference to their row, so the table must live as long as they do.
 */
#include "stage/StageLayouts.h"

#include <array>
#include <string>

#include "frame/Main.h"
#include "frame/Utilities.h"
#include "platform/library/class_registry.h"
#include "save/Pro.h"

namespace {

constexpr int MASSUGU = STAGE_BASE::HOST_MASSUGU;
constexpr std::string_view AFTER = "BGM_AFTER";
constexpr std::string_view AFTER2 = "BGM_AFTER2";
constexpr std::string_view ODAYAKA = "BGM_ODAYAKA";
// Rows are filled by position, so one that changes a late field must spell out those before it:
// LOST writes NANAME and 1, both defaults, to reach its final true. The array size must match the
// number of rows, since a missing row would leave an entry with an empty tag that still gets
// registered.
constexpr int NANAME = STAGE_BASE::HOST_NANAME;

// tag, cats placed, cat in puzzle / interlude / closing, after-story music, closing host,
// interlude client pose, client 2 in the after story.
constexpr std::array<StageLayoutRow, 48> kRows = {{
    {"UMBRELLA", 2, 2, 2, 1, AFTER2},
    {"BATTERY", 3, 2, 3, 3, AFTER},
    {"DREAM", 3, 2, 1, 3, AFTER2},
    {"YOUNG", 2, 2, 2, 2, AFTER, MASSUGU},
    {"FACE", 3, 2, 2, 3, AFTER},
    {"SPORTS", 3, 2, 2, 3, AFTER},
    {"GHOST", 3, 2, 1, 3, ODAYAKA},
    {"FASHION", 3, 2, 2, 3, AFTER},
    {"FAILED", 2, 2, 2, 2, ODAYAKA},
    {"GENIUS", 3, 2, 1, 3, AFTER},
    {"YOME", 3, 2, 3, 3, AFTER, MASSUGU},
    {"DRESS", 2, 2, 1, 1, ODAYAKA},
    {"PARENT", 2, 2, 2, 1, AFTER},
    {"TICKET", 3, 2, 2, 3, AFTER},
    {"WITCH", 3, 2, 3, 3, ODAYAKA},
    {"DESTROY", 2, 2, 1, 1, AFTER},
    {"BRAIN", 2, 2, 1, 1, ODAYAKA},
    {"NEWS", 2, 2, 1, 1, AFTER},
    {"RANGERS", 2, 2, 1, 1, AFTER2},
    {"EYE", 2, 2, 2, 1, AFTER},
    {"MANGA", 1, 1, 1, 1, AFTER},
    {"HEART", 3, 2, 2, 3, AFTER2},
    {"HAND", 3, 2, 3, 3, AFTER},
    {"BROTHER", 3, 2, 2, 3, ODAYAKA},
    {"VOICE", 2, 2, 2, 2, AFTER},
    {"ENERGY", 3, 2, 2, 3, ODAYAKA},
    {"IDOL", 2, 2, 2, 2, AFTER},
    {"UFO", 1, 1, 1, 1, AFTER},
    {"LOST", 2, 2, 2, 2, ODAYAKA, NANAME, 1, true},
    {"SCHOOL", 2, 2, 1, 1, AFTER},
    {"STOMACH", 2, 2, 2, 2, AFTER},
    {"MAGIC", 3, 2, 3, 3, AFTER},
    {"DOG", 1, 1, 1, 1, ODAYAKA, NANAME, 2},
    {"TIME", 3, 2, 2, 3, AFTER},
    {"CHOCO", 2, 2, 2, 1, AFTER2},
    {"DOLL", 2, 2, 2, 2, AFTER},
    {"WING", 3, 2, 2, 3, AFTER},
    {"WEAPON", 2, 2, 2, 2, AFTER},
    {"RAIN", 2, 2, 2, 2, ODAYAKA},
    {"STAFF", 2, 1, 2, 2, AFTER},
    {"MONEY", 3, 2, 3, 1, AFTER},
    {"BOOK", 2, 2, 1, 1, ODAYAKA},
    {"CRYSTAL", 3, 2, 3, 3, AFTER},
    {"ROBOT", 2, 2, 2, 1, AFTER},
    {"ALTEREGO", 2, 2, 2, 2, AFTER},
    {"MEMORY", 3, 2, 2, 3, ODAYAKA},
    {"HATE", 2, 2, 2, 2, AFTER2},
    {"NAME", 2, 2, 1, 1, ODAYAKA},
}};

// Must stay above kRegistered: objects in one source file are initialized in order of definition,
// and the registration reads this prefix.
const std::string kPrefix = "src.stage.stages.STAGE_";

template <class T>
rt::ClassRegistry::Factory factoryOf(std::string_view tag) {
  // The fallback symbol is built once and owned by the closure, so the factory doesn't depend on
  // the tag's storage after this call.
  return [symbol = "STAGE_" + std::string(tag)](const std::string& linked) -> std::shared_ptr<rt::DisplayObject> {
    // A linked symbol name wins; an empty one falls back to the class's own symbol, such as
    // STAGE_LAST.
    return std::make_shared<T>(std::string_view(linked.empty() ? symbol : linked));
  };
}

// Exists for its initializer, which does the registering; the value itself carries no information.
const bool kRegistered = [] {
  rt::ClassRegistry& registry = rt::ClassRegistry::instance();
  for (const StageLayoutRow& row : kRows) {
    const std::string symbol = "STAGE_" + std::string(row.tag);
    // The row is captured by reference, which holds because kRows has static storage; the symbol
    // is local to the loop pass and has to be copied. A copied row would die with its factory
    // while layouts still referred to it.
    registry.add(kPrefix + std::string(row.tag), [&row, symbol](const std::string& linked) {
      return std::make_shared<StageLayout>(row, std::string_view(linked.empty() ? symbol : linked));
    });
  }
  // These two have no row, since their phases differ by more than the row's fields can express.
  registry.add(kPrefix + "LAST", factoryOf<STAGE_LAST>("LAST"));
  registry.add(kPrefix + "TUTORIAL", factoryOf<STAGE_TUTORIAL>("TUTORIAL"));
  return true;
}();

}  // namespace

std::span<const StageLayoutRow> stageLayoutRows() { return kRows; }

// ---- regular layouts -----------------------------------------------------------------------------

StageLayout::StageLayout(const StageLayoutRow& row, std::string_view symbol) : STAGE_BASE(symbol), row_(row) {}

void StageLayout::scenario1Deployment() {
  STAGE_BASE::scenario1Deployment();
  hostDisp(HOST_NANAME);
  client1Disp(1);
  catDisp(1);
}

// For UMBRELLA the cat goes from pose 1 in the first conversation to 2 here, stays at 2 in the
// interlude and returns to 1 for the closing.
void StageLayout::scenarioBoxDeployment() {
  STAGE_BASE::scenarioBoxDeployment();
  hostDisp(HOST_NAYAMU);
  client1Disp(2);
  catDisp(row_.catPuzzle);
  puzzlePartsDisp();
}

// Client 1 is back in pose 1 except in DOG, whose row asks for pose 2.
void StageLayout::cmDeployment() {
  STAGE_BASE::cmDeployment();
  hostDisp(HOST_NANAME);
  client1Disp(row_.cmClientPose);
  catDisp(row_.catCm);
}

// The host closes in HOST_NANAME unless the row says otherwise, as YOUNG and YOME do with
// HOST_MASSUGU.
void StageLayout::scenario2Deployment() {
  STAGE_BASE::scenario2Deployment();
  hostDisp(row_.closingHost);
  client1Disp(3);
  catDisp(row_.catClosing);
}

// No host or cat is requested here: the after story belongs to the clients, and LOST is the row
// that adds the second one.
void StageLayout::scenario3Deployment() {
  STAGE_BASE::scenario3Deployment();
  client1Disp(4);
  if (row_.afterClient2) client2Disp(4);
  afterBackGroundDisp();
}

// Without a main object or its pro, no music change is requested.
void StageLayout::startFadeAfterBGM() {
  if (main && main->pro) main->pro->playFadeBGM(std::string(row_.afterBgm));
}

// ---- LAST ----------------------------------------------------------------------------------------

STAGE_LAST::STAGE_LAST() : STAGE_LAST("STAGE_LAST") {}
STAGE_LAST::STAGE_LAST(std::string_view symbol) : STAGE_BASE(symbol) {}

void STAGE_LAST::scenario1Deployment() {
  STAGE_BASE::scenario1Deployment();
  hostDisp(HOST_NANAME);
  client1Disp(1);
}

// Pose 2 goes by a local name here because this layout's host poses differ from the regular ones,
// though the numbers index the same host table.
void STAGE_LAST::scenarioBoxDeployment() {
  STAGE_BASE::scenarioBoxDeployment();
  hostDisp(HOST_NEKOROGARI);
  client1Disp(2);
  puzzlePartsDisp();
}

void STAGE_LAST::cmDeployment() {
  STAGE_BASE::cmDeployment();
  hostDisp(HOST_NANAME);
  client1Disp(1);
}

void STAGE_LAST::scenario2Deployment() {
  STAGE_BASE::scenario2Deployment();
  hostDisp(HOST_NANAME);
  client1Disp(3);
}

void STAGE_LAST::scenario3Deployment() {
  STAGE_BASE::scenario3Deployment();
  client1Disp(4);
  client2Disp(4);
  afterBackGroundDisp();
}

void STAGE_LAST::startFadeAfterBGM() {
  if (main && main->pro) main->pro->playFadeBGM("BGM_AFTER2");
}

// Starting the draw at 2 keeps pose 1 out of it; the upper end is still hostMax.
void STAGE_LAST::randHostDisp() { randHostDispFrom(HOST_NEKOROGARI); }

// ---- TUTORIAL ------------------------------------------------------------------------------------

STAGE_TUTORIAL::STAGE_TUTORIAL() : STAGE_TUTORIAL("STAGE_TUTORIAL") {}
STAGE_TUTORIAL::STAGE_TUTORIAL(std::string_view symbol) : STAGE_BASE(symbol) {}

// The lookup may find no bowl, so later uses of milkMC test it for null.
void STAGE_TUTORIAL::checkAllSetMC() {
  STAGE_BASE::checkAllSetMC();
  milkMC = child<rt::DisplayObjectContainer>("mc_milk");
  Tutility::toEnabled(milkMC, false);
}

void STAGE_TUTORIAL::mcAllHide() {
  STAGE_BASE::mcAllHide();
  if (milkMC) milkMC->visible = false;
}

void STAGE_TUTORIAL::scenario1Deployment() {
  STAGE_BASE::scenario1Deployment();
  hostDisp(HOST_MASSUGU);
  client1Disp(1);
}

// The bowl is switched on after the base layout and the poses, and mcAllHide is what switches it
// off again.
void STAGE_TUTORIAL::scenarioBoxDeployment() {
  STAGE_BASE::scenarioBoxDeployment();
  hostDisp(HOST_NAYAMU);
  client1Disp(2);
  puzzlePartsDisp();
  if (milkMC) milkMC->visible = true;
}

void STAGE_TUTORIAL::scenario2Deployment() {
  STAGE_BASE::scenario2Deployment();
  hostDisp(HOST_MASSUGU);
  client1Disp(1);
}

// The bowl is a part the base class has no field for, so it is disposed of here, before the base
// frees the rest of the tree.
void STAGE_TUTORIAL::remove() {
  dispose(milkMC);
  STAGE_BASE::remove();
}
