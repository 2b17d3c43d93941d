/*
 * Holds the one shared ServicePlatform, created empty on first use.
 */
#include "services/ServicePlatform.h"

ServicePlatform& ServicePlatform::current() {
  static ServicePlatform platform;
  return platform;
}
