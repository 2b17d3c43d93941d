#include <cstdio>

#include "platform/core/version.h"

int main() {
  std::printf("mirte %s\n", rt::kAppVersion);
  return 0;
}
