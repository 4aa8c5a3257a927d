#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern "C" char** environ;

// Runs a program of the system (found on PATH) with its standard streams on /dev/null and
// waits for it: the peers that the benchmarks time beside the diary's own code. True when
// it ran and ended with one of `okCodes`.
namespace diary::bench {

inline bool runProgram(std::vector<std::string> arguments, std::vector<int> okCodes = {0}) {
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return false;
    for (int code : okCodes) {
        if (WEXITSTATUS(status) == code) return true;
    }
    return false;
}

}  // namespace diary::bench
