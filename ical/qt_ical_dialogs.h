#pragma once

#include <QDateEdit>
#include <QDialog>
#include <optional>

#include "ical/icalendar.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace diary {
struct AppContext;
}

namespace diary::ical {

// A date box with a calendar to drop down, which its style draws as a combo box while Qt
// sizes it as a spin box: where the drop-down button is the wider (the Windows styles),
// the date was cut (「2026/12/2…」). It is sized as the combo box it is drawn as.
class DropDownDateEdit final : public QDateEdit {
    Q_OBJECT
  public:
    using QDateEdit::QDateEdit;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  private:
    QSize comboSize() const;
};

// The choice before an export: the days (by default every stored week) and whether the
// month memos and the holiday list go with the entries.
class IcalExportDialog : public QDialog {
    Q_OBJECT
  public:
    IcalExportDialog(AppContext& context, DateRange range, QWidget* parent);

    ExportOptions options() const;
    void accept() override;  // refuses a range that ends before it starts

    QDateEdit* DateFrom = nullptr;
    QDateEdit* DateTo = nullptr;
    QCheckBox* CheckMemo = nullptr;
    QCheckBox* CheckHoliday = nullptr;
    QPushButton* CommandOk = nullptr;
    QPushButton* CommandCancel = nullptr;

  private:
    AppContext& context_;
};

// The summary shown before an import writes anything: how many entries and memos would
// be added, how many events are skipped and why, and the span in which recurring events
// are expanded, which the user may change (数え直す counts again).
class IcalImportDialog : public QDialog {
    Q_OBJECT
  public:
    IcalImportDialog(AppContext& context, const ParsedCalendar& calendar, const QString& fileName,
                     const ImportPlan& plan, DateRange expansion, QWidget* parent);

    const ImportPlan& plan() const { return plan_; }
    DateRange expansion() const { return expansion_; }
    // With a changed span the counts are made again first and shown: OK writes only what
    // the summary showed.
    void accept() override;

    QLabel* LabelSummary = nullptr;
    QDateEdit* DateFrom = nullptr;
    QDateEdit* DateTo = nullptr;
    QPushButton* CommandRecount = nullptr;
    QPushButton* CommandOk = nullptr;
    QPushButton* CommandCancel = nullptr;

  private:
    void recount();
    void showPlan();

    AppContext& context_;
    const ParsedCalendar& calendar_;
    QString fileName_;
    ImportPlan plan_;
    DateRange expansion_;
};

// Makes the plan for `expansion` under a progress dialog. nullopt when the user stopped
// it or the calendar cannot be expanded (the message has been shown).
std::optional<ImportPlan> planWithProgress(AppContext& context, QWidget* parent,
                                           const ParsedCalendar& calendar, DateRange expansion);

// The summary's text for a plan.
QString summaryText(const QString& fileName, std::size_t events, const ImportPlan& plan);

}  // namespace diary::ical
