// Placeholder until the go-to-date work lands; replaced by its owner.
#include "week/form1.h"

namespace diary {

void Form1::openGoToDate() {}

}  // namespace diary
