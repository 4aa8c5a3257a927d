// Printing through the real print spooler: the weekly window's two print commands send their
// pages to the CUPS queue "PDF" (the cups-pdf backend, set up by tools/printer-setup.sh), and
// the PDFs it delivers are read back. Skipped, saying why, where no spooler runs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPrintDialog>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>

#include "printing/file_diary_source.h"
#include "printing/printable_pages.h"
#include "printing/qt_print_choices.h"
#include "printing/qt_printer.h"
#include "printing/qt_week_print.h"
#include "storage/week_file.h"
#include "support/fakes.h"
#include "support_qt/pdf_tools.h"
#include "support_qt/qt_app.h"
#include "support_qt/qt_fakes.h"
#include "week/week_window.h"

extern "C" diary::PrintDialogs* rukanote_make_print_dialogs();

namespace diary {
namespace {

const QString kQueue = QStringLiteral("PDF");
constexpr int kRasterDpi = 600;

QString run(const QString& program, const QStringList& args, int* exitCode = nullptr) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000)) p.kill();
    if (exitCode) *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

bool queueReady() {
    int rc = 0;
    if (!run(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &rc)
             .contains(QStringLiteral("is running")))
        return false;
    run(QStringLiteral("lpstat"), {QStringLiteral("-v"), kQueue}, &rc);
    return rc == 0;
}

QString pendingJobs() {
    return run(QStringLiteral("lpstat"), {QStringLiteral("-o"), kQueue}).trimmed();
}

// The queue and cups-pdf's output folder are the machine's, shared by every test program that
// runs at the same time: a test that prints holds this lock from before it looks at the queue
// until its last PDF is read, so that no other test's job is taken for its own. The lock goes
// with the process, also when a test dies.
class QueueLock {
  public:
    QueueLock()
        : fd_(::open("/tmp/rukanote-test-queue-PDF.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~QueueLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    QueueLock(const QueueLock&) = delete;
    QueueLock& operator=(const QueueLock&) = delete;

  private:
    int fd_;
};

// A job of a test that ended before it was delivered is still the spooler's for a moment.
QString jobsLeftAfter(int ms) {
    QElapsedTimer t;
    t.start();
    QString jobs = pendingJobs();
    while (!jobs.isEmpty() && t.elapsed() < ms) {
        QThread::msleep(200);
        jobs = pendingJobs();
    }
    return jobs;
}

// Where cups-pdf writes the jobs of this user: its "Out" setting with ${HOME} and ${USER}.
QString cupsPdfOutput() {
    QFile conf(QStringLiteral("/etc/cups/cups-pdf.conf"));
    if (!conf.open(QIODevice::ReadOnly)) return {};
    QString out;
    for (const QByteArray& raw : conf.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QStringLiteral("Out "))) out = line.mid(4).trimmed();
    }
    if (out.isEmpty()) return {};
    const passwd* pw = getpwuid(getuid());
    if (!pw) return {};
    out.replace(QStringLiteral("${HOME}"), QString::fromLocal8Bit(pw->pw_dir));
    out.replace(QStringLiteral("${USER}"), QString::fromLocal8Bit(pw->pw_name));
    return out;
}

QMap<QString, QDateTime> pdfsIn(const QString& dir) {
    QMap<QString, QDateTime> files;
    for (const QFileInfo& f : QDir(dir).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files))
        files.insert(f.absoluteFilePath(), f.lastModified());
    return files;
}

// A PDF that appeared (or was rewritten) since `before`, once the spooler has finished it.
QString waitForNewPdf(const QString& dir, const QMap<QString, QDateTime>& before, int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (pendingJobs().isEmpty()) {
            const auto now = pdfsIn(dir);
            for (auto it = now.begin(); it != now.end(); ++it)
                if (!before.contains(it.key()) || before.value(it.key()) != it.value())
                    return it.key();
        }
        QThread::msleep(200);
    }
    return {};
}

// Through the spooler a thick line may come out up to five pixels wide at 600 dpi.
constexpr int kSpooledThickMax = 5;

void checkPage(const QString& pdf, const testing::PrintedPage& l) {
    SCOPED_TRACE(std::string(l.name) + " layout, " + pdf.toStdString());
    const QSet<QString> found = testing::pdfWords(pdf);
    for (const char* w : {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN", "29", "30", "31", "1",
                          "2", "3", "4", "2004", "会議の準備", "赤い予定", "blue"})
        EXPECT_TRUE(found.contains(QString::fromUtf8(w))) << "missing text " << w;

    // The printable area's corner is the spooler's: find the frame, then measure from it.
    const testing::PageRaster page =
        testing::locateFrame(testing::pdfRaster(pdf, kRasterDpi), kRasterDpi);
    ASSERT_FALSE(page.image.isNull());
    testing::expectFrameLines(page, l, kSpooledThickMax);
    testing::expectLineWidth(page.verticalLineAt(l.boxX1, (l.boxY1 + l.boxY2) / 2), false,
                             "entry box");
    EXPECT_EQ(page.inkedPixelsIn(l.boxX1 + 15, l.boxY1 + 15, l.boxX2 - 15, l.boxY2 - 15), 0)
        << "the entry's box is filled";
    testing::expectNoFilledArea(page);
}

TEST(PrintSpool, BothLayoutsReachTheSpoolerAndCancelSendsNothing) {
    testing::qtApp();
    if (!testing::havePopplerTools()) GTEST_SKIP() << "pdftotext/pdftoppm not installed";
    if (!queueReady())
        GTEST_SKIP() << "no print spooler with the queue PDF (run tools/printer-setup.sh as root)";
    const QString out = cupsPdfOutput();
    if (out.isEmpty()) GTEST_SKIP() << "cups-pdf's output folder is unknown";
    const QueueLock queueLock;
    const QString waiting = jobsLeftAfter(30000);
    ASSERT_TRUE(waiting.isEmpty()) << "jobs already waiting: " << waiting.toStdString();

    testing::TestWorld world;  // Wednesday 31 December 2003: the week of 29 December
    SystemPrinter printer(kQueue);
    world.context.printer = &printer;
    WeekWindow form(world.context);
    form.startUp();
    testing::appendPrintSampleEntries(form.currentWeekFile());

    for (const testing::PrintedPage& l : testing::kPrintedPages) {
        world.boxes.shown.clear();
        const auto before = pdfsIn(out);
        printWeek(form, l.layout);
        ASSERT_EQ(world.boxes.shown.size(), 1u) << world.boxes.shown.back().text.toStdString();
        const QString pdf = waitForNewPdf(out, before, 90000);
        ASSERT_FALSE(pdf.isEmpty()) << "no PDF in " << out.toStdString() << " after printing";
        checkPage(pdf, l);
        // KEEP_SPOOLED_PDF=1 keeps the delivered pages for a look.
        if (qEnvironmentVariableIsEmpty("KEEP_SPOOLED_PDF")) QFile::remove(pdf);
    }

    // Cancel: no job is queued and no PDF appears.
    world.boxes.shown.clear();
    world.boxes.answers = {MsgAnswer::Cancel};
    const auto before = pdfsIn(out);
    printWeek(form, PrintLayout::Enlarged);
    EXPECT_EQ(world.boxes.shown.size(), 1u);
    EXPECT_TRUE(pendingJobs().isEmpty());
    EXPECT_TRUE(waitForNewPdf(out, before, 3000).isEmpty());

    // A failure after the page began (a folder where the week file should be): the job is
    // dropped, nothing reaches the spooler.
    world.boxes.shown.clear();
    const Date unreadable{std::chrono::year{2007}, std::chrono::May, std::chrono::day{7}};
    form.ShowWeek(unreadable, {});
    std::filesystem::create_directories(form.currentWeekFile());
    printWeek(form, PrintLayout::Compact);
    ASSERT_EQ(world.boxes.shown.size(), 2u);
    EXPECT_TRUE(world.boxes.shown[1].text.startsWith(QStringLiteral("エラー番号")));
    EXPECT_TRUE(pendingJobs().isEmpty());
    EXPECT_TRUE(waitForNewPdf(out, before, 3000).isEmpty());

    // A queue that refuses jobs: the printer's own message in the common error report, and
    // nothing delivered. Only root may switch the queue.
    if (geteuid() == 0) {
        struct Reaccept {
            ~Reaccept() { run(QStringLiteral("cupsaccept"), {kQueue}); }
        } reaccept;
        int rc = 0;
        run(QStringLiteral("cupsreject"), {kQueue}, &rc);
        ASSERT_EQ(rc, 0);
        form.ShowWeek(Date{std::chrono::year{2003}, std::chrono::December, std::chrono::day{29}},
                      {});
        world.boxes.shown.clear();
        world.boxes.answers.clear();
        const auto beforeRefusal = pdfsIn(out);
        printWeek(form, PrintLayout::Compact);
        ASSERT_EQ(world.boxes.shown.size(), 2u);
        const QString report = world.boxes.shown[1].text;
        EXPECT_TRUE(
            report.startsWith(QStringLiteral("エラー番号482\nプリンタ「PDF」に送れませんでした。")))
            << report.toStdString();
        EXPECT_TRUE(pendingJobs().isEmpty());
        EXPECT_TRUE(waitForNewPdf(out, beforeRefusal, 3000).isEmpty());
    }
}

// A spooler client that never returns (a queue on a server that stopped answering) is
// given up at the time limit, with the printer's own message. The queue is real, the
// client a stand-in that never ends.
TEST(PrintSpool, AHandOverThatNeverEndsIsGivenUpAtTheLimit) {
    testing::qtApp();
    if (!queueReady())
        GTEST_SKIP() << "no print spooler with the queue PDF (run tools/printer-setup.sh as root)";
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    {
        QFile lp(bin.filePath(QStringLiteral("lp")));
        ASSERT_TRUE(lp.open(QIODevice::WriteOnly));
        lp.write("#!/bin/sh\nexec sleep 60\n");
        lp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QByteArray path = qgetenv("PATH");
    struct RestorePath {
        QByteArray path;
        ~RestorePath() { qputenv("PATH", path); }
    } restore{path};
    qputenv("PATH", bin.path().toLocal8Bit() + ':' + path);

    testing::TestWorld world;
    SystemPrinter printer(kQueue, std::chrono::milliseconds(2000));
    world.context.printer = &printer;
    WeekWindow form(world.context);
    form.startUp();
    printWeek(form, PrintLayout::Compact);
    ASSERT_EQ(world.boxes.shown.size(), 2u);
    EXPECT_EQ(world.boxes.shown[1].text,
              QStringLiteral("エラー番号482\nプリンタ「PDF」が応答しません。\n"));
}

// Opens the modal dialog of type D once it is the modal one (the print server is asked
// first, with the windows drawing, so it may come later than the next turn of the loop),
// runs `drive` on it, and gives up after ten seconds.
template <typename D>
void whenShown(std::function<void(D&)> drive) {
    auto* poll = new QTimer();
    QObject::connect(poll, &QTimer::timeout, [poll, drive, tries = 0]() mutable {
        if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
            drive(*d);
            poll->deleteLater();
        } else if (++tries > 200) {
            poll->deleteLater();
        }
    });
    poll->start(50);
}

// The pages of the print settings through the system's print dialog: accepted on the
// default queue, they reach the spooler through lp like the window's own print commands.
TEST(PrintSpool, ThePrintDialogsPagesReachTheSpooler) {
    testing::qtApp();
    if (!testing::havePopplerTools()) GTEST_SKIP() << "pdftotext/pdftoppm not installed";
    if (!queueReady())
        GTEST_SKIP() << "no print spooler with the queue PDF (run tools/printer-setup.sh as root)";
    if (run(QStringLiteral("lpstat"), {QStringLiteral("-d")}).trimmed() !=
        QStringLiteral("system default destination: ") + kQueue)
        GTEST_SKIP() << "the queue PDF is not the default printer";
    const QString out = cupsPdfOutput();
    if (out.isEmpty()) GTEST_SKIP() << "cups-pdf's output folder is unknown";
    const QueueLock queueLock;
    const QString waiting = jobsLeftAfter(30000);
    ASSERT_TRUE(waiting.isEmpty()) << "jobs already waiting: " << waiting.toStdString();

    testing::TempHome home;
    const Date monday = makeDate(2027, 1, 4);
    storage::makeWeekFolders(home.path(), monday);
    storage::appendWeekRecord(storage::weekFilePath(home.path(), monday),
                              testing::printEntry(1330, 450, 750, 4, "早朝の走り"));
    const printing::FileDiarySource diary(home.path(), {});
    printing::PrintChoices choices;
    choices.layout = printing::PageLayout::WeekSpread;
    choices.from = monday;
    choices.to = addDays(monday, 6);
    printing::PlannerPrintPages pages(
        choices, printing::plannerPages(choices.layout, choices.from, choices.to, diary, {}));
    std::unique_ptr<PrintDialogs> dialogs(rukanote_make_print_dialogs());
    QWidget window;
    const auto before = pdfsIn(out);
    whenShown<QPrintDialog>([](QPrintDialog& d) { d.accept(); });
    EXPECT_TRUE(dialogs->print(&window, pages));
    const QString pdf = waitForNewPdf(out, before, 90000);
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF in " << out.toStdString() << " after printing";
    // The spooler's PDF keeps the Latin texts (cups-pdf rewrites the page, and with this
    // font its Japanese text no longer reads back): Monday to Wednesday on the first of the
    // facing pages, Thursday to Sunday on the second.
    const QStringList sheets = testing::pdfText(pdf).split(QChar(0x0C));
    ASSERT_EQ(sheets.size(), 3) << "the two facing pages";
    EXPECT_TRUE(sheets[0].contains(QStringLiteral("MON")));
    EXPECT_TRUE(sheets[0].contains(QStringLiteral("WED")));
    EXPECT_FALSE(sheets[0].contains(QStringLiteral("THU")));
    EXPECT_TRUE(sheets[1].contains(QStringLiteral("THU")));
    EXPECT_TRUE(sheets[1].contains(QStringLiteral("SUN")));
    EXPECT_TRUE(pendingJobs().isEmpty());
    if (qEnvironmentVariableIsEmpty("KEEP_SPOOLED_PDF")) QFile::remove(pdf);
}

}  // namespace
}  // namespace diary
