#pragma once

#include <QDialog>
#include <array>
#include <optional>

#include "entry/entry_edit.h"
#include "entry/qt_repeat_fields.h"
#include "store/qt_series_store.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace diary {

struct AppContext;
class FieldGuard;

// The entry dialog "今日の予定", in one of two modes by the pick it is given:
// - a new span (window "Form2"): its times, colour and text; "入力" appends the entry to
//   the picked week's file, "キャンセル" takes the span's marks away;
// - a stored entry (window "Form3"), prefilled from it: "変更" rewrites the record in
//   place, "削除" removes it, "キャンセル" changes nothing.
// Each mode keeps its own geometry and control names (the time fields are Text1..Text4
// and the text Text5 in the first, Text2..Text5 and Text1 in the second). Ctrl+Enter
// presses "入力" or "変更" (Enter in the text box is a line break). What is written goes
// through the diary's store, which tells the windows. Made anew for each opening and shown
// modally.
class EntryDialog : public QDialog {
    Q_OBJECT
  public:
    EntryDialog(AppContext& context, const PickedEntry& pick, QWidget* parent);

    QLineEdit* startHour = nullptr;
    QLineEdit* startMinute = nullptr;
    QLineEdit* endHour = nullptr;
    QLineEdit* endMinute = nullptr;
    QLabel* startColon = nullptr;
    QLabel* dash = nullptr;
    QLabel* endColon = nullptr;
    std::array<QRadioButton*, 3> colorChoices{};  // 0 black, 1 red, 2 blue
    std::array<QLabel*, 3> colorLabels{};
    QPlainTextEdit* text = nullptr;
    QPushButton* storeButton = nullptr;   // "入力" / "変更"
    QPushButton* deleteButton = nullptr;  // "削除"; none for a new span
    QPushButton* cancelButton = nullptr;  // "キャンセル"
    // With the diary's series (AppContext::series): a new entry may repeat; an occurrence
    // of a series shows its rule, which may be changed, and its change or delete asks
    // which occurrences.
    std::optional<RepeatFields> repeat;
    // Whether what was written went through the series (its step of the history is the
    // series' own).
    bool wroteSeries() const { return wroteSeries_; }

  signals:
    // A new span's dialog left without storing: the span's marks are to be taken away.
    void spanCancelled();

  public slots:
    // Leaving without storing: キャンセル, Esc and the close box alike.
    void reject() override;

  private:
    void prefill();
    void command1Click();
    void command2Click();
    void command3Click();
    // 「この予定だけ」, 「これ以降すべて」 or 「すべて」 for the occurrence; none for Esc.
    std::optional<series::Scope> askScope(bool deleting);
    // A changed rule: 「これ以降すべて」 or 「すべて」; none for Esc.
    std::optional<series::Scope> askRuleScope();

    AppContext& context_;
    const PickedEntry pick_;
    FieldGuard* guard_ = nullptr;
    std::optional<SeriesStore::Occurrence> occurrence_;
    // The rule of the occurrence's series as the repeat rows showed it; none when they
    // cannot show it.
    std::optional<series::RuleChoice> shownChoice_;
    bool wroteSeries_ = false;
};

}  // namespace diary
