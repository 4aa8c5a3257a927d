// ShowWeek with its repaint for a week of 100 entries (goal: at most 1 ms), beside the floor
// of such a drawing in Qt alone, and the steps through a diary of 1 and of 20 years (their
// cost independent of the diary's age).
//
//   cmake --build build --target show_week_bench && build/bench/show_week_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <map>
#include <memory>

#include "app/commands.h"
#include "base/dates.h"
#include "bench/week_of_100.h"
#include "drawing/qt_canvas_view.h"
#include "drawing/qt_fonts.h"
#include "generated_diary.h"
#include "holidays/qt_national_holiday_setting.h"
#include "memo/month_window.h"
#include "storage/week_file.h"
#include "support_qt/qt_fakes.h"
#include "week/qt_koyomi_setting.h"
#include "week/week_entry_area.h"
#include "week/week_geometry.h"
#include "week/week_window.h"

namespace {

using diary::testing::TestWorld;

// mode 0: ShowWeek and the repaint of Picture1 (the figure of the goal); 1: the repaint
// alone; 2: ShowWeek alone. national 1: the national holidays shown (New Year's Day is in
// the week), 0: hidden. koyomi 1: the 六曜 and the era year shown, 0: hidden.
void BM_ShowWeekWithRepaint(benchmark::State& state) {
    TestWorld world(2003, 12, 31);
    diary::keepNationalHolidaysShown(&world.userSettings, state.range(1) != 0);
    diary::keepRokuyoShown(&world.userSettings, state.range(2) != 0);
    diary::keepEraYearShown(&world.userSettings, state.range(2) != 0);
    const diary::Date monday = diary::mondayOf(world.clock.today());
    diary::bench::writeWeekOf100(world.home.path(), monday);
    diary::WeekWindow form(world.context);
    form.startUp();
    form.show();
    QApplication::processEvents();
    const int mode = static_cast<int>(state.range(0));
    for (auto _ : state) {
        if (mode != 1) form.ShowWeek(monday, form.holidayList());
        if (mode != 2) form.entryArea()->repaint();
    }
}
BENCHMARK(BM_ShowWeekWithRepaint)
    ->ArgNames({"mode", "national", "koyomi"})
    ->Args({0, 0, 1})
    ->Args({0, 1, 1})
    ->Args({0, 1, 0})
    ->Args({1, 0, 1})
    ->Args({2, 0, 1})
    ->Args({2, 1, 1})
    ->Args({2, 1, 0})
    ->Unit(benchmark::kMillisecond);

// The floor the ShowWeek figure is held against, on the same machine in the same run: what
// drawing such a week costs Qt alone. The drawing area's image cleared, then 100 boxes
// (filled, with a one-pixel outline) and 100 runs of the entries' texts in the entries'
// face and size, whose glyphs and advances were looked up once beforehand; no files read,
// no labels set.
void BM_FloorOfAWeekOfEntries(benchmark::State& state) {
    TestWorld world(2003, 12, 31);
    diary::WeekWindow form(world.context);
    QImage image(form.entryArea()->canvas().image().size(), QImage::Format_RGB32);
    const QFont font = diary::windowsFont(QStringLiteral("ＭＳ Ｐゴシック"), 7);
    QRawFont raw = QRawFont::fromFont(font);
    raw.setPixelSize(font.pointSizeF() * 96.0 / 72.0);
    const double xScale = image.width() / diary::week::kViewWidth;
    const double yScale = image.height() / diary::week::kViewHeight;
    struct Entry {
        QRectF box;
        QGlyphRun text;
        QPointF at;
    };
    std::vector<Entry> entries;
    for (int i = 0; i < 100; ++i) {
        const double x = (diary::week::columnX(1 + i % 7) - diary::week::kViewLeft) * xScale;
        const double y = (250 + 300 * (i / 7 % 13)) * yScale;
        Entry e;
        e.box =
            QRectF(std::floor(x), std::floor(y), diary::week::kBlockWidth * xScale, 150 * yScale);
        const QString text = QString::fromStdString("予定の見出し" + std::to_string(i));
        const QList<quint32> glyphs = raw.glyphIndexesForString(text);
        QList<QPointF> positions;
        double advance = 0;
        for (const QPointF& a : raw.advancesForGlyphIndexes(glyphs)) {
            positions.push_back(QPointF(advance, 0));
            advance += a.x();
        }
        e.text.setRawFont(raw);
        e.text.setGlyphIndexes(glyphs);
        e.text.setPositions(positions);
        e.at = QPointF(e.box.right() + 2, e.box.top() + raw.ascent());
        entries.push_back(e);
    }
    const QColor colors[] = {Qt::black, Qt::red, Qt::blue};
    for (auto _ : state) {
        QPainter p(&image);
        p.fillRect(image.rect(), Qt::white);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            p.fillRect(entries[i].box, colors[i % 3]);
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(entries[i].box.adjusted(0.5, 0.5, -0.5, -0.5));
            p.drawGlyphRun(entries[i].at, entries[i].text);
        }
    }
    benchmark::DoNotOptimize(image.constBits());
}
BENCHMARK(BM_FloorOfAWeekOfEntries)->Unit(benchmark::kMillisecond);

// The steps a user takes through a diary, on a generated diary of 1 and of 20 years (the
// shown weeks lie in the diary's last year): each step reads only the files of the week or
// month it shows, so its cost does not grow with the diary's age.
//   step 0: a week back or forward (moveDays(-7), then 7)
//   step 1: four weeks back or forward (moveDays(-28), then 28)
//   step 2: to the month window and back, each drawn (showMonthWindow, backToWeek)
//   step 3: in the month window, a month back or forward (previousMonth, then nextMonth)
void BM_StepThroughDiary(benchmark::State& state) {
    const int years = static_cast<int>(state.range(0));
    const int step = static_cast<int>(state.range(1));
    static std::map<int, std::unique_ptr<diary::bench::GeneratedDiary>> diaries;
    auto& made = diaries[years];
    if (!made) made = std::make_unique<diary::bench::GeneratedDiary>(years);
    const diary::bench::GeneratedDiary& generated = *made;
    const diary::Date shown = diary::addDays(generated.lastMonday(), -7 * 26 + 2);
    TestWorld world(diary::yearOf(shown), diary::monthOf(shown), diary::dayOf(shown));
    world.context.home = generated.home();
    diary::WeekWindow form(world.context);
    diary::Commands& commands = diary::wireCommands(form);
    form.startUp();
    form.show();
    QApplication::processEvents();
    if (step == 3) {
        commands.showMonthWindow();
        QApplication::processEvents();
    }
    bool back = true;
    for (auto _ : state) {
        switch (step) {
            case 0:
                form.moveDays(back ? -7 : 7);
                form.entryArea()->repaint();
                break;
            case 1:
                form.moveDays(back ? -28 : 28);
                form.entryArea()->repaint();
                break;
            case 2:
                commands.showMonthWindow();
                QApplication::processEvents();
                commands.monthWindow()->backToWeek();
                QApplication::processEvents();
                break;
            default:
                if (back)
                    commands.monthWindow()->previousMonth();
                else
                    commands.monthWindow()->nextMonth();
                commands.monthWindow()->repaint();
                break;
        }
        back = !back;
    }
    if (!world.boxes.shown.empty()) state.SkipWithError("a step reported an error");
}
BENCHMARK(BM_StepThroughDiary)
    ->ArgNames({"years", "step"})
    ->ArgsProduct({{1, 20}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMicrosecond);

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
