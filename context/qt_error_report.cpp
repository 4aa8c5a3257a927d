/*
 * Runs a window's handler and turns a thrown exception into one modal message, so the caller sees
 * only true or false. The type of the exception picks the number and text, and the window's
 * caption is swapped for as long as the box blocks.
 */
#include "context/qt_error_report.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <exception>

#include "base/diary_error.h"
#include "context/qt_message_boxes.h"

namespace diary {
namespace {

void show(QWidget* window, MessageBoxes& boxes, int number, const std::string& description) {
    const QString caption = QString::fromUtf8(kErrorCaption);
    // The window may close while the message is open (a handler's queued work); its
    // caption is put back only while it lives.
    const QPointer<QWidget> owner(window);
    const QString own = window ? window->windowTitle() : QString();
    if (window) window->setWindowTitle(caption);
    const QString text = QStringLiteral("エラー番号") + QString::number(number) +
                         QLatin1Char('\n') + QString::fromStdString(description) +
                         QLatin1Char('\n');
    boxes.show(window, text, QString(), MsgIcon::Exclamation, MsgButtons::Ok);
    // If a second report opens on the same window meanwhile, it saves the error caption as its own
    // and puts that back, and the outer report then restores the real one.
    if (owner && owner->windowTitle() == caption) owner->setWindowTitle(own);
}

}  // namespace

bool reportErrors(QWidget* window, MessageBoxes& boxes, const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (const DiaryError& e) {
        show(window, boxes, e.number(), e.description());
    } catch (const std::bad_alloc&) {
        // std::bad_alloc derives from std::exception, so it must be caught before it to keep its
        // own number and text.
        show(window, boxes, 7, "メモリが不足しています。");
    } catch (const std::exception& e) {
        show(window, boxes, err::InvalidArgument, e.what());
    }
    return false;
}

}  // namespace diary
