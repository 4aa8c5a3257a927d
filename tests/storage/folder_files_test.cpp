// The files of one folder read one after another, as the search reads the diary: only
// regular files are read, a FIFO never makes the read wait, and whatever cannot be read
// reads as nothing instead of stopping the reader.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "storage/record_file.h"
#include "support/fakes.h"
#include "support/file_faults.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace diary::storage {
namespace {

namespace fs = std::filesystem;
using testing::TempHome;

TEST(FolderFiles, ListsTheFolderAndReadsItsRegularFilesWhole) {
    TempHome home;
    testing::writeFileBytes(home.path() / "long.dat", std::string(5000, 'x') + "end");
    testing::writeFileBytes(home.path() / "short.dat", "abc");
    testing::writeFileBytes(home.path() / "empty.dat", "");
    fs::create_directory(home.path() / "folder.dat");
#ifndef _WIN32
    ASSERT_EQ(::mkfifo((home.path() / "fifo.dat").c_str(), 0600), 0);
#endif
    const FolderFiles folder(home.path());
    std::vector<std::string> names = folder.names();
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = {"empty.dat", "folder.dat", "long.dat", "short.dat"};
#ifndef _WIN32
    expected.insert(expected.begin() + 1, "fifo.dat");
#endif
    EXPECT_EQ(names, expected);

    struct Case {
        const char* name;
        bool read;
        std::string bytes;
    };
    // One room for every read, a longer file before a shorter one: each read gives exactly
    // its file's bytes.
    const Case cases[] = {
        {"long.dat", true, std::string(5000, 'x') + "end"},
        {"short.dat", true, "abc"},
        {"empty.dat", true, ""},
        {"missing.dat", false, ""},
        {"folder.dat", false, ""},
#ifndef _WIN32
        {"fifo.dat", false, ""},
#endif
    };
    std::string bytes = "left over";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A FIFO opened for reading would wait for a writer: the read runs aside, so that
        // the test fails instead of hanging.
        auto read = std::async(std::launch::async, [&] { return folder.readInto(c.name, bytes); });
        if (read.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "the read waited for a writer";
#ifndef _WIN32
            // Lets the waiting open go, so that the test ends with its failure.
            const int writer = ::open((home.path() / c.name).c_str(), O_RDWR | O_NONBLOCK);
            read.wait();
            ::close(writer);
#endif
            continue;
        }
        EXPECT_EQ(read.get(), c.read);
        EXPECT_EQ(bytes, c.bytes);
    }
}

TEST(FolderFiles, AFolderOrFileThatCannotBeReadReadsAsNothing) {
    TempHome home;
    testing::writeFileBytes(home.path() / "a.dat", "abc");
    const FolderFiles missing(home.path() / "missing");
    EXPECT_TRUE(missing.names().empty());
    std::string bytes;
    EXPECT_FALSE(missing.readInto("a.dat", bytes));

    const FolderFiles folder(home.path());
    for (const FileCall refused : {FileCall::Open, FileCall::Stat, FileCall::Read}) {
        SCOPED_TRACE(testing::nameOf(refused));
        testing::InjectFaults fault({{refused, EIO, 1, true}});
        bytes = "left over";
        EXPECT_FALSE(folder.readInto("a.dat", bytes));
        EXPECT_TRUE(bytes.empty());
    }
    EXPECT_TRUE(folder.readInto("a.dat", bytes));
    EXPECT_EQ(bytes, "abc");
}

}  // namespace
}  // namespace diary::storage
