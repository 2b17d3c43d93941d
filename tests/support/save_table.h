#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/db/sqlite.h"

namespace testsupport {

// One row of the save table: its value and type columns (null when SQL NULL).
struct SaveRow {
  std::optional<std::string> value;
  std::optional<std::string> type;
};

// The save table as it is in the file, by key, read on a connection of the test's own.
inline std::map<std::string, SaveRow> readTable(const std::filesystem::path& db,
                                                const std::string& table = "etc_data_mirte") {
  std::map<std::string, SaveRow> out;
  rt::db::Database conn;
  rt::db::Error e;
  EXPECT_TRUE(conn.open(db, rt::db::OpenMode::ReadOnly, &e)) << e.text();
  auto st = conn.prepare("SELECT key, value, type FROM " + table, &e);
  EXPECT_TRUE(st.valid()) << e.text();
  while (st.step(&e) == rt::db::Step::Row) out[*st.columnText(0)] = {st.columnText(1), st.columnText(2)};
  return out;
}

}  // namespace testsupport
