// Placeholder until the printing work lands; replaced by its owner.
#include "week/form1.h"

namespace diary {

void Form1::printWeek(PrintLayout) {}

}  // namespace diary
