#include <gtest/gtest.h>

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTextCharFormat>
#include <QTimer>
#include <deque>

#include "app/commands.h"
#include "context/qt_error_report.h"
#include "ical/qt_ical_commands.h"
#include "ical/qt_ical_dialogs.h"
#include "ical/series_engine.h"
#include "ical_fixture.h"
#include "store/qt_series_store.h"
#include "support_qt/qt_input.h"
#include "support_qt/week_world.h"
#include "sync/qt_sync_service.h"
#include "sync/sync_paths.h"
#include "text/cp932.h"
#include "widgets/qt_file_chooser.h"

namespace diary::ical {
namespace {

namespace fs = std::filesystem;
using testing::dataFiles;
using testing::readFileBytes;
using testing::weekFiles;
using testing::whenModal;
using testing::ymd;

// File dialogs that answer with the names given, in turn, and remember what they were asked.
class ScriptedFiles final : public FileChooser {
  public:
    std::optional<QString> saveFileName(QWidget*, const QString& caption, const QString&,
                                        const QString&) override {
        asked.push_back(caption);
        return next();
    }
    std::optional<QString> openFileName(QWidget*, const QString& caption, const QString&,
                                        const QString&) override {
        asked.push_back(caption);
        return next();
    }
    std::deque<std::optional<QString>> answers;
    std::vector<QString> asked;

  private:
    std::optional<QString> next() {
        if (answers.empty()) return std::nullopt;
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
};

QString qpath(const fs::path& p) {
    return QString::fromStdString(p.string());
}

// The weekly window on Wednesday 13 May 2026 with the iCalendar fixture week stored.
struct IcalWorld : testing::WeekWorld {
    IcalWorld() : WeekWorld(2026, 5, 13) {
        world.context.files = &files;
        testing::addEntries(home(), testing::kFixtureMonday, testing::fixtureWeek());
        testing::addMemo(home(), ymd(2026, 5, 13), "会議資料");
    }
    ScriptedFiles files;

    // A calendar file in the home that the open dialog will pick.
    fs::path offerCalendar(const char* name, std::string_view text) {
        const fs::path file = home() / name;
        testing::writeFileBytes(file, text);
        files.answers.push_back(qpath(file));
        return file;
    }
};

// Chooses a menu item of the weekly window as the user does.
void trigger(WeekWindow& form, const char* name) {
    auto* item = form.findChild<QAction*>(QLatin1String(name));
    ASSERT_NE(item, nullptr) << name;
    item->trigger();
}

// Imports a calendar file from the menu as the user does, with OK in its summary; the
// summary's text.
QString importWithOk(IcalWorld& w, WeekWindow& form, const char* name, std::string_view text) {
    w.offerCalendar(name, text);
    QString summary;
    whenModal<IcalImportDialog>([&](IcalImportDialog& d) {
        summary = d.LabelSummary->text();
        d.CommandOk->click();
    });
    trigger(form, "mnuFileYomikomi");
    return summary;
}

const char* const kTwoEvents =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//EN\r\n"
    "BEGIN:VEVENT\r\nUID:a@example.com\r\nDTSTART:20260513T030000Z\r\nDTEND:20260513T040000Z\r\n"
    "SUMMARY:昼の打ち合わせ\r\nCOLOR:maroon\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:b@example.com\r\nDTSTART;VALUE=DATE:20260513\r\nSUMMARY:記念日\r\n"
    "END:VEVENT\r\n"
    // An RDATE beside its rule: not a series the diary keeps, its occurrences in the span
    // are entries.
    "BEGIN:VEVENT\r\nUID:c@example.com\r\nDTSTART:20250101T090000\r\nDTEND:20250101T093000\r\n"
    "RRULE:FREQ=YEARLY\r\nRDATE:20250101T090000\r\nSUMMARY:年始の挨拶\r\nEND:VEVENT\r\n"
    "END:VCALENDAR\r\n";

// After an import of kTwoEvents: its timed event is the fixture week's new last entry, the
// week is drawn again with it (Wednesday noon red), and the one message says what was added
// (the all-day event is skipped: that day's memo is not empty).
void expectTheNoonMeetingImported(IcalWorld& w) {
    ASSERT_EQ(w.world.boxes.shown.size(), 1u);
    EXPECT_EQ(w.world.boxes.shown[0].text,
              QStringLiteral("4 件の予定を読み込みました。\n月間メモ: 0 件"));
    EXPECT_EQ(w.world.boxes.shown[0].icon, MsgIcon::Information);
    const auto week = storage::readWeek(storage::weekFilePath(w.home(), testing::kFixtureMonday),
                                        storage::IfMissing::ReadEmpty);
    ASSERT_EQ(week.size(), testing::fixtureWeek().size() + 1);
    EXPECT_EQ(cp932::trimRight(week.back().text), "昼の打ち合わせ");
    EXPECT_EQ(w.areaPixel(2355, 2700), QColor(255, 192, 192)) << "the week is drawn again";
}

TEST(IcalCommands, ExportWritesTheChosenDaysToTheChosenFile) {
    IcalWorld w;
    w.addHoliday(ymd(2001, 5, 20), "記念日");
    WeekWindow& form = w.start();
    const fs::path out = w.home() / "week.ics";
    w.files.answers.push_back(qpath(w.home() / "week"));  // the extension is added
    whenModal<IcalExportDialog>([](IcalExportDialog& d) {
        // Every stored week by default, memos and holidays not chosen.
        EXPECT_EQ(d.DateFrom->date(), QDate(2026, 5, 11));
        EXPECT_EQ(d.DateTo->date(), QDate(2026, 5, 17));
        EXPECT_FALSE(d.CheckMemo->isChecked());
        EXPECT_FALSE(d.CheckHoliday->isChecked());
        // The pickers' calendars read like the diary's weeks.
        for (QDateEdit* box : {d.DateFrom, d.DateTo}) {
            ASSERT_NE(box->calendarWidget(), nullptr);
            EXPECT_EQ(box->calendarWidget()->firstDayOfWeek(), Qt::Monday);
            box->calendarWidget()->setCurrentPage(2026, 5);  // as the popup turns to its date
            EXPECT_EQ(
                box->calendarWidget()->dateTextFormat(QDate(2026, 5, 20)).foreground().color(),
                QColor(255, 0, 0))
                << "the user's holiday";
        }
        // The day typed in full-width digits, as an input method left on types them.
        d.DateTo->setFocus();
        d.DateTo->setSelectedSection(QDateTimeEdit::DaySection);
        testing::commitText(d.DateTo, QStringLiteral("１３"));
        EXPECT_EQ(d.DateTo->date(), QDate(2026, 5, 13));
        d.CheckMemo->setChecked(true);
        d.CommandOk->click();
    });
    trigger(form, "mnuFileKakidasi");
    ASSERT_TRUE(fs::exists(out));
    const std::string text = readFileBytes(out);
    EXPECT_EQ(text.rfind("BEGIN:VCALENDAR\r\n", 0), 0u);
    EXPECT_NE(text.find("SUMMARY:朝の散歩"), std::string::npos);      // Wednesday
    EXPECT_EQ(text.find("SUMMARY:早朝便"), std::string::npos);        // Thursday: outside
    EXPECT_NE(text.find("DESCRIPTION:会議資料"), std::string::npos);  // the memo
    ASSERT_EQ(w.world.boxes.shown.size(), 1u);
    EXPECT_EQ(w.world.boxes.shown[0].text,
              QStringLiteral("3 件の予定を書き出しました。\n月間メモ: 1 件"));
    EXPECT_EQ(w.world.boxes.shown[0].icon, MsgIcon::Information);
}

TEST(IcalCommands, ExportRefusesARangeBackwardsAndStopsWhenTheSaveDialogIsCancelled) {
    IcalWorld w;
    WeekWindow& form = w.start();
    bool stayedOpen = false;
    whenModal<IcalExportDialog>([&](IcalExportDialog& d) {
        d.DateFrom->setDate(QDate(2026, 5, 15));
        d.DateTo->setDate(QDate(2026, 5, 14));
        d.CommandOk->click();
        stayedOpen = d.isVisible();
        d.DateTo->setDate(QDate(2026, 5, 15));
        d.CommandOk->click();
    });
    trigger(form, "mnuFileKakidasi");  // the save dialog answers キャンセル
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(w.world.boxes.shown.size(), 1u);
    EXPECT_EQ(w.world.boxes.shown[0].text,
              QStringLiteral("期間の終わりが始まりより前になっています。"));
    EXPECT_EQ(w.files.asked, std::vector<QString>{QStringLiteral("iCalendar形式で書き出す")});
    for (const auto& f : fs::directory_iterator(w.home()))
        EXPECT_NE(f.path().extension(), ".ics") << f.path();
}

TEST(IcalCommands, AFileThatCannotBeWrittenIsReportedAndLeavesNothing) {
    IcalWorld w;
    WeekWindow& form = w.start();
    const fs::path out = w.home() / "missing-folder" / "week.ics";
    w.files.answers.push_back(qpath(out));
    whenModal<IcalExportDialog>([](IcalExportDialog& d) { d.CommandOk->click(); });
    trigger(form, "mnuFileKakidasi");
    ASSERT_EQ(w.world.boxes.shown.size(), 1u);
    EXPECT_TRUE(w.world.boxes.shown[0].text.startsWith(
        QStringLiteral("「%1」に書き込めませんでした。\n").arg(qpath(out))))
        << w.world.boxes.shown[0].text.toStdString();
    EXPECT_EQ(w.world.boxes.shown[0].icon, MsgIcon::Exclamation);
    EXPECT_FALSE(fs::exists(out.parent_path()));
}

TEST(IcalCommands, ImportShowsTheSummaryThenWritesAndRedrawsTheWeek) {
    IcalWorld w;
    WeekWindow& form = w.start();
    w.offerCalendar("work.ics", kTwoEvents);
    // Wednesday noon (the red entry's place) is white before the import.
    EXPECT_EQ(w.areaPixel(2355, 2700), QColor(255, 255, 255));
    whenModal<IcalImportDialog>([](IcalImportDialog& d) {
        const QString text = d.LabelSummary->text();
        EXPECT_TRUE(text.contains(QStringLiteral("「work.ics」の予定 3 件のうち")))
            << text.toStdString();
        // The yearly event falls on 1 January 2026, 2027 and 2028: one year back to two
        // years ahead of the clock's day.
        EXPECT_TRUE(text.contains(QStringLiteral("追加する予定: 4 件"))) << text.toStdString();
        EXPECT_TRUE(
            text.contains(QStringLiteral("終日の予定（その日の月間メモが空いていない）: 1 件")));
        EXPECT_EQ(d.DateFrom->date(), QDate(2025, 5, 13));
        EXPECT_EQ(d.DateTo->date(), QDate(2028, 5, 13));
        d.CommandOk->click();
    });
    trigger(form, "mnuFileYomikomi");
    expectTheNoonMeetingImported(w);
}

// A style whose combo boxes have a drop-down button wider than a spin box's buttons, as the
// Windows styles draw them.
class WideDropDownStyle final : public QProxyStyle {
  public:
    WideDropDownStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override {
        QRect r = QProxyStyle::subControlRect(control, option, part, widget);
        if (control != CC_ComboBox) return r;
        if (part == SC_ComboBoxEditField) r.setRight(option->rect.right() - kButton);
        if (part == SC_ComboBoxArrow) r.setLeft(option->rect.right() - kButton + 1);
        return r;
    }
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
        if (type == CT_ComboBox) s.rwidth() = size.width() + kButton + 8;
        return s;
    }
    static constexpr int kButton = 40;
};

// The date boxes are drawn as combo boxes: their edit field holds the whole date in any
// style, one with a wide drop-down button too.
TEST(IcalDialogs, TheDateBoxesShowTheWholeDate) {
    IcalWorld w;
    WeekWindow& form = w.start();
    WideDropDownStyle wide;
    for (QStyle* style : {QApplication::style(), static_cast<QStyle*>(&wide)}) {
        SCOPED_TRACE(style == &wide ? "a wide drop-down button" : "the application's style");
        IcalExportDialog dialog(w.world.context, {ymd(2026, 12, 28), ymd(2027, 1, 3)}, &form);
        for (QDateEdit* box : {dialog.DateFrom, dialog.DateTo}) {
            box->setStyle(style);
            box->resize(box->sizeHint());
            QStyleOptionComboBox option;
            option.initFrom(box);
            option.editable = true;
            option.frame = true;
            const QRect field = style->subControlRect(QStyle::CC_ComboBox, &option,
                                                      QStyle::SC_ComboBoxEditField, box);
            EXPECT_GE(field.width(), box->fontMetrics().horizontalAdvance(box->text()))
                << box->objectName().toStdString() << " " << box->text().toStdString();
        }
    }
}

// `rukanote FILE.ics` (an "Open with" entry, a file association): the import starts at the
// summary of that file, and no open dialog asks for one.
TEST(IcalCommands, AFileNamedOnTheCommandLineGoesStraightToItsSummary) {
    IcalWorld w;
    WeekWindow& form = w.start();
    const fs::path file = w.home() / "phone.ics";
    testing::writeFileBytes(file, kTwoEvents);
    bool summaryShown = false;
    whenModal<IcalImportDialog>([&](IcalImportDialog& d) {
        summaryShown = true;
        EXPECT_TRUE(d.LabelSummary->text().contains(QStringLiteral("「phone.ics」の予定 3 件")))
            << d.LabelSummary->text().toStdString();
        d.CommandOk->click();
    });
    importCalendarFile(*Commands::of(form), qpath(file));
    EXPECT_TRUE(summaryShown);
    EXPECT_TRUE(w.files.asked.empty()) << "an open dialog asked for the file";
    expectTheNoonMeetingImported(w);
}

TEST(IcalCommands, TheCalendarFileOfACommandLine) {
    const QString here = QDir::currentPath();
    struct Case {
        QStringList arguments;
        QString file;
    };
    const Case cases[] = {
        {{"rukanote"}, QString()},
        {{"rukanote", "/tmp/phone.ics"}, "/tmp/phone.ics"},
        // Made absolute here: the running program it may be handed to has another folder.
        {{"rukanote", "--home", "/diary", "phone.ics"}, here + "/phone.ics"},
        {{"rukanote", "--home=/diary", "--background"}, QString()},
        {{"rukanote", "--home", "phone.ics"}, QString()},  // the home folder, not a calendar
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(calendarFileArgument(c.arguments), c.file);
    }
}

// The whole import is one step of the history: taken back, every file of the diary is as it
// was (the weeks it made files for have none again), and done again, as the import left it.
TEST(IcalCommands, AnImportIsOneStepOfTheHistory) {
    IcalWorld w;
    WeekWindow& form = w.start();
    w.offerCalendar("work.ics", kTwoEvents);
    const auto before = weekFiles(w.home());
    whenModal<IcalImportDialog>([](IcalImportDialog& d) { d.CommandOk->click(); });
    trigger(form, "mnuFileYomikomi");
    const auto imported = dataFiles(w.home());
    ASSERT_NE(weekFiles(w.home()), before);
    auto* undo = form.findChild<QAction*>(QStringLiteral("undoAction"));
    EXPECT_EQ(undo->text(), QStringLiteral("元に戻す(&U)：iCalendarの読み込み"));
    undo->trigger();
    EXPECT_EQ(weekFiles(w.home()), before);
    EXPECT_EQ(w.areaPixel(2355, 2700), QColor(255, 255, 255)) << "the week is drawn again";
    EXPECT_FALSE(undo->isEnabled());
    form.findChild<QAction*>(QStringLiteral("redoAction"))->trigger();
    EXPECT_EQ(dataFiles(w.home()), imported);
}

// Events that cannot be read are counted with the file's events and listed with their
// reasons, so that the user knows what the import leaves out.
TEST(IcalCommands, TheSummaryListsTheEventsThatCannotBeReadAndTheLeftOutProperties) {
    IcalWorld w;
    WeekWindow& form = w.start();
    const QString text =
        importWithOk(w, form, "mail.ics",
                     "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\n"
                     "BEGIN:VEVENT\r\nUID:a\r\nDTSTART:20260513T120000\r\nDTEND:20260513T130000\r\n"
                     "SUMMARY:昼の打ち合わせ\r\nCOLOR:maroon\r\nLOCATION:\r\nEND:VEVENT\r\n"
                     "BEGIN:VEVENT\r\nUID:b\r\nDTSTART;TZID=Mars/Olympus:20260514T090000\r\n"
                     "SUMMARY:火星\r\nEND:VEVENT\r\n"
                     "END:VCALENDAR\r\n");
    EXPECT_TRUE(text.contains(QStringLiteral("「mail.ics」の予定 2 件のうち")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("追加する予定: 1 件"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("読み込まない予定: 1 件"))) << text.toStdString();
    EXPECT_TRUE(text.contains(
        QStringLiteral("　読み取れない予定: 1 件\n"
                       "　　予定「火星」のタイムゾーン「Mars/Olympus」が分かりません。")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("（場所、説明など）1 件は省きます。")))
        << text.toStdString();
    ASSERT_EQ(w.world.boxes.shown.size(), 1u);
    EXPECT_EQ(w.world.boxes.shown[0].text,
              QStringLiteral("1 件の予定を読み込みました。\n月間メモ: 0 件"));
    const auto week = storage::readWeek(storage::weekFilePath(w.home(), testing::kFixtureMonday),
                                        storage::IfMissing::ReadEmpty);
    ASSERT_EQ(week.size(), testing::fixtureWeek().size() + 1);
    EXPECT_EQ(cp932::trimRight(week.back().text), "昼の打ち合わせ");
}

// A recurring event the diary can keep as its series is imported as one: the summary and
// the message count it, its occurrences are written as records, and the diary's series
// know it at once (its records carry the repeat mark).
TEST(IcalCommands, ARecurringEventIsImportedAsASeriesOfTheDiary) {
    IcalWorld w;
    SeriesStore series(w.world.store, w.world.clock, [] { return series::makeLinkedEngine(); });
    w.world.context.series = &series;
    WeekWindow& form = w.start();
    const QString text = importWithOk(
        w, form, "weekly.ics",
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\n"
        "BEGIN:VEVENT\r\nUID:w@x\r\nDTSTART:20260512T160000\r\nDTEND:20260512T170000\r\n"
        "RRULE:FREQ=WEEKLY;COUNT=3\r\nSUMMARY:英会話\r\nEND:VEVENT\r\n"
        "END:VCALENDAR\r\n");
    EXPECT_TRUE(text.contains(QStringLiteral("追加する予定: 0 件"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("繰り返しの予定として追加: 1 件")))
        << text.toStdString();
    ASSERT_EQ(w.world.boxes.shown.size(), 1u);
    EXPECT_EQ(w.world.boxes.shown[0].text,
              QStringLiteral("0 件の予定を読み込みました。\n月間メモ: 0 件\n繰り返しの予定: 1 件"));
    ASSERT_EQ(series.seriesSet().series.size(), 1u);
    EXPECT_EQ(series.seriesSet().series[0].uid, "w@x");
    for (int week = 0; week < 3; ++week) {
        const Date monday = addDays(testing::kFixtureMonday, 7 * week);
        const auto records = storage::readWeek(storage::weekFilePath(w.home(), monday),
                                               storage::IfMissing::ReadEmpty);
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(cp932::trimRight(records.back().text), "英会話");
        EXPECT_TRUE(series.occurrenceOf(monday, records.back())) << week;
    }
}

TEST(IcalCommands, ImportWritesNothingWhenCancelledOrRefused) {
    IcalWorld w;
    WeekWindow& form = w.start();
    const auto before = dataFiles(w.home());
    w.offerCalendar("work.ics", kTwoEvents);
    whenModal<IcalImportDialog>([](IcalImportDialog& d) { d.CommandCancel->click(); });
    trigger(form, "mnuFileYomikomi");
    EXPECT_EQ(dataFiles(w.home()), before);

    w.offerCalendar("photo.ics", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    trigger(form, "mnuFileYomikomi");  // no summary opens
    ASSERT_EQ(w.world.boxes.shown.size(), 1u);
    EXPECT_EQ(
        w.world.boxes.shown[0].text,
        QStringLiteral("「photo.ics」を読み込めません。\niCalendar形式のファイルではありません。"));
    EXPECT_EQ(w.world.boxes.shown[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(dataFiles(w.home()), before);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("ルカノート")) << "not the error report";
}

TEST(IcalCommands, AnImportThatAddsNothingSaysSo) {
    IcalWorld w;
    WeekWindow& form = w.start();
    for (int run = 1; run <= 2; ++run) {
        w.offerCalendar("work.ics", kTwoEvents);
        w.world.boxes.shown.clear();
        whenModal<IcalImportDialog>([](IcalImportDialog& d) { d.CommandOk->click(); });
        trigger(form, "mnuFileYomikomi");
    }
    // The second time every event is in the diary already.
    ASSERT_EQ(w.world.boxes.shown.size(), 1u);
    EXPECT_EQ(w.world.boxes.shown[0].text,
              QStringLiteral("追加する予定も月間メモもありませんでした。"));
    EXPECT_EQ(w.world.boxes.shown[0].icon, MsgIcon::Information);
}

// A line the iCalendar library cannot read: the refusal is Japanese, and the library's
// report of the line, in Japanese words, waits behind the 「詳細」 button.
TEST(IcalCommands, ALineTheLibraryCannotReadIsRefusedInJapaneseWithTheDetailApart) {
    IcalWorld w;
    WeekWindow& form = w.start();
    const auto before = dataFiles(w.home());
    w.offerCalendar("bad.ics",
                    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:x@example.com\r\n"
                    "SUMMARY:会議\r\nDTSTART:2026xx13\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    trigger(form, "mnuFileYomikomi");
    ASSERT_EQ(w.world.boxes.shown.size(), 1u);
    const auto& box = w.world.boxes.shown[0];
    EXPECT_EQ(box.text, QStringLiteral("「bad.ics」を読み込めません。\n"
                                       "予定「会議」に読み取れない行があります。"));
    EXPECT_EQ(box.detail,
              QStringLiteral("DTSTART の値を DATE-TIME として読み取れません（2026xx13）。"));
    EXPECT_EQ(box.icon, MsgIcon::Exclamation);
    EXPECT_EQ(dataFiles(w.home()), before);
}

TEST(IcalCommands, AChangedSpanIsCountedAgainBeforeOkWrites) {
    IcalWorld w;
    WeekWindow& form = w.start();
    w.offerCalendar("work.ics", kTwoEvents);
    QString afterRecount;
    whenModal<IcalImportDialog>([&](IcalImportDialog& d) {
        d.DateFrom->setDate(QDate(2026, 1, 1));
        d.DateTo->setDate(QDate(2026, 12, 31));
        d.CommandOk->click();  // counts again and stays open
        EXPECT_TRUE(d.isVisible());
        afterRecount = d.LabelSummary->text();
        d.CommandOk->click();
    });
    trigger(form, "mnuFileYomikomi");
    EXPECT_TRUE(afterRecount.contains(QStringLiteral("追加する予定: 2 件")))
        << afterRecount.toStdString();
    const auto january = storage::readWeek(storage::weekFilePath(w.home(), ymd(2025, 12, 29)),
                                           storage::IfMissing::ReadEmpty);
    ASSERT_EQ(january.size(), 1u);
    EXPECT_EQ(fromOleDate(january[0].date), ymd(2026, 1, 1));
    EXPECT_FALSE(fs::exists(storage::weekFilePath(w.home(), ymd(2024, 12, 30))));
}

// The program's menu takes the two commands from the iCalendar module the build puts beside
// it: an import through it writes the entry, and drawing it again shows it. The module
// has dialog classes of its own, so its dialog is driven by the names of its buttons.
TEST(IcalModule, TheMenusCommandsRunFromTheModule) {
    IcalWorld w;
    LoadedCalendarExchange module(
        {QStringLiteral("/nonexistent"), QStringLiteral(RUKANOTE_MODULE_DIR)});
    w.world.context.calendars = &module;
    WeekWindow& form = w.start();
    w.offerCalendar("work.ics", kTwoEvents);
    bool summaryShown = false;
    whenModal<QDialog>([&](QDialog& d) {
        summaryShown = d.objectName() == QStringLiteral("IcalImportDialog");
        if (auto* ok = d.findChild<QPushButton*>(QStringLiteral("CommandOk"))) ok->click();
    });
    trigger(form, "mnuFileYomikomi");
    EXPECT_TRUE(summaryShown);
    expectTheNoonMeetingImported(w);
}

// A build without the iCalendar and sync modules (a Windows build without QtNetwork, say)
// shows none of their commands, and a diary set up for sync starts no sync that could only
// report the missing module.
TEST(ModulesNotInTheBuild, TheirCommandsAreNotShown) {
    IcalWorld w;
    LoadedCalendarExchange calendars({QStringLiteral("/nonexistent")});
    LoadedSyncService sync({QStringLiteral("/nonexistent")});
    EXPECT_FALSE(calendars.available());
    EXPECT_FALSE(sync.available());
    w.world.context.calendars = &calendars;
    w.world.context.sync = &sync;
    fs::create_directories(sync::syncFolder(w.home()));
    testing::writeFileBytes(sync::accountFilePath(w.home()), "https://dav.example/cal/\nme\n");
    WeekWindow& form = w.start();
    for (const char* name :
         {"mnuFileKakidasi", "mnuFileYomikomi", "mnuFileDoukiSettei", "mnuFileImasuguDouki"}) {
        EXPECT_EQ(form.findChild<QAction*>(QLatin1String(name)), nullptr) << name;
    }
    // The sync of a synced diary would begin 3 s after the start.
    QTest::qWait(3500);
    EXPECT_TRUE(w.world.boxes.shown.empty()) << w.world.boxes.shown[0].text.toStdString();

    // With the modules beside the program both are there.
    EXPECT_TRUE(LoadedCalendarExchange({QStringLiteral(RUKANOTE_MODULE_DIR)}).available());
    EXPECT_TRUE(LoadedSyncService({QStringLiteral(RUKANOTE_MODULE_DIR)}).available());
}

// With a file of the module's name that is no module, a command reports an error that
// names the module and opens no dialog; nothing crashes, and nothing is written.
TEST(IcalModule, AForeignModuleIsReportedNamingIt) {
    IcalWorld w;
    testing::TempHome foreign;
    testing::writeFileBytes(foreign.path() / LoadedCalendarExchange::moduleFileName().toStdString(),
                            "not a library");
    const auto before = dataFiles(w.home());
    {
        LoadedCalendarExchange module({qpath(foreign.path())});
        w.world.context.calendars = &module;
        w.world.boxes.shown.clear();
        WeekWindow& form = w.start();
        bool dialogOpened = false;  // a dialog would run this; it is closed so the test ends
        QTimer::singleShot(0, [&] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                dialogOpened = true;
                d->reject();
            }
        });
        trigger(form, "mnuFileKakidasi");
        QCoreApplication::processEvents();
        EXPECT_FALSE(dialogOpened);
        ASSERT_EQ(w.world.boxes.shown.size(), 1u);
        EXPECT_TRUE(w.world.boxes.shown[0].text.contains(QStringLiteral("rukanote-ical")))
            << w.world.boxes.shown[0].text.toStdString();
        EXPECT_TRUE(reportedIn(w.world.boxes.shown[0], form));
        EXPECT_TRUE(w.files.asked.empty());
        EXPECT_EQ(dataFiles(w.home()), before);
    }
}

}  // namespace
}  // namespace diary::ical
