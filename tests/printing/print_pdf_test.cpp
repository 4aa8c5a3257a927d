// The printed week on a PDF page: where its lines stand on a raster of the page, what text
// it holds, and what the print commands of the weekly window do with the printer.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/commands.h"
#include "base/diary_error.h"
#include "context/qt_error_report.h"
#include "drawing/qt_canvas.h"
#include "drawing/tool_button_image.h"
#include "gotodate/go_to_date_dialog.h"
#include "printing/print_layout.h"
#include "printing/qt_printer.h"
#include "printing/qt_week_print.h"
#include "storage/holiday_file.h"
#include "storage/week_file.h"
#include "support_qt/dark_box.h"
#include "support_qt/pdf_tools.h"
#include "support_qt/qt_app.h"
#include "support_qt/qt_fakes.h"
#include "support_qt/qt_input.h"
#include "week/qt_area_painter.h"
#include "week/week_window.h"

namespace diary {
namespace {

using testing::expectLineWidth;
using testing::printEntry;
using testing::TestWorld;

// A twip is 1/1440 inch, so one pixel covers 2.4 twips and the 360-twip margin is 150 pixels wide.
constexpr int kRasterDpi = 600;  // one raster pixel per printer pixel

// The week of Monday 29 December 2003. Its Thursday is 1 January, so the month and year captions
// are those of the new year although three of the days belong to the old one.
const printing::PrintCaptions kCaptions{{"29", "30", "31", "1", "2", "3", "4"}, "1", "2004"};

class PrintPdfTest : public ::testing::TestWithParam<testing::PrintedPage> {
  protected:
    // A skip in SetUp keeps the test body from running, so the tests below can use the PDF tools
    // without asking again.
    void SetUp() override {
        testing::qtApp();
        if (!testing::havePopplerTools()) GTEST_SKIP() << "pdftotext/pdftoppm not installed";
    }
    // Each test instance gets a folder of its own, so the two layouts can use the same file name
    // without finding each other's page.
    testing::TempHome dir;
};

// The operations go through the real PDF printer and the result is measured on a raster, so this
// checks the way from twips to paper, not just the numbers in the operation list.
TEST_P(PrintPdfTest, LinesStandWhereTheLayoutPutsThemAndNothingIsFilled) {
    const testing::PrintedPage& c = GetParam();
    const QString pdf = QString::fromStdString((dir.path() / "page.pdf").string());
    PdfFilePrinter printer(pdf);  // A4, a quarter inch (360 twips) all round
    {
        // The job lives only in this block: it is ended and destroyed before the file is looked
        // at.
        auto job = printer.begin(QStringLiteral("test"));
        paintOps(job->page(),
                 printing::printPageOps(c.layout, kCaptions,
                                        {printEntry(1330, 1350, 1651, 0, "会議の準備をする"),
                                         printEntry(5330, 3000, 3300, 4, "ab")}));
        job->end();
    }
    ASSERT_TRUE(std::filesystem::exists(pdf.toStdString()));
    const testing::PageRaster page =
        testing::pageWithQuarterInchMargin(testing::pdfRaster(pdf, kRasterDpi), kRasterDpi);
    ASSERT_FALSE(page.image.isNull());

    testing::expectFrameLines(page, c);
    // The separators go down the whole height.
    for (int i = 1; i <= 6; ++i) {
        // Measured 100 twips above the frame's bottom, so a separator that stops short is noticed.
        const double x = c.separatorX1 + c.pitch * (i - 1);
        expectLineWidth(page.verticalLineAt(x, c.frameBottom - 100), c.thick,
                        "separator " + std::to_string(i) + " bottom");
    }
    // The entry: a thin outline, its inside blank.
    expectLineWidth(page.verticalLineAt(c.boxX1, (c.boxY1 + c.boxY2) / 2), false, "box left");
    expectLineWidth(page.verticalLineAt(c.boxX2, (c.boxY1 + c.boxY2) / 2), false, "box right");
    // The top edge is crossed halfway along the box, away from both corners, where the upright
    // edges would add to the ink.
    expectLineWidth(page.horizontalLineAt((c.boxX1 + c.boxX2) / 2, c.boxY1), false, "box top");
    // The sampled area starts 15 twips, about 6 pixels, inside each edge, so the outline's own ink
    // is not counted. Of the compact box, 50 twips wide, a strip of 20 twips remains.
    EXPECT_EQ(page.inkedPixelsIn(c.boxX1 + 15, c.boxY1 + 15, c.boxX2 - 15, c.boxY2 - 15), 0)
        << "the entry's box is filled";
    testing::expectNoFilledArea(page);
}

// The same entries as above, except that the second has a plain eight-letter text, which shows the
// cut to five characters in the finished PDF too.
TEST_P(PrintPdfTest, PageHoldsTheNamesNumbersMonthYearAndEntryTexts) {
    const testing::PrintedPage& c = GetParam();
    const QString pdf = QString::fromStdString((dir.path() / "page.pdf").string());
    PdfFilePrinter printer(pdf);
    auto job = printer.begin(QStringLiteral("test"));
    paintOps(job->page(),
             printing::printPageOps(c.layout, kCaptions,
                                    {printEntry(1330, 1350, 1651, 0, "会議の準備をする"),
                                     printEntry(5330, 3000, 3300, 4, "abcdefgh")}));
    job->end();
    const QSet<QString> found = testing::pdfWords(pdf);
    for (const char* w : {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN", "29", "30", "31", "2004",
                          "会議の準備", "abcde"})
        EXPECT_TRUE(found.contains(QString::fromUtf8(w))) << w;
    for (const char* w : {"1", "2", "3", "4", "12"})  // day and hour numbers
        EXPECT_TRUE(found.contains(QString::fromUtf8(w))) << w;
    // The set holds whole words, so the uncut text would be found here as a word of its own,
    // beside or instead of the cut one.
    EXPECT_FALSE(found.contains(QStringLiteral("abcdefgh"))) << "more than five characters";
}

INSTANTIATE_TEST_SUITE_P(Layouts, PrintPdfTest, ::testing::ValuesIn(testing::kPrintedPages),
                         [](const auto& tp) { return std::string(tp.param.name); });

// A page is painted in both blocks, so there is something to discard: once by an explicit abort()
// and once by letting the job go out of scope. The second job also shows that the printer can
// begin again after an abort.
TEST(PdfFilePrinter, AnAbortedDocumentLeavesNoFile) {
    testing::qtApp();
    testing::TempHome dir;
    const QString pdf = QString::fromStdString((dir.path() / "page.pdf").string());
    PdfFilePrinter printer(pdf);
    {
        auto job = printer.begin(QStringLiteral("test"));
        paintOps(job->page(), printing::printFrameOps(PrintLayout::Compact, kCaptions));
        job->abort();
    }
    {
        auto job = printer.begin(QStringLiteral("test"));
        paintOps(job->page(), printing::printFrameOps(PrintLayout::Compact, kCaptions));
    }  // dropped without end(): aborted as well
    // The folder must be empty, not merely without page.pdf, so a temporary file left beside it
    // would fail the test as well.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(SystemPrinter, AQueueThatIsNotInstalledIsNoPrinter) {
    testing::qtApp();
    // Constructed outside the try block: an unknown queue name must be accepted here and refused
    // only when a document begins.
    SystemPrinter printer(QStringLiteral("rukanote-no-such-queue"));
    try {
        printer.begin(QStringLiteral("test"));
        FAIL() << "no error";
    } catch (const DiaryError& e) {
        EXPECT_EQ(e.number(), err::PrinterError);
        EXPECT_EQ(e.description(), "プリンタがインストールされていません。");
    }
}

// --- The print commands of the weekly window --------------------------------------------

// A printer that counts documents and can fail as a real one does.
class CountingPrinter final : public PrinterProvider {
  public:
    // Only a reference is kept, so the inner printer must outlive this one.
    explicit CountingPrinter(PrinterProvider& inner) : inner_(inner) {}
    std::unique_ptr<PrintJob> begin(const QString& name) override {
        // Counted before the inner printer is asked, so a document that fails to begin, or is
        // aborted later, counts too.
        ++begun;
        if (!refuseAtEnd.empty())
            return std::make_unique<RefusingJob>(inner_.begin(name), refuseAtEnd);
        return inner_.begin(name);
    }
    int begun = 0;
    std::string refuseAtEnd;  // the printer's own message when it refuses the document

  private:
    // Lets the page be painted as usual and fails only when the document is handed over, the
    // latest point at which a printer can refuse it.
    class RefusingJob final : public PrintJob {
      public:
        RefusingJob(std::unique_ptr<PrintJob> inner, std::string message)
            : inner_(std::move(inner)), message_(std::move(message)) {}
        Canvas& page() override { return inner_->page(); }
        void end() override {
            // The inner job is aborted before the throw, so the refused document leaves no PDF
            // behind and printed() stays false.
            inner_->abort();
            throw DiaryError(err::PrinterError, message_);
        }
        void abort() override { inner_->abort(); }

      private:
        std::unique_ptr<PrintJob> inner_;
        std::string message_;
    };
    PrinterProvider& inner_;
};

// Gives each test a started weekly window whose printer writes to a PDF in the test's own home
// folder. The message boxes are recorded and can be answered in advance, so a test can follow a
// command from its question to the file or the error.
class PrintCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::qtApp();
        // The printer and the holiday are in place before the window is built and started, so the
        // window starts with both.
        world.context.printer = &counting;
        // A holiday in the shown week (Wednesday 31 December 2003 .. Sunday 4 January 2004).
        storage::appendHoliday(world.home.path(), storage::makeHolidayRecord(
                                                      "1", "1", "元日", world.clock.current.date));
        form = std::make_unique<WeekWindow>(world.context);
        wireCommands(*form);
        form->startUp();
        // Boxes shown during the start are dropped, so the tests can count from the first box of
        // the print command.
        world.boxes.shown.clear();
    }
    // Entries go straight to the week's file, not through the window; printing must read them from
    // there.
    void addEntries() { testing::appendPrintSampleEntries(form->currentWeekFile()); }
    bool printed() const { return std::filesystem::exists(pdfPath.toStdString()); }

    // The order of these members matters: the path needs the world's home folder, the PDF printer
    // needs the path, and the counting printer refers to the PDF printer. The window comes last
    // and so is destroyed first, while all it uses still exists.
    TestWorld world;  // Wednesday 31 December 2003
    QString pdfPath = QString::fromStdString((world.home.path() / "out.pdf").string());
    PdfFilePrinter pdf{pdfPath};
    CountingPrinter counting{pdf};
    std::unique_ptr<WeekWindow> form;
};

TEST_F(PrintCommandTest, AsksFirstAndPrintsTheShownWeekInBlack) {
    if (!testing::havePopplerTools()) GTEST_SKIP() << "pdftotext/pdftoppm not installed";
    addEntries();
    printWeek(*form, PrintLayout::Enlarged);
    ASSERT_FALSE(world.boxes.shown.empty());
    EXPECT_EQ(world.boxes.shown[0].text, QStringLiteral("印刷を実行します"));
    EXPECT_EQ(world.boxes.shown[0].title, QStringLiteral("印刷"));
    EXPECT_EQ(world.boxes.shown[0].icon, MsgIcon::None);
    EXPECT_EQ(world.boxes.shown[0].buttons, MsgButtons::OkCancel);
    // The question is the only box; an error in printing would have added a second one.
    EXPECT_EQ(world.boxes.shown.size(), 1u) << world.boxes.shown.back().text.toStdString();
    ASSERT_TRUE(printed());

    const QSet<QString> found = testing::pdfWords(pdfPath);
    for (const char* w : {"MON", "SUN", "29", "30", "31", "2004", "会議の準備", "赤い予定", "blue"})
        EXPECT_TRUE(found.contains(QString::fromUtf8(w))) << w;
    EXPECT_FALSE(found.contains(QStringLiteral("元日"))) << "holiday names are not printed";

    // Black on white only: red and blue entries, the holiday and Sunday print grey-scale.
    const QImage colour = testing::pdfRaster(pdfPath, 150, false);
    ASSERT_FALSE(colour.isNull());
    int coloured = 0;
    for (int y = 0; y < colour.height(); ++y)
        for (int x = 0; x < colour.width(); ++x) {
            // A grey pixel has equal channels. A difference of up to 8 is allowed for rounding;
            // pure red differs by 255 between red and green, pure blue by 255 between green and
            // blue.
            const QRgb px = colour.pixel(x, y);
            coloured +=
                (std::abs(qRed(px) - qGreen(px)) > 8 || std::abs(qGreen(px) - qBlue(px)) > 8);
        }
    EXPECT_EQ(coloured, 0);
}

// The height of the printed ink on the page, in raster pixels at 50 dpi.
int inkHeight(const QString& pdf) {
    // At 50 dpi a pixel is 28.8 twips, so the compact frame (600 to 5300) is about 163 pixels high
    // and the enlarged one (600 to 10600) about 347.
    return testing::darkBox(testing::pdfRaster(pdf, 50)).height();
}

// The window's own print commands print the shown week: the menu bar's 「印刷(&P)」 in the
// enlarged layout (twice as tall), 簡易印刷 and the toolbar's printer in the compact one, the
// toolbar's printer also once the controls were made anew at another display scale.
TEST_F(PrintCommandTest, TheMenuItemsAndTheToolbarButtonPrintTheirLayouts) {
    if (!testing::havePopplerTools()) GTEST_SKIP() << "pdftotext/pdftoppm not installed";
    // The reference height comes from a direct compact print, with no menu or button involved.
    const int compact = [&] {
        printWeek(*form, PrintLayout::Compact);
        return inkHeight(pdfPath);
    }();
    // Taken after the reference print, which has already been counted.
    const int begunBefore = counting.begun;
    struct Case {
        const char* how;
        std::function<void()> press;
        bool enlarged;
    } cases[] = {
        {"印刷(&P)", [&] { form->printAction()->trigger(); }, true},
        {"簡易印刷(&K)", [&] { form->compactPrintAction()->trigger(); }, false},
        {"the toolbar's printer", [&] { QTest::mouseClick(form->toolButton(1), Qt::LeftButton); },
         false},
        {"the toolbar's printer at 150 %",
         [&] {
             // The button is fetched after the change of scale, since a pointer taken before it
             // would belong to the old toolbar. The scale is then set back for whatever follows.
             form->setDisplayScale(150);
             QTest::mouseClick(form->toolButton(1), Qt::LeftButton);
             form->setDisplayScale(100);
         },
         false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Without this the PDF of the previous command would satisfy the check below even if
        // nothing was printed.
        std::filesystem::remove(pdfPath.toStdString());
        c.press();
        // Exactly one more document for each press: a command wired twice would fail here just as
        // one not wired at all.
        ASSERT_EQ(counting.begun, begunBefore + ++n) << "nothing printed";
        ASSERT_TRUE(printed());
        const int height = inkHeight(pdfPath);
        if (c.enlarged) {
            // Half as much again is a loose limit: the enlarged ink is about twice as high, so the
            // check does not hang on single pixels.
            EXPECT_GT(height, compact * 3 / 2);
        } else {
            EXPECT_EQ(height, compact);
        }
    }
}

TEST_F(PrintCommandTest, CancelPrintsNothing) {
    addEntries();
    world.boxes.answers = {MsgAnswer::Cancel};
    printWeek(*form, PrintLayout::Compact);
    EXPECT_EQ(world.boxes.shown.size(), 1u);
    // The printer is not even asked to begin, so the question comes before any document is opened.
    EXPECT_EQ(counting.begun, 0);
    EXPECT_FALSE(printed());
}

TEST_F(PrintCommandTest, NoPrinterIsReportedInTheWeeklyWindow) {
    // Set after the window was started, so the command has to look the printer up at the time of
    // printing.
    world.context.printer = nullptr;
    printWeek(*form, PrintLayout::Compact);
    // The question still comes first, and the missing printer is reported only after it is
    // answered. The report holds the error number and the description, each on a line of its own.
    ASSERT_EQ(world.boxes.shown.size(), 2u);
    EXPECT_EQ(world.boxes.shown[1].text,
              QStringLiteral("エラー番号482\nプリンタがインストールされていません。\n"));
    EXPECT_EQ(world.boxes.shown[1].icon, MsgIcon::Exclamation);
    EXPECT_TRUE(reportedIn(world.boxes.shown[1], *form));
}

TEST_F(PrintCommandTest, APrinterThatRefusesTheDocumentIsReportedWithItsMessage) {
    // The text reaches the user unchanged under the same number 482 as a missing printer, so only
    // the message tells the two failures apart.
    counting.refuseAtEnd = "プリンタ「PDF」に送れませんでした。用紙がありません";
    printWeek(*form, PrintLayout::Compact);
    ASSERT_EQ(world.boxes.shown.size(), 2u);
    EXPECT_EQ(
        world.boxes.shown[1].text,
        QStringLiteral("エラー番号482\nプリンタ「PDF」に送れませんでした。用紙がありません\n"));
    EXPECT_FALSE(printed());
}

// A week that has no file, or whose year has no folder yet (a week of next year printed to
// plan ahead), prints its frame and texts without entries, and printing makes neither.
TEST_F(PrintCommandTest, AWeekWithoutItsFileOrYearFolderPrintsEmptyAndMakesNothing) {
    const struct {
        const char* name;
        Date monday;
        bool hasFolder;
    } weeks[] = {
        {"week file missing",
         Date{std::chrono::year{2003}, std::chrono::December, std::chrono::day{29}}, true},
        {"year folder missing",
         Date{std::chrono::year{2007}, std::chrono::May, std::chrono::day{7}}, false},
    };
    for (const auto& w : weeks) {
        SCOPED_TRACE(w.name);
        form->ShowWeek(w.monday, {});
        const auto file = form->currentWeekFile();
        // These checks make sure that the case is what its name says; with a file already there
        // the test would prove nothing.
        ASSERT_EQ(std::filesystem::exists(file.parent_path()), w.hasFolder);
        ASSERT_FALSE(std::filesystem::exists(file));
        world.boxes.shown.clear();
        // The PDF of the previous week is removed, so printed() speaks for this one alone.
        QFile::remove(pdfPath);
        printWeek(*form, PrintLayout::Enlarged);
        EXPECT_EQ(world.boxes.shown.size(), 1u) << world.boxes.shown.back().text.toStdString();
        EXPECT_TRUE(printed());
        // Reading a missing week must not create it: the file is still absent and the folder is as
        // it was before the print.
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_EQ(std::filesystem::exists(file.parent_path()), w.hasFolder);
        // Only the check of the words needs the tools; the rest of the test runs without them.
        if (testing::havePopplerTools()) {
            const QSet<QString> found = testing::pdfWords(pdfPath);
            for (const char* word : {"MON", "SUN"})
                EXPECT_TRUE(found.contains(QString::fromUtf8(word))) << word;
            EXPECT_TRUE(found.contains(form->header()->yearLabel()->text()));
        }
    }
}

TEST_F(PrintCommandTest, AWeekFileThatCannotBeReadFailsAndSendsNoPartialPage) {
    // A folder where the week file should be: the page has begun when the read fails.
    std::filesystem::create_directories(form->currentWeekFile());
    printWeek(*form, PrintLayout::Enlarged);
    ASSERT_EQ(world.boxes.shown.size(), 2u);
    EXPECT_TRUE(world.boxes.shown[1].text.startsWith(QStringLiteral("エラー番号")))
        << world.boxes.shown[1].text.toStdString();
    // The document was begun, yet no PDF exists: a failure while the page is being made must
    // discard the whole job.
    EXPECT_EQ(counting.begun, 1);
    EXPECT_FALSE(printed());
}

TEST_F(PrintCommandTest, TwoCommandsInARowGiveTwoPagesEachInItsLayout) {
    if (!testing::havePopplerTools()) GTEST_SKIP() << "pdftotext/pdftoppm not installed";
    // Measures the frame's left edge, at x 120. Height 1200 lies inside the frame in both layouts
    // and off the horizontal rule, which stands at 1100 or 2200.
    auto frameWidth = [&] {
        return testing::pageWithQuarterInchMargin(testing::pdfRaster(pdfPath, kRasterDpi),
                                                  kRasterDpi)
            .verticalLineAt(120, 1200);
    };
    printWeek(*form, PrintLayout::Enlarged);
    // Measured before the next print, which writes to the same path.
    const auto enlarged = frameWidth();
    printWeek(*form, PrintLayout::Compact);
    const auto compact = frameWidth();
    EXPECT_EQ(counting.begun, 2);
    expectLineWidth(enlarged, true, "enlarged frame");
    expectLineWidth(compact, false, "compact frame");
}

TEST_F(PrintCommandTest, AfterGoingToADateBothCommandsPrintTheNewWeek) {
    if (!testing::havePopplerTools()) GTEST_SKIP() << "pdftotext/pdftoppm not installed";
    // The week of Monday 8 March 2004 with an entry of its own.
    const Date monday{std::chrono::year{2004}, std::chrono::March, std::chrono::day{8}};
    // The week is prepared on disk before the window goes there. The entry's x of 2330 is one
    // column of 1000 to the right of Tuesday's 1330, so it falls on Wednesday 10 March.
    storage::makeWeekFolders(world.home.path(), monday);
    storage::appendWeekRecord(storage::weekFilePath(world.home.path(), monday),
                              printEntry(2330, 1500, 1800, 0, "March entry"));
    // Set up before the action is triggered, because the modal dialog holds up the test until it
    // is closed.
    testing::whenModal<GoToDateDialog>([](GoToDateDialog& dialog) {
        dialog.Text1->setText(QStringLiteral("04"));
        dialog.Text2->setText(QStringLiteral("3"));
        dialog.Text3->setText(QStringLiteral("10"));
        dialog.Command1->click();
    });
    form->goToDateAction()->trigger();
    // The date entered is a Wednesday, but the window must be on the file of the week's Monday,
    // the 8th. A fatal check, since the prints below would otherwise show another week.
    ASSERT_EQ(form->currentWeekFile(), storage::weekFilePath(world.home.path(), monday));

    for (PrintLayout layout : {PrintLayout::Compact, PrintLayout::Enlarged}) {
        world.boxes.shown.clear();
        printWeek(*form, layout);
        EXPECT_EQ(world.boxes.shown.size(), 1u);
        const QSet<QString> found = testing::pdfWords(pdfPath);
        // The numbers 8 to 12 are also printed as hours, so 13 and 14 are the ones that prove the
        // new days. The entry's text appears as its first five characters, "March".
        for (const char* w : {"8", "9", "10", "11", "12", "13", "14", "3", "2004", "March"})
            EXPECT_TRUE(found.contains(QString::fromUtf8(w))) << w;
        EXPECT_FALSE(found.contains(QStringLiteral("29"))) << "the old week";
    }
}

}  // namespace
}  // namespace diary
