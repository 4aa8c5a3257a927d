/*
 * Wraps Qt's static file dialogs, which return only once the user has answered, and turns the
 * empty name they give on a cancel into nullopt.
 */
#include "widgets/qt_file_chooser.h"

#include <QFileDialog>

namespace diary {

std::optional<QString> QtFileChooser::saveFileName(QWidget* parent, const QString& caption,
                                                   const QString& suggested,
                                                   const QString& filter) {
    const QString name = QFileDialog::getSaveFileName(parent, caption, suggested, filter);
    if (name.isEmpty()) return std::nullopt;
    // A result that is present holds a name, so callers need no test for an empty one.
    return name;
}

std::optional<QString> QtFileChooser::openFileName(QWidget* parent, const QString& caption,
                                                   const QString& folder, const QString& filter) {
    const QString name = QFileDialog::getOpenFileName(parent, caption, folder, filter);
    if (name.isEmpty()) return std::nullopt;
    return name;
}

}  // namespace diary
