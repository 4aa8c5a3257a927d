#include "store/diary_store.h"

#include <set>
#include <utility>

namespace diary {

DiaryStore::DiaryStore(std::filesystem::path home, QObject* parent)
    : QObject(parent), files_(std::move(home)) {
    setObjectName(QStringLiteral("DiaryStore"));
    files_.setListener([this](const store::Changes& changes) { announce(changes); });
}

DiaryStore::~DiaryStore() {
    files_.setListener({});
}

void DiaryStore::announce(const store::Changes& changes) {
    emit written(changes);
    std::set<Date> weeks;
    std::set<Date> days;
    bool holidays = false;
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
        }
    }
}

}  // namespace diary
