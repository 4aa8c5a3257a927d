#include "datacopy/qt_directory_list.h"

#include <QDir>
#include <QFileInfo>

namespace diary {
namespace {
constexpr int kPathRole = Qt::UserRole;
}

DirectoryList::DirectoryList(QWidget* parent) : QListWidget(parent) {
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { setPath(item->data(kPathRole).toString()); });
}

bool DirectoryList::setPath(const QString& path) {
    const QFileInfo info(path);
    if (!info.isDir() || !info.isReadable()) return false;
    const QString clean = QDir::toNativeSeparators(QDir::cleanPath(info.absoluteFilePath()));
    if (clean == path_) return true;
    path_ = clean;
    fill();
    emit pathChanged(path_);
    return true;
}

void DirectoryList::fill() {
    clear();
    // Ancestors from the root down to the current directory.
    QStringList chain;
    QDir dir(path_);
    chain.prepend(dir.absolutePath());
    while (dir.cdUp()) chain.prepend(dir.absolutePath());
    int level = 0;
    for (const QString& p : chain) {
        const QString name =
            QDir(p).isRoot() ? QDir::toNativeSeparators(p) : QFileInfo(p).fileName();
        auto* item = new QListWidgetItem(QString(level * 2, QLatin1Char(' ')) + name, this);
        item->setData(kPathRole, QDir::toNativeSeparators(p));
        ++level;
    }
    setCurrentRow(count() - 1);
    const QFileInfoList children =
        QDir(path_).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& child : children) {
        auto* item =
            new QListWidgetItem(QString(level * 2, QLatin1Char(' ')) + child.fileName(), this);
        item->setData(kPathRole, QDir::toNativeSeparators(child.absoluteFilePath()));
    }
}

}  // namespace diary

#include "moc_qt_directory_list.cpp"
