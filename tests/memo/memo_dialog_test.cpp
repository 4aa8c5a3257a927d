// The daily memo dialog: what a press on a memo line opens, and the memo file bytes that
// "OK" leaves.
#include <gtest/gtest.h>

#include "context/qt_error_report.h"
#include "memo_world.h"
#include "storage/memo_file.h"
#include "support_qt/qt_controls.h"

namespace diary::testing {
namespace {
namespace fs = std::filesystem;

// Padding for expected file bytes. A record is 2 bytes of day number and 100 bytes of text, so the
// count passed is 100 less the text's length in bytes, not in characters.
std::string blanks(std::size_t n) {
    return std::string(n, ' ');
}
// The same padding as it appears in a memo line's label. A blank is one byte in the file and one
// character here, so both helpers take the same count for the same memo.
QString qblanks(int n) {
    return QString(n, QLatin1Char(' '));
}

// Gives each test its own world dated 10 February 2000. memoFile() is the file of that month, so a
// test that navigates to another month has to build its own path.
class MemoDialogTest : public ::testing::Test {
  protected:
    MemoWorld w{2000, 2, 10};
    fs::path memoFile() const { return w.home() / "Data" / "2000" / "200002.dat1"; }
};

TEST_F(MemoDialogTest, FirstMemoCreatesTheFoldersAndTheFile) {
    MonthWindow& f = w.openMonth();
    // Removed after the window has opened, so the folders found later can only have been made by
    // "OK".
    fs::remove_all(w.home() / "Data");
    f.move(33, 44);
    const MemoDialogRun run = pressMemoLine(f, 10, [](MemoDialog& d) {
        EXPECT_EQ(d.property("tag").toString(), QStringLiteral("10"));
        EXPECT_EQ(d.Command1->text(), QStringLiteral("OK"));
        EXPECT_EQ(d.Command2->text(), QStringLiteral("キャンセル"));
        typeAndOk(d, QStringLiteral("会議"));
    });
    ASSERT_TRUE(run.opened);
    EXPECT_FALSE(run.stillOpen);
    EXPECT_EQ(run.caption, QStringLiteral("02月10日"));
    EXPECT_EQ(run.textAtOpen, QString());
    EXPECT_EQ(run.place, QPoint(33, 44)) << "over the month window's corner";
    EXPECT_EQ(f.index1, 10);
    // 0A 00 is day 10 with the low byte first. The two characters take two bytes each in Shift-JIS
    // (89 EF, 8B 63), so 96 blanks fill the text to 100.
    EXPECT_EQ(readFileBytes(memoFile()), hexBytes("0A 00 89 EF 8B 63") + blanks(96));
    // The line is refreshed with the text as stored, padding included; the dialog, in contrast,
    // strips the blanks when it loads a memo.
    EXPECT_EQ(f.Label5[10]->text(), QStringLiteral("会議") + qblanks(96));
    EXPECT_TRUE(w.world.boxes.shown.empty());
}

TEST_F(MemoDialogTest, SecondDayAppendsEditingRewritesInPlaceEmptyKeepsTheRecord) {
    MonthWindow& f = w.openMonth();
    pressMemoLine(f, 10, [](MemoDialog& d) { typeAndOk(d, QStringLiteral("会議")); });
    const std::string first = hexBytes("0A 00 89 EF 8B 63") + blanks(96);

    const auto second = pressMemoLine(f, 3, [](MemoDialog& d) {
        // Record numbers count from 1, and 0 means the day has no record yet, so "OK" appends one.
        // The previous run left the dialog at day 10, whose number must not leak into this one.
        EXPECT_EQ(d.recordNumber(), 0u) << "a new day, nothing carried over";
        typeAndOk(d, QStringLiteral("abc"));
    });
    EXPECT_EQ(second.caption, QStringLiteral("02月03日"));
    EXPECT_EQ(readFileBytes(memoFile()), first + hexBytes("03 00 61 62 63") + blanks(97));
    EXPECT_EQ(f.Label5[10]->text(), QStringLiteral("会議") + qblanks(96)) << "left unchanged";

    const auto edit = pressMemoLine(f, 10, [](MemoDialog& d) {
        EXPECT_EQ(d.recordNumber(), 1u);
        typeAndOk(d, QStringLiteral("x"));
    });
    EXPECT_EQ(edit.textAtOpen, QStringLiteral("会議")) << "without the blanks that pad it";
    // The shorter text is padded again over the whole 100 bytes, so nothing of the old memo
    // remains behind the "x", and day 3's record keeps its place at byte 102.
    EXPECT_EQ(readFileBytes(memoFile()),
              hexBytes("0A 00 78") + blanks(99) + hexBytes("03 00 61 62 63") + blanks(97));
    EXPECT_EQ(f.Label5[10]->text(), QStringLiteral("x") + qblanks(99));

    // Emptying a memo does not delete its record: the day number stays and the text becomes 100
    // blanks. The file keeps its two records, so the numbers of the others do not shift.
    pressMemoLine(f, 3, [](MemoDialog& d) { typeAndOk(d, QString()); });
    EXPECT_EQ(readFileBytes(memoFile()),
              hexBytes("0A 00 78") + blanks(99) + hexBytes("03 00") + blanks(100));
    EXPECT_EQ(f.Label5[3]->text(), qblanks(100)) << "blank, but the record stays";
}

// When a day occurs twice, the last record wins for both display and editing. The edit goes to
// record 3, at byte 204, and the older record of day 5 stays as it was.
TEST_F(MemoDialogTest, TwoRecordsOfOneDayShowAndEditTheLater) {
    fs::create_directories(memoFile().parent_path());
    const std::string older = hexBytes("05 00 6F 6C 64") + blanks(97);  // day 5 "old"
    const std::string other = hexBytes("06 00 6F 74 68") + blanks(97);  // day 6 "oth"
    const std::string later = hexBytes("05 00 6E 65 77") + blanks(97);  // day 5 "new"
    writeFileBytes(memoFile(), older + other + later);
    MonthWindow& f = w.openMonth();
    EXPECT_EQ(f.Label5[5]->text(), QStringLiteral("new") + qblanks(97));
    const auto run = pressMemoLine(f, 5, [](MemoDialog& d) {
        EXPECT_EQ(d.recordNumber(), 3u);
        typeAndOk(d, QStringLiteral("z"));
    });
    EXPECT_EQ(run.textAtOpen, QStringLiteral("new"));
    EXPECT_EQ(readFileBytes(memoFile()), older + other + hexBytes("05 00 7A") + blanks(99));
    EXPECT_EQ(f.Label5[5]->text(), QStringLiteral("z") + qblanks(99));
}

// With a large desktop font 「キャンセル」 shows whole: the buttons grow to their text.
TEST_F(MemoDialogTest, LargeDesktopFont_CaptionsShowWhole) {
    // Set before the window and the dialog are built, so that both are laid out with the large
    // font.
    testing::ApplicationFontSize large(14);
    MonthWindow& f = w.openMonth();
    const auto run = pressMemoLine(f, 4, [](MemoDialog& d) { testing::expectCaptionsWhole(d); });
    EXPECT_TRUE(run.opened);
}

TEST_F(MemoDialogTest, CancelCreatesNothing) {
    MonthWindow& f = w.openMonth();
    // With the folder gone after opening, anything found under it later would have been made by
    // the dialog, even though text was typed before the cancel.
    fs::remove_all(w.home() / "Data");
    const auto run = pressMemoLine(f, 10, [](MemoDialog& d) {
        d.Text1->setPlainText(QStringLiteral("zzz"));
        QTest::mouseClick(d.Command2, Qt::LeftButton);
    });
    EXPECT_TRUE(run.opened);
    EXPECT_FALSE(run.stillOpen);
    EXPECT_FALSE(fs::exists(w.home() / "Data"));
    EXPECT_EQ(f.Label5[10]->text(), QString());
}

TEST_F(MemoDialogTest, RightPressAndMissingDaysOpenNothing) {
    MonthWindow& f = w.openMonth();  // February 2000 has no 30th or 31st
    // 7 is a marker that none of the presses below would set. If it is still there afterwards, the
    // refused presses did not even select a day; the accepted press on 29 then replaces it.
    f.index1 = 7;
    EXPECT_FALSE(pressMemoLine(
                     f, 10, [](MemoDialog&) {}, Qt::RightButton)
                     .opened);
    EXPECT_FALSE(pressMemoLine(
                     f, 10, [](MemoDialog&) {}, Qt::MiddleButton)
                     .opened);
    EXPECT_FALSE(pressMemoLine(f, 30, [](MemoDialog&) {}).opened);
    EXPECT_FALSE(pressMemoLine(f, 31, [](MemoDialog&) {}).opened);
    EXPECT_EQ(f.index1, 7);
    EXPECT_TRUE(pressMemoLine(f, 29, [](MemoDialog& d) { d.reject(); }).opened) << "a leap year";
    EXPECT_EQ(f.index1, 29);
    EXPECT_FALSE(fs::exists(memoFile()));
}

// The text box takes no more than the 100 bytes of the record: a text set or pasted in
// keeps what fits, never half a double-byte character, and a box says what was left out.
TEST_F(MemoDialogTest, LongMemoIsKeptToOneHundredBytesWithoutSplittingACharacter) {
    MonthWindow& f = w.openMonth();
    // "a" and 50 × "あ" (82 A0) are 101 bytes: the 50th "あ" would straddle byte 100.
    QString held;
    pressMemoLine(f, 1, [&](MemoDialog& d) {
        d.Text1->setPlainText(QStringLiteral("a") + QString(50, QChar(0x3042)));
        // Pending events run first, so that held is the text the box has settled on and not a
        // state in between.
        QCoreApplication::processEvents();
        held = d.Text1->toPlainText();
        QTest::mouseClick(d.Command1, Qt::LeftButton);
    });
    // 1 + 49 × 2 = 99 bytes. One more "あ" would make 101, so it is dropped whole and a single
    // blank fills byte 100 in the file.
    EXPECT_EQ(held, QStringLiteral("a") + QString(49, QChar(0x3042)));
    std::string want = hexBytes("01 00 61");
    for (int i = 0; i < 49; ++i) want += hexBytes("82 A0");
    want += " ";
    EXPECT_EQ(readFileBytes(memoFile()), want);
    EXPECT_EQ(f.Label5[1]->text(), QStringLiteral("a") + QString(49, QChar(0x3042)) + qblanks(1));
    ASSERT_EQ(w.world.boxes.shown.size(), 1u);
    EXPECT_EQ(
        w.world.boxes.shown[0].text,
        "入りきらない1文字は入れませんでした。この欄に入るのは100バイト（全角50文字）までです。");
}

// What is typed after the end of a stored memo is stored with it.
TEST_F(MemoDialogTest, TypingAtTheEndOfAStoredMemoAddsToIt) {
    fs::create_directories(memoFile().parent_path());
    writeFileBytes(memoFile(), hexBytes("0A 00 61 62 63") + blanks(97));  // day 10 "abc"
    MonthWindow& f = w.openMonth();
    pressMemoLine(f, 10, [](MemoDialog& d) {
        // Ctrl+End goes to the end of the text in the box. This works only because the padding was
        // stripped on loading: with the 97 blanks kept, the new letters would come after them and
        // not directly after "abc".
        QTest::keyClick(d.Text1, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(d.Text1, QStringLiteral("XYZ"));
        QTest::mouseClick(d.Command1, Qt::LeftButton);
    });
    EXPECT_EQ(readFileBytes(memoFile()), hexBytes("0A 00 61 62 63 58 59 5A") + blanks(94));
}

// Ctrl+Enter presses "OK", as in the entry dialogs; Space with a modifier (the input
// method's switch) presses neither button.
TEST_F(MemoDialogTest, CtrlEnterStoresAndCtrlSpacePressesNothing) {
    MonthWindow& f = w.openMonth();
    bool openAfterCtrlSpace = false;
    const auto run = pressMemoLine(f, 4, [&](MemoDialog& d) {
        // Keyboard focus follows the active window, so without this the setFocus calls below might
        // not take effect.
        QApplication::setActiveWindow(&d);
        QTest::keyClicks(d.Text1, QStringLiteral("ab"));
        for (QPushButton* b : {d.Command1, d.Command2}) {
            b->setFocus();
            QTest::keyClick(b, Qt::Key_Space, Qt::ControlModifier);
        }
        // Noted before Ctrl+Enter closes the dialog; checked later, visibility would say nothing
        // about the Space presses.
        openAfterCtrlSpace = d.isVisible();
        d.Text1->setFocus();
        QTest::keyClick(d.Text1, Qt::Key_Return, Qt::ControlModifier);
    });
    EXPECT_TRUE(openAfterCtrlSpace);
    EXPECT_FALSE(run.stillOpen);
    EXPECT_EQ(readFileBytes(memoFile()), hexBytes("04 00 61 62") + blanks(98));
}

TEST_F(MemoDialogTest, TypedLineBreaksAreStoredAsTheyAreOnWindows) {
    MonthWindow& f = w.openMonth();
    pressMemoLine(f, 2, [](MemoDialog& d) {
        QTest::keyClicks(d.Text1, QStringLiteral("ab"));
        QTest::keyClick(d.Text1, Qt::Key_Return);
        QTest::keyClicks(d.Text1, QStringLiteral("c"));
        EXPECT_TRUE(d.isVisible()) << "Enter starts a new line, it does not press OK";
        QTest::mouseClick(d.Command1, Qt::LeftButton);
    });
    // The box holds one line feed, the file the pair 0D 0A, so a line break costs two of the 100
    // bytes: "ab", the pair and "c" make 5, leaving 95 blanks. Loading turns the pair back into
    // one line feed.
    EXPECT_EQ(readFileBytes(memoFile()), hexBytes("02 00 61 62 0D 0A 63") + blanks(95));
    const auto again = pressMemoLine(f, 2, [](MemoDialog& d) { d.reject(); });
    EXPECT_EQ(again.textAtOpen, QStringLiteral("ab\nc"));
}

TEST_F(MemoDialogTest, FailingWriteReportsInTheDialogAndKeepsTheText) {
    MonthWindow& f = w.openMonth();
    // The year folder's place holds a regular file: no memo file can be made there.
    fs::remove_all(w.home() / "Data");
    fs::create_directory(w.home() / "Data");
    writeFileBytes(w.home() / "Data" / "2000", "not a folder");
    const auto run =
        pressMemoLine(f, 10, [](MemoDialog& d) { typeAndOk(d, QStringLiteral("大事")); });
    EXPECT_TRUE(run.stillOpen) << "the dialog stays open";
    EXPECT_EQ(run.textAfter, QStringLiteral("大事"));
    EXPECT_EQ(run.captionAfter, run.caption) << "the dialog's caption came back";
    ASSERT_EQ(w.world.boxes.shown.size(), 1u);
    // ownerCaption is what the dialog's title read while the box was up; captionAfter above is the
    // title once the box had gone. Together they show the caption being swapped and restored.
    EXPECT_EQ(w.world.boxes.shown[0].ownerCaption, QString::fromUtf8(kErrorCaption));
    const auto& box = w.world.boxes.shown[0];
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("エラー番号"))) << box.text.toStdString();
    EXPECT_TRUE(box.text.endsWith(QLatin1Char('\n')));
    EXPECT_EQ(box.icon, MsgIcon::Exclamation);
    EXPECT_EQ(box.buttons, MsgButtons::Ok);
    EXPECT_EQ(box.title, QString());
    EXPECT_EQ(f.Label5[10]->text(), QString());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("月間メモ")) << "the report is the dialog's";
    // The file in the way is neither replaced nor written to.
    EXPECT_EQ(readFileBytes(w.home() / "Data" / "2000"), "not a folder");
}

TEST_F(MemoDialogTest, MissingEmptyAndTruncatedFilesShowWhatTheyHoldAndCreateNothing) {
    // Missing: nothing read, nothing made, in this month or another year's.
    {
        MonthWindow& f = w.openMonth();
        for (int d = 1; d <= 31; ++d) EXPECT_EQ(f.Label5[std::size_t(d)]->text(), QString());
        for (int i = 0; i < 3; ++i) f.previousMonth();  // November 1999
        f.nextMonth();
        pressMemoLine(f, 4, [](MemoDialog& d) { d.reject(); });
        EXPECT_FALSE(fs::exists(w.home() / "Data" / "1999"));
        EXPECT_FALSE(fs::exists(memoFile()));
        // Closed before the file is changed, so that the next block's openMonth reads the new
        // contents.
        f.close();
    }
    // Empty: a month without memos; the file stays empty.
    writeFileBytes(memoFile(), "");
    {
        MonthWindow& f = w.openMonth();
        for (int d = 1; d <= 31; ++d) EXPECT_EQ(f.Label5[std::size_t(d)]->text(), QString());
        const auto run = pressMemoLine(f, 1, [](MemoDialog& d) { d.reject(); });
        EXPECT_EQ(run.textAtOpen, QString());
        EXPECT_EQ(fs::file_size(memoFile()), 0u);
        f.close();
    }
    // Truncated: the whole record shows, the 50-byte tail is not read; the next memo is
    // written as record 2, over the tail.
    const std::string whole = hexBytes("04 00 61 62 63") + blanks(97);
    const std::string tail = hexBytes("05 00 74 61 69 6C") + blanks(44);
    writeFileBytes(memoFile(), whole + tail);
    {
        MonthWindow& f = w.openMonth();
        EXPECT_EQ(f.Label5[4]->text(), QStringLiteral("abc") + qblanks(97));
        EXPECT_EQ(f.Label5[5]->text(), QString());
        EXPECT_EQ(readFileBytes(memoFile()), whole + tail) << "reading changes nothing";
        pressMemoLine(f, 5, [](MemoDialog& d) {
            // Day 5 stands only in the incomplete tail, so it counts as a day without a record.
            EXPECT_EQ(d.recordNumber(), 0u);
            typeAndOk(d, QStringLiteral("v"));
        });
        // One whole record of 102 bytes makes the next one number 2, starting at byte 102. Its 102
        // bytes cover the 50-byte tail completely, so the file is back to whole records.
        EXPECT_EQ(readFileBytes(memoFile()), whole + hexBytes("05 00 76") + blanks(99));
    }
    EXPECT_TRUE(w.world.boxes.shown.empty());
}

TEST_F(MemoDialogTest, RecordOfADayOutsideTheMonthIsSkippedAndKept) {
    const std::string damaged = hexBytes("28 00 62 61 64") + blanks(97);  // day 40 "bad"
    const std::string two = hexBytes("02 00 6F 6B") + blanks(98);         // day 2 "ok"
    writeFileBytes(memoFile(), damaged + two);
    MonthWindow& f = w.openMonth();
    EXPECT_EQ(f.Label5[2]->text(), QStringLiteral("ok") + qblanks(98));
    // Saving refreshes the line, which means passing the record of day 40 once more. That record
    // still counts as number 1, so the new memo lands third and both earlier ones keep their
    // bytes.
    pressMemoLine(f, 3, [](MemoDialog& d) { typeAndOk(d, QStringLiteral("m")); });
    EXPECT_TRUE(w.world.boxes.shown.empty()) << "neither the fill nor the refresh stops";
    EXPECT_EQ(f.Label5[3]->text(), QStringLiteral("m") + qblanks(99));
    EXPECT_EQ(readFileBytes(memoFile()), damaged + two + hexBytes("03 00 6D") + blanks(99));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("月間メモ"));
}

TEST_F(MemoDialogTest, MemoOfAnotherMonthGoesToItsOwnFile) {
    MonthWindow& f = w.openMonth();
    f.previousMonth();
    f.previousMonth();  // December 1999
    // The file follows the month on display, not the world's date in February 2000: year folder
    // and file name both come from December 1999.
    pressMemoLine(f, 31, [](MemoDialog& d) { typeAndOk(d, QStringLiteral("y")); });
    EXPECT_EQ(readFileBytes(w.home() / "Data" / "1999" / "199912.dat1"),
              hexBytes("1F 00 79") + blanks(99));
    f.nextMonth();
    // January has a 31st too, so December's text would still stand here if the line were not
    // cleared when the month changes.
    EXPECT_EQ(f.Label5[31]->text(), QString()) << "January 2000 has no memos";
    f.previousMonth();
    // The memo comes back after the line was cleared, so it was read from December's file again.
    EXPECT_EQ(f.Label5[31]->text(), QStringLiteral("y") + qblanks(99));
}

}  // namespace
}  // namespace diary::testing
