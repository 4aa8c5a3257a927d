// The settings reader on a settings file holding any bytes: it gives the values it
// understands, or none, and never fails on the file's content.

#include "fuzz_support.h"
#include "storage/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fz = diary::fuzz;
    const auto& home = fz::scratchFolder();
    fz::writeFile(diary::storage::settingsFilePath(home), fz::textOf(data, size));
    fz::expectOnlyDiaryErrors([&] {
        if (!diary::storage::readSettings(home))
            fz::fault("a settings file present read as missing");
    });
    return 0;
}
