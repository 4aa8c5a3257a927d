/*
 * Builds a small fixed-size dialog that asks for a path, with OK wired to accept and 「キャンセル」 to
 * reject. The path is not checked here: the caller reads Text1 after exec returns Accepted, while
 * the dialog object still lives.
 */
#include "datacopy/copy_destination_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "drawing/qt_canvas.h"
#include "widgets/qt_dialog_place.h"

namespace diary {
namespace {}  // namespace

CopyDestinationDialog::CopyDestinationDialog(const QString& startPath, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral("ディレクトリの作成"));
    // Sizes are in twips, 1440 to the inch, so 3744 is 2.6 inches wide.
    setFixedSize(twipsToPixels(3744), twipsToPixels(1032));

    Label1 = placeControl(new QLabel(QStringLiteral("保存先のフルパス名"), this), "Label1", 168,
                          108, 2400, 240);
    Text1 = placeControl(new QLineEdit(startPath, this), "Text1", 168, 360, 2400, 396);
    QFont small = Text1->font();
    small.setPointSizeF(7.2);
    Text1->setFont(small);
    Command1 =
        placeControl(new QPushButton(QStringLiteral("OK"), this), "Command1", 2712, 132, 912, 408);
    Command2 = placeControl(new QPushButton(QStringLiteral("キャンセル"), this), "Command2", 2664,
                            636, 960, 360);
    // Enter in Text1, which is given the focus below, presses the default button and so accepts
    // the path as it stands.
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    Text1->setFocus(Qt::OtherFocusReason);
}

}  // namespace diary

#include "moc_copy_destination_dialog.cpp"
