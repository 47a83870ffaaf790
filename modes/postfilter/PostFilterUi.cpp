/*
 * Drives the levels and adjustment controls of the post filter and the two background jobs behind
 * them: one rebuilds output tiles, the other counts the histogram. Source changes and edited
 * settings lead to a worker run over a snapshot of the plane, or to a plain copy into the pyramid
 * while the settings are neutral. Results come back through queued signals that carry a run
 * number, so that reports of an earlier run can be told apart. m_levels and m_adjust are the
 * settings in force, the controls mirror them, and the worker's value table is built from them
 * when a run starts. The worker shares that table, so optionChanged stops it before marking the
 * table invalid.
 */
#include "modes/postfilter/PostFilterUi.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <cmath>

#include "GPGPU/OCLlayout.h"
#include "app/OmbriApplication.h"
#include "datastorage/colorbridge/CMMProcessing.h"
#include "datastorage/colorbridge/ManagerCMM.h"
#include "datastorage/colorbridge/PlaneTransfersCMM.h"
#include "datastorage/planes/DataPyramid.h"
#include "gui/DoubleValidator.h"
#include "gui/IntValidator.h"
#include "modes/postfilter/CalcHistogram_Thr.h"
#include "modes/postfilter/DrawHistogram.h"
#include "modes/postfilter/MakeData_Thr.h"
#include "modes/postfilter/PostGPUFilter.h"
#include "modes/postfilter/PostFilterUiForm_p.h"

namespace Ombri {
namespace GUI {
namespace PostFilter {

using DataStorage::Channel;
using DataStorage::ColorSpace;
using DataStorage::PixelPlane;

namespace {

// One entry of the channel list. The id is stored as item data and read back as the channel
// number; ids above 16 are composites that share one set of levels.
struct ChannelItem {
    const char* text;
    int id;
};

// The vectors are static because they are returned by reference. Their order is the order on
// screen, and setColorSpace selects the first entry.
const std::vector<ChannelItem>& channelItems(ColorSpace space)
{
    static const std::vector<ChannelItem> gray = {{"Gray", 1}};
    static const std::vector<ChannelItem> rgb = {{"Colors", 17}, {"RGB", 23}, {"Red", 2},
                                                 {"Green", 3},   {"Blue", 4}, {"Luminosity", 24}};
    static const std::vector<ChannelItem> cmyk = {{"Colors", 17}, {"CMYK", 23},  {"Cyan", 5},       {"Magenta", 6},
                                                  {"Yellow", 7},  {"Black", 8}, {"Luminosity", 24}};
    static const std::vector<ChannelItem> lab = {{"Lightness", 9}, {"a", 10}, {"b", 11}};
    static const std::vector<ChannelItem> none;
    switch (space) {
    case ColorSpace::Gray: return gray;
    case ColorSpace::RGB: return rgb;
    case ColorSpace::CMYK: return cmyk;
    case ColorSpace::Lab: return lab;
    default: return none;
    }
}

// The channels that own a set of levels. The composite ids 23 and 24 are missing on purpose:
// levelsCurrentOption folds every id above 16 onto kCompositeChannel, so "RGB" and "Luminosity"
// edit the same option as "Colors".
std::vector<int> levelsList(ColorSpace space)
{
    switch (space) {
    case ColorSpace::Gray: return {1};
    case ColorSpace::RGB: return {17, 2, 3, 4};
    case ColorSpace::CMYK: return {17, 5, 6, 7, 8};
    case ColorSpace::Lab: return {9, 10, 11};
    default: return {};
    }
}

// Each text is a literal inside its translate call, so that Qt's extraction tool finds it. Only id
// 23 needs the colour space, as it names the RGB composite in one list and the CMYK composite in
// the other.
QString channelText(int id, int space)
{
    switch (id) {
    case 1: return QCoreApplication::translate("Channels", "Gray");
    case 2: return QCoreApplication::translate("Channels", "Red");
    case 3: return QCoreApplication::translate("Channels", "Green");
    case 4: return QCoreApplication::translate("Channels", "Blue");
    case 5: return QCoreApplication::translate("Channels", "Cyan");
    case 6: return QCoreApplication::translate("Channels", "Magenta");
    case 7: return QCoreApplication::translate("Channels", "Yellow");
    case 8: return QCoreApplication::translate("Channels", "Black");
    case 9: return QCoreApplication::translate("Channels", "Lightness");
    case 10: return QCoreApplication::translate("Channels", "a");
    case 11: return QCoreApplication::translate("Channels", "b");
    case 17: return QCoreApplication::translate("Channels", "Colors");
    case 23:
        return space == int(ColorSpace::RGB) ? QCoreApplication::translate("Channels", "RGB")
                                             : QCoreApplication::translate("Channels", "CMYK");
    case 24: return QCoreApplication::translate("Channels", "Luminosity");
    default: return QCoreApplication::translate("Channels", "Unknown");
    }
}

// Title and body are looked up at run time, so callers must mark their literals with
// QT_TRANSLATE_NOOP in the same "PostFilterUiClass" context or they stay untranslated. The
// two-argument arg() replaces both places in one pass, so a percent sequence inside the title is
// not filled in by mistake.
QString hint(const char* title, const char* body)
{
    return QString("<b><FONT COLOR=\"#18115A\">%1</FONT></b><br><br>%2")
        .arg(QCoreApplication::translate("PostFilterUiClass", title),
             QCoreApplication::translate("PostFilterUiClass", body));
}

const char* const kHistogramBody = QT_TRANSLATE_NOOP(
    "PostFilterUiClass",
    " The Histogram shows the tonal range of the image. On the horizontal line the brightness values are set - from "
    "the darkest to the lightest. The vertical line sets the number of pixels having this lightness value.<br>Near "
    "the histogram there is a drop-down list with image channels. It is possible to adjust every channel separately "
    "or correct a combined channel.");

// Halves go away from zero whatever the current rounding mode: a handle at 0.5 gives 127.5 and so
// 128.
int roundHalfAway(float v)
{
    return int(std::lround(v));
}

const QColor kBackground(255, 255, 255, 48);

} // namespace

PostFilterUi::PostFilterUi(QWidget* parent)
    : QWidget(parent), ui(new Ui_PostFilterUiClass), m_worker(new MakeData_Thr), m_histogram(new CalcHistogram_Thr)
{
    ui->setupUi(this);
    // The ranges leave room for one step between the ends: black stops at 254 and white starts at
    // 1.
    ui->levelsInpMin->setValidator(new IntValidator(0, 254, ui->levelsInpMin));
    ui->levelsInpMax->setValidator(new IntValidator(1, 255, ui->levelsInpMax));
    ui->levelsInpWhite->setValidator(new DoubleValidator(0.01, 10.0, 2, ui->levelsInpWhite));
    // Handle 0 is the black point, 1 the middle and 2 the white point, as positions from 0 to 1.
    // The rest of the code addresses them by these numbers.
    ui->levelsInpLG->setPointList({0.0f, 0.5f, 1.0f});
    ui->levelsInpLG->setColors(0, Qt::black, Qt::darkGray);
    ui->levelsInpLG->setColors(1, Qt::lightGray, Qt::black);
    ui->levelsInpLG->setColors(2, Qt::white, Qt::black);
    levelsToScreenFrom(m_levels);

    // SIGNAL and SLOT names are matched as text at run time. A renamed slot still compiles, but
    // the connection then fails with no more than a warning.
    connect(ui->levelsChannel, SIGNAL(activated(int)), this, SLOT(my_levelsChannel_activated(int)));
    connect(ui->levelsInpLG, SIGNAL(valueChanged(int, float)), this, SLOT(my_levelsInpLG_changed(int, float)));
    connect(ui->levelsInpLG, SIGNAL(valueCommit()), this, SLOT(my_levelsOption_commit()));
    for (QLineEdit* e : {ui->levelsInpMin, ui->levelsInpWhite, ui->levelsInpMax})
        connect(e, SIGNAL(editingFinished()), this, SLOT(my_levelsInpEdit_finished()));

    // The range of one adjustment, once as whole numbers and once as the values the settings use;
    // for gamma 50 to 250 stands for 0.5 to 2.5.
    struct Control {
        OmbriParam* param;
        int lo, hi;
        double dlo, dhi;
    };
    const Control controls[] = {{ui->adjustBrightness, -100, 100, -1.0, 1.0},
                                {ui->adjustContrast, -100, 100, -1.0, 1.0},
                                {ui->adjustGamma, 50, 250, 0.5, 2.5},
                                {ui->adjustSaturation, -100, 100, -1.0, 1.0}};
    for (const Control& c : controls) {
        c.param->setRange(c.lo, c.hi, c.dlo, c.dhi);
        c.param->setRepeatTime(500);
    }
    adjustToScreenFrom(m_adjust);
    // Connected only after ranges and start values are in place: setRange above runs with signals
    // open, and a change reported there would be taken for an edit by the user.
    for (const Control& c : controls)
        connect(c.param, SIGNAL(valueChanged(const QString&)), this, SLOT(my_adjustFldUpdated()));
    connect(ui->btnReset, SIGNAL(clicked(bool)), this, SLOT(my_btnReset_clicked()));

    // Queued delivery makes the slots run on this widget's thread, where they may touch the
    // controls. The connections are kept so that the destructor can cut them first.
    m_connections[0] = connect(m_histogram.get(), &CalcHistogram_Thr::runFinished, this,
                               &PostFilterUi::histogramFinished, Qt::QueuedConnection);
    // Queued, not blocking: the worker waits for the hand-over on its own
    // condition, which every stop path can release.
    m_connections[1] =
        connect(m_worker.get(), &MakeData_Thr::rectMaked, this, &PostFilterUi::updateMakedData, Qt::QueuedConnection);
    m_connections[2] =
        connect(m_worker.get(), &MakeData_Thr::runFinished, this, &PostFilterUi::OnProcessEnd, Qt::QueuedConnection);
    if (auto* app = qobject_cast<OmbriApplication*>(QCoreApplication::instance()))
        connect(app, SIGNAL(languageChanged(const QString&)), this, SLOT(Retranslate()));
    Retranslate();
}

// The order matters: reports are cut off, then both threads are stopped, and only then are the
// objects they use and the form deleted.
PostFilterUi::~PostFilterUi()
{
    for (QMetaObject::Connection& c : m_connections)
        disconnect(c);
    m_worker->stopRun();
    m_histogram->stopRun();
    // Both have ended: deleted here. Each lives in its own (finished) thread,
    // where a deferred deletion would never run.
    m_worker.reset();
    m_histogram.reset();
    ui.reset();
}

void PostFilterUi::PrepareKernels()
{
    // The post-processing runs on the processor; its OpenCL program is
    // compiled with the others.
    GPGPU::PostGPUFilter::PrepareKernels();
}

// ---- the post filter ---------------------------------------------------

RectT<int> PostFilterUi::tileBounds() const
{
    // The base size and the plane may differ, so the smaller value of each side keeps tiles inside
    // both: a base of 1000 x 800 with a plane of 990 x 800 gives 990 x 800.
    const SizeT<int> s = BasePostFilter::baseSize();
    if (!plane)
        return RectT<int>();
    return RectT<int>(0, 0, std::min(s.width, plane->size.width), std::min(s.height, plane->size.height));
}

// Renews the plane that the worker, the neutral copy and the histogram read, and tells the worker
// about it. Without a plane the snapshot becomes empty.
void PostFilterUi::takeSnapshot()
{
    if (plane)
        m_snapshot = *plane;
    else
        m_snapshot = PixelPlane();
    m_worker->setSource(m_snapshot, tileBounds());
}

void PostFilterUi::stopWorker()
{
    m_worker->stopRun();
}

// Clearing both flags makes a report that is still queued harmless: histogramFinished drops it
// because nothing is awaited, and updateHistogram does not read the data of the stopped run.
void PostFilterUi::stopHistogram()
{
    m_histogram->stopRun();
    m_histogramAwaited = false;
    m_histogramReady = false;
}

// Builds the table only when optionChanged or a fresh start has left it invalid. The sample type
// comes from level 0 of the pyramid, or is 0 when there is no level. The table belongs to the
// worker, so this must not run while a run is reading it.
void PostFilterUi::ensureTable()
{
    s_valueTable& t = m_worker->valueTable();
    if (!t.valid) {
        const DataStorage::ChannelType type =
            (pyramid && pyramid->levelCount() > 0) ? pyramid->level(0).channelType(Channel::None) : 0;
        t.makeTable(type, m_levels, m_adjust);
    }
}

// The source and the table have to be in place before startRun, since the run works from both. The
// snapshot is handed over again so that a restart after a settings change uses the newest one.
void PostFilterUi::startWorker()
{
    m_worker->setSource(m_snapshot, tileBounds());
    ensureTable();
    m_worker->startRun();
}

// The shortcut for neutral settings, without worker or table. Each rectangle is copied to its own
// position, and the pyramid is notified once after the last one rather than per rectangle.
void PostFilterUi::copyIdentity(const Detail::tRegion<int>& region)
{
    if (!pyramid)
        return;
    for (const RectT<int>& r : region)
        DataStorage::copy(*pyramid, m_snapshot, r, PointT<int>(r.left, r.top));
    pyramid->NotifyChanges();
}

// An existing connection is fully taken down first, so work for the old plane cannot reach the new
// pyramid.
void PostFilterUi::ConnectData(const PixelPlane& p, DataStorage::DataPyramid& d)
{
    if (connected)
        DisconnectData();
    BasePostFilter::ConnectData(p, d);
    m_snapshot = p;
    // Plane and pyramid level 0 must have the same, non-empty size. Otherwise there is no
    // histogram source and no conversion, and the controls fall back to the RGB lists.
    const bool sized = p.size.width > 0 && p.size.height > 0 && d.levelCount() > 0 && d.level(0).size == p.size;
    m_statistics.clear();
    if (sized) {
        histogramSource = &p;
        setColorSpace(p.channelSet(DataStorage::cfAll).colorSpace());
        const ColorSpace space = p.channelSet(DataStorage::cfColor).colorSpace();
        if (space == ColorSpace::RGB || space == ColorSpace::CMYK) {
            DataStorage::cManagerCMM_Profile* reg = DataStorage::ManagerCMM_Profile();
            const CMM::cProfile::ptr_t labProfile = reg ? reg->Get(reg->ProfileName(ColorSpace::Lab)) : nullptr;
            const DataStorage::PixelFormat colour = p.pixelFormat(DataStorage::cfColor);
            // Lab takes the sample type of the plane's colour channels, because the tile routines
            // expect both buffers in one type.
            const DataStorage::PixelFormat labFormat(DataStorage::ChannelSet::standardChannels(ColorSpace::Lab, false),
                                                     colour.commonType);
            m_worker->setConversions(DataStorage::GetProcessingCMM(colour, p.profile, labFormat, labProfile),
                                     DataStorage::GetProcessingCMM(labFormat, labProfile, colour, p.profile));
        } else {
            m_worker->setConversions(nullptr, nullptr);
        }
    } else {
        histogramSource = nullptr;
        setColorSpace(ColorSpace::RGB);
        m_worker->setConversions(nullptr, nullptr);
    }
    m_worker->setSource(m_snapshot, tileBounds());
    // The statistics were just cleared, so this call also starts the count for the new plane and
    // paints an empty view until it reports.
    drawHistogram(m_statistics, true);
}

// Both cancel flags are raised before either job is stopped, so the histogram can already wind
// down while the worker is being stopped. Conversions, sources and the snapshot are released only
// after both stops, when no run uses them any more.
void PostFilterUi::DisconnectData()
{
    m_worker->setCancel();
    m_histogram->setCancel();
    stopWorker();
    stopHistogram();
    histogramSource = nullptr;
    m_statistics.clear();
    m_worker->setConversions(nullptr, nullptr);
    // The rest of this connection's work must not reach the next one.
    m_worker->clearPending();
    m_worker->releaseSource();
    m_histogram->releaseSource();
    m_snapshot = PixelPlane();
    BasePostFilter::DisconnectData();
}

void PostFilterUi::SourceChangedAll()
{
    const SizeT<int> s = BasePostFilter::baseSize();
    SourceChanged(RectT<int>(0, 0, s.width, s.height));
}

void PostFilterUi::SourceChanged(RectT<int> rect)
{
    Detail::tRegion<int> region;
    region = rect;
    SourceChanged(region);
}

// Takes one of four ways after clipping: a change of the whole image restarts everything, neutral
// settings copy the region, a run under way takes the region along, and otherwise a new run
// starts. A region wholly outside the base size is ignored before a snapshot is taken.
void PostFilterUi::SourceChanged(const Detail::tRegion<int>& input)
{
    if (!connected)
        return;
    const SizeT<int> s = BasePostFilter::baseSize();
    Detail::tRegion<int> region = input;
    region.intersect(RectT<int>(0, 0, s.width, s.height));
    if (region.isEmpty())
        return;
    // The snapshot comes first because the histogram count, the copy and the worker below read it
    // and not the plane itself.
    takeSnapshot();
    stopHistogram();
    m_statistics.clear();
    drawHistogram(m_statistics, false);
    // The region is clipped already, so a change from the origin to 900 x 700 on an 800 x 600 base
    // also counts as the whole image. Earlier work is then pointless and is replaced instead of
    // extended.
    if (region[0] == RectT<int>(0, 0, s.width, s.height)) {
        stopWorker();
        MakeData(region[0]);
        return;
    }
    if (settingsAreIdentity(m_levels, m_adjust)) {
        copyIdentity(region);
        return;
    }
    // True means that the region was left with the worker, which needs no new start.
    if (m_worker->addPending(region))
        return;
    startWorker();
}

// Returns false when there is nothing to do, true once the area is copied or a run is started. The
// neutral path does not stop the worker itself; SourceChanged and optionChanged have both done so
// before they call. replacePending drops older requests, so the rectangle passed in must cover
// whatever still needs work.
bool PostFilterUi::MakeData(RectT<int> rect)
{
    const RectT<int> r = clipped(rect);
    if (r.isEmpty() || !plane || !pyramid)
        return false;
    if (settingsAreIdentity(m_levels, m_adjust)) {
        Detail::tRegion<int> region;
        region = r;
        copyIdentity(region);
        return true;
    }
    stopWorker();
    m_worker->replacePending(r);
    startWorker();
    return true;
}

// Every change of settings ends here. The worker is stopped before the table is touched, and the
// whole image is redone because each pixel depends on the settings. The two flags have no effect.
void PostFilterUi::optionChanged(bool, bool)
{
    stopWorker();
    s_valueTable& t = m_worker->valueTable();
    t.identity = settingsAreIdentity(m_levels, m_adjust);
    // Only marked here; ensureTable builds the table when a run starts, so returning to neutral
    // settings costs no table.
    t.valid = false;
    // The newest snapshot, never the live plane: a mode's job may be writing it.
    if (connected && plane)
        MakeData(RectT<int>(0, 0, m_snapshot.size.width, m_snapshot.size.height));
}

bool PostFilterUi::InProcessing() const
{
    return connected && (m_worker->busy() || m_worker->isRunning() || m_histogram->isRunning());
}

// With stop set, cancels and stops both jobs. Otherwise it returns once the worker is idle with
// nothing pending and the histogram is neither running nor awaited, or once the connection is
// gone.
void PostFilterUi::WaitProcessEnd(bool stop)
{
    if (!connected)
        return;
    if (stop) {
        m_worker->setCancel();
        m_histogram->setCancel();
        stopWorker();
        stopHistogram();
        return;
    }
    for (;;) {
        // Finished tiles arrive as queued calls to this thread, and the worker waits for each
        // hand-over; without handling events here both sides would wait for each other. User input
        // is held back so that no edit starts new work meanwhile. Other handlers may still
        // disconnect, hence the check that follows.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!connected)
            return;
        const bool workerBusy = m_worker->busy() || m_worker->isRunning();
        if (!workerBusy && m_worker->hasPending()) {
            // Left over from a cancelled run: a save must hold every change.
            startWorker();
            continue;
        }
        if (!workerBusy && !m_histogram->isRunning() && !m_histogramAwaited)
            return;
        if (!workerBusy && m_histogramAwaited && !m_histogram->isRunning()) {
            // Its report is queued or was lost to a cancel: collect it here.
            histogramFinished(m_histogram->currentRun());
            // A cancelled run leaves the flag set, as histogramFinished returns early for it.
            // Clearing it here lets the loop end.
            if (m_histogramAwaited)
                m_histogramAwaited = false;
            continue;
        }
        // Wakes early when the worker posts a tile or ends.
        if (workerBusy)
            m_worker->waitForActivity(50);
        else
            QThread::msleep(5);
    }
}

void PostFilterUi::updateMakedData(QRect rc, int run)
{
    if (!connected || !pyramid)
        return;
    // Called on this widget's thread while the worker waits for the hand-over, so the pyramid is
    // passed on from here and not used from the worker's thread.
    m_worker->deliver(rc, run, *pyramid);
}

void PostFilterUi::OnProcessEnd(int run)
{
    // The report was queued, so another run may have started since; its outcome must not trigger a
    // retry for the new one.
    if (run != m_worker->currentRun())
        return;
    // Only a run of this worker that failed on the GPU is redone, taking one
    // of the layer's owed retries; the failure raised the cancel flag too, so
    // it is asked first.
    if (m_worker->takeGpuFailure()) {
        GPGPU::OpenCLlayout::Inst().getRetry();
        // The zero timer lets this slot return first; the restart then comes from the event loop.
        QTimer::singleShot(0, this, SLOT(my_retryRequsted()));
    }
}

// Goes through optionChanged, so the table is rebuilt and the whole image redone, not just the
// part that failed.
void PostFilterUi::my_retryRequsted()
{
    optionChanged();
}

// ---- histogram ---------------------------------------------------------

void PostFilterUi::histogramFinished(int run)
{
    // Drops reports of older or cancelled runs, and those WaitProcessEnd has collected already,
    // which left nothing awaited.
    if (run != m_histogram->currentRun() || m_histogram->isCancelled() || !m_histogramAwaited)
        return;
    // The report mostly arrives while the thread is still returning; it
    // blocks on nothing then.
    m_histogram->awaitReturn();
    // Both flags must be set before updateHistogram, which would otherwise take the result for
    // unfinished and not read it.
    m_histogramAwaited = false;
    m_histogramReady = true;
    updateHistogram();
    emit histogramShown();
}

void PostFilterUi::updateHistogram()
{
    // Without a finished count the statistics at hand are drawn again; if they are empty,
    // drawHistogram starts a count.
    if (m_histogram->isRunning() || m_histogramAwaited || !m_histogramReady || m_histogram->isCancelled()) {
        drawHistogram(m_statistics, true);
        return;
    }
    const DataStorage::HistogramData& data = m_histogram->data();
    m_statistics.resize(data.statistics.size());
    for (size_t i = 0; i < data.statistics.size(); ++i)
        m_statistics[i] = data.GetByIndex(int(i));
    drawHistogram(m_statistics, true);
}

// Paints the view and, when there are no statistics, also starts the count that will supply them.
// With redrawWhenEmpty false the old picture stays until the new result is in, which avoids a
// blank view after each source change.
void PostFilterUi::drawHistogram(std::vector<DataStorage::HistogramData::Statistic>& statistics, bool redrawWhenEmpty)
{
    if (!ui)
        return;
    // A view that has no area yet gives a null image, which must not be painted on; hence the
    // isNull checks.
    QImage image(ui->levelsHistView->contentsRect().size(), QImage::Format_ARGB32);
    const QColor fg = QApplication::style()->standardPalette().color(QPalette::Current, QPalette::Text);
    if (!histogramSource || m_snapshot.size.width <= 0 || m_snapshot.size.height <= 0) {
        if (!image.isNull())
            DrawHistogram(image, statistics, Channel::None, false, kBackground, fg);
        ui->levelsHistView->setPixmap(QPixmap::fromImage(image));
        return;
    }
    const int id = ui->levelsChannel->currentIndex() >= 0 ? ui->levelsChannel->currentData().toInt() : 0;
    if (statistics.empty()) {
        // Repaints can come often while a count is under way, so a new one starts only if none is
        // running or awaited.
        if (!m_histogram->isRunning() && !m_histogramAwaited) {
            DataStorage::ChannelSet set = m_snapshot.channelSet(DataStorage::cfColor);
            const ColorSpace space = set.colorSpace();
            // Only the RGB and CMYK lists offer composite entries, so only these need the combined
            // and the luminosity counts.
            if (space == ColorSpace::RGB || space == ColorSpace::CMYK) {
                set.addChannel(DataStorage::HistogramData::kAllColors);
                set.addChannel(DataStorage::HistogramData::kLuminosity);
            }
            m_histogramReady = false;
            m_histogramAwaited = true;
            m_histogram->startRun(m_snapshot, set);
        }
        if (!redrawWhenEmpty)
            return;
    }
    if (!image.isNull())
        DrawHistogram(image, statistics, Channel(id), id == 17, kBackground, fg);
    ui->levelsHistView->setPixmap(QPixmap::fromImage(image));
}

// The picture is made to fit the view's size, so it is painted anew instead of stretched.
void PostFilterUi::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateHistogram();
}

void PostFilterUi::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The text colour handed to the drawing comes from the style's palette, so a new style needs a
    // new picture.
    if (event->type() == QEvent::StyleChange)
        updateHistogram();
}

// ---- levels and adjustments ---------------------------------------------

void PostFilterUi::setColorSpace(ColorSpace space)
{
    // Values outside 1 to 4 become 0, for which neither levels nor adjustments are taken over from
    // before.
    int s = int(space);
    if (s < 1 || s > 4)
        s = 0;
    // The same colour space keeps the lists and the user's settings, for instance when another
    // plane of that kind is connected. A value that was forced to 0 does not pass this test and
    // rebuilds the lists.
    if (s == m_colorSpace && int(space) == s)
        return;
    m_colorSpace = s;
    ui->levelsChannel->clear();
    m_levels.clear();
    for (const ChannelItem& item : channelItems(ColorSpace(s)))
        ui->levelsChannel->addItem(QIcon(), channelText(item.id, s), item.id);
    for (int id : levelsList(ColorSpace(s))) {
        channelOption o;
        o.channel = id;
        m_levels.push_back(o);
    }
    // Selected before the controls are filled, because levelsToScreenFrom looks up the current
    // entry. QComboBox sends activated only for a choice by the user, so no slot runs here.
    ui->levelsChannel->setCurrentIndex(0);
    m_adjust = adjustParamSet();
    levelsToScreenFrom(m_levels);
    adjustToScreenFrom(m_adjust);
    ui->adjustSaturation->setEnabled(ColorSpace(s) != ColorSpace::Gray);
}

void PostFilterUi::Retranslate()
{
    ui->levelsLabel->setText(QCoreApplication::translate("PostFilterUiClass", "Levels"));
    ui->adjustBrightness->setText(QCoreApplication::translate("PostFilterUiClass", "Brightness"));
    ui->adjustContrast->setText(QCoreApplication::translate("PostFilterUiClass", "Contrast"));
    ui->adjustGamma->setText(QCoreApplication::translate("PostFilterUiClass", "Gamma"));
    ui->adjustSaturation->setText(QCoreApplication::translate("PostFilterUiClass", "Saturation"));
    ui->btnReset->setText(QCoreApplication::translate("PostFilterUiClass", "Reset"));
    ui->levelsHistView->setStatusTip(hint(QT_TRANSLATE_NOOP("PostFilterUiClass", "Histogram"), kHistogramBody));
    ui->levelsInpLG->setStatusTip(hint(QT_TRANSLATE_NOOP("PostFilterUiClass", "Histogram"), kHistogramBody));
    ui->levelsInpMin->setStatusTip(hint(
        QT_TRANSLATE_NOOP("PostFilterUiClass", "Min brightness (black points)"),
        QT_TRANSLATE_NOOP("PostFilterUiClass", "If the histogram does not start at the left end, the image does not have any black pixels (brightness = "
        "0). If you move the black slider to the right, the point against which the slider is located will assume "
        "the minimum brightness value. As a result this tone will become black, while other pixels will be "
        "re-calculated accordingly. The image will get darker.")));
    ui->levelsInpWhite->setStatusTip(hint(QT_TRANSLATE_NOOP("PostFilterUiClass", "Brightness = 128 (middle-gray tones)"),
                                          QT_TRANSLATE_NOOP("PostFilterUiClass", "If you move the slider to the left, the mid-gray tones get lighter; if you "
                                          "move the slider to the right, the mid-gray tones get darker.")));
    ui->levelsInpMax->setStatusTip(hint(
        QT_TRANSLATE_NOOP("PostFilterUiClass", "Max brightness (white points)"),
        QT_TRANSLATE_NOOP("PostFilterUiClass", "If the histogram does not have such pixels, the image does not contain any white points. If we move the "
        "white slider to the left, the point against which the slider is located will assume the maximum brightness "
        "(255) and the pixels having this value will become white. The brightness of other pixels will be "
        "re-calculated accordingly. The image will get lighter.")));
    ui->adjustBrightness->setStatusTip(hint(QT_TRANSLATE_NOOP("PostFilterUiClass", "Brightness"), QT_TRANSLATE_NOOP("PostFilterUiClass", "Change the image brightness. The higher is the value of "
                                                          "the parameter, the lighter are all pixels of the image, "
                                                          "and vice versa.")));
    ui->adjustContrast->setStatusTip(
        hint(QT_TRANSLATE_NOOP("PostFilterUiClass", "Contrast"), QT_TRANSLATE_NOOP("PostFilterUiClass", "Change the difference between the bright and dark parts of the image.")));
    ui->adjustGamma->setStatusTip(hint(QT_TRANSLATE_NOOP("PostFilterUiClass", "Gamma"), QT_TRANSLATE_NOOP("PostFilterUiClass", "Change the overall contrast of the image by increasing or reducing "
                                                "mid-tones  and gray mid-tones.")));
    ui->adjustSaturation->setStatusTip(
        hint(QT_TRANSLATE_NOOP("PostFilterUiClass", "Saturation"), QT_TRANSLATE_NOOP("PostFilterUiClass", "The parameter allows changing the intensity of colors on the image. ")));
    ui->btnReset->setStatusTip(hint(QT_TRANSLATE_NOOP("PostFilterUiClass", "Reset"), QT_TRANSLATE_NOOP("PostFilterUiClass", "Reset to default settings.")));
    // The entries are renamed in place; refilling the list would lose the current choice.
    for (int i = 0; i < ui->levelsChannel->count(); ++i)
        ui->levelsChannel->setItemText(i, channelText(ui->levelsChannel->itemData(i).toInt(), m_colorSpace));
}

// Gives the index of the levels edited by the current list entry, or -1 if there is none. In CMYK,
// Yellow is id 7 and gives index 3, while Luminosity is 24 and is looked up as kCompositeChannel.
int PostFilterUi::levelsCurrentOption(const std::vector<channelOption>& levels) const
{
    if (ui->levelsChannel->count() == 0 || levels.empty() || ui->levelsChannel->currentIndex() < 0)
        return -1;
    int c = ui->levelsChannel->currentData().toInt();
    if (c > 16)
        c = kCompositeChannel;
    for (size_t i = 0; i < levels.size(); ++i)
        if (levels[i].channel == c)
            return int(i);
    return -1;
}

void PostFilterUi::levelsToScreenFrom(const std::vector<channelOption>& levels)
{
    // Filling the controls must not look like an edit, which would write back to the settings or
    // start a run.
    const QSignalBlocker b0(ui->levelsInpLG), b1(ui->levelsInpMin), b2(ui->levelsInpWhite), b3(ui->levelsInpMax);
    const int i = levelsCurrentOption(levels);
    if (i < 0) {
        ui->levelsInpLG->updSlider(0, 0.0f);
        ui->levelsInpLG->updSlider(2, 1.0f);
        ui->levelsInpLG->updSlider(1, 0.5f);
        ui->levelsInpMin->setText("0");
        ui->levelsInpWhite->setText(locale().toString(1.0, 'f', 2));
        ui->levelsInpMax->setText("255");
        return;
    }
    const channelOption& o = levels[size_t(i)];
    const float b = float(o.inBlack) / 255.0f, w = float(o.inWhite) / 255.0f;
    ui->levelsInpLG->updSlider(0, b);
    ui->levelsInpLG->updSlider(2, w);
    // The middle handle sits at the fraction 2^-gamma between the ends, so gamma 1 means halfway.
    // With black 51, white 204 and gamma 2 it is 0.2 + 0.6 * 0.25 = 0.35.
    ui->levelsInpLG->updSlider(1, b + (w - b) * std::pow(2.0f, -o.gamma));
    ui->levelsInpMin->setText(QString::number(o.inBlack));
    // Written in the widget's locale because lineEditGamma reads it back in the same one; a fixed
    // decimal point would fail where a comma is used.
    ui->levelsInpWhite->setText(locale().toString(double(o.gamma), 'f', 2));
    ui->levelsInpMax->setText(QString::number(o.inWhite));
}

// The inverse of the handle formula in levelsToScreenFrom: handles at 0, 0.25 and 1 give
// -log2(0.25) = 2. The result is held between 0.01 and 10. If the three handles coincide, 0/0
// gives NaN and the previous gamma is kept; a middle at or below black gives 10, and one at white
// gives 0.01.
float PostFilterUi::gammaFromHandles(float black, float middle, float white, float keep)
{
    const float ratio = (middle - black) / (white - black);
    if (std::isnan(ratio))
        return keep;
    if (ratio <= 0.0f)
        return 10.0f;
    return std::min(10.0f, std::max(0.01f, -std::log2(ratio)));
}

// Reads the handles and not the text fields, so a typed value counts only once it has moved its
// handle. Only the option of the current channel changes.
void PostFilterUi::levelsFromScreenTo(std::vector<channelOption>& levels)
{
    const int i = levelsCurrentOption(levels);
    if (i < 0)
        return;
    channelOption& o = levels[size_t(i)];
    const float p0 = ui->levelsInpLG->getPos(0), p1 = ui->levelsInpLG->getPos(1), p2 = ui->levelsInpLG->getPos(2);
    o.inBlack = roundHalfAway(p0 * 255.0f);
    o.inWhite = roundHalfAway(p2 * 255.0f);
    o.gamma = gammaFromHandles(p0, p1, p2, o.gamma);
}

void PostFilterUi::adjustToScreenFrom(const adjustParamSet& a)
{
    const std::pair<OmbriParam*, float> values[] = {{ui->adjustBrightness, a.brightness},
                                                    {ui->adjustContrast, a.contrast},
                                                    {ui->adjustGamma, a.gamma},
                                                    {ui->adjustSaturation, a.saturation}};
    for (const auto& v : values) {
        // The former state is restored rather than set to false, so a block set by a caller
        // outlasts this function.
        const bool was = v.first->blockSignals(true);
        v.first->setDoubleValue(double(v.second));
        v.first->blockSignals(was);
    }
}

// Text that is no number in the widget's locale, such as an empty field, counts as the neutral
// gamma 1.
float PostFilterUi::lineEditGamma() const
{
    bool ok = false;
    const double g = locale().toDouble(ui->levelsInpWhite->text(), &ok);
    return ok ? float(g) : 1.0f;
}

// Follows a handle while it moves and updates only the controls; the settings change at
// valueCommit, so dragging starts no run.
void PostFilterUi::my_levelsInpLG_changed(int point, float pos)
{
    LineGradient* lg = ui->levelsInpLG;
    if (point == 0 || point == 2) {
        // Moving an end keeps the gamma, so the middle has to move along. With gamma 1 and white
        // at 1, black dragged to 0.2 puts the middle at 0.6 and writes 51 into the black field.
        const float g = lineEditGamma();
        const float b = point == 0 ? pos : lg->getPos(0);
        const float w = point == 2 ? pos : lg->getPos(2);
        {
            // Without the block, placing the middle handle could come back as a drag of point 1
            // and rewrite the gamma.
            const QSignalBlocker block(lg);
            lg->updSlider(1, b + (w - b) * std::pow(2.0f, -g));
        }
        QLineEdit* e = point == 0 ? ui->levelsInpMin : ui->levelsInpMax;
        const QSignalBlocker block(e);
        e->setText(QString::number(roundHalfAway(pos * 255.0f)));
    } else if (point == 1) {
        const int i = levelsCurrentOption(m_levels);
        const float keep = i >= 0 ? m_levels[size_t(i)].gamma : lineEditGamma();
        const float g = gammaFromHandles(lg->getPos(0), pos, lg->getPos(2), keep);
        const QSignalBlocker block(ui->levelsInpWhite);
        // Four decimals, since a later move of an end reads the gamma from this text and would
        // lose more with two.
        ui->levelsInpWhite->setText(locale().toString(double(g), 'f', 4));
    }
}

void PostFilterUi::my_levelsInpEdit_finished()
{
    QObject* s = sender();
    LineGradient* lg = ui->levelsInpLG;
    if (s == ui->levelsInpMin) {
        const float v = float(ui->levelsInpMin->text().toInt(nullptr, 10)) / 255.0f;
        // Black stays at least one step below white: with white at 100, typing 150 gives 99. The
        // white field below keeps the same distance from black. Text that is not a whole number
        // reads as 0.
        lg->updSlider(0, std::min(lg->getPos(2) - 1.0f / 255.0f, v));
    } else if (s == ui->levelsInpMax) {
        const float v = float(ui->levelsInpMax->text().toInt(nullptr, 10)) / 255.0f;
        lg->updSlider(2, std::max(lg->getPos(0) + 1.0f / 255.0f, v));
    } else if (s == ui->levelsInpWhite) {
        const float g = lineEditGamma();
        const QSignalBlocker block(lg);
        lg->updSlider(1, lg->getPos(0) + (lg->getPos(2) - lg->getPos(0)) * std::pow(2.0f, -g));
    }
    // Comes last, because the commit reads the handles placed above.
    my_levelsOption_commit();
}

void PostFilterUi::my_levelsOption_commit()
{
    const int i = levelsCurrentOption(m_levels);
    if (i < 0)
        return;
    // editingFinished also comes when a field is left without a change, so the old option is
    // compared to avoid a needless run over the whole image.
    const channelOption before = m_levels[size_t(i)];
    levelsFromScreenTo(m_levels);
    if (m_levels[size_t(i)] != before)
        optionChanged();
}

// Another channel changes only what is shown. The statistics hold the other channels too, so no
// new count is needed if they are present.
void PostFilterUi::my_levelsChannel_activated(int)
{
    drawHistogram(m_statistics, true);
    levelsToScreenFrom(m_levels);
}

void PostFilterUi::my_adjustFldUpdated()
{
    adjustParamSet a;
    a.brightness = float(ui->adjustBrightness->doubleValue());
    a.contrast = float(ui->adjustContrast->doubleValue());
    a.gamma = float(ui->adjustGamma->doubleValue());
    a.saturation = float(ui->adjustSaturation->doubleValue());
    // Signals that leave the four values as they were must not restart the worker.
    if (a == m_adjust)
        return;
    m_adjust = a;
    optionChanged();
}

void PostFilterUi::my_btnReset_clicked()
{
    if (settingsAreIdentity(m_levels, m_adjust))
        return;
    for (channelOption& o : m_levels)
        o.reset();
    m_adjust = adjustParamSet();
    // Both calls fill the controls with signals blocked, so the reset causes one run, from
    // optionChanged, and not one per control.
    levelsToScreenFrom(m_levels);
    adjustToScreenFrom(m_adjust);
    optionChanged();
}

} // namespace PostFilter
} // namespace GUI
} // namespace Ombri
