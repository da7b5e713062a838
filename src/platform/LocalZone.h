#pragma once

namespace qmplatform {

// While TZ is unset the C library looks at /etc/localtime again at every local-time conversion (a
// stat each time, and every received record reads the clock). Naming that file in TZ makes it
// read once: a change of the PC's time zone then counts from the next start, while the zone's own
// summer-time rules apply as before. A TZ set by the user is kept. Call before any thread starts.
void ReadLocalZoneOnce();

}  // namespace qmplatform
