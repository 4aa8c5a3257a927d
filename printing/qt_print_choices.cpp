/*
 * Carries the user's print choices from the settings through a dialog to the printer.
 * storedPrintChoices and keepPrintChoices read and write the same keys, askPrintChoices edits a
 * copy of the choices it is given, and PlannerPrintPages holds the accepted choices with their
 * finished pages for the preview and print dialogs to draw. The range is not stored, so the caller
 * supplies it each time.
 */
#include "printing/qt_print_choices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPagedPaintDevice>
#include <QSettings>

#include "printing/qt_pdf_export.h"

namespace diary::printing {
namespace {

// These keys name values in the users' existing settings: changing one makes the stored choice
// fall back to its default.
const QString kLayoutKey = QStringLiteral("print/layout");
const QString kPaperKey = QStringLiteral("print/paper");
const QString kOnA4Key = QStringLiteral("print/refillOnA4");
const QString kGreyKey = QStringLiteral("print/grey");
const QString kFitKey = QStringLiteral("print/fitHours");

// The order of the layout list in the dialog; a layout left out here cannot be chosen there.
constexpr PageLayout kLayouts[] = {PageLayout::Week, PageLayout::WeekLarge, PageLayout::WeekSpread,
                                   PageLayout::Month, PageLayout::Year};

QDate toQDate(Date d) {
    return QDate(yearOf(d), monthOf(d), dayOf(d));
}
Date fromQDate(QDate d) {
    return makeDate(d.year(), d.month(), d.day());
}

}  // namespace

PrintChoices storedPrintChoices(const QSettings* settings, Date from, Date to) {
    PrintChoices c;
    c.from = from;
    c.to = to;
    if (!settings) return c;
    // A missing or unknown name gives no value, and the default of PrintChoices stays; the same
    // holds for the paper.
    if (auto l = layoutNamed(settings->value(kLayoutKey).toString().toStdString())) c.layout = *l;
    if (auto p = paperNamed(settings->value(kPaperKey).toString().toStdString())) c.paper = *p;
    c.refillOnA4 = settings->value(kOnA4Key, false).toBool();
    // The setting records grey while the choices record colour, so the value is inverted here and
    // again in keepPrintChoices. Without a stored value the pages are in colour.
    c.page.colour = !settings->value(kGreyKey, false).toBool();
    c.page.fitTimeRange = settings->value(kFitKey, true).toBool();
    return c;
}

void keepPrintChoices(QSettings* settings, const PrintChoices& c) {
    if (!settings) return;
    settings->setValue(kLayoutKey, QString::fromLatin1(layoutKey(c.layout)));
    settings->setValue(kPaperKey, QString::fromLatin1(c.paper.key));
    settings->setValue(kOnA4Key, c.refillOnA4);
    settings->setValue(kGreyKey, !c.page.colour);
    settings->setValue(kFitKey, c.page.fitTimeRange);
}

std::optional<PrintChoices> askPrintChoices(QWidget* parent, const QString& caption,
                                            const PrintChoices& initial) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("PrintChoicesDialog"));
    dialog.setWindowTitle(caption);
    auto* form = new QFormLayout(&dialog);
    auto* layout = new QComboBox(&dialog);
    layout->setObjectName(QStringLiteral("layout"));
    for (PageLayout l : kLayouts) layout->addItem(QString::fromUtf8(layoutLabel(l)), int(l));
    // Looks the entry up by its stored enum value, so the order of the list may differ from the
    // order of the enum.
    layout->setCurrentIndex(layout->findData(int(initial.layout)));
    auto* from = new QDateEdit(toQDate(initial.from), &dialog);
    from->setObjectName(QStringLiteral("from"));
    auto* to = new QDateEdit(toQDate(initial.to), &dialog);
    to->setObjectName(QStringLiteral("to"));
    for (QDateEdit* e : {from, to}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    }
    auto* paper = new QComboBox(&dialog);
    paper->setObjectName(QStringLiteral("paper"));
    // Rows follow papers() one for one, because the row number is used below as an index into it.
    // A paper added or sorted differently here would select the wrong one.
    for (const Paper& p : papers())
        paper->addItem(QString::fromUtf8(p.label), QString::fromLatin1(p.key));
    // The key of initial.paper has to be one from papers(), since the row found here becomes that
    // index.
    paper->setCurrentIndex(paper->findData(QString::fromLatin1(initial.paper.key)));
    auto* onA4 =
        new QCheckBox(QStringLiteral("リフィルをA4の中央に印刷する（トンボ付き）(&T)"), &dialog);
    onA4->setObjectName(QStringLiteral("onA4"));
    onA4->setChecked(initial.refillOnA4);
    auto* grey = new QCheckBox(QStringLiteral("グレーで印刷する(&G)"), &dialog);
    grey->setObjectName(QStringLiteral("grey"));
    grey->setChecked(!initial.page.colour);
    auto* fit = new QCheckBox(QStringLiteral("時間帯を予定に合わせる(&H)"), &dialog);
    fit->setObjectName(QStringLiteral("fitHours"));
    fit->setChecked(initial.page.fitTimeRange);
    form->addRow(QStringLiteral("レイアウト(&L):"), layout);
    form->addRow(QStringLiteral("開始日(&S):"), from);
    form->addRow(QStringLiteral("終了日(&E):"), to);
    form->addRow(QStringLiteral("用紙(&A):"), paper);
    form->addRow(onA4);
    form->addRow(grey);
    form->addRow(fit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // The refill choice only means something for a refill.
    auto refillShown = [&] {
        onA4->setEnabled(papers()[static_cast<std::size_t>(paper->currentIndex())].refill);
    };
    QObject::connect(paper, &QComboBox::currentIndexChanged, &dialog, refillShown);
    // Called once by hand: the paper was selected before the signal was connected, so the check
    // box would otherwise not match it at first.
    refillShown();
    // Moving the start past the end pulls the end along. The lambdas capture local variables by
    // reference, which works because they run while exec() below keeps this function alive.
    QObject::connect(from, &QDateEdit::dateChanged, &dialog, [&](QDate d) {
        if (to->date() < d) to->setDate(d);
    });
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // Starting from the initial choices keeps anything that the dialog has no field for.
    PrintChoices c = initial;
    c.layout = static_cast<PageLayout>(layout->currentData().toInt());
    c.from = fromQDate(from->date());
    // The end field can still be set before the start, and the later date is then taken:
    // 2027/01/11 to 2027/01/04 becomes the single day 2027/01/11.
    c.to = fromQDate(std::max(from->date(), to->date()));
    c.paper = papers()[static_cast<std::size_t>(paper->currentIndex())];
    // The box keeps its tick while disabled. That does no harm for other papers, because the sheet
    // functions also ask whether the paper is a refill.
    c.refillOnA4 = onA4->isChecked();
    c.page.colour = !grey->isChecked();
    c.page.fitTimeRange = fit->isChecked();
    return c;
}

// The sheet is worked out once from the choices, so setUp and paint agree on paper and
// orientation. The pages must have been made from these same choices.
PlannerPrintPages::PlannerPrintPages(const PrintChoices& choices, std::vector<PlannerPage> pages)
    : choices_(choices),
      sheet_{choices.paper, choices.refillOnA4, preferredOrientation(choices.layout)},
      pages_(std::move(pages)) {}

QString PlannerPrintPages::title() const {
    return pdfTitle(choices_.layout, choices_.from, choices_.to);
}

int PlannerPrintPages::pageCount() const {
    return static_cast<int>(pages_.size());
}

void PlannerPrintPages::setUp(QPagedPaintDevice& device) {
    // The printer's own margins stay: only the paper and its orientation are set.
    const QPageLayout sheet = sheetLayout(sheet_, {});
    // Size and orientation are set one by one, because passing the whole layout would also replace
    // the margins with the empty ones given above.
    device.setPageSize(sheet.pageSize());
    device.setPageOrientation(sheet.orientation());
}

void PlannerPrintPages::paint(QPainter& painter, QPagedPaintDevice& device, int first, int last,
                              bool grey) {
    // Pages chosen in grey are drawn as they are; the conversion is for colour pages on a printer
    // that is set to grey.
    if (!grey || !choices_.page.colour) {
        paintPlannerPages(painter, device, sheet_, pages_, first, last);
        return;
    }
    // Works on a copy so that pages_ keeps its colours: paint can be called again, for example by
    // the preview, with grey switched off.
    std::vector<PlannerPage> pages = pages_;
    for (PlannerPage& p : pages) p.ops = inGrey(std::move(p.ops));
    paintPlannerPages(painter, device, sheet_, pages, first, last);
}

}  // namespace diary::printing
