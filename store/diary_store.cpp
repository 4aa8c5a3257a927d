#include "store/diary_store.h"

#include <QFileSystemWatcher>
#include <QStringList>
#include <set>
#include <utility>

namespace diary {
namespace fs = std::filesystem;

namespace {

QString qPath(const fs::path& p) {
    return QString::fromStdWString(p.wstring());
}

fs::path pathOf(const QString& p) {
    return fs::path(p.toStdWString());
}

}  // namespace

DiaryStore::DiaryStore(fs::path home, QObject* parent)
    : QObject(parent), files_(home), marks_(home) {
    setObjectName(QStringLiteral("DiaryStore"));
    files_.setListener([this](const store::Changes& changes) { announce(changes); });
}

DiaryStore::~DiaryStore() {
    files_.setListener({});
}

void DiaryStore::announce(const store::Changes& changes) {
    // The watcher will see these files change: they are the program's own.
    if (watcher_) {
        for (const store::Change& c : changes) {
            if (c.file != store::FileKind::Series) marks_.take(files_.fileOf(c));
        }
    }
    emit written(changes);
    std::set<Date> weeks;
    std::set<Date> days;
    bool holidays = false;
    bool series = false;
    for (const store::Change& c : changes) {
        switch (c.file) {
            case store::FileKind::Week:
                if (weeks.insert(c.date).second) emit weekChanged(c.date);
                break;
            case store::FileKind::Memo:
                if (days.insert(c.date).second) emit memoChanged(c.date);
                break;
            case store::FileKind::Holidays:
                if (!std::exchange(holidays, true)) emit holidaysChanged();
                break;
            case store::FileKind::Series:
                if (!std::exchange(series, true)) emit seriesChanged();
                break;
        }
    }
}

void DiaryStore::watchOutsideChanges() {
    if (watcher_) return;
    watcher_ = new QFileSystemWatcher(this);
    // A file written in place is a change of the file; one made, removed or renamed over
    // (a delete through the temporary file) a change of its folder.
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &DiaryStore::lookAgain);
    connect(watcher_, &QFileSystemWatcher::fileChanged, this,
            [this](const QString& file) { lookAgain(qPath(pathOf(file).parent_path())); });
    // What is there now is the diary as the program found it: nothing to tell.
    watch(home());
}

std::vector<store::RecordFile> DiaryStore::watch(const fs::path& folder) {
    std::vector<store::RecordFile> changed;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return changed;
    changed = marks_.look(folder);
    const QStringList watched = watcher_->files() + watcher_->directories();
    QStringList paths;
    if (!watched.contains(qPath(folder))) paths << qPath(folder);
    std::vector<fs::path> below;
    const fs::path data = home() / "Data";
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        // A file renamed over is another file: watched anew.
        if (store::recordFileOf(home(), p) && !watched.contains(qPath(p))) paths << qPath(p);
        // The home holds Data, Data the year folders.
        const bool sub = folder == home() ? p == data : folder == data;
        if (sub && !watched.contains(qPath(p)) && it->is_directory(ec)) below.push_back(p);
    }
    if (!paths.isEmpty()) watcher_->addPaths(paths);
    for (const fs::path& p : below) {
        const std::vector<store::RecordFile> more = watch(p);
        changed.insert(changed.end(), more.begin(), more.end());
    }
    return changed;
}

void DiaryStore::lookAgain(const QString& folder) {
    tellOutside(watch(pathOf(folder)));
}

void DiaryStore::tellOutside(const std::vector<store::RecordFile>& changed) {
    bool holidays = false;
    for (const store::RecordFile& f : changed) {
        switch (f.file) {
            case store::FileKind::Week:
                emit weekChanged(f.date);
                break;
            case store::FileKind::Memo:
                emit memoChanged(f.date);
                break;
            case store::FileKind::Holidays:
                if (!std::exchange(holidays, true)) emit holidaysChanged();
                break;
            case store::FileKind::Series:
                break;  // not a record file: never watched
        }
    }
}

}  // namespace diary

#include "moc_diary_store.cpp"
