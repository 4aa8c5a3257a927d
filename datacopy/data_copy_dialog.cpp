/*
 * Lets the user choose a destination directory and copies the diary's data files into it. A chosen
 * drive moves Dir1, whose pathChanged signal fills Label1, while the destination dialog fills
 * Label1 directly; the copy takes its destination from Label1 alone. File1 is hidden and holds the
 * names found when the dialog was built, and their count limits how many files are copied. A
 * DiaryError during the copy is shown in a box and leaves the dialog open.
 */
#include "datacopy/data_copy_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <algorithm>

#include "base/diary_error.h"
#include "context/qt_app_context.h"
#include "context/qt_message_boxes.h"
#include "datacopy/copy_destination_dialog.h"
#include "datacopy/data_copy.h"
#include "datacopy/qt_directory_list.h"
#include "drawing/qt_canvas.h"
#include "widgets/qt_dialog_place.h"

namespace diary {
namespace {

void setPoints(QWidget* w, double points) {
    QFont f = w->font();
    f.setPointSizeF(points);
    w->setFont(f);
}

// Goes through UTF-8 because path::string() on Windows uses the narrow code page, which may not
// hold Japanese names. The cast is needed as u8string gives char8_t while fromUtf8 takes char.
QString toQString(const std::filesystem::path& p) {
    const std::u8string s = p.u8string();
    return QString::fromUtf8(reinterpret_cast<const char*>(s.data()),
                             static_cast<qsizetype>(s.size()));
}

// The u8string tells the path that the bytes are UTF-8; a plain std::string would be read in the
// system's narrow encoding on Windows.
std::filesystem::path toPath(const QString& s) {
    const QByteArray utf8 = s.toUtf8();
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

const QString kErrorTitle = QStringLiteral("エラー");

}  // namespace

DataCopyDialog::DataCopyDialog(AppContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      context_(context) {
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("データの複写"));
    setFixedSize(twipsToPixels(3744), twipsToPixels(2820));

    // The controls are children of the dialog, which deletes them; the member pointers own
    // nothing.
    Drive1 = placeControl(new QComboBox(this), "Drive1", 240, 252, 996, 276);
    Dir1 = placeControl(new DirectoryList(this), "Dir1", 216, 636, 1848, 1296);
    Label2 = placeControl(new QLabel(QStringLiteral("複写先ディレクトリのフルパス名"), this),
                          "Label2", 204, 2136, 2172, 204);
    setPoints(Label2, 7.8);
    // The stand-in fonts run wider than the designed ones: the caption may run past its box.
    Label2->resize(std::max(Label2->width(), Label2->sizeHint().width()), Label2->height());
    Label1 = placeControl(new QLabel(this), "Label1", 216, 2388, 2880, 348);
    Label1->setFrameShape(QFrame::Box);
    setPoints(Label1, 7.2);
    Command1 = placeControl(new QPushButton(QStringLiteral("複写の実行"), this), "Command1", 2412,
                            204, 1296, 492);
    Command2 = placeControl(new QPushButton(QStringLiteral("ディレクトリの作成"), this), "Command2",
                            2412, 792, 1296, 456);
    setPoints(Command2, 7.2);
    Command3 = placeControl(new QPushButton(QStringLiteral("キャンセル"), this), "Command3", 2400,
                            1380, 1308, 444);
    File1 = placeControl(new QListWidget(this), "File1", 2748, 1860, 888, 252);
    File1->setVisible(false);

    // The drive list holds the mounted volumes that can be read.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        // A drive without a readable medium is mounted but not ready, so it is left out.
        if (volume.isValid() && volume.isReady()) Drive1->addItem(volume.rootPath());
    }

    // Load: File1 lists the files to copy, Dir1 starts at the diary's home.
    try {
        for (const auto& file : datacopy::dataFiles(context_.home))
            File1->addItem(toQString(file.filename()));
    } catch (const DiaryError&) {
        // An unreadable Data folder lists nothing; the copy then copies nothing.
    }
    // Label1 is not yet connected to pathChanged, so its first text is set by hand. It is taken
    // from Dir1, so both show the same path.
    Dir1->setPath(toQString(context_.home));
    Label1->setText(Dir1->path());
    const QStorageInfo homeVolume(Dir1->path());
    const int driveIndex = Drive1->findText(homeVolume.rootPath());
    // findText gives -1 when the home's volume is not in the list; the combo box then keeps its
    // current entry.
    if (driveIndex >= 0) Drive1->setCurrentIndex(driveIndex);

    // activated is sent for the user's choice only, not for setCurrentIndex, and also when the
    // same drive is picked again, which takes Dir1 back to that root.
    connect(Drive1, &QComboBox::activated, this, &DataCopyDialog::chooseDrive);
    // A directory chosen in Dir1 later replaces a path that came from the destination dialog.
    connect(Dir1, &DirectoryList::pathChanged, Label1, &QLabel::setText);
    connect(Command1, &QPushButton::clicked, this, &DataCopyDialog::copy);
    connect(Command2, &QPushButton::clicked, this, &DataCopyDialog::openDestinationDialog);
    connect(Command3, &QPushButton::clicked, this, &QDialog::reject);
}

// Tries the drive's root again after each Retry, until setPath succeeds or the user cancels. On
// success Label1 follows by way of pathChanged.
void DataCopyDialog::chooseDrive(int index) {
    const QString root = Drive1->itemText(index);
    while (!Dir1->setPath(root)) {
        const QString description = QStringLiteral("ドライブ %1 を読み取れません。").arg(root);
        if (context_.boxes.show(this, description, kErrorTitle, MsgIcon::None,
                                MsgButtons::RetryCancel) != MsgAnswer::Retry)
            return;  // the directory list stays where it was
    }
}

// The dialog starts from Dir1's path, not from what Label1 shows. Accepting it changes Label1
// alone and leaves Dir1 where it was.
void DataCopyDialog::openDestinationDialog() {
    CopyDestinationDialog dialog(Dir1->path(), this);
    if (dialog.exec() == QDialog::Accepted) Label1->setText(dialog.Text1->text());
}

void DataCopyDialog::copy() {
    try {
        const std::filesystem::path destination = toPath(Label1->text());
        // Comes before the count is looked at, so the destination is made even when there is
        // nothing to copy.
        datacopy::makeDestination(destination);
        const int n = File1->count();
        if (n > 0) {
            std::vector<std::filesystem::path> files = datacopy::dataFiles(context_.home);
            // The folder is read again here. With 3 names listed at the start and 5 files found
            // now, the first 3 in name order are copied; with 2 found, both are.
            if (files.size() > static_cast<std::size_t>(n))
                files.resize(static_cast<std::size_t>(n));
            datacopy::copyDataFiles(files, destination);
        }
        // Reached only when no step threw, so the dialog closes on success and otherwise stays
        // open for another destination.
        accept();
    } catch (const DiaryError& e) {
        context_.boxes.show(this, QString::fromStdString(e.description()), kErrorTitle,
                            MsgIcon::None, MsgButtons::Ok);
    }
}

void openDataCopy(AppContext& context, QWidget* parent) {
    DataCopyDialog dialog(context, parent);
    moveFromScreenCorner(&dialog, 600, 600);
    dialog.exec();
}

}  // namespace diary

#include "moc_data_copy_dialog.cpp"
