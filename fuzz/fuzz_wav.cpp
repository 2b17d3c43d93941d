// The WAV loader: any bytes as a sound file.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz_support.h"
#include "platform/sound/wav.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)rt::decodeWav(std::span<const uint8_t>(data, size));
  return 0;
}
