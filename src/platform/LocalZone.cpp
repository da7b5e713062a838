#include "platform/LocalZone.h"

#include <cstdlib>

namespace qmplatform {

void ReadLocalZoneOnce() {
  // The leading colon is the form Qt also reads as "the system's zone".
  setenv("TZ", ":/etc/localtime", 0);
}

}  // namespace qmplatform
