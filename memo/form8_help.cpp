// Placeholder until the help work lands: the help engineer replaces this body with the
// launch of the help file.
#include "memo/form8.h"

namespace diary {

void Form8::openHelp() {}

}  // namespace diary
