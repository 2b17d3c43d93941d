#pragma once

// What the SQLite runner asks of its blocking error panel. The runner has halted (nothing more is
// saved this run) by the time a notice reaches the panel. A later notice replaces the earlier one,
// button included.

#include <functional>
#include <string>

enum class SaveErrorKind {
  LowSpace,          // under 50,000,000 free bytes at start-up
  MasterMissing,     // the shipped master database is missing
  MasterOpenFailed,  // the master connection failed to open
  LiveOpenFailed,    // the save database could not be opened (see backupExists)
  StorageFull,       // a write failed for lack of storage
  SqlError,          // any other failed statement
  RestoreSucceeded,  // the restore button brought the backup back
  RestoreFailed,     // the restore button could not
};

struct SaveErrorNotice {
  SaveErrorKind kind = SaveErrorKind::SqlError;
  std::string message;      // HTML subset, "<br>" for line breaks; holds no saved values
  std::string buttonLabel;  // empty: no button
  // The button's action (restore from the backup); empty when there is no button.
  std::function<void()> buttonAction;
  // LiveOpenFailed only: whether a backup file exists. Without one the message says so and no
  // button is offered.
  bool backupExists = false;
};

class SaveErrorPanel {
 public:
  virtual ~SaveErrorPanel() = default;
  virtual void disp_err_pop(const SaveErrorNotice& notice) = 0;
};
