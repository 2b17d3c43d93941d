#pragma once

// The save store as the game sees it: the `data` map that every part reads and writes by key, and
// `flush`, which writes what changed since the last flush. The store in use is a MySqlLite.

#include <map>
#include <string>

#include "save/SaveValue.h"

class BaseSharedObject {
 public:
  virtual ~BaseSharedObject() = default;

  // The live values. Setting a key to null (or undefined) deletes its row at the next flush; a key
  // erased from the map keeps its row.
  std::map<std::string, SaveValue> data;

  // True once a save-transfer import has been confirmed in this run: from then on nothing is saved
  // until the app is started again.
  bool torikomiSaikidou() const { return torikomiSaikidou_; }

  // Writes the changed keys in one transaction. False when nothing could be written.
  virtual bool flush() { return false; }
  // Brings the backup copy up to date. False when it could not.
  virtual bool backupEXE() { return false; }

 protected:
  bool torikomiSaikidou_ = false;
};
