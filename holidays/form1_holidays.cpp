// Placeholder until the holidays work lands; replaced by its owner.
#include "week/form1.h"

namespace diary {

void Form1::openHolidayEditor() {}

}  // namespace diary
