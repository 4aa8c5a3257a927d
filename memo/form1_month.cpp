// Placeholder until the memo work lands; replaced by its owner.
#include "week/form1.h"

namespace diary {

void Form1::showMonthWindow() {}
void Form1::closeMonthWindow() {}

}  // namespace diary
