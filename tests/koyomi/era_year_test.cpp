// Era years through ICU's Japanese calendar, at the days the eras changed.
#include "koyomi/era_year.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "support/dates_errors.h"
#include "support/fakes.h"

#ifdef __linux__
#include <sys/stat.h>
#endif

namespace diary {
namespace {

using namespace std::chrono;

using testing::ymd;

TEST(EraYear, TextAtTheEraBoundaries) {
    struct Case {
        Date day;
        const char* text;
    };
    const Case cases[] = {
        {ymd(2026, 12, 20), "令和8年"},  {ymd(2019, 5, 1), "令和元年"},
        {ymd(2019, 4, 30), "平成31年"},  {ymd(1989, 1, 8), "平成元年"},
        {ymd(1989, 1, 7), "昭和64年"},   {ymd(1926, 12, 25), "昭和元年"},
        {ymd(1926, 12, 24), "大正15年"}, {ymd(1912, 7, 30), "大正元年"},
        {ymd(1912, 7, 29), "明治45年"},  {ymd(1873, 1, 1), "明治6年"},
        {ymd(1872, 12, 31), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(koyomi::eraYearText(c.day), c.text) << shortDateText(c.day);
}

TEST(EraYear, GregorianYearOfTypedEraYears) {
    struct Case {
        const char* typed;
        std::optional<int> year;
    };
    const Case cases[] = {
        {"R8", 2026},
        {"r8", 2026},
        {"令和8", 2026},
        {"令和8年", 2026},
        {" R8 ", 2026},
        {"Ｒ８", 2026},
        {"令和元", 2019},
        {"R1", 2019},
        {"H31", 2019},
        {"平成31", 2019},
        {"S64", 1989},
        {"T15", 1926},
        {"M45", 1912},
        {"M6", 1873},
        // A year the era never reached, or no era year at all.
        {"H32", std::nullopt},
        {"S65", std::nullopt},
        {"R0", std::nullopt},
        {"R", std::nullopt},
        {"令和", std::nullopt},
        {"X8", std::nullopt},
        {"R8a", std::nullopt},
        {"8", std::nullopt},
        {"", std::nullopt},
        {"R-1", std::nullopt},
        {"R99999", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(koyomi::gregorianYearOfEra(c.typed), c.year) << c.typed;
}

}  // namespace
// The eras kept in a cache file between starts, so that a start asks ICU's calendar nothing.
class EraCache : public ::testing::Test {
  protected:
    testing::TempHome dir;
    const std::filesystem::path file = dir.path() / "cache" / "era-years";
    void TearDown() override { koyomi::setEraCacheFile({}); }

    std::string contents() const {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void write(const std::string& text) const {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }
    // The first line of the cache that ICU's answers made: it names ICU's data version.
    std::string versionLine() {
        koyomi::setEraCacheFile(file);
        koyomi::eraYearText(ymd(2026, 12, 20));
        const std::string text = contents();
        return text.substr(0, text.find('\n') + 1);
    }
};

// An era that ICU does not know, after 令和, to tell an answer of the cache from ICU's.
constexpr char kTestEra[] = "2030-01-01\t2030\t試験\tX\n";

TEST_F(EraCache, MadeFromIcuAtFirstUse_AndAnsweringLaterStarts) {
    koyomi::setEraCacheFile(file);
    EXPECT_EQ(koyomi::eraYearText(ymd(2019, 5, 1)), "令和元年");
    const std::string made = contents();
    EXPECT_EQ(made.rfind("rukanote-eras ", 0), 0u) << made;
    EXPECT_NE(made.find("1989-01-08\t1989\t平成\tH\n"), std::string::npos) << made;
    EXPECT_NE(made.find("2019-05-01\t2019\t令和\tR\n"), std::string::npos) << made;

    write(made + kTestEra);
    koyomi::setEraCacheFile(file);
    EXPECT_EQ(koyomi::eraYearText(ymd(2030, 6, 1)), "試験元年") << "the cache was not read";
    EXPECT_EQ(koyomi::eraYearText(ymd(2029, 12, 31)), "令和11年");
    EXPECT_EQ(koyomi::eraYearText(ymd(1873, 1, 1)), "明治6年");
    EXPECT_EQ(koyomi::gregorianYearOfEra("X3"), 2032);
    EXPECT_EQ(koyomi::gregorianYearOfEra("令和13"), std::nullopt) << "令和 ended in 2030 there";
}

#ifdef __linux__
// Debian's ICU keeps its data in a library of its own, loaded with the program: the cache
// names that file with its size and time, so that a new build of it (new data, a new era)
// is other data, and a start need not ask ICU for its versions.
TEST_F(EraCache, NamesTheDataLibraryThatIsLoadedBySizeAndTime) {
    std::istringstream line(versionLine());
    std::string magic, data, path, time;
    std::uintmax_t size = 0;
    ASSERT_TRUE(line >> magic >> data >> path >> size >> time) << line.str();
    EXPECT_EQ(data, "data");
    EXPECT_NE(path.find("/libicudata.so"), std::string::npos) << path;
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0) << path;
    EXPECT_EQ(size, static_cast<std::uintmax_t>(st.st_size));
    EXPECT_EQ(time, std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec));
}
#endif

TEST_F(EraCache, WrittenForOtherDataOrDamaged_IcuAnswersAndTheCacheIsMadeAgain) {
    const std::string version = versionLine();
    ASSERT_FALSE(version.empty());
    const std::string eras =
        "1873-01-01\t1868\t明治\tM\n1912-07-30\t1912\t大正\tT\n1926-12-25\t1926\t昭和\tS\n"
        "1989-01-08\t1989\t平成\tH\n2019-05-01\t2019\t令和\tR\n";
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"another data version", "rukanote-eras 0.0.0.0\n" + eras + kTestEra},
        {"no version line", eras + kTestEra},
        {"a day that is none", version + eras + "2030-02-30\t2030\t試験\tX\n"},
        {"a field missing", version + eras + "2030-01-01\t2030\t試験\n"},
        {"eras out of order", version + kTestEra + eras},
        {"a first year after the first day", version + eras + "2030-01-01\t2031\t試験\tX\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(c.text);
        koyomi::setEraCacheFile(file);
        EXPECT_EQ(koyomi::eraYearText(ymd(2030, 6, 1)), "令和12年");
        EXPECT_EQ(contents().substr(0, version.size()), version) << "made again from ICU";
        EXPECT_EQ(contents().find("試験"), std::string::npos);
    }
}

}  // namespace diary
