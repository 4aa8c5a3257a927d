// The frame of a drag in the weekly window over a week of 100 entries (goal: each move
// repainted within 4 ms): one move of the pointer while an entry is held, and the repaint it
// asks for, delivered as the event loop delivers it. The pointer goes back and forth between
// two places a day and an hour apart, so every move shows the outline somewhere else.
//   mode 0: the move and its repaint (the figure of the goal)
//   mode 1: the move and a repaint of the whole entry area, the most a move could cost
//
//   cmake --build build --target drag_bench && build/bench/drag_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QTest>

#include "base/dates.h"
#include "bench/week_of_100.h"
#include "drawing/qt_canvas_view.h"
#include "drawing/qt_fonts.h"
#include "storage/week_file.h"
#include "support_qt/qt_fakes.h"
#include "week/week_entry_area.h"
#include "week/week_geometry.h"
#include "week/week_window.h"

namespace {

using diary::testing::TestWorld;

// Counts the paints of a widget, to tell that each move was drawn.
class PaintCount final : public QObject {
  public:
    int paints = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return QObject::eventFilter(watched, event);
    }
};

void BM_DragFrame(benchmark::State& state) {
    TestWorld world(2003, 12, 31);
    const diary::Date monday = diary::mondayOf(world.clock.today());
    diary::bench::writeWeekOf100(world.home.path(), monday);
    diary::WeekWindow form(world.context);
    form.startUp();
    form.show();
    QApplication::processEvents();
    diary::CanvasView* area = form.entryArea();
    // The first entry: Monday 8:00-8:30.
    const QPoint press = area->toWidget(diary::week::columnX(1) + 25, 1425);
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, press);
    const QPoint places[] = {press + QPoint(67, 20), press + QPoint(134, 40)};
    QTest::mouseMove(area, places[1]);
    QApplication::processEvents();
    if (!form.entryArea()->draggingEntry()) state.SkipWithError("the press took no entry");
    PaintCount outlinePaints;
    area->findChild<QWidget*>(QStringLiteral("DragOutline"))->installEventFilter(&outlinePaints);
    const bool whole = state.range(0) == 1;
    int i = 0;
    for (auto _ : state) {
        QTest::mouseMove(area, places[i++ % 2]);
        if (whole) area->repaint();
        QApplication::processEvents();
    }
    state.counters["paints_per_move"] =
        static_cast<double>(outlinePaints.paints) / static_cast<double>(state.iterations());
    QTest::keyClick(area, Qt::Key_Escape);
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, press);
    if (!world.boxes.shown.empty()) state.SkipWithError("the drag reported an error");
}
BENCHMARK(BM_DragFrame)->ArgName("mode")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    diary::installFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
