#pragma once

namespace qmplatform {

// The calling thread yields the processor to the interface thread when both want it: for
// threads whose work waits well (reading sockets, writing files) and must not delay the windows.
void YieldToInterface();

}  // namespace qmplatform
