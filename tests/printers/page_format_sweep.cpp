// The members of WindowsPageFormatZRQ that the failure sweep (tests/failure_sweep.cpp) does not call, and why.
#include "support/sweep_scenarios.h"

std::vector<Unswept> PageFormatUnswept() {
  return SameReason("WindowsPageFormatZRQ",
                    {"ImageableAreaLeft", "ImageableAreaTop", "ImageableAreaWidth", "ImageableAreaHeight",
                     "ImageableAreaRight", "ImageableAreaBottom"},
                    "sets one edge or size of the printable area and keeps the others consistent: arithmetic on the "
                    "object's fields, no Windows call, no allocation");
}
