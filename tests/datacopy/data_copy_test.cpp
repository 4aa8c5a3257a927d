// The data copy: its naming and copying rules, and the dialogs DataCopyDialog and
// CopyDestinationDialog opened directly (nothing in the program opens them).
#include "datacopy/data_copy.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <filesystem>
#include <memory>

#include "app/commands.h"
#include "base/diary_error.h"
#include "datacopy/copy_destination_dialog.h"
#include "datacopy/data_copy_dialog.h"
#include "datacopy/qt_directory_list.h"
#include "support_qt/qt_app.h"
#include "support_qt/qt_fakes.h"
#include "support_qt/qt_input.h"
#include "week/week_window.h"

namespace diary {
namespace {

namespace fs = std::filesystem;
using testing::hexBytes;
using testing::readFileBytes;
using testing::writeFileBytes;

// One 58-byte week record, written out: x 1330, y1 1350, y2 1651, colour 0, "abc", a date.
const std::string kRecord = hexBytes(
    "32 05 46 05 73 06 00 00 00 00 61 62 63 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20"
    "20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 00 00 00 00 40 28"
    "E2 40");

struct NameCase {
    const char* name;
    const char* file;
    const char* copied;
};

const NameCase kNames[] = {
    {"LongNameKeepsItsLastTen", "19990503.dat", "990503.dat"},
    {"TenCharactersStay", "990503.dat", "990503.dat"},
    {"ShortNameStays", "a.dat", "a.dat"},
    {"CharactersNotBytes", "会議録ファイル一覧.dat", "ファイル一覧.dat"},
};

void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

class CopiedName : public ::testing::TestWithParam<NameCase> {};

TEST_P(CopiedName, IsTheLastTenCharacters) {
    EXPECT_EQ(datacopy::copiedName(GetParam().file), GetParam().copied);
}

INSTANTIATE_TEST_SUITE_P(Names, CopiedName, ::testing::ValuesIn(kNames),
                         [](const auto& tp) { return std::string(tp.param.name); });

class DataCopyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(home.path() / "Data" / "2003");
        writeFileBytes(home.path() / "Data" / "19990503.dat", kRecord);
        writeFileBytes(home.path() / "Data" / "short.DAT", kRecord + kRecord);
        writeFileBytes(home.path() / "Data" / "200312.dat1", "memo");             // not "*.dat"
        writeFileBytes(home.path() / "Data" / "notes.txt", "text");               // not "*.dat"
        writeFileBytes(home.path() / "Data" / "2003" / "20031229.dat", kRecord);  // below Data
    }
    fs::path data() const { return home.path() / "Data"; }
    testing::TempHome home;
    testing::TempHome target;
};

TEST_F(DataCopyTest, ListsTheDatFilesDirectlyInData) {
    const auto files = datacopy::dataFiles(home.path());
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].filename(), "19990503.dat");
    EXPECT_EQ(files[1].filename(), "short.DAT");
    testing::TempHome empty;
    EXPECT_TRUE(datacopy::dataFiles(empty.path()).empty());  // no Data folder
}

TEST_F(DataCopyTest, CopiesUnderTheShortNameReplacingAnOldCopy) {
    writeFileBytes(target.path() / "990503.dat", "old");
    datacopy::copyDataFiles(datacopy::dataFiles(home.path()), target.path());
    EXPECT_EQ(readFileBytes(target.path() / "990503.dat"), kRecord);
    EXPECT_EQ(readFileBytes(target.path() / "short.DAT"), kRecord + kRecord);
    EXPECT_FALSE(fs::exists(target.path() / "19990503.dat"));
}

TEST_F(DataCopyTest, MakesOneLevelOfDestinationOnly) {
    datacopy::makeDestination(target.path() / "backup");
    EXPECT_TRUE(fs::is_directory(target.path() / "backup"));
    datacopy::makeDestination(target.path() / "backup");  // already there: fine
    try {
        datacopy::makeDestination(target.path() / "missing" / "backup");
        FAIL() << "no error";
    } catch (const DiaryError& e) {
        EXPECT_EQ(e.number(), err::PathNotFound);
    }
}

TEST_F(DataCopyTest, AFailingCopyStopsAndKeepsWhatWasCopied) {
    writeFileBytes(data() / "0001.dat", kRecord);
    fs::create_directory(target.path() / "990503.dat");  // in the way of 19990503.dat
    EXPECT_THROW(datacopy::copyDataFiles(datacopy::dataFiles(home.path()), target.path()),
                 DiaryError);
    EXPECT_EQ(readFileBytes(target.path() / "0001.dat"), kRecord);
    EXPECT_FALSE(fs::exists(target.path() / "short.DAT"));  // after the failure
}

// --- The dialogs ----------------------------------------------------------------------

QString qs(const fs::path& p) {
    return QString::fromStdString(p.string());
}

class DataCopyDialogTest : public DataCopyTest {
  protected:
    void SetUp() override {
        testing::qtApp();
        DataCopyTest::SetUp();
        open();
    }
    // A new dialog on the fixture's home (a dialog lists Data when it opens).
    void open() {
        form6 = std::make_unique<DataCopyDialog>(context);
        form6->show();
    }
    // Runs `step` in the destination dialog once it is open (it is modal).
    void inDestinationDialog(std::function<void(CopyDestinationDialog&)> step) {
        testing::whenModal<CopyDestinationDialog>(step);
        form6->Command2->click();
    }
    testing::FixedClock clock{2003, 12, 31};
    testing::ScriptedBoxes boxes;
    AppContext context{home.path(), clock, boxes};
    std::unique_ptr<DataCopyDialog> form6;
};

TEST_F(DataCopyDialogTest, ShowsItsControlsAndStartsAtTheHome) {
    DataCopyDialog& dialog = *form6;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("データの複写"));
    EXPECT_EQ(dialog.Command1->text(), QStringLiteral("複写の実行"));
    EXPECT_EQ(dialog.Command2->text(), QStringLiteral("ディレクトリの作成"));
    EXPECT_EQ(dialog.Command3->text(), QStringLiteral("キャンセル"));
    EXPECT_EQ(dialog.Label2->text(), QStringLiteral("複写先ディレクトリのフルパス名"));
    EXPECT_EQ(dialog.Label1->text(), qs(home.path()));
    EXPECT_EQ(dialog.Dir1->path(), qs(home.path()));
    EXPECT_FALSE(dialog.File1->isVisibleTo(&dialog));
    ASSERT_EQ(dialog.File1->count(), 2);
    EXPECT_EQ(dialog.File1->item(0)->text(), QStringLiteral("19990503.dat"));
    EXPECT_NE(dialog.Drive1->findText(QStringLiteral("/")), -1) << "the root volume";
    for (const char* name :
         {"Drive1", "Dir1", "Label1", "Label2", "Command1", "Command2", "Command3", "File1"})
        EXPECT_NE(dialog.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
}

TEST_F(DataCopyDialogTest, TypedDestinationIsMadeAndFilledThenTheDialogCloses) {
    const fs::path backup = target.path() / "backup";
    inDestinationDialog([&](CopyDestinationDialog& f7) {
        EXPECT_EQ(f7.windowTitle(), QStringLiteral("ディレクトリの作成"));
        EXPECT_EQ(f7.Label1->text(), QStringLiteral("保存先のフルパス名"));
        EXPECT_EQ(f7.Text1->text(), qs(home.path()));  // Dir1's path
        f7.Text1->setText(qs(backup));
        f7.Command1->click();
    });
    EXPECT_EQ(form6->Label1->text(), qs(backup));
    EXPECT_FALSE(fs::exists(backup)) << "the destination dialog makes no directory";

    form6->Command1->click();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(readFileBytes(backup / "990503.dat"), kRecord);
    EXPECT_EQ(readFileBytes(backup / "short.DAT"), kRecord + kRecord);
    EXPECT_FALSE(fs::exists(backup / "20031229.dat"));
    EXPECT_FALSE(form6->isVisible());
    EXPECT_EQ(form6->result(), QDialog::Accepted);
}

TEST_F(DataCopyDialogTest, CancelInTheDestinationDialogChangesNothing) {
    const QString before = form6->Label1->text();
    inDestinationDialog([](CopyDestinationDialog& f7) {
        f7.Text1->setText(QStringLiteral("/elsewhere"));
        f7.Command2->click();
    });
    EXPECT_EQ(form6->Label1->text(), before);
}

TEST_F(DataCopyDialogTest, AFailureShowsItsDescriptionAloneAndTheDialogStays) {
    writeFileBytes(data() / "0001.dat", kRecord);
    open();  // a dialog lists Data when it opens
    fs::create_directory(target.path() / "990503.dat");
    form6->Label1->setText(qs(target.path()));
    const QString caption = form6->windowTitle();

    form6->Command1->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("エラー"));
    EXPECT_EQ(boxes.shown[0].icon, MsgIcon::None);
    EXPECT_EQ(boxes.shown[0].buttons, MsgButtons::Ok);
    EXPECT_FALSE(boxes.shown[0].text.startsWith(QStringLiteral("エラー番号")));
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("990503.dat")))
        << boxes.shown[0].text.toStdString();
    EXPECT_TRUE(form6->isVisible());
    EXPECT_EQ(form6->windowTitle(), caption);
    EXPECT_EQ(readFileBytes(target.path() / "0001.dat"), kRecord);  // copied before it

    // A destination whose parent is missing cannot be made: the same kind of message.
    form6->Label1->setText(qs(target.path() / "no" / "such"));
    form6->Command1->click();
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].title, QStringLiteral("エラー"));
    EXPECT_TRUE(form6->isVisible());
}

TEST_F(DataCopyDialogTest, AnUnreadableDriveAsksToRetryAndCancelKeepsTheDirectory) {
    const QString before = form6->Dir1->path();
    form6->Drive1->addItem(QStringLiteral("/no-such-volume"));
    const int index = form6->Drive1->count() - 1;
    boxes.answers = {MsgAnswer::Retry, MsgAnswer::Cancel};
    emit form6->Drive1->activated(index);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("エラー"));
    EXPECT_EQ(boxes.shown[0].buttons, MsgButtons::RetryCancel);
    EXPECT_EQ(boxes.shown[0].icon, MsgIcon::None);
    EXPECT_EQ(form6->Dir1->path(), before);

    // A readable volume: the directory list goes to its root and the path follows.
    emit form6->Drive1->activated(form6->Drive1->findText(QStringLiteral("/")));
    EXPECT_EQ(form6->Dir1->path(), QStringLiteral("/"));
    EXPECT_EQ(form6->Label1->text(), QStringLiteral("/"));
}

TEST_F(DataCopyDialogTest, ChoosingADirectoryPutsItsPathInLabel1) {
    fs::create_directory(target.path() / "sub");
    ASSERT_TRUE(form6->Dir1->setPath(qs(target.path())));
    EXPECT_EQ(form6->Label1->text(), qs(target.path()));
    const auto items = form6->Dir1->findItems(QStringLiteral("sub"), Qt::MatchEndsWith);
    ASSERT_EQ(items.size(), 1);
    emit form6->Dir1->itemDoubleClicked(items[0]);
    EXPECT_EQ(form6->Label1->text(), qs(target.path() / "sub"));
}

TEST_F(DataCopyDialogTest, OpensModallyAt600TwipsFromTheScreenCorner) {
    QPoint where;
    testing::whenModal<DataCopyDialog>([&](DataCopyDialog& dialog) {
        where = dialog.pos();
        dialog.Command3->click();  // キャンセル
    });
    openDataCopy(context, nullptr);
    EXPECT_EQ(where, QPoint(40, 40));  // 600 twips = 40 pixels
    EXPECT_TRUE(boxes.shown.empty());
}

TEST(DataCopyMenu, TheWeeklyWindowHidesAndDisablesIt) {
    testing::qtApp();
    testing::TestWorld world;
    WeekWindow form(world.context);
    wireCommands(form);
    form.startUp();
    ASSERT_NE(form.dataCopyAction(), nullptr);
    EXPECT_EQ(form.dataCopyAction()->text(), QStringLiteral("バックアップ複写(&B)"));
    EXPECT_FALSE(form.dataCopyAction()->isVisible());
    EXPECT_FALSE(form.dataCopyAction()->isEnabled());
    EXPECT_TRUE(form.dataCopyAction()->shortcut().isEmpty());
    form.dataCopyAction()->trigger();  // a disabled item does nothing
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace diary
