// ShowWeek with its repaint for a week of 100 entries (goal: at most 2 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "base/dates.h"
#include "platform/qt_canvas_view.h"
#include "platform/qt_fonts.h"
#include "storage/week_file.h"
#include "support_qt/qt_fakes.h"
#include "week/form1.h"
#include "week/week_geometry.h"

namespace {

using diary::testing::TestWorld;

// mode 0: ShowWeek and the repaint of Picture1 (the figure of the goal); 1: the repaint
// alone; 2: ShowWeek alone.
void BM_ShowWeekWithRepaint(benchmark::State& state) {
    TestWorld world(2003, 12, 31);
    const diary::Date monday = diary::mondayOf(world.clock.today());
    diary::storage::makeWeekFolders(world.home.path(), monday);
    const auto file = diary::storage::weekFilePath(world.home.path(), monday);
    const float colors[] = {0, 4, 1};
    for (int i = 0; i < 100; ++i) {
        diary::storage::ScheduleRecord r;
        const int d = 1 + i % 7;
        r.x = static_cast<std::int16_t>(diary::week::columnX(d));
        r.y1 = static_cast<std::int16_t>(1350 + 300 * (i / 7 % 13));
        r.y2 = static_cast<std::int16_t>(r.y1 + 150);
        r.color = colors[i % 3];
        r.text = "予定の見出し" + std::to_string(i);
        diary::storage::appendWeekRecord(file, r);
    }
    diary::Form1 form(world.context);
    form.startUp();
    form.show();
    QApplication::processEvents();
    const int mode = static_cast<int>(state.range(0));
    for (auto _ : state) {
        if (mode != 1) form.ShowWeek(monday, form.holidayList());
        if (mode != 2) form.Picture1->repaint();
    }
}
BENCHMARK(BM_ShowWeekWithRepaint)
    ->ArgName("mode")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);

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
