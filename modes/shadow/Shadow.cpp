/*
 * Runs the panel and settings of a filter with a shadow and a light amount per colour class and
 * one common radius. The classes are sorted into three baskets, and the sliders edit the selected
 * basket's colours together. Settings live in opt: FilterParamsToUi shows a record with signals
 * blocked, FilterParamsFromUi reads the widgets back, and colorMoved changes the grouping.
 * MakePropertyUI builds the widgets on demand and their parent may destroy them early, so ui alone
 * does not prove that they exist. Separately, an event filter on the image window feeds the colour
 * under the mouse to a readout.
 */
#include "modes/shadow/Shadow.h"

#include <QMouseEvent>

#include <cmath>
#include <vector>

#include "datastorage/colorbridge/ColorExchange.h"
#include "dataview/ImageWindow.h"
#include "gpu/FastViewport.h"
#include "gpu/GPUWidget.h"
#include "modes/shadow/ShadowForm_p.h"
#include "modes/shadow/ShadowPixels.h"
#include "modes/shadow/ShadowPresets.h"
#include "style/StyleIcons.h"
#include "utils/Settings.h"

namespace Ombri {
namespace Document {
namespace Filters {

using GUI::ColorBasket;

namespace {
const RectPreviewNames kShadowNames{QT_TRANSLATE_NOOP("UndoRedo", "Shadow"), "ShadowTools", "ShadowToolPalette"};
// Texts asked for at run time: the preview tool's label and hint (in the mode's
// tool context) and the display name that the class information gives.
[[maybe_unused]] const char* const kShadowRunTimeTexts[] = {
    QT_TRANSLATE_NOOP("ShadowTools", "Preview"), QT_TRANSLATE_NOOP("ShadowTools", "HINT_btnPreview"),
    QT_TRANSLATE_NOOP("DocumentFilters", "Shadow"), QT_TRANSLATE_NOOP("DocumentFilters", "HINT_Shadow")};

// Rounds halves away from zero, the same way on both sides: 2.5 gives 3 and -2.5 gives -3, where
// floor(x + 0.5) alone would give -2.
int roundAway(double x)
{
    return int(x < 0 ? -std::floor(-x + 0.5) : std::floor(x + 0.5));
}
} // namespace

Shadow::Shadow() : RectPreviewFilterT<ShadowRunTraits>(kShadowNames) {}

Shadow::~Shadow()
{
    StopFilterJobs();
    // A panel the main window never took is ours to delete.
    if (m_panel && !m_panel->parent())
        m_panel->deleteLater();
}

// ---------------------------------------------------------------- settings

void Shadow::SaveParameters(ISettings& s, bool) const
{
    ReadPanel();
    s.beginGroup(QStringLiteral("Shadow"));
    SaveShadowParameters(s, opt, m_previewSize);
    // The presets go into the same group as the options, so RestoreParameters has to load them
    // before its endGroup.
    savePresets(s);
    s.endGroup();
}

void Shadow::RestoreParameters(ISettings& s, bool)
{
    int size = m_previewSize;
    s.beginGroup(QStringLiteral("Shadow"));
    RestoreShadowParameters(s, opt, size);
    loadPresets(s);
    s.endGroup();
    m_previewSize = std::max(size, kMinPreviewSize);
    FilterParamsToUi(opt);
}

void Shadow::FillDefaultPresets(QList<BasePreset>& list, int& counter) const
{
    FillShadowPresets(list, counter);
}

bool Shadow::FilterParamsFromPreset(int row, s_shadowOpt& record) const
{
    return ShadowParamsFromPreset(presets, row, record);
}

// ---------------------------------------------------------------- queries

QString Shadow::resultOptionString() const
{
    return ShadowOptToString(lastResultOpt);
}

void Shadow::showOptionString(const QString& text) const
{
    s_shadowOpt record;
    ShadowOptFromString(record, text);
    record = sanitisedShadowOptions(record, "Smart Correction options");
    if (!m_panel)
        MakePropertyUI();
    // Only the widgets get the record. opt keeps its value, and the blocked signals stop the
    // sliders from reporting the change as a user's edit.
    FilterParamsToUi(record);
}

int Shadow::boundedPreviewSize(int size) const
{
    return std::max(size, kMinPreviewSize);
}

void Shadow::showPreviewSize(int size) const
{
    if (ui && m_panel) {
        // A size set by code must not come back through OnOptionValueChanged as if the user had
        // moved the slider. Putting back the earlier state, not plain false, respects a caller
        // that had blocked the signals already.
        const bool blocked = ui->previewSize->blockSignals(true);
        ui->previewSize->setIntValue(size);
        ui->previewSize->blockSignals(blocked);
    }
}

// ---------------------------------------------------------------- panel

QWidget* Shadow::MakePropertyUI() const
{
    if (m_panel)
        return m_panel;
    // After the panel's destruction ui still holds pointers to dead widgets, so a second build is
    // refused and callers must expect null.
    if (ui)  // built once and destroyed since by its parent
        return nullptr;
    auto* self = const_cast<Shadow*>(this);
    auto* panel = new QWidget();
    self->m_panel = panel;
    ui = std::make_unique<Ui_Shadow>();
    ui->setupUi(panel);
    // The array index is the basket number kept in opt.basket, so a different order here would
    // regroup saved colours.
    baskets = {ui->basket1, ui->basket2, ui->basket3};
    ui->basket2->setCapacity(kShadowBasketCapacity);
    ui->basket3->setCapacity(kShadowBasketCapacity);
    ui->basket1->fill();
    ui->basket1->select();
    ui->ap_AmountShadow->setRange(0, kShadowMaxAmount, 0, 0);
    ui->ap_AmountLight->setRange(0, kShadowMaxAmount, 0, 0);
    ui->ap_SH_Radius->setRange(kShadowMinRadius, kShadowMaxRadius, 0, 0);
    // Filled before the connections below exist, so showing the current options starts no
    // recalculation.
    FilterParamsToUi(opt);
    for (ColorBasket* b : baskets) {
        connect(b, SIGNAL(selectMe(QWidget*)), self, SLOT(selectColorBasket(QWidget*)));
        connect(b, SIGNAL(dragndrop(int)), self, SLOT(colorMoved(int)));
    }
    for (OmbriParam* p : {ui->ap_AmountShadow, ui->ap_AmountLight, ui->ap_SH_Radius})
        connect(p, SIGNAL(valueChanged(int)), self, SLOT(OnFilterValueChanged()));
    ui->previewSize->setRange(kMinPreviewSize, kDefaultPreviewSize, 0, 0);
    ui->previewSize->setSteps(50);
    // Set before the connect: if m_previewSize is above the slider's maximum, the slider shows
    // that maximum, and a connected slot would write it back and lose the larger size.
    ui->previewSize->setIntValue(std::min(m_previewSize, kDefaultPreviewSize));
    connect(ui->previewSize, SIGNAL(valueChanged(int)), self, SLOT(OnOptionValueChanged()));
    ui->btnRun->setCheckable(false);
    ui->btnRun->setIcon(Style::iconByPrefix(QStringLiteral("tools/run"), QSize()));
    showInnerControls(modeControl() == mcOwnButtons);
    connectPresetWidgets();
    makeComboPresets();
    return panel;
}

RectPreviewFilter::PresetWidgets Shadow::presetWidgets() const
{
    return formPresetWidgets(form());
}

void Shadow::showInnerControls(bool on) const
{
    if (!m_panel || !ui)
        return;
    auto* self = const_cast<Shadow*>(this);
    ui->widgetInnerCtrl->setVisible(on);
    ui->widgetInnerCtrl->setEnabled(on);
    // Earlier connections go first: two calls in a row with on set would otherwise connect twice,
    // and one click would run its slot twice.
    QObject::disconnect(ui->btnRun, SIGNAL(clicked(bool)), self, SLOT(OnCalcResult()));
    QObject::disconnect(ui->buttonBox, SIGNAL(accepted()), self, SLOT(OnExitAccepted()));
    QObject::disconnect(ui->buttonBox, SIGNAL(rejected()), self, SLOT(OnExitCanceled()));
    if (on) {
        QObject::connect(ui->btnRun, SIGNAL(clicked(bool)), self, SLOT(OnCalcResult()));
        QObject::connect(ui->buttonBox, SIGNAL(accepted()), self, SLOT(OnExitAccepted()));
        QObject::connect(ui->buttonBox, SIGNAL(rejected()), self, SLOT(OnExitCanceled()));
    }
}

void Shadow::RetranslatePanel()
{
    if (m_panel && ui)
        ui->retranslateUi(m_panel);
}

void Shadow::OnOptionValueChanged()
{
    if (!ui || !m_panel)
        return;
    m_previewSize = std::max(ui->previewSize->intValue(), kMinPreviewSize);
    // sender() is null when the slot is called directly; the size is then stored without a preview
    // update.
    if (sender() == ui->previewSize)
        updatePreviewSize(false, true);
}

int Shadow::selectedBasket() const
{
    for (int i = 0; i < kShadowBaskets; ++i)
        if (baskets[size_t(i)] && baskets[size_t(i)]->selected())
            return i;
    return 0;
}

void Shadow::FilterParamsToUi(const s_shadowOpt& record) const
{
    if (!m_panel || !ui)
        return;
    OmbriParam* sliders[] = {ui->ap_SH_Radius, ui->ap_AmountShadow, ui->ap_AmountLight};
    // Entries 0..2 keep the signal state of the baskets and 3..5 that of the sliders, so the last
    // loop can restore each one as it was.
    bool blocked[6];
    for (size_t i = 0; i < 3; ++i) {
        blocked[i] = baskets[i]->blockSignals(true);
        blocked[3 + i] = sliders[i]->blockSignals(true);
    }
    // The selection is noted before the refill so that it does not jump. If the new record leaves
    // that basket empty, the first basket is selected instead.
    const int remembered = baskets[2]->selected() ? 2 : baskets[1]->selected() ? 1 : 0;
    for (ColorBasket* b : baskets)
        b->clear();
    for (int i = 0; i < kShadowClasses; ++i) {
        int b = record.basket[size_t(i)];
        // Only three baskets: a number no basket has goes to the first.
        if (b < 0 || b >= kShadowBaskets)
            b = 0;
        baskets[size_t(b)]->addColor(ColorBasket::ColorID(i));
    }
    ColorBasket* target = baskets[size_t(remembered)]->count() > 0 ? baskets[size_t(remembered)] : baskets[0];
    selectColorBasket(target, record);
    for (size_t i = 0; i < 3; ++i) {
        baskets[i]->blockSignals(blocked[i]);
        sliders[i]->blockSignals(blocked[3 + i]);
    }
}

void Shadow::selectColorBasket(QWidget* widget, const s_shadowOpt& record) const
{
    if (!m_panel || !ui)
        return;
    ColorBasket* chosen = nullptr;
    for (ColorBasket* b : baskets) {
        const bool me = b == widget;
        b->setSelected(me);
        if (me)
            chosen = b;
    }
    if (!chosen)
        return;
    // The first colour speaks for the whole basket, as edits give its colours equal amounts. An
    // empty basket leaves both amount sliders as they were, while the radius, common to all
    // classes, is still shown.
    if (chosen->count() > 0) {
        const int k = chosen->colorId(0);
        ui->ap_AmountShadow->setIntValue(record.amounts[size_t(k)].shadow);
        ui->ap_AmountLight->setIntValue(record.amounts[size_t(k)].light);
    }
    ui->ap_SH_Radius->setIntValue(record.radius);
}

void Shadow::selectColorBasket(QWidget* widget) const
{
    selectColorBasket(widget, opt);
}

void Shadow::FilterParamsFromUi(s_shadowOpt& record) const
{
    if (!m_panel || !ui)
        return;
    // Only the colours in the selected basket are written, so the record must already hold valid
    // amounts for the others. With colours 2 and 5 in the basket and sliders at 30 and 10,
    // amounts[2] and amounts[5] both become 30 and 10. If the basket is empty, only the radius
    // changes.
    const ColorBasket* b = baskets[size_t(selectedBasket())];
    record.radius = ui->ap_SH_Radius->intValue();
    for (int n = 0; n < b->count(); ++n) {
        const int k = b->colorId(n);
        record.amounts[size_t(k)].shadow = ui->ap_AmountShadow->intValue();
        record.amounts[size_t(k)].light = ui->ap_AmountLight->intValue();
    }
}

void Shadow::FilterParamsToUi(const BasePreset& preset) const
{
    if (!m_panel || !ui)
        return;
    // The preset replaces opt although the method is const. Without a panel the early return
    // leaves opt as it was.
    opt = ShadowOptFromPreset(preset);
    FilterParamsToUi(opt);
}

void Shadow::FilterParamsFromUi(BasePreset& preset) const
{
    if (!m_panel || !ui)
        return;
    FilterParamsFromUi(opt);
    preset.set(kShadowPresetCode, ShadowOptToString(opt));
}

void Shadow::colorMoved(int id)
{
    // The running job's record is the old one: it stops before opt changes.
    if (JobInProcessing())
        CancelEval();
    if (m_panel && ui && id >= 0 && id < kShadowClasses) {
        for (int i = 0; i < kShadowBaskets; ++i) {
            const ColorBasket* b = baskets[size_t(i)];
            const int p = b->color2num(ColorBasket::ColorID(id));
            if (p < 0)
                continue;
            opt.basket[size_t(id)] = int8_t(i);
            if (b->count() > 1) {
                // The moved colour takes the amounts of another colour in its new basket, so the
                // basket stays uniform. The index is chosen to avoid the colour itself: at
                // position 0 it copies from 1, otherwise from 0. Alone in its basket, it keeps its
                // own amounts.
                const int fellow = b->colorId(p == 0 ? 1 : 0);
                opt.amounts[size_t(id)] = opt.amounts[size_t(fellow)];
            }
            break;
        }
    }
    OnFilterValueChanged();
}

// ---------------------------------------------------------------- readout

void Shadow::watchImageWindow(bool on)
{
    // The old filter is removed first, even when switching on, so at most one widget is watched
    // and a changed image window is followed.
    if (m_watched) {
        m_watched->removeEventFilter(this);
        m_watched = nullptr;
    }
    DataView::ImageWindow* window = ImageWindow();
    if (!on || !window || !window->GPUWidget())
        return;
    m_watched = window->GPUWidget();
    m_watched->installEventFilter(this);
}

bool Shadow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove && watched == m_watched) {
        const auto* me = static_cast<const QMouseEvent*>(event);
        const QPointF g = me->screenPos();
        const PointT<int> global(roundAway(g.x()), roundAway(g.y()));
        if (DataView::ImageWindow* window = ImageWindow())
            if (GPU::FastViewport* vp = window->ViewportByMouse(global)) {
                // The position goes from screen to viewport and then to image pixels, the
                // coordinates that data_snap expects.
                const QPoint local = vp->mapFromGlobal(QPoint(global.x, global.y));
                const PointT<int> image = vp->Viewport2Image(PointT<int>(local.x(), local.y()));
                data_snap(QPoint(image.x, image.y));
            }
    }
    // The event is only observed; returning true would keep the mouse move from the image widget.
    return false;
}

void Shadow::data_snap(QPoint pt)
{
    if (!m_sourcePyramid || m_sourcePyramid->levelCount() == 0 || !m_panel || !ui)
        return;
    const SizeT<int> size = m_sourcePyramid->level(0).size;
    // The mouse may be outside the image. In an image 100 wide, x may be 0 to 99, so the one-pixel
    // rectangle read below stays inside.
    if (pt.x() < 0 || pt.y() < 0 || pt.x() >= size.width || pt.y() >= size.height)
        return;
    const DataStorage::PixelFormat format =
        m_sourcePyramid->level(0).pixelFormat(DataStorage::cfColor | DataStorage::cfAuxiliary);
    // At least one byte is allocated, so pixel.data() points to real storage even if the format
    // reports size 0.
    std::vector<unsigned char> pixel(size_t(std::max(format.pixelSize, 1)), 0);
    DataStorage::getData(*m_sourcePyramid, RectT<int>(pt.x(), pt.y(), pt.x() + 1, pt.y() + 1), pixel.data(), 0,
                         format);
    const DataStorage::ColorExchange value(format, m_sourcePyramid->profileRef(), pixel.data());
    const QColor c = value.GetQColor(CMM::cProfile::ptr_t());
    // A colour that cannot be converted leaves the previous reading on display.
    if (!c.isValid())
        return;
    const s_doze d = calcDoze(float(c.redF()), float(c.greenF()), float(c.blueF()));
    TriWeight* view = ui->dozeView;
    view->setColor(0, QColor(ColorBasket::colorByID(ColorBasket::ColorID(d.hue0))));
    view->setColor(1, QColor(ColorBasket::colorByID(ColorBasket::ColorID(d.hue1))));
    view->setColor(2, QColor(ColorBasket::colorByID(ColorBasket::Gray)));
    view->setDoze(0, d.doze0);
    view->setDoze(1, d.doze1);
    // Gray gets what the two hues leave, so the three shares add up to 1: shares of 0.5 and 0.25
    // leave 0.25.
    view->setDoze(2, 1.0f - (d.doze1 + d.doze0));
}

} // namespace Filters
} // namespace Document
} // namespace Ombri
