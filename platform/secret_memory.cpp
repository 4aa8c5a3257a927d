#include "platform/secret_memory.h"

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace diary {

void keepSecretsOutOfCoreDumps() {
#ifdef __linux__
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
}

bool processDumpable() {
#ifdef __linux__
    return ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 1;
#else
    return true;
#endif
}

}  // namespace diary
