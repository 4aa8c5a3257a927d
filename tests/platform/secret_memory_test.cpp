#include "platform/secret_memory.h"

#include <gtest/gtest.h>

#ifdef __linux__
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace diary {
namespace {

#ifdef __linux__
// In a child, so that the test program itself stays as it was.
TEST(SecretMemory, AProcessThatHoldsASecretWritesNoCoreDump) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!processDumpable()) _exit(2);
        keepSecretsOutOfCoreDumps();
        _exit(processDumpable() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: still dumpable, 2: not dumpable before";
}
#endif

}  // namespace
}  // namespace diary
