// The news feed: reading and merging a large feed against a bare pass of the
// XML reader over the same bytes, and the view's import and layout of hostile
// descriptions (which go in as plain text) against an ordinary feed.
// Run with QT_QPA_PLATFORM=offscreen.
#include <QAbstractTextDocumentLayout>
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

// state.range(0): 0 an ordinary feed of 20 items, 1 22 nested tables, 2 20,000
// nested list items.
void BM_ViewImportAndLayout(benchmark::State& state)
{
    QByteArray feed;
    if (state.range(0) == 0) {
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
        benchmark::DoNotOptimize(view.document()->documentLayout()->documentSize());
    }
}
BENCHMARK(BM_ViewImportAndLayout)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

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
