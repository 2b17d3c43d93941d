#pragma once

// What the fuzz targets share: a quiet log, a scratch folder of the process, file writing.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/app/runtime.h"
#include "platform/core/log.h"
#include "platform/text/text_field.h"

namespace fuzzsupport {

namespace fs = std::filesystem;

// Log lines of the readers are expected by the thousand; they go nowhere.
inline void quietLog() {
  rt::setLogSink([](std::string_view, void*) {}, nullptr);
}

// A folder of this process (in memory when /dev/shm exists), removed at exit.
inline const fs::path& scratchDir() {
  static const fs::path dir = [] {
    std::error_code ec;
    fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path d = base / ("mirte-fuzz-" + std::to_string(::getpid()));
    fs::remove_all(d, ec);
    fs::create_directories(d);
    std::atexit([] {
      std::error_code e;
      fs::remove_all(scratchDir(), e);
    });
    return d;
  }();
  return dir;
}

// Lays out one line, so that the font set-up (a few hundred ms) is not timed as part of an input.
inline void warmFonts() {
  rt::TextField field;
  field.setText("あA");
  (void)field.textWidth();
}

// A headless runtime's options, on the virtual clock from a fixed date.
inline rt::RuntimeOptions headlessOptions() {
  rt::RuntimeOptions o;
  o.headless = true;
  o.startWallMs = 1767225600000;
  return o;
}

inline void writeFile(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string_view asText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzzsupport
