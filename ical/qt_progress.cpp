#include "ical/qt_progress.h"

#include <QApplication>
#include <QPushButton>
#include <limits>

namespace diary::ical {

ProgressRun::ProgressRun(QWidget* parent, const QString& text, bool cancellable)
    : dialog_(text, QString(), 0, 0, parent) {
    dialog_.setObjectName(QStringLiteral("ProgressDialog"));
    dialog_.setWindowTitle(QStringLiteral("ルカノート"));
    dialog_.setWindowModality(Qt::WindowModal);
    dialog_.setMinimumDuration(400);
    dialog_.setAutoClose(false);
    dialog_.setAutoReset(false);
    if (cancellable) {
        dialog_.setCancelButtonText(QStringLiteral("キャンセル"));
    } else {
        dialog_.setCancelButton(nullptr);
    }
}

ProgressRun::~ProgressRun() {
    dialog_.close();
}

Progress ProgressRun::callback() {
    return [this](std::size_t done, std::size_t total) {
        constexpr std::size_t kMax = std::numeric_limits<int>::max();
        if (dialog_.maximum() != static_cast<int>(std::min(total, kMax)))
            dialog_.setMaximum(static_cast<int>(std::min(total, kMax)));
        // setValue also lets the dialog show itself and take the user's キャンセル.
        dialog_.setValue(static_cast<int>(std::min(done, kMax)));
        return !dialog_.wasCanceled();
    };
}

}  // namespace diary::ical
