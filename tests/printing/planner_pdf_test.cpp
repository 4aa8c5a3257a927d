// The PDFs that `rukanote --pdf` writes with no display: their arguments, page sizes and
// counts, their text, their colours, and entries far outside 8:00-21:00 inside the frame.
#include <gtest/gtest.h>

#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <filesystem>
#include <string>

#include "base/dates.h"
#include "printing/file_diary_source.h"
#include "printing/qt_print_choices.h"
#include "storage/holiday_file.h"
#include "storage/memo_file.h"
#include "storage/week_file.h"
#include "support/fakes.h"
#include "support_qt/pdf_tools.h"
#include "support_qt/qt_app.h"
#include "week/week_geometry.h"

namespace diary {
namespace {

using testing::printEntry;

struct ProgramRun {
    int exitCode = -1;
    QString out, err;
};

// The program with `args`, its user settings in a folder of the test's own, and no display.
ProgramRun runProgram(const QStringList& args, const std::filesystem::path& config) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(config.string()));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(RUKANOTE_EXE), args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QString pdfInfo(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The week of Monday 4 January 2027: a red entry at 05:00 on Monday, a blue one from
// 11:00 to 24:00 on Tuesday, a red one at 23:30 on Thursday, a black one at 01:00 on
// Sunday; a memo on the 5th and the diary's holiday on the 11th.
class PlannerPdf : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!testing::havePopplerTools())
            GTEST_SKIP() << "pdftotext and pdftoppm are not installed";
        const Date monday = makeDate(2027, 1, 4);
        storage::makeWeekFolders(home.path(), monday);
        const auto file = storage::weekFilePath(home.path(), monday);
        storage::appendWeekRecord(file, printEntry(week::columnX(1), week::yOfTime(5, 0),
                                                   week::yOfTime(6, 0), 4, "早朝の走り"));
        storage::appendWeekRecord(file, printEntry(week::columnX(2), week::yOfTime(11, 0),
                                                   week::yOfTime(24, 0), 1, "長い作業"));
        storage::appendWeekRecord(file, printEntry(week::columnX(4), week::yOfTime(23, 30),
                                                   week::yOfTime(23, 55), 4, "遅い予定"));
        storage::appendWeekRecord(file, printEntry(week::columnX(7), week::yOfTime(1, 0),
                                                   week::yOfTime(1, 40), 0, "夜中の便"));
        storage::makeMemoFolders(home.path(), 2027);
        storage::MemoRecord memo;
        memo.day = 5;
        memo.text = "歯医者の予約";
        storage::appendMemo(storage::memoFilePath(home.path(), 2027, 1), memo);
        storage::appendHoliday(home.path(),
                               storage::makeHolidayRecord("1", "11", "成人式", monday));
    }

    QString pdf(const char* name) const {
        return QString::fromStdString((out.path() / name).string());
    }
    ProgramRun print(const QStringList& more) const {
        return runProgram(
            QStringList{QStringLiteral("--home"), QString::fromStdString(home.path().string())} +
                more,
            config.path());
    }

    testing::TempHome home, out, config;
};

TEST_F(PlannerPdf, BadArgumentsAreRefusedWithAMessageAndExitStatus2) {
    struct Case {
        QStringList args;
        const char* says;
    };
    const QString file = pdf("bad.pdf");
    const Case cases[] = {
        {{"--pdf", file, "--from", "2027-01-04"}, "--layout"},
        {{"--pdf", file, "--layout", "weekly", "--from", "2027-01-04"}, "weekly"},
        {{"--pdf", file, "--layout", "week"}, "--from"},
        {{"--pdf", file, "--layout", "week", "--from", "2027-02-30"}, "YYYY-MM-DD"},
        {{"--pdf", file, "--layout", "week", "--from", "4/1/2027"}, "YYYY-MM-DD"},
        {{"--pdf", file, "--layout", "week", "--from", "2027-01-04", "--to", "2026-12-31"}, "--to"},
        {{"--pdf", file, "--layout", "month", "--from", "2027-01-04", "--paper", "B6"}, "B6"},
        {{"--pdf", file, "--layout", "week", "--from", "1900-01-01", "--to", "2100-01-01"}, "1000"},
        {{"--pdf", "--layout", "week", "--from", "2027-01-04"}, "--pdf"},
        {{"--pdf", file, "--layout", "week", "--from", "2027-01-04", "--colour"}, "--colour"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ProgramRun r = print(c.args);
        EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_FALSE(QFile::exists(file));
    }
}

TEST_F(PlannerPdf, EachPaperHasItsSizeAndARangeItsPageCount) {
    struct Case {
        const char* layout;
        const char* paper;
        QStringList more;
        double widthMm, heightMm;  // the sheet as it lies
        int pages;
    };
    const Case cases[] = {
        {"week", "A4", {}, 297, 210, 1},  // the week across
        {"week-large", "A4", {"--to", "2027-01-31"}, 210, 297, 4},
        {"week-spread", "B5", {"--to", "2027-01-10"}, 182, 257, 2},  // JIS B5
        {"month", "JIS-B4", {"--to", "2027-03-01"}, 257, 364, 3},
        {"year", "A3", {}, 297, 420, 1},
        {"month", "Letter", {}, 215.9, 279.4, 1},
        {"week-spread", "A5", {}, 148, 210, 2},
        {"week-spread", "bible", {}, 95, 171, 2},
        {"week-spread", "mini6", {}, 80, 126, 2},
        {"month", "M5", {}, 62, 105, 1},
        {"week-spread", "M5", {"--on-a4"}, 210, 297, 2},  // centred on A4
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " " + c.paper);
        const QString file = pdf("size.pdf");
        const ProgramRun r = print(QStringList{"--pdf", file, "--layout", c.layout, "--from",
                                               "2027-01-04", "--paper", c.paper} +
                                   c.more);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.out.trimmed(), QString::number(c.pages));
        const QString info = pdfInfo(file);
        EXPECT_TRUE(
            info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(c.pages))))
            << info.toStdString();
        // Qt writes the page's box in whole points: JIS B5's 515.9 x 728.5 as 516 x 729.
        const QRegularExpressionMatch size =
            QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"))
                .match(info);
        ASSERT_TRUE(size.hasMatch()) << info.toStdString();
        EXPECT_NEAR(size.captured(1).toDouble(), c.widthMm * 72 / 25.4, 0.6) << info.toStdString();
        EXPECT_NEAR(size.captured(2).toDouble(), c.heightMm * 72 / 25.4, 0.6) << info.toStdString();
    }
}

TEST_F(PlannerPdf, TheTextIsSearchableWithTitleEntriesMemosRokuyoAndHolidays) {
    const QString week = pdf("week.pdf"), month = pdf("month.pdf");
    ASSERT_EQ(print({"--pdf", week, "--layout", "week-spread", "--from", "2027-01-04"}).exitCode,
              0);
    ASSERT_EQ(print({"--pdf", month, "--layout", "month", "--from", "2027-01-01"}).exitCode, 0);
    const QString weekText = testing::pdfText(week), monthText = testing::pdfText(month);
    // The first five characters of each entry; 六曜 of 4 January 2027 (先勝) and the era year.
    for (const char* t : {"早朝の走り", "長い作業", "遅い予定", "夜中の便", "先勝", "令和9年",
                          "歯医者の予約", "メモ"})
        EXPECT_TRUE(weekText.contains(QString::fromUtf8(t))) << t;
    for (const char* t : {"2027年1月", "歯医者の予約", "成人式", "元日", "先勝", "令和9年"})
        EXPECT_TRUE(monthText.contains(QString::fromUtf8(t))) << t;
    const QString info = pdfInfo(month);
    EXPECT_TRUE(info.contains(QStringLiteral("Title:           ルカノート 月")))
        << info.toStdString();
    QProcess fonts;
    fonts.start(QStringLiteral("pdffonts"), {month});
    fonts.waitForFinished(60000);
    const QString list = QString::fromUtf8(fonts.readAllStandardOutput());
    EXPECT_TRUE(list.contains(QStringLiteral("IPAPGothic"))) << list.toStdString();
    EXPECT_TRUE(list.contains(QStringLiteral(" yes "))) << "fonts embedded: " << list.toStdString();
    QProcess meta;
    meta.start(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), month});
    meta.waitForFinished(60000);
    EXPECT_TRUE(
        QString::fromUtf8(meta.readAllStandardOutput()).contains(QStringLiteral("<dc:creator>")));
}

// Strongly coloured pixels of a raster: red ones and blue ones, and the box that holds
// every coloured pixel.
struct Colours {
    int red = 0, blue = 0;
    QRect all;
};
Colours coloursOf(const QImage& image) {
    Colours c;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            const int r = qRed(p), g = qGreen(p), b = qBlue(p);
            const bool red = r > g + 60 && r > b + 60;
            const bool blue = b > r + 60 && b > g + 60;
            c.red += red;
            c.blue += blue;
            if (red || blue) c.all |= QRect(x, y, 1, 1);
        }
    return c;
}

TEST_F(PlannerPdf, ColourPagesHaveRedAndBlueInsideTheFrameAndGreyPagesNone) {
    const QString colour = pdf("colour.pdf"), grey = pdf("grey.pdf");
    ASSERT_EQ(print({"--pdf", colour, "--layout", "week", "--from", "2027-01-04"}).exitCode, 0);
    ASSERT_EQ(print({"--pdf", grey, "--layout", "week", "--from", "2027-01-04", "--grey"}).exitCode,
              0);
    const QImage page = testing::pdfRaster(colour, 100, false);
    const Colours c = coloursOf(page);
    EXPECT_GT(c.red, 20);
    EXPECT_GT(c.blue, 20);
    // Every coloured pixel (entries, red day numbers and names) is inside the frame, whose
    // edges are the outermost long dark lines.
    const testing::PageRaster frame =
        testing::locateFrame(page.convertToFormat(QImage::Format_Grayscale8), 100);
    const QPoint topLeft(static_cast<int>(frame.originX + 120 * 100 / 1440.0),
                         static_cast<int>(frame.originY + 600 * 100 / 1440.0));
    EXPECT_GE(c.all.left(), topLeft.x() - 2);
    EXPECT_GE(c.all.top(), topLeft.y() - 2);
    const Colours g = coloursOf(testing::pdfRaster(grey, 100, false));
    EXPECT_EQ(g.red, 0);
    EXPECT_EQ(g.blue, 0);
}

// The red entries at 05:00 (Monday) and 23:30 (Thursday) in the grid: their pixels lie
// between the frame's top and bottom lines, in their own day's column, and the grid holds
// them both with room to spare above and below.
TEST_F(PlannerPdf, EntriesAt0500And2330AreInsideTheFrame) {
    const QString file = pdf("range.pdf");
    ASSERT_EQ(print({"--pdf", file, "--layout", "week", "--from", "2027-01-04"}).exitCode, 0);
    const QImage page = testing::pdfRaster(file, 100, false);
    const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    // The frame: the longest dark rows (top, rule, bottom) and columns (the eight lines).
    auto darkRun = [&](int fixed, bool row) {
        int run = 0, best = 0;
        const int n = row ? grey.width() : grey.height();
        for (int i = 0; i < n; ++i) {
            const int v = qGray(row ? grey.pixel(i, fixed) : grey.pixel(fixed, i));
            best = std::max(best, run = v < 128 ? run + 1 : 0);
        }
        return best;
    };
    std::vector<int> rows, columns;
    for (int y = 0; y < grey.height(); ++y)
        if (darkRun(y, true) > grey.width() / 2) rows.push_back(y);
    for (int x = 0; x < grey.width(); ++x)
        if (darkRun(x, false) > grey.height() / 2) columns.push_back(x);
    ASSERT_GE(rows.size(), 3u);
    ASSERT_GE(columns.size(), 8u);
    const int top = rows.front(), bottom = rows.back();
    const double columnWidth = (columns.back() - columns.front()) / 7.0;
    // Red pixels by column of the week.
    std::array<int, 7> redTop{}, redBottom{};
    redTop.fill(INT_MAX);
    redBottom.fill(-1);
    for (int y = 0; y < page.height(); ++y)
        for (int x = columns.front(); x < columns.back(); ++x) {
            const QRgb p = page.pixel(x, y);
            if (!(qRed(p) > qGreen(p) + 60 && qRed(p) > qBlue(p) + 60)) continue;
            if (y < rows[1] + 3) continue;  // the header's red day numbers and names
            const auto d = static_cast<std::size_t>((x - columns.front()) / columnWidth);
            redTop[d] = std::min(redTop[d], y);
            redBottom[d] = std::max(redBottom[d], y);
        }
    ASSERT_GE(redBottom[0], 0) << "the 05:00 entry is missing";
    ASSERT_GE(redBottom[3], 0) << "the 23:30 entry is missing";
    EXPECT_GT(redTop[0], rows[1]) << "05:00 over the header";
    EXPECT_LT(redBottom[3], bottom) << "23:30 below the frame";
    EXPECT_GT(redTop[3], (top + bottom) / 2) << "23:30 in the grid's lower half";
    EXPECT_LT(redBottom[0], (top + bottom) / 2) << "05:00 in the grid's upper half";
}

// A refill centred on A4: the page inside the refill's rectangle, crop marks in line with
// its edges off each corner, and nothing else on the sheet.
TEST_F(PlannerPdf, ARefillOnA4IsCentredWithCropMarks) {
    const QString file = pdf("m5.pdf");
    ASSERT_EQ(print({"--pdf", file, "--layout", "month", "--from", "2027-01-01", "--paper", "M5",
                     "--on-a4"})
                  .exitCode,
              0);
    constexpr double dpi = 100, mm = dpi / 25.4;
    const QImage page = testing::pdfRaster(file, static_cast<int>(dpi));
    const QRectF refill((210 - 62) / 2.0 * mm, (297 - 105) / 2.0 * mm, 62 * mm, 105 * mm);
    auto dark = [&](int x, int y) { return qGray(page.pixel(x, y)) < 160; };
    int inside = 0, marks = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            if (!dark(x, y)) continue;
            if (refill.adjusted(-1, -1, 1, 1).contains(x, y)) {
                ++inside;
                continue;
            }
            // Outside the refill only the marks: on the line of an edge, near a corner.
            const bool onEdgeLine =
                std::abs(y - refill.top()) < 2 || std::abs(y - refill.bottom()) < 2 ||
                std::abs(x - refill.left()) < 2 || std::abs(x - refill.right()) < 2;
            const bool nearCorner =
                std::min(std::abs(x - refill.left()), std::abs(x - refill.right())) < 11 * mm &&
                std::min(std::abs(y - refill.top()), std::abs(y - refill.bottom())) < 11 * mm;
            EXPECT_TRUE(onEdgeLine && nearCorner) << "ink at " << x << "," << y;
            if (onEdgeLine && nearCorner) ++marks;
            if (!(onEdgeLine && nearCorner)) return;  // one place is enough to show it
        }
    EXPECT_GT(inside, 500) << "the month's page inside the refill";
    EXPECT_GE(marks, 8 * 5 * static_cast<int>(mm)) << "eight marks of about 8 mm";
}

// The pages handed to a printer set to print in grey come out grey though the choices
// were in colour; in colour otherwise.
TEST_F(PlannerPdf, APrinterSetToGreyGetsGreyPages) {
    testing::qtApp();
    const printing::FileDiarySource diary(home.path(), {});
    printing::PrintChoices choices;
    choices.from = makeDate(2027, 1, 4);
    choices.to = choices.from;
    printing::PlannerPrintPages pages(
        choices, printing::plannerPages(choices.layout, choices.from, choices.to, diary, {}));
    for (bool grey : {false, true}) {
        SCOPED_TRACE(grey ? "grey printer" : "colour printer");
        const QString file = pdf(grey ? "grey.pdf" : "colour.pdf");
        {
            QPdfWriter writer(file);
            writer.setResolution(300);
            pages.setUp(writer);
            QPainter painter(&writer);
            pages.paint(painter, writer, 1, pages.pageCount(), grey);
        }
        const Colours c = coloursOf(testing::pdfRaster(file, 60, false));
        if (grey) {
            EXPECT_EQ(c.red + c.blue, 0);
        } else {
            EXPECT_GT(c.red, 0);
            EXPECT_GT(c.blue, 0);
        }
    }
}

}  // namespace
}  // namespace diary
