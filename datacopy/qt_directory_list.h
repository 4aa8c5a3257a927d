#pragma once

#include <QListWidget>
#include <QString>

namespace diary {

// A directory list: the folders from the drive's root down to the current directory, each
// indented one step more, then the current directory's subfolders. A double click on a
// folder makes it the current directory.
class DirectoryList : public QListWidget {
    Q_OBJECT
  public:
    explicit DirectoryList(QWidget* parent = nullptr);

    QString path() const { return path_; }
    // Makes `path` the current directory; false (and nothing changed) when it cannot be
    // read.
    bool setPath(const QString& path);

  signals:
    void pathChanged(const QString& path);

  private:
    void fill();
    QString path_;
};

}  // namespace diary
