// Placeholder until the help work lands; replaced by its owner.
#include "week/form1.h"

namespace diary {

void Form1::openHelp() {}

}  // namespace diary
