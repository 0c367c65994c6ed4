// Paints into a 600 dpi PDF the way the program's PDF export does and
// reports how long it took, so the parameter sheet can be set against the
// cheapest thing Qt's PDF output can do: one line of text.
//
//   tauvo_bench_sheet MODE [REPEAT]
//
// MODE is "sheet" (the parameter sheet), "line" (one line in the
// application's default font), "line-sheetfont" (one line in the font
// the sheet asks for, which separates the font look-up from the rest) or
// "lines-sheetfaces" (one line in each weight the sheet uses: the PDF
// engine embeds a subset of every font face used, and that embedding is
// most of the cost of a small PDF).
// Prints one line: the first (cold) run in ms, the median of the
// following REPEAT runs in ms, and the split of the first run into
// begin / paint / end (end is where the PDF is written and the fonts are
// embedded).

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "report/ParameterSheet.h"

namespace {

constexpr int Resolution = 600;

struct Timing
{
    double begin = 0;
    double paint = 0;
    double end = 0;
    double total() const { return begin + paint + end; }
};

ParameterSheet::Values sampleValues()
{
    ParameterSheet::Values v;
    v.fields.name = QStringLiteral("TAUVO Testgerät");
    v.fields.place = QStringLiteral("Velmor GmbH");
    v.date = QStringLiteral("15.12.2026");
    v.time = QStringLiteral("23:34:55");
    v.fields.timeError = 0;
    v.fields.interval = 30 * 60;
    v.fields.minTemp = 5;
    v.fields.maxTemp = 25;
    v.fields.iceTemp = -5;
    v.fields.minHumid = 45;
    v.fields.maxHumid = 55;
    v.fields.hystTemp = 10; // tenths, as the sliders count: 1.0 K
    v.fields.hystHumid = 7; // 0.7 g/kg
    return v;
}

QFont sheetLikeFont(int weight = QFont::Normal)
{
    // The request the sheet makes for its text.
    QFont font(QStringLiteral("Tahoma"), 4, weight);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

Timing paintOnce(const QString &mode, const QString &file)
{
    Timing t;
    QElapsedTimer clock;
    clock.start();

    // The printer set up exactly as the program's PDF export sets it up.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setResolution(Resolution);
    QPainter painter;
    if (!painter.begin(&printer)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        std::exit(1);
    }
    t.begin = clock.nsecsElapsed() / 1e6;

    clock.restart();
    if (mode == QLatin1String("sheet")) {
        const QSize printable = printer.pageLayout().paintRectPixels(printer.resolution()).size();
        ParameterSheet(sampleValues()).paint(painter, printable);
    } else if (mode == QLatin1String("lines-sheetfaces")) {
        painter.setFont(sheetLikeFont(QFont::DemiBold));
        painter.drawText(QPointF(600, 600), QStringLiteral("ParameterTAUVO Einstellungen"));
        painter.setFont(sheetLikeFont(QFont::Normal));
        painter.drawText(QPointF(600, 800), QStringLiteral("ParameterTAUVO Einstellungen"));
    } else {
        if (mode == QLatin1String("line-sheetfont"))
            painter.setFont(sheetLikeFont());
        painter.drawText(QPointF(600, 600), QStringLiteral("ParameterTAUVO Einstellungen"));
    }
    t.paint = clock.nsecsElapsed() / 1e6;

    clock.restart();
    painter.end();
    t.end = clock.nsecsElapsed() / 1e6;
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    const QString mode = args.value(1, QStringLiteral("sheet"));
    const int repeat = args.value(2, QStringLiteral("20")).toInt();
    const QStringList modes{QStringLiteral("sheet"), QStringLiteral("line"), QStringLiteral("line-sheetfont"),
                            QStringLiteral("lines-sheetfaces")};
    if (!modes.contains(mode)) {
        std::fprintf(stderr, "usage: %s %s [repeat]\n", argv[0], qPrintable(modes.join(QLatin1Char('|'))));
        return 2;
    }

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.pdf"));

    const Timing first = paintOnce(mode, file);
    std::vector<double> warm;
    for (int i = 0; i < repeat; ++i)
        warm.push_back(paintOnce(mode, file).total());
    std::sort(warm.begin(), warm.end());
    const double median = warm.empty() ? 0.0 : warm[warm.size() / 2];

    std::printf("mode=%s first_ms=%.3f warm_median_ms=%.3f first_begin_ms=%.3f first_paint_ms=%.3f "
                "first_end_ms=%.3f pdf_bytes=%lld\n",
                qPrintable(mode), first.total(), median, first.begin, first.paint, first.end,
                static_cast<long long>(QFileInfo(file).size()));
    return 0;
}
