/*
 * Runs the program as a command that writes planner pages to a PDF and ends with an exit status.
 * The arguments are parsed into either an error text or a set of options; the options, the diary
 * folder and the user's stored display settings then feed one call of writePlannerPdf. Parsing
 * comes before Qt starts, so wrong arguments end the run without an application object.
 */
#include "printing/qt_pdf_command.h"

#include <QApplication>
#include <QSettings>
#include <cstdio>
#include <string>
#include <vector>

#include "base/diary_error.h"
#include "drawing/qt_fonts.h"
#include "holidays/qt_national_holiday_setting.h"
#include "platform/qt_home.h"
#include "printing/file_diary_source.h"
#include "printing/pdf_arguments.h"
#include "printing/qt_pdf_export.h"
#include "week/qt_koyomi_setting.h"

namespace diary::printing {
namespace {

std::vector<std::string> argumentsOf(int argc, char** argv) {
    std::vector<std::string> args;
    // Starts at 1 to leave out the program's own name; with no arguments the list is empty.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return args;
}

}  // namespace

bool isPdfCommandLine(int argc, char** argv) {
    return isPdfCommandLine(argumentsOf(argc, argv));
}

int pdfCommandLine(int argc, char** argv) {
    const auto parsed = parsePdfArguments(argumentsOf(argc, argv));
    if (const auto* message = std::get_if<std::string>(&parsed)) {
        std::fprintf(stderr, "rukanote: %s\n", message->c_str());
        return 2;
    }
    const PdfArguments& args = std::get<PdfArguments>(parsed);
    // Pages need fonts, not a screen: the offscreen platform draws them anywhere.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform variable has to be set by now, since Qt picks its platform plugin while this
    // object is constructed. Qt also keeps references to argc and argv, which outlive app here.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("rukanote"));
    installFontSubstitutions();
    try {
        const std::filesystem::path home =
            resolveHome(QApplication::arguments(), QApplication::applicationDirPath());
        // The pages show what the windows show, by the user's own choices.
        const QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                                 QStringLiteral("rukanote"), QStringLiteral("rukanote"));
        const FileDiarySource diary(
            home, {nationalHolidaysShownSetting(&settings), rokuyoShownSetting(&settings),
                   eraYearShownSetting(&settings)});
        PdfRequest request;
        request.fileName = QString::fromLocal8Bit(args.file.c_str());
        request.layout = args.layout;
        request.from = args.from;
        request.to = args.to;
        // Only the week on one page asks for landscape; sheetLayout ignores this orientation for a
        // refill.
        request.sheet = {args.paper, args.refillOnA4, preferredOrientation(args.layout)};
        request.choices = {.colour = !args.grey, .fitTimeRange = args.fitTimeRange};
        const int pages = writePlannerPdf(request, diary);
        std::printf("%d\n", pages);
        return 0;
    } catch (const DiaryError& e) {
        std::fprintf(stderr, "rukanote: %s\n", e.description().c_str());
        return 1;
    }
}

}  // namespace diary::printing
