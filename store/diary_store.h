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
// - holidaysChanged(): the holiday file changed.
#include <QObject>
#include <memory>

#include "base/dates.h"
#include "store/diary_files.h"

namespace diary {

class DiaryStore : public QObject {
    Q_OBJECT
  public:
    explicit DiaryStore(std::filesystem::path home, QObject* parent = nullptr);
    ~DiaryStore() override;

    const std::filesystem::path& home() const { return files_.home(); }
    // Every write of the diary's record files goes through this.
    store::DiaryFiles& files() { return files_; }

  signals:
    void written(const diary::store::Changes& changes);
    void weekChanged(diary::Date monday);
    void memoChanged(diary::Date day);
    void holidaysChanged();

  private:
    void announce(const store::Changes& changes);

    store::DiaryFiles files_;
};

}  // namespace diary
