#include "holidays/holiday_editor.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "base/diary_error.h"
#include "context/qt_app_context.h"
#include "context/qt_error_report.h"
#include "context/qt_message_boxes.h"
#include "drawing/qt_canvas.h"
#include "holidays/qt_date_field_guard.h"
#include "platform/clock.h"
#include "storage/holiday_file.h"
#include "store/diary_store.h"
#include "widgets/qt_dialog_place.h"
#include "widgets/qt_field_text_limit.h"
#include "widgets/qt_grow_to_text.h"
#include "widgets/qt_number_field.h"

namespace diary {
namespace {

std::string text(const QLineEdit* box) {
    return box->text().toStdString();
}

}  // namespace

HolidayEditor::HolidayEditor(AppContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      context_(context) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("祝日の設定"));
    // The design's outer size, taken as the inside: its controls reach almost to its
    // bottom edge, so a title bar taken off it would cut the lowest button.
    setFixedSize(twipsToPixels(3492), twipsToPixels(1776));

    Text1 = placeControl(new QLineEdit(this), "Text1", 240, 84, 504, 312);
    Text1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1 = placeControl(new QLabel(QStringLiteral("月"), this), "Label1", 828, 180, 276, 252);
    Text2 = placeControl(new QLineEdit(this), "Text2", 1224, 84, 504, 312);
    Text2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2 = placeControl(new QLabel(QStringLiteral("日"), this), "Label2", 1824, 180, 336, 240);
    Text3 = placeControl(new QLineEdit(this), "Text3", 252, 468, 1584, 300);
    makeNumberField(*Text1);
    makeNumberField(*Text2);
    // The labels "月" and "日" name their boxes; the name box and the list have no label.
    Label1->setBuddy(Text1);
    Label2->setBuddy(Text2);
    Text3->setAccessibleName(QStringLiteral("祝日の名前"));
    // The name box takes no more than the record's name field holds, counted in its code
    // page's bytes, so that a name is stored as it was typed and never cut when stored.
    limitToFieldBytes(*Text3, storage::HolidayRecord::kNameBytes, context_.boxes);
    List1 = placeControl(new QListWidget(this), "List1", 252, 864, 1584, 768);
    List1->setAccessibleName(QStringLiteral("祝日の一覧"));
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Every entry shows whole (fitListFont): no sideways scrolling, nothing elided.
    List1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    List1->setTextElideMode(Qt::ElideNone);
    listFont_ = List1->font();
    Command1 = placeControl(new QPushButton(QStringLiteral("追加"), this), "Command1", 2160, 84,
                            1116, 312);
    Command2 = placeControl(new QPushButton(QStringLiteral("変更"), this), "Command2", 2160, 492,
                            1116, 312);
    Command3 = placeControl(new QPushButton(QStringLiteral("削除"), this), "Command3", 2160, 936,
                            1116, 312);
    Command4 = placeControl(new QPushButton(QStringLiteral("キャンセル"), this), "Command4", 2160,
                            1356, 1116, 312);
    // No default button: Return in a box does not run a command.
    for (QPushButton* b : {Command1, Command2, Command3, Command4}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    setTabOrder(Text1, Text2);
    setTabOrder(Text2, Text3);
    setTabOrder(Text3, List1);
    setTabOrder(List1, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Command3);
    setTabOrder(Command3, Command4);

    guard_ = newDateFieldGuard(*this, context_.boxes);
    guard_->watch(Text1, dateFieldCheck(holidays::kMonthRule));
    guard_->watch(Text2, dateFieldCheck(holidays::kDayRule));
    guard_->passFocusTo(Command4);

    List1->installEventFilter(this);
    connect(List1, &QListWidget::itemSelectionChanged, this, &HolidayEditor::selectionChanged);
    connect(Command1, &QPushButton::clicked, this, &HolidayEditor::add);
    connect(Command2, &QPushButton::clicked, this, &HolidayEditor::change);
    connect(Command3, &QPushButton::clicked, this, &HolidayEditor::remove);
    connect(Command4, &QPushButton::clicked, this, &QDialog::reject);

    growToText(*this);  // a large desktop font cuts no caption
    moveFromScreenCorner(this, 2000, 2000);

    load();
    Text1->setFocus(Qt::OtherFocusReason);
}

bool HolidayEditor::eventFilter(QObject* watched, QEvent* event) {
    // With nothing selected, the first arrow key or Space selects the entry under the
    // keyboard's cursor instead of moving past it, so every entry can be reached by keys.
    if (watched == List1 && event->type() == QEvent::KeyPress && List1->count() > 0 &&
        List1->selectedItems().isEmpty()) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_Space:
                List1->setCurrentRow(std::max(0, List1->currentRow()));
                List1->currentItem()->setSelected(true);
                return true;
            default:
                break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void HolidayEditor::load() {
    reportErrors(this, context_.boxes, [this] { rebuildList(); });
}

void HolidayEditor::rebuildList() {
    // Cleared first: when the file cannot be read, the list shows nothing stale.
    entries_.clear();
    List1->clear();
    auto list = holidays::readHolidayList(context_.home);
    for (const auto& entry : list) List1->addItem(QString::fromStdString(entry.text));
    entries_ = std::move(list);
    fitListFont();
    List1->setCurrentRow(-1);
    List1->clearSelection();
}

// The list is narrow for its longest entries, a key and a name of ten bytes such as
// "12/24クリスマス": the font is narrowed just enough that the widest entry (without its
// trailing blanks) fits beside the vertical scroll bar.
void HolidayEditor::fitListFont() {
    QFont font = listFont_;
    QStringList texts{QStringLiteral("00/00祝祝祝祝祝")};
    for (int i = 0; i < List1->count(); ++i) {
        QString text = List1->item(i)->text();
        while (text.endsWith(QLatin1Char(' '))) text.chop(1);
        texts << text;
    }
    const auto widest = [&texts](const QFont& f) {
        const QFontMetricsF metrics(f);
        double w = 0;
        for (const QString& t : texts) w = std::max(w, metrics.horizontalAdvance(t));
        return w;
    };
    const int textMargins = 2 * (List1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    const double room = List1->width() - 2 * List1->frameWidth() -
                        List1->verticalScrollBar()->sizeHint().width() - textMargins;
    double w = widest(font);
    if (w > room && room > 0) {
        int stretch = static_cast<int>(100.0 * room / w);
        font.setStretch(stretch);
        // Glyph advances are whole pixels after scaling: narrow on until it really fits.
        while (widest(font) > room && stretch > 50) font.setStretch(--stretch);
    }
    List1->setFont(font);
}

void HolidayEditor::selectionChanged() {
    const auto row = selectedRow();
    if (!row) return;
    const auto fields = holidays::fieldsOfEntry(entries_[*row].text);
    Text1->setText(QString::fromStdString(fields.month));
    Text2->setText(QString::fromStdString(fields.day));
    Text3->setText(QString::fromStdString(fields.name));
}

std::optional<std::size_t> HolidayEditor::selectedRow() const {
    const auto selected = List1->selectedItems();
    if (selected.isEmpty()) return std::nullopt;
    const int row = List1->row(selected.front());
    if (row < 0 || static_cast<std::size_t>(row) >= entries_.size()) return std::nullopt;
    return static_cast<std::size_t>(row);
}

std::optional<std::size_t> HolidayEditor::selectedRecord() const {
    if (const auto row = selectedRow()) return entries_[*row].record;
    return std::nullopt;
}

bool HolidayEditor::boxesFilled() {
    if (!Text1->text().isEmpty() && !Text2->text().isEmpty() && !Text3->text().isEmpty()) {
        return true;
    }
    context_.boxes.show(this, QStringLiteral("入力されていません。\r日付、祝日名を確認ください。"),
                        QStringLiteral("未入力です。"), MsgIcon::None, MsgButtons::Ok);
    Text1->setFocus(Qt::OtherFocusReason);
    return false;
}

void HolidayEditor::clearBoxes() {
    Text1->clear();
    Text2->clear();
    Text3->clear();
}

void HolidayEditor::add() {
    if (!boxesFilled()) return;
    reportErrors(this, context_.boxes, [this] {
        const auto record = storage::makeHolidayRecord(text(Text1), text(Text2), text(Text3),
                                                       context_.clock.today());
        context_.store->files().addHoliday(record);
        rebuildList();
        clearBoxes();
    });
}

void HolidayEditor::change() {
    if (!boxesFilled()) return;
    reportErrors(this, context_.boxes, [this] {
        // With nothing selected there is no record to change: nothing is written.
        const auto n = selectedRecord();
        if (!n) throw DiaryError(err::InvalidArgument);
        const auto record = storage::makeHolidayRecord(text(Text1), text(Text2), text(Text3),
                                                       context_.clock.today());
        // The store refuses a record that is no longer in the file (error 5).
        context_.store->files().replaceHoliday(*n, record);
        rebuildList();
        clearBoxes();
    });
}

void HolidayEditor::remove() {
    if (!boxesFilled()) return;
    reportErrors(this, context_.boxes, [this] {
        const auto n = selectedRecord();
        if (!n) throw DiaryError(err::InvalidArgument);
        context_.store->files().removeHoliday(*n);
        rebuildList();
        clearBoxes();
    });
}

}  // namespace diary

#include "moc_holiday_editor.cpp"
