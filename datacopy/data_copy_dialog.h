#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace diary {

struct AppContext;
class DirectoryList;

// The data copy dialog "データの複写": copies the "*.dat" files directly in the home's Data
// folder into the directory named by Label1, chosen with Drive1 and Dir1 or typed in the
// destination dialog (CopyDestinationDialog).
class DataCopyDialog : public QDialog {
    Q_OBJECT
  public:
    explicit DataCopyDialog(AppContext& context, QWidget* parent = nullptr);

    QComboBox* Drive1 = nullptr;      // the mounted volumes
    DirectoryList* Dir1 = nullptr;    // the destination directory
    QLabel* Label2 = nullptr;         // "複写先ディレクトリのフルパス名"
    QLabel* Label1 = nullptr;         // the destination's full path
    QPushButton* Command1 = nullptr;  // 複写の実行
    QPushButton* Command2 = nullptr;  // ディレクトリの作成
    QPushButton* Command3 = nullptr;  // キャンセル
    QListWidget* File1 = nullptr;     // never visible: the "*.dat" files to copy

  private:
    void chooseDrive(int index);
    void openDestinationDialog();
    void copy();

    AppContext& context_;
};

// Opens the data copy dialog modally with its top-left corner at (600, 600) twips from the
// screen's top-left corner.
void openDataCopy(AppContext& context, QWidget* parent);

}  // namespace diary
