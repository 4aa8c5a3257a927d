#include "memo/memo_dialog.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include "base/numbers.h"
#include "context/qt_app_context.h"
#include "context/qt_error_report.h"
#include "drawing/qt_canvas.h"
#include "memo/month_window.h"
#include "storage/memo_file.h"
#include "store/diary_store.h"
#include "store/qt_series_store.h"
#include "text/cp932.h"
#include "widgets/qt_dialog_keys.h"
#include "widgets/qt_dialog_place.h"
#include "widgets/qt_field_text_limit.h"
#include "widgets/qt_grow_to_text.h"

namespace diary {
namespace {

// Outer size in twips, taken as the client area.
constexpr int kWidth = 3744;
constexpr int kHeight = 1608;
// The row of 「毎年この日に(&Y)」 below, with the diary's series.
constexpr int kYearlyRowHeight = 360;

}  // namespace

MemoDialog::MemoDialog(MonthWindow& month) : QDialog(&month), month_(month) {
    setObjectName(QStringLiteral("Form9"));
    setWindowTitle(QStringLiteral("今日のメモ"));
    setFixedSize(twipsToPixels(kWidth), twipsToPixels(kHeight));

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(twipsRect(156, 228, 2244, 1212));
    Text1->setTabChangesFocus(true);
    Text1->setAccessibleName(QStringLiteral("メモ"));
    limitToFieldBytes(*Text1, storage::MemoRecord::kTextBytes, month.context().boxes);

    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twipsRect(2688, 228, 972, 348));
    // Enter belongs to the text box (a new line), never to a default button.
    Command1->setAutoDefault(false);

    Command2 = new QPushButton(QStringLiteral("キャンセル"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(twipsRect(2688, 732, 972, 348));
    Command2->setAutoDefault(false);

    if (month.context().series) {
        setFixedSize(twipsToPixels(kWidth), twipsToPixels(kHeight + kYearlyRowHeight));
        yearly = new QCheckBox(QStringLiteral("毎年この日に(&Y)"), this);
        yearly->setObjectName(QStringLiteral("Yearly"));
        yearly->setGeometry(twipsRect(156, kHeight - 60, 2244, 300));
        setTabOrder(Text1, yearly);
        setTabOrder(yearly, Command1);
    }

    connect(Command1, &QPushButton::clicked, this, &MemoDialog::ok);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    // Ctrl+Enter stores the memo as "OK" does, as in the entry dialogs.
    clickOnCtrlEnter(*this, *Command1);
    pressButtonsBySpaceAlone(*this);

    growToText(*this);  // a large desktop font cuts no caption
    load();
}

std::filesystem::path MemoDialog::memoFile() const {
    const Date first = month_.firstOfMonth();
    return storage::memoFilePath(month_.context().home, yearOf(first), monthOf(first));
}

void MemoDialog::load() {
    reportErrors(this, month_.context().boxes, [&] {
        recordNumber_ = 0;
        Text1->clear();
        const auto records = storage::readMemos(memoFile());
        // The day's own memo: a yearly memo of the day is not edited here.
        if (SeriesStore* series = month_.context().series) {
            const Date first = month_.firstOfMonth();
            yearlyRecords_ = series->yearlyMemosOf(yearOf(first), monthOf(first), records);
        }
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (records[i].day != month_.index1) continue;
            if (i < yearlyRecords_.size() && yearlyRecords_[i]) continue;
            // Without the blanks that pad it to its field; the last record of the day wins.
            Text1->setPlainText(memoTextForDisplay(cp932::trimRight(records[i].text)));
            recordNumber_ = i + 1;
        }
    });
}

void MemoDialog::ok() {
    const bool written = reportErrors(this, month_.context().boxes, [&] {
        const Date first = month_.firstOfMonth();
        const Date day = makeDate(yearOf(first), monthOf(first), month_.index1);
        // Cut to 100 bytes (never inside a double-byte character) and padded when written.
        const std::string text = memoTextForStorage(Text1->toPlainText());
        store::DiaryFiles& files = month_.context().store->files();
        const std::string bytes = storage::MemoRecord{month_.index1, text}.encode();
        if (yearly && yearly->isChecked()) {
            month_.context().series->addYearlyMemo(day, text);
        } else if (recordNumber_ != 0) {
            // The day's own record gets the text (a yearly memo's record of the day stays).
            files.replaceRecord(store::FileKind::Memo, day, recordNumber_, bytes);
        } else {
            files.addRecord(store::FileKind::Memo, day, bytes);
        }
        // Shown once the series too know what was written.
        month_.showMemoRecords(storage::readMemos(memoFile()));
    });
    if (written) accept();
}

}  // namespace diary

#include "moc_memo_dialog.cpp"
