// Makes sure the process rounds to nearest-even, which RoundHalfEven relies on.
#include "base/ZanMath.h"

#include <cfenv>

namespace {
const int kRoundingSet = std::fesetround(FE_TONEAREST);
}
