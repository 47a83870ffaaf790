/*
 * Fills a panel from a layer's blending settings and turns each edit into a write on the
 * workspace's writable copy of that layer. The constructor only reads; start() binds the workspace
 * and opens the transaction, and until then the edit handlers return early. A handler drops an
 * edit that changes nothing, obtains writable objects through AllocCombinerRW or
 * AllocCombinerFilterRW, writes, invalidates the layer's effects and then announces the change.
 * accept() closes the sequence by comparing the writable layer with the given one and committing
 * or rolling back.
 */
#include "workspace/view/CombinerUI.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

#include "gui/LineGradient.h"
#include "gui/OmbriParam.h"
#include "workspace/WorkSpace.h"

namespace Ombri {
namespace Document {

using DataStorage::Channel;
using DataStorage::ChannelSet;

namespace {

// Must stay the same text as the context in the QT_TRANSLATE_NOOP calls of Retranslate: those
// literals are what the extraction tool records, while this one is used for the lookup at run
// time.
const char* kContext = "CombinerUIClass";

QString combinerTr(const char* text) { return QCoreApplication::translate(kContext, text); }

// The table is indexed by the channel number minus one, so 1 gives "Gray" and 2 gives "R". "B"
// stands there twice, for 4 and for 11. Numbers outside 1 to 11 give "?" instead of reading past
// the table.
QString channelShortName(Channel c)
{
    static const char* const names[] = {"Gray", "R", "G", "B", "C", "M", "Y", "K", "L", "A", "B"};
    const int i = int(c);
    return (i >= 1 && i <= 11) ? QString::fromLatin1(names[i - 1]) : QStringLiteral("?");
}

LayerCombinerFilter::sParam fullRange() { return LayerCombinerFilter::sParam(); }

// Maps the four bytes to slider positions from 0 to 1. byteOf is the way back: 128 becomes about
// 0.50196 and rounds to 128 again, so a range survives the trip through the slider unchanged.
std::vector<float> positionsOf(const LayerCombinerFilter::sParam& r)
{
    return {r.a / 255.0f, r.b / 255.0f, r.c / 255.0f, r.d / 255.0f};
}

// Nearest integer, ties to even.
int byteOf(float pos)
{
    // Rounds first and clamps after: 0.5 gives 127.5 and then 128, while a position of 1.2 gives
    // 306 and is held at 255. The result therefore fits the uint8_t casts in
    // OnCombinerFilterChanged.
    const double v = std::nearbyint(double(pos) * 255.0);
    return v < 0 ? 0 : (v > 255 ? 255 : int(v));
}

} // namespace

// The panel holds references to the layer's combiner and filter but only a plain pointer to the
// layer itself, so the caller must keep the layer alive until accept() has compared against it.
// The two references also count as sharers: while the writable layer still uses a given object,
// its count is above one, so the Alloc methods copy it before the first write.
CombinerUI::CombinerUI(const Layer* layer, QWidget* parent)
    : QWidget(parent),
      m_layer(layer),
      m_currentLayer(layer),
      m_combiner(layer->combiner().get()),
      m_filter(layer->combinerFilter().constData()),
      m_givenCombiner(layer->combiner()),
      m_givenFilter(layer->combinerFilter())
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CombinerUIClass"));
    resize(277, 190);
    setMinimumSize(230, 190);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    auto* vertical = new QVBoxLayout(this);
    vertical->setObjectName(QStringLiteral("verticalLayout"));
    vertical->setSpacing(4);
    vertical->setContentsMargins(4, 4, 4, 4);

    m_groupGeneral = new QGroupBox(this);
    m_groupGeneral->setObjectName(QStringLiteral("groupBox_General"));
    auto* grid2 = new QGridLayout(m_groupGeneral);
    grid2->setObjectName(QStringLiteral("gridLayout_2"));
    grid2->setSpacing(4);
    grid2->setContentsMargins(4, 4, 4, 4);
    m_labelMode = new QLabel(m_groupGeneral);
    m_labelMode->setObjectName(QStringLiteral("label"));
    grid2->addWidget(m_labelMode, 0, 0);
    m_cbBlendMode = new QComboBox(m_groupGeneral);
    m_cbBlendMode->setObjectName(QStringLiteral("cbBlendMode"));
    m_cbBlendMode->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_cbBlendMode->setFocusPolicy(Qt::NoFocus);
    m_cbBlendMode->setIconSize(QSize(0, 0));
    grid2->addWidget(m_cbBlendMode, 0, 1, 1, 6);
    m_slOpacity = new OmbriParam(m_groupGeneral);
    m_slOpacity->setObjectName(QStringLiteral("slOpacity"));
    grid2->addWidget(m_slOpacity, 1, 0, 1, 7);
    auto* line = new QFrame(m_groupGeneral);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    grid2->addWidget(line, 2, 0, 1, 7);
    m_labelChannels = new QLabel(m_groupGeneral);
    m_labelChannels->setObjectName(QStringLiteral("label_3"));
    grid2->addWidget(m_labelChannels, 4, 0);
    for (int i = 0; i < 4; ++i) {
        m_checkBoxCh[i] = new QCheckBox(m_groupGeneral);
        m_checkBoxCh[i]->setObjectName(QStringLiteral("checkBoxCh%1").arg(i + 1));
        m_checkBoxCh[i]->setFocusPolicy(Qt::NoFocus);
        grid2->addWidget(m_checkBoxCh[i], 4, i + 1);
    }
    vertical->addWidget(m_groupGeneral);

    m_groupBlendIf = new QGroupBox(this);
    m_groupBlendIf->setObjectName(QStringLiteral("groupBoxBlendIf"));
    auto* grid = new QGridLayout(m_groupBlendIf);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(4);
    grid->setContentsMargins(4, 4, 4, 4);
    static const char* const valueNames[] = {"vThisLayerMin", "vThisLayerMax", "vUnderLayerMin", "vUnderLayerMax"};
    for (int i = 0; i < 4; ++i) {
        m_valueLabels[i] = new QLabel(QStringLiteral("255 / 255"), m_groupBlendIf);
        m_valueLabels[i]->setObjectName(QString::fromLatin1(valueNames[i]));
    }
    m_labelThis = new QLabel(m_groupBlendIf);
    m_labelThis->setObjectName(QStringLiteral("label_4"));
    grid->addWidget(m_labelThis, 0, 0);
    grid->addWidget(m_valueLabels[0], 0, 1);
    grid->addWidget(m_valueLabels[1], 0, 2);
    m_slThisLayer = new LineGradient(m_groupBlendIf);
    m_slThisLayer->setObjectName(QStringLiteral("slThisLayer"));
    m_slThisLayer->setMinimumHeight(13);
    grid->addWidget(m_slThisLayer, 1, 0, 1, 3);
    m_labelUnder = new QLabel(m_groupBlendIf);
    m_labelUnder->setObjectName(QStringLiteral("label_5"));
    grid->addWidget(m_labelUnder, 2, 0);
    grid->addWidget(m_valueLabels[2], 2, 1);
    grid->addWidget(m_valueLabels[3], 2, 2);
    m_slUnderLayer = new LineGradient(m_groupBlendIf);
    m_slUnderLayer->setObjectName(QStringLiteral("slUnderLayer"));
    m_slUnderLayer->setMinimumHeight(13);
    grid->addWidget(m_slUnderLayer, 3, 0, 1, 3);
    vertical->addWidget(m_groupBlendIf);
    // Has to follow the creation of both groups, since it sets texts on their labels and on the
    // opacity control without null checks.
    Retranslate();

    // Mode and opacity.
    const LayerCombiner::eMode mode = m_combiner ? m_combiner->mode() : LayerCombiner::eMode(defaultMode());
    // A layer without a combiner shows its default mode and full opacity. The controls are filled
    // before their signals are connected, so filling them is not taken for an edit.
    const float opacity = m_combiner ? m_combiner->opacity() : 1.0f;
    LayerCombiner::ModesToComboBox(m_cbBlendMode, layer->GetLayerType() == ltGroup, mode);
    connect(m_cbBlendMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CombinerUI::OnBlendModeChanged);
    m_slOpacity->setRange(0, 100, 0, 0);
    // Rounding matters here: an opacity of 0.29 held as a float is slightly less, and times 100
    // gives 28.999999, which a plain cast would show as 28.
    m_slOpacity->setIntValue(int(std::round(double(opacity) * 100.0)));
    connect(m_slOpacity, QOverload<int>::of(&OmbriParam::valueChanged), this, &CombinerUI::OnOpacityChanged);

    // Blend If ranges.
    const LayerCombinerFilter::sParam thisRange = m_filter ? m_filter->thisLayer() : fullRange();
    const LayerCombinerFilter::sParam underRange = m_filter ? m_filter->underlyingLayer() : fullRange();
    struct {
        LineGradient* slider;
        LayerCombinerFilter::sParam range;
        QLabel* low;
        QLabel* high;
    } sliders[] = {{m_slThisLayer, thisRange, m_valueLabels[0], m_valueLabels[1]},
                   {m_slUnderLayer, underRange, m_valueLabels[2], m_valueLabels[3]}};
    for (auto& s : sliders) {
        s.slider->setPointList(positionsOf(s.range));
        s.slider->setColors(0, QColor(Qt::white), QColor(Qt::black));
        s.slider->setColors(1, QColor(Qt::white), QColor(Qt::black));
        s.slider->setColors(2, QColor(Qt::darkGray), QColor(Qt::black));
        s.slider->setColors(3, QColor(Qt::darkGray), QColor(Qt::black));
        // The labels are written directly because the slider's signal is not connected yet, and
        // the handler that normally updates them does nothing before start().
        OutputCombinerFilterValues(s.low, s.high, s.range);
        connect(s.slider, &LineGradient::valueCommit, this, &CombinerUI::OnCombinerFilterChanged);
    }
}

CombinerUI::~CombinerUI() = default;

// The mode that a layer without a combiner counts as having. OnBlendModeChanged relies on it to
// avoid creating a combiner when the chosen mode is the one already in effect.
int CombinerUI::defaultMode() const
{
    return m_layer->GetLayerType() == ltGroup ? LayerCombiner::PassThrough : LayerCombiner::Normal;
}

void CombinerUI::Retranslate()
{
    m_groupGeneral->setTitle(combinerTr(QT_TRANSLATE_NOOP("CombinerUIClass", "General")));
    m_labelMode->setText(combinerTr(QT_TRANSLATE_NOOP("CombinerUIClass", "Blend Mode")));
    m_slOpacity->setText(combinerTr(QT_TRANSLATE_NOOP("CombinerUIClass", "Opacity")));
    m_labelChannels->setText(combinerTr(QT_TRANSLATE_NOOP("CombinerUIClass", "Channels")));
    m_groupBlendIf->setTitle(combinerTr(QT_TRANSLATE_NOOP("CombinerUIClass", "Blend If")));
    m_labelThis->setText(combinerTr(QT_TRANSLATE_NOOP("CombinerUIClass", "This Layer")));
    m_labelUnder->setText(combinerTr(QT_TRANSLATE_NOOP("CombinerUIClass", "Underlying Layer")));
}

// Each end of the range is a pair of points that may be split. Equal points print as one number,
// so 0 and 0 give "0", while 10 and 40 give "10 / 40".
void CombinerUI::OutputCombinerFilterValues(QLabel* low, QLabel* high, const LayerCombinerFilter::sParam& r)
{
    low->setText(r.a == r.b ? QStringLiteral("%1").arg(r.a) : QStringLiteral("%1 / %2").arg(r.a).arg(r.b));
    high->setText(r.c == r.d ? QStringLiteral("%1").arg(r.c) : QStringLiteral("%1 / %2").arg(r.c).arg(r.d));
}

// Assigns the check boxes to the document's color channels in the order of its channel set, at
// most four and without Indexed. With a null workspace all four boxes are hidden and no
// transaction is opened, which leaves the panel inert.
void CombinerUI::start(WorkSpace* ws)
{
    m_ws = ws;
    int next = 0;
    if (ws && ws->document()) {
        for (Channel c : ws->document()->channelSet()) {
            if (!DataStorage::isColorChannel(c) || c == Channel::Indexed || next >= 4)
                continue;
            // The state is set before the signal is connected, so it does not reach
            // OnChannelsChanged. The channel number is stored on the box because that slot knows
            // only its sender. An R, G, B document uses three boxes with the numbers 2, 3 and 4,
            // and the fourth is hidden below.
            QCheckBox* box = m_checkBoxCh[next++];
            box->setChecked(m_layer->blendChannels().contains(c));
            box->setText(channelShortName(c));
            box->setProperty("channelType", int(c));
            connect(box, &QCheckBox::stateChanged, this, &CombinerUI::OnChannelsChanged);
        }
    }
    for (int i = next; i < 4; ++i)
        m_checkBoxCh[i]->hide();
    if (ws)
        ws->BeginTransaction(QStringLiteral("Blend Property"), QString(), bmLayerProperties);
}

void CombinerUI::redetach()
{
    // The compositor may have built nodes over the writable layer since the last
    // change: they hold its combiner and filter and read them on the worker.
    if (m_rwLayer) {
        // A count of one means that the layer is the sole holder and may be written in place. Any
        // higher count puts a clone into the layer and leaves the old object to its other holders.
        const shared_ptr<LayerCombiner>& c = m_rwLayer->combiner();
        if (c && c.object()->refCount() > 1)
            m_rwLayer->SetCombiner(shared_ptr<LayerCombiner>(static_cast<LayerCombiner*>(c->Clone())));
        // Read back from the layer, since the old pointer may now name an object that only others
        // hold. m_combiner follows, so the handlers compare new values with the latest written
        // state.
        m_rwCombiner = m_rwLayer->combiner() ? const_cast<LayerCombiner*>(m_rwLayer->combiner().get()) : nullptr;
        if (m_rwCombiner)
            m_combiner = m_rwCombiner;
    }
    // The filter is detached only after a Blend If edit has made it writable. Mode, opacity and
    // channel edits never write to it, so it can stay shared for them.
    if (m_rwFilter && m_rwLayer) {
        const SharedPtr<LayerCombinerFilter>& f = m_rwLayer->combinerFilter();
        if (f && f.constData()->refCount() > 1)
            m_rwLayer->SetCombinerFilter(SharedPtr<LayerCombinerFilter>(new LayerCombinerFilter(*f.constData())));
        m_rwFilter = const_cast<LayerCombinerFilter*>(m_rwLayer->combinerFilter().constData());
        m_filter = m_rwFilter;
    }
}

// Call this before every write, not just the first, because the combiner may have become shared in
// between. The workspace is used unchecked, so callers test it and the open transaction first. On
// return m_rwLayer or m_rwCombiner can still be null, and callers must check the one they write
// to.
void CombinerUI::AllocCombinerRW()
{
    if (m_rwCombiner) {
        redetach();
        return;
    }
    if (!m_rwLayer) {
        shared_ptr<DocumentData>& doc = m_ws->rwDocument();
        shared_ptr<Layer>& layer = m_ws->rwGetLayer(doc, m_layer->id(), 0);
        // The layer pointer is taken from the holder after this call, so it names whatever object
        // the holder has once exclusivity is settled.
        layer.ExclusiveData();
        m_rwLayer = layer.get();
        if (!m_rwLayer)
            return;
        // From here on the current channels are read from the writable layer. m_layer keeps
        // pointing at the given one, which accept() needs for its comparison.
        m_currentLayer = m_rwLayer;
    }
    if (m_rwLayer->combiner()) {
        redetach();
    } else {
        // redetach would leave m_rwCombiner null for a layer without a combiner, so this case
        // attaches a default one instead.
        shared_ptr<LayerCombiner> fresh(new LayerCombiner());
        m_rwLayer->SetCombiner(fresh);
        m_rwCombiner = fresh.get();
        m_combiner = m_rwCombiner;
    }
}

void CombinerUI::AllocCombinerFilterRW()
{
    if (m_rwFilter) {
        redetach();
        return;
    }
    // Supplies the writable layer, and as a side effect gives the layer a combiner if it had none.
    // redetach skips the filter while m_rwFilter is null, so the sharing test is made here for the
    // first edit.
    AllocCombinerRW();
    if (!m_rwLayer)
        return;
    const SharedPtr<LayerCombinerFilter>& f = m_rwLayer->combinerFilter();
    if (f) {
        if (f.constData()->refCount() > 1)
            m_rwLayer->SetCombinerFilter(SharedPtr<LayerCombinerFilter>(new LayerCombinerFilter(*f.constData())));
    } else {
        m_rwLayer->SetCombinerFilter(SharedPtr<LayerCombinerFilter>(new LayerCombinerFilter()));
    }
    m_rwFilter = const_cast<LayerCombinerFilter*>(m_rwLayer->combinerFilter().constData());
    m_filter = m_rwFilter;
}

void CombinerUI::OnBlendModeChanged(int index)
{
    // The combo box reports index -1 when it has no current item, and there is no mode to read
    // then.
    if (!m_ws || !m_ws->InTransaction() || index < 0)
        return;
    const int mode = m_cbBlendMode->itemData(index, Qt::UserRole).toInt();
    if ((!m_combiner && mode == defaultMode()) || (m_combiner && mode == m_combiner->mode()))
        return;
    AllocCombinerRW();
    if (!m_rwCombiner)
        return;
    m_rwCombiner->SetMode(LayerCombiner::eMode(mode));
    m_ws->InvalidateLayerEffects(m_layer->id(), -1);
    m_ws->SendWorkSpaceChanges(wscBlendOptions);
}

void CombinerUI::OnOpacityChanged(int value)
{
    if (!m_ws || !m_ws->InTransaction())
        return;
    const float opacity = std::min(1.0f, std::max(0.0f, float(value) / 100.0f));
    const float current = m_combiner ? m_combiner->opacity() : 1.0f;
    // The tolerance absorbs float rounding, so a slider value of 50 over a stored 0.5 makes no
    // writable copy.
    if (std::fabs(opacity - current) <= 1e-6f)
        return;
    AllocCombinerRW();
    if (!m_rwCombiner)
        return;
    m_rwCombiner->SetOpacityCoeff(opacity);
    // Opacity invalidates just the alpha channel, whereas a mode change names no channel set.
    m_ws->InvalidateLayerEffects(m_layer->id(), -1, ChannelSet{Channel::Alpha});
    m_ws->SendWorkSpaceChanges(wscBlendOptions);
}

void CombinerUI::OnChannelsChanged()
{
    if (!m_ws || !m_ws->InTransaction())
        return;
    // The slot is public, and a direct call has no sender; it then returns without a change.
    auto* box = qobject_cast<QCheckBox*>(sender());
    if (!box)
        return;
    const Channel c = Channel(box->property("channelType").toInt());
    ChannelSet channels = m_currentLayer->blendChannels();
    if (box->checkState() == Qt::Checked)
        channels.addChannel(c);
    else
        channels.removeChannel(c);
    // Compared with the current layer, not the given one. If a channel is switched off and on
    // again, the second click equals the given layer but differs from the writable one, so it
    // still has to be written.
    if (channels == m_currentLayer->blendChannels())
        return;
    AllocCombinerRW();
    if (!m_rwLayer)
        return;
    m_rwLayer->SetBlendChannels(channels);
    m_ws->InvalidateLayerEffects(m_layer->id(), -1, ChannelSet{c});
    m_ws->SendWorkSpaceChanges(WorkSpaceChangesFlags(wscBlendOptions | wscShapes));
}

void CombinerUI::OnCombinerFilterChanged()
{
    if (!m_ws || !m_ws->InTransaction())
        return;
    auto* slider = qobject_cast<LineGradient*>(sender());
    if (slider != m_slThisLayer && slider != m_slUnderLayer)
        return;
    const bool own = slider == m_slThisLayer;
    const LayerCombinerFilter::sParam current =
        m_filter ? (own ? m_filter->thisLayer() : m_filter->underlyingLayer()) : fullRange();
    int a = byteOf(slider->getPos(0)), b = byteOf(slider->getPos(1)), c = byteOf(slider->getPos(2)),
        d = byteOf(slider->getPos(3));
    // Restores a <= b <= c <= d from the top down, so each point is limited by a neighbor that is
    // already final. 90, 200, 120, 100 becomes 90, 100, 100, 100. Going upward would stop at 90,
    // 120, 100, 100, which is still out of order.
    if (c > d)
        c = d;
    if (b > c)
        b = c;
    if (a > b)
        a = b;
    LayerCombinerFilter::sParam r;
    r.a = std::uint8_t(a);
    r.b = std::uint8_t(b);
    r.c = std::uint8_t(c);
    r.d = std::uint8_t(d);
    // Written before the equality test, so the labels match the slider even when the rounded range
    // has not changed.
    OutputCombinerFilterValues(m_valueLabels[own ? 0 : 2], m_valueLabels[own ? 1 : 3], r);
    if (r == current)
        return;
    AllocCombinerFilterRW();
    if (!m_rwFilter)
        return;
    (own ? m_rwFilter->thisLayer() : m_rwFilter->underlyingLayer()) = r;
    m_ws->InvalidateLayerEffects(m_layer->id(), -1);
    m_ws->SendWorkSpaceChanges(wscBlendOptions);
}

// Without a writable layer no edit got through, so the transaction is simply rolled back.
// Otherwise channels, combiner and filter are compared in turn with the given state. Cancelling
// and committing without a difference both end in Rollback.
void CombinerUI::accept(bool commit)
{
    if (!m_ws)
        return;
    if (!m_rwLayer) {
        m_ws->Rollback();
        return;
    }
    bool changed = !(m_layer->blendChannels() == m_rwLayer->blendChannels());
    // A layer that came without a combiner counts as changed once an edit has given it one.
    if (!changed && m_rwCombiner)
        changed = !m_givenCombiner || !m_givenCombiner->IsEqualParameters(m_rwCombiner);
    // Two full ranges are stored as no filter at all. This must precede the comparison below,
    // which treats a given full filter as absent too. Moving a slider away and back on a layer
    // that had no filter therefore leaves no filter difference.
    if (m_rwFilter && m_rwFilter->thisLayer().isFull() && m_rwFilter->underlyingLayer().isFull()) {
        m_rwLayer->SetCombinerFilter(SharedPtr<LayerCombinerFilter>());
        m_rwFilter = nullptr;
    }
    if (!changed) {
        const LayerCombinerFilter* given = m_givenFilter.constData();
        if (given && given->thisLayer().isFull() && given->underlyingLayer().isFull())
            given = nullptr;
        const LayerCombinerFilter* now = m_rwLayer->combinerFilter().constData();
        changed = (given == nullptr) != (now == nullptr) || (given && now && !given->IsEqualParameters(now));
    }
    if (changed && commit)
        m_ws->Commit();
    else
        m_ws->Rollback();
}

} // namespace Document
} // namespace Ombri
