#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "printing/papers.h"
#include "printing/planner_pages.h"
#include "printing/printable_pages.h"
#include "printing/qt_planner_painter.h"

class QSettings;
class QWidget;

namespace diary::printing {

// What the print settings ask: the layout, the range, the paper (a refill on itself or
// centred on A4), colour or grey, and whether the week's hours are fitted to its entries.
struct PrintChoices {
    PageLayout layout = PageLayout::Week;
    Date from, to;
    Paper paper = a4Paper();
    bool refillOnA4 = false;
    PageChoices page;
};

// The choices kept from the last time (all but the range, which is `from` .. `to`): in the
// user's own settings, never in the diary's folder.
PrintChoices storedPrintChoices(const QSettings* settings, Date from, Date to);
void keepPrintChoices(QSettings* settings, const PrintChoices& choices);

// The dialog of the choices, titled `caption`; nullopt when it is cancelled. Its objectName
// is "PrintChoicesDialog"; its fields "layout", "from", "to", "paper", "onA4", "grey" and
// "fitHours".
std::optional<PrintChoices> askPrintChoices(QWidget* parent, const QString& caption,
                                            const PrintChoices& initial);

// The pages of the choices for the printing module's preview and print dialog.
class PlannerPrintPages final : public PrintablePages {
  public:
    PlannerPrintPages(const PrintChoices& choices, std::vector<PlannerPage> pages);
    QString title() const override;
    int pageCount() const override;
    void setUp(QPagedPaintDevice& device) override;
    void paint(QPainter& painter, QPagedPaintDevice& device, int first, int last,
               bool grey) override;

  private:
    PrintChoices choices_;
    SheetSetup sheet_;
    std::vector<PlannerPage> pages_;
};

}  // namespace diary::printing
