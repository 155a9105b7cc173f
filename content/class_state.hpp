// Class-wide fields keep their values across scene loads; tests restore the program-start values.
#pragma once

namespace content {
void resetClassWideState();
}
