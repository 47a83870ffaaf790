// The news feed: reading and merging a large feed against a bare pass of the
// XML reader over the same bytes, and the view's import and layout of hostile
// descriptions (which go in as plain text) and of the largest tables that go in
// as HTML against an ordinary feed.
// Run with QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QLocale>
#include <QTextDocument>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

#include "gui/News.h"
#include "gui/NewsWidget.h"

namespace {

// About 1 MB: 1,000 items with a title, link, date and a description of
// around 900 bytes of simple HTML.
QByteArray bigFeed()
{
    QByteArray body = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>News</title>";
    const QDateTime start(QDate(2003, 6, 1), QTime(4, 0), Qt::UTC);
    for (int i = 0; i < 1000; ++i) {
        const QDateTime when = start.addSecs(qint64(i) * 3600);
        body += "<item><title>Item " + QByteArray::number(i) + "</title><link>https://example.org/news/" +
                QByteArray::number(i) + "</link><pubDate>" +
                QLocale::c().toString(when, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")).toLatin1() +
                " GMT</pubDate><description><![CDATA[";
        for (int p = 0; p < 12; ++p)
            body += "<p>Release notes, paragraph " + QByteArray::number(p) + ": <b>faster</b> and smaller.</p>";
        body += "]]></description></item>";
    }
    body += "</channel></rss>";
    return body;
}

void BM_BareReader(benchmark::State& state)
{
    const QByteArray feed = bigFeed();
    for (auto _ : state) {
        QXmlStreamReader reader(feed);
        int tokens = 0;
        while (!reader.atEnd()) {
            reader.readNext();
            ++tokens;
        }
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(state.iterations() * feed.size());
}
BENCHMARK(BM_BareReader)->Unit(benchmark::kMillisecond);

void BM_ParseAndMerge(benchmark::State& state)
{
    const QByteArray feed = bigFeed();
    for (auto _ : state) {
        Ombri::GUI::NewsContainer store(nullptr);
        store.data() = feed;
        store.parceData();
        benchmark::DoNotOptimize(store.news().size());
    }
    state.SetBytesProcessed(state.iterations() * feed.size());
}
BENCHMARK(BM_ParseAndMerge)->Unit(benchmark::kMillisecond);

QByteArray oneItem(const QString& description)
{
    return "<rss><channel><item><title>T</title><pubDate>Tue, 10 Jun 2003 04:00:00 GMT</pubDate><description><![CDATA[" +
           description.toUtf8() + "]]></description></item></channel></rss>";
}

// Tables of 1,024 cells, the most the view takes as HTML, in the shapes that
// cost Qt most: 0 a 32 x 32 grid, 1 one row of 1,024 cells, 2 32 rows of one
// cell 32 columns wide, 3 a staircase of 32 cells spanning down to the last of
// 32 rows (each row one column further right); nested tables, which Qt lays
// out more than once: 4 a row of 16 cells each holding a row of 63, 5 one cell
// holding a row of 1,023.
QString largestTable(int shape)
{
    if (shape >= 4) {
        const int outer = shape == 4 ? 16 : 1;
        const QString inner = QStringLiteral("<table><tr>") + QStringLiteral("<td>x").repeated(1024 / outer - 1) +
                              QStringLiteral("</table>");
        return QStringLiteral("<table><tr>") + (QStringLiteral("<td>") + inner).repeated(outer) +
               QStringLiteral("</table>");
    }
    QString html = QStringLiteral("<table>");
    for (int r = 0; r < (shape == 1 ? 1 : 32); ++r) {
        html += QStringLiteral("<tr>");
        if (shape == 0)
            html += QStringLiteral("<td>x").repeated(32);
        else if (shape == 1)
            html += QStringLiteral("<td>x").repeated(1024);
        else if (shape == 2)
            html += QStringLiteral("<td colspan=32>x");
        else
            html += QStringLiteral("<td rowspan=%1>x").arg(32 - r);
    }
    return html + QStringLiteral("</table>");
}

// state.range(0): 0 an ordinary feed of 20 items, 1 22 nested tables, 2 20,000
// nested list items, 3 to 8 the tables of largestTable (which go in as HTML).
void BM_ViewImportAndLayout(benchmark::State& state)
{
    QByteArray feed;
    if (state.range(0) >= 3) {
        const QString table = largestTable(int(state.range(0)) - 3);
        if (!Ombri::GUI::isSimpleHtml(table)) {
            state.SkipWithError("the table goes in as plain text");
            return;
        }
        feed = oneItem(table);
    } else if (state.range(0) == 0) {
        feed = "<rss><channel>";
        for (int i = 1; i <= 20; ++i)
            feed += "<item><title>T</title><pubDate>Tue, " + QByteArray::number(i) +
                    " Jun 2003 04:00:00 GMT</pubDate><description><![CDATA[<p>New <b>release</b></p><ul><li>a</li>"
                    "<li>b</li></ul>]]></description></item>";
        feed += "</channel></rss>";
    } else if (state.range(0) == 1) {
        feed = oneItem(QString(QStringLiteral("<table><tr><td>")).repeated(22) + QStringLiteral("x") +
                       QString(QStringLiteral("</td></tr></table>")).repeated(22));
    } else {
        feed = oneItem(QString(QStringLiteral("<ul><li>")).repeated(20000) + QStringLiteral("x"));
    }
    for (auto _ : state) {
        auto store = std::make_shared<Ombri::GUI::NewsContainer>(nullptr);
        store->data() = feed;
        store->parceData();
        Ombri::GUI::NewsWidget view(store, nullptr);
        view.resize(300, 400);
        view.updateView();
        // The layout is lazy and a hidden view never asks for it: a text width
        // and the size make the document lay itself out as showing it would.
        view.document()->setTextWidth(view.viewport()->width());
        benchmark::DoNotOptimize(view.document()->size());
    }
}
BENCHMARK(BM_ViewImportAndLayout)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);

// A description past the bounds goes in as plain text; one made of bare '&'
// (no entity ever ends) is the worst case of that conversion.
void BM_PlainTextOfBareAmpersands(benchmark::State& state)
{
    const QString html = QStringLiteral("&a").repeated(int(state.range(0)) / 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(Ombri::GUI::htmlToPlainText(html).size());
    state.SetBytesProcessed(state.iterations() * html.size());
}
BENCHMARK(BM_PlainTextOfBareAmpersands)->Arg(64 << 10)->Arg(256 << 10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
