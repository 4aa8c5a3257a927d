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

  private:
    MessageBoxes* boxes_ = nullptr;
};

}  // namespace diary
