#pragma once

#include <QApplication>

namespace diary {

class MessageBoxes;

// The program's application object. Every event it delivers (a slot called by a signal
// or a queued call, a timer, input, a paint) runs under the common error report once the
// message boxes are set: a DiaryError, or any other exception, that a handler lets out is
// shown as every handler of a window shows one, and the program goes on. Without this an
// exception would leave Qt's event loop and end the program.
class DiaryApplication final : public QApplication {
  public:
    DiaryApplication(int& argc, char** argv);
    void setMessageBoxes(MessageBoxes* boxes) { boxes_ = boxes; }
    bool notify(QObject* receiver, QEvent* event) override;

    // The program's name in Latin letters, which names what is made from the application's
    // name: the data folder (~/.local/share/rukanote), the cache folder and the X window
    // class that the desktop entry's StartupWMClass matches. Never to change: a diary's
    // folder must not move.
    static inline const QString kFolderName = QStringLiteral("rukanote");
    // The name the user reads: the title of the tray item, which the tray takes from the
    // application's name.
    static inline const QString kShownName = QStringLiteral("ルカノート");
    // Gives the application its shown name once what the Latin name names is fixed: the
    // folders resolved and `firstWindow`'s native window made (it is made here when it is
    // not yet), which fixes the window class of every window of the program.
    static void useShownName(QWidget& firstWindow);

  private:
    MessageBoxes* boxes_ = nullptr;
};

}  // namespace diary
