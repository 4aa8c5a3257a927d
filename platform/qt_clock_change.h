#pragma once

#include <QObject>

class QSocketNotifier;

namespace diary {

// Tells when the system's wall clock is set (by the user, or stepped by time
// synchronisation), so that what waits for a time of day can plan again at once rather
// than at its next regular look. Where the system cannot tell (not Linux), it never fires.
class ClockChangeWatch : public QObject {
    Q_OBJECT
  public:
    explicit ClockChangeWatch(QObject* parent = nullptr);
    ~ClockChangeWatch() override;

  signals:
    void clockChanged();

  private:
    void arm();
    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace diary
