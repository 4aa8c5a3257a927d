#pragma once

// The diary's store in the program: the one DiaryFiles every writer writes through
// (store/diary_files.h, whose comment gives the contract of the writes and their Change
// values), and the signals that tell the windows, the sync, the reminders and the undo
// history what changed, whoever changed it.
//
// Signals, on the window's thread, once per write:
// - written(changes): the Changes of a write made through files(), before the three below;
// - weekChanged(monday): a week file changed, once per week a write touched;
// - memoChanged(day): a day's memo changed, once per day;
// - holidaysChanged(): the holiday file changed;
// - seriesChanged(): the series file of the repeating entries changed (the records its
//   write wrote are told as weekChanged and memoChanged by their own writes).
// Changes made outside the program (another program, a file copied into the folder) are
// seen by a file watcher once watchOutsideChanges() has run; they emit the last three
// only, since which record became which is not known, and a memo file changed outside
// names its month's 1st. The store's own writes are never reported by the watcher.
#include <QObject>
#include <QString>
#include <vector>

#include "base/dates.h"
#include "store/diary_files.h"
#include "store/file_marks.h"

class QFileSystemWatcher;

namespace diary {

class DiaryStore : public QObject {
    Q_OBJECT
  public:
    explicit DiaryStore(std::filesystem::path home, QObject* parent = nullptr);
    ~DiaryStore() override;

    const std::filesystem::path& home() const { return files_.home(); }
    // Every write of the diary's record files goes through this.
    store::DiaryFiles& files() { return files_; }

    // Starts watching the diary's folders and record files for changes made outside the
    // program. Run after the first frame: it looks at every record file once.
    void watchOutsideChanges();

  signals:
    void written(const diary::store::Changes& changes);
    void weekChanged(diary::Date monday);
    void memoChanged(diary::Date day);
    void holidaysChanged();
    void seriesChanged();

  private:
    void announce(const store::Changes& changes);
    // Looks at one folder again and tells what changed in it outside the program.
    void lookAgain(const QString& folder);
    // Watches the folder and its record files, and folders new below it (Data in the
    // home, the year folders in Data); returns what the looks at them found changed.
    std::vector<store::RecordFile> watch(const std::filesystem::path& folder);
    void tellOutside(const std::vector<store::RecordFile>& changed);

    store::DiaryFiles files_;
    store::FileMarks marks_;
    QFileSystemWatcher* watcher_ = nullptr;
};

}  // namespace diary
