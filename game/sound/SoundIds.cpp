/*
 * Holds two fixed tables that SoundMaster's constructor walks in order, effects first and then
 * music. Each is a function-local static, built on the first call and returned by reference, and
 * its ids view string literals, so references and views stay valid for the rest of the run.
 */
#include "sound/SoundIds.h"

#include "sound/MySoundManager.h"

namespace {
using M = MySoundManager;
}

// SoundMaster passes each id as both key and library name, so the spelling must match the library.
// A repeated id would keep its first volume, because addSE ignores one already registered.
const std::vector<SoundIds::Entry>& SoundIds::effects() {
  static const std::vector<Entry> entries = {
      {"SE_BUTTON", M::VOLME_100},
      {"SE_ALTEREGO_PANEL", M::VOLME_100},
      {"SE_COMMAND_SUCCESS", M::VOLME_100},
      {"SE_DESTROY_OPEN", M::VOLME_100},
      {"SE_DIAL", M::VOLME_100},
      {"SE_DOOR_CLOSE", M::VOLME_100},
      {"SE_DOOR_OPEN_CLOSE", M::VOLME_80},
      {"SE_ZORU_BLACK", M::VOLME_100},
      {"SE_IDOL_HAKO_OPEN", M::VOLME_100},
      {"SE_INCORRECT", M::VOLME_100},
      {"SE_ITEM_GET", M::VOLME_100},
      {"SE_KEY_OPEN", M::VOLME_100},
      {"SE_LIGHT_UP", M::VOLME_100},
      {"SE_MAHO", M::VOLME_100},
      {"SE_MONSTER_1", M::VOLME_70},
      {"SE_MONSTER_2", M::VOLME_70},
      {"SE_MONSTER_3", M::VOLME_70},
      {"SE_NEKO", M::VOLME_50},
      {"SE_NOT_STOP_NOTIFY1", M::VOLME_100},
      {"SE_NOT_STOP_NOTIFY2", M::VOLME_100},
      {"SE_OPEN_METAL_BOX", M::VOLME_100},
      {"SE_OPEN_WOOD_BOX", M::VOLME_100},
      {"SE_OPEN_ZIPPER", M::VOLME_100},
      {"SE_PAPER", M::VOLME_100},
      {"SE_PHONE_BUTTON", M::VOLME_100},
      {"SE_PIANO_FA", M::VOLME_100},
      {"SE_PIANO_RA", M::VOLME_100},
      {"SE_PIANO_SI", M::VOLME_100},
      {"SE_PIANO_SO", M::VOLME_100},
      {"SE_PLASTIC_BOX", M::VOLME_100},
      {"SE_PRINTER", M::VOLME_100},
      {"SE_PUSH_DOWN", M::VOLME_100},
      {"SE_PUSH_SUGU", M::VOLME_100},
      {"SE_PUSH_UP", M::VOLME_100},
      {"SE_SHUTDOWN", M::VOLME_100},
      {"SE_SLIDE_WOOD", M::VOLME_100},
      {"SE_STAGE_KAIHO_CLEAR", M::VOLME_100},
      {"SE_STICKER", M::VOLME_100},
      {"SE_SUMAHO_CHANCEL", M::VOLME_100},
      {"SE_SWITCH_OFF", M::VOLME_100},
      {"SE_SWITCH_ON", M::VOLME_100},
      {"SE_VOICE_CLEAR", M::VOLME_100},
  };
  return entries;
}

// These are registered with BGM_LOOPS, 30000 plays per start, where an effect gets one. Numbered
// ids such as BGM_MAIN_2 are absent, so the manager ignores requests for them.
const std::vector<SoundIds::Entry>& SoundIds::music() {
  static const std::vector<Entry> entries = {
      {"BGM_MAIN", M::VOLME_100},
      {"BGM_AFTER", M::VOLME_70},
      {"BGM_AFTER2", M::VOLME_70},
      {"BGM_ODAYAKA", M::VOLME_80},
  };
  return entries;
}
