#pragma once

#include <QProgressDialog>
#include <QString>

#include "ical/icalendar.h"

namespace diary::ical {

// A progress dialog for one long run: it shows once the run has taken a moment, follows
// the run's progress and, when `cancellable`, lets the user stop it.
class ProgressRun {
  public:
    ProgressRun(QWidget* parent, const QString& text, bool cancellable);
    ~ProgressRun();
    ProgressRun(const ProgressRun&) = delete;
    ProgressRun& operator=(const ProgressRun&) = delete;

    // The callback for the run; false once the user has pressed キャンセル.
    Progress callback();
    QProgressDialog& dialog() { return dialog_; }

  private:
    QProgressDialog dialog_;
};

}  // namespace diary::ical
