#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace diary {

// The file dialogs in which the user names a file to write or picks one to read.
// Production shows the system's dialogs; tests answer with a name of their choosing.
class FileChooser {
  public:
    virtual ~FileChooser() = default;
    // nullopt when the user cancels. `filter` is in QFileDialog's form ("X (*.ics)").
    virtual std::optional<QString> saveFileName(QWidget* parent, const QString& caption,
                                                const QString& suggested,
                                                const QString& filter) = 0;
    virtual std::optional<QString> openFileName(QWidget* parent, const QString& caption,
                                                const QString& folder, const QString& filter) = 0;
};

class QtFileChooser final : public FileChooser {
  public:
    std::optional<QString> saveFileName(QWidget* parent, const QString& caption,
                                        const QString& suggested, const QString& filter) override;
    std::optional<QString> openFileName(QWidget* parent, const QString& caption,
                                        const QString& folder, const QString& filter) override;
};

}  // namespace diary
