#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace diary {

// The destination dialog "ディレクトリの作成": the destination's full path is typed in
// Text1. It makes no directory itself; the copy makes a missing one.
class CopyDestinationDialog : public QDialog {
    Q_OBJECT
  public:
    CopyDestinationDialog(const QString& startPath, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr;  // OK
    QPushButton* Command2 = nullptr;  // キャンセル
};

}  // namespace diary
