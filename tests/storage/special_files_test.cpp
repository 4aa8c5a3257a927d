// A FIFO, a socket or a device in the place of one of the diary's files is refused with an
// error, at once: an open that waits for a writer would hang the program, SIGTERM and all.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "base/diary_error.h"
#include "storage/own_files.h"
#include "storage/record_file.h"
#include "support/fakes.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace diary::storage {
namespace {

namespace fs = std::filesystem;
using testing::TempHome;

TEST(SpecialFiles, AFifoInAFilesPlaceIsRefusedWithoutWaiting) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> use;
    };
    const std::vector<Case> cases = {
        {"a whole read", [](const fs::path& f) { readWholeFile(f); }},
        {"a read of the program's own file", [](const fs::path& f) { readOwnFile(f); }},
        {"a read of records", [](const fs::path& f) { readRecords(f, 58, IfMissing::ReadEmpty); }},
        {"a replace", [](const fs::path& f) { writeOwnFile(f, "new"); }},
        {"an append", [](const fs::path& f) { appendRecord(f, std::string(58, 'x')); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        const fs::path fifo = home.path() / "state";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        auto done = std::async(std::launch::async, [&] {
            try {
                c.use(fifo);
            } catch (const DiaryError& e) {
                return std::string(e.description());
            }
            return std::string();
        });
        if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            // Lets the waiting open go, so that the test ends with its failure.
            const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
            ADD_FAILURE() << "the open waited for a writer";
            done.wait();
            ::close(writer);
            continue;
        }
        const std::string message = done.get();
        EXPECT_NE(message.find("state"), std::string::npos) << message;
        EXPECT_TRUE(fs::is_fifo(fifo)) << "the FIFO was replaced";
    }
}

}  // namespace
}  // namespace diary::storage
#endif
