/*
 * Builds and runs the panel that edits a shapes layer's fill and stroke, previewing changes in the
 * document inside one transaction. start() opens the transaction, builds the widgets, copies the
 * layer's properties into m_props and takes pointers to the writable layer. From then on the
 * editing slots write to m_props and call changed(), whose signal leads to OnLayerInvalidate,
 * which copies m_props into the writable layer and reports the redrawn area. ParamsToUI goes the
 * other way, from m_props to the widgets. accept() ends the transaction, with a commit only when
 * something differs.
 */
#include "workspace/view/ShapesLayerUI.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <cmath>

#include "app/OmbriApplication.h"
#include "gui/ColorPalette.h"
#include "gui/ColorWidget.h"
#include "gui/GradientEdit.h"
#include "gui/OmbriParam.h"
#include "gui/RecentColors.h"
#include "style/StyleConstants.h"
#include "style/StyleIcons.h"
#include "utils/Settings.h"
#include "workspace/WorkSpace.h"

namespace Ombri {
namespace Document {

using DataStorage::Channel;
using DataStorage::ColorExchange;

namespace {

QString shapesTr(const char* text) { return QCoreApplication::translate("ShapesLayerUIClass", text); }

QIcon shapesIcon(const char* name) { return Style::iconByPrefix(QString::fromLatin1(name), QSize()); }

// One button of a pop-up menu. The value is what m_props stores; the button itself only knows its
// position in the table, and menuValue turns one into the other.
struct MenuEntry {
    const char* icon;
    int value;
};

// The pop-up menus: gradient type, stroke style, cap, join.
const MenuEntry kTypeMenu[] = {{"DocumentFilters/Gradient/gradient_linear", 0},
                               {"DocumentFilters/Gradient/gradient_radial", 1},
                               {"DocumentFilters/Gradient/gradient_angle", 2},
                               {"DocumentFilters/Gradient/gradient_reflected", 3},
                               {"DocumentFilters/Gradient/gradient_diamond", 4}};
// Positions and values differ here: the first button, position 0, stands for value 1.
const MenuEntry kStyleMenu[] = {{"DocumentFilters/stroke_line", 1},
                                {"DocumentFilters/stroke_dash", 2},
                                {"DocumentFilters/stroke_dot", 3},
                                {"DocumentFilters/stroke_dash_dot", 4},
                                {"DocumentFilters/stroke_dash_dot_dot", 5}};
const MenuEntry kCapMenu[] = {{"DocumentFilters/flat_cap", 0},
                              {"DocumentFilters/square_cap", 16},
                              {"DocumentFilters/round_cap", 32}};
const MenuEntry kJoinMenu[] = {{"DocumentFilters/miter_join", 0},
                               {"DocumentFilters/bevel_join", 64},
                               {"DocumentFilters/round_join", 128}};

struct MenuTable {
    const MenuEntry* entries;
    int count;
};

// The index into this table is the "which" of makeMenu and menuValue, the index of m_menuButtons,
// and the order of the values in showMenuIcons, so all of them must change together. The counts
// are written by hand and must match the arrays, or the loops would read past an end.
const MenuTable kMenus[] = {{kTypeMenu, 5}, {kStyleMenu, 5}, {kCapMenu, 3}, {kJoinMenu, 3}};

// The buttons are checkable but in no exclusive group, so ParamsToUI and OnFillModeClicked set
// every check mark from m_props.
QToolButton* modeButton(QWidget* parent, const char* iconName)
{
    auto* b = new QToolButton(parent);
    b->setCheckable(true);
    b->setFixedSize(30, 30);
    b->setIcon(shapesIcon(iconName));
    return b;
}

// Takes a colour to QColor and back, so that a picked colour is compared and stored in the form
// that survives this conversion.
ColorExchange throughQColor(const ColorExchange& c)
{
    return ColorExchange(c.GetQColor(CMM::cProfile::ptr_t()));
}

// The stops and smoothness as the panel compares them: locations within 1e-6,
// every other field exactly.
bool sameGradient(const DataStorage::GradientData& a, const DataStorage::GradientData& b)
{
    // The size test must come first, because the loop indexes both lists with one counter.
    // Locations 0.5 and 0.5000005 count as equal, 0.5 and 0.50001 do not.
    if (a.smoothness != b.smoothness || a.points.size() != b.points.size())
        return false;
    for (size_t i = 0; i < a.points.size(); ++i) {
        const DataStorage::GradientPoint& p = a.points[i];
        const DataStorage::GradientPoint& q = b.points[i];
        if (std::fabs(double(p.location) - double(q.location)) > 1e-6 || p.colorEnabled != q.colorEnabled ||
            p.opacityEnabled != q.opacityEnabled || p.opacity != q.opacity || !p.color.IsEqual(q.color, false))
            return false;
    }
    return true;
}

} // namespace

// Only records the layer and listens for language changes; the widgets come later, in start(). A
// language change can arrive in between, which is why Retranslate tests m_tabs.
ShapesLayerUI::ShapesLayerUI(const ShapesLayer* layer)
    : QWidget(nullptr), m_layer(layer)
{
    setObjectName(QStringLiteral("ShapesLayerUIClass"));
    if (auto* app = qobject_cast<OmbriApplication*>(QCoreApplication::instance()))
        connect(app, &OmbriApplication::languageChanged, this, &ShapesLayerUI::Retranslate);
}

// QObject's own destructor would also cut the connection, but only after this class's members are
// gone.
ShapesLayerUI::~ShapesLayerUI()
{
    if (auto* app = qobject_cast<OmbriApplication*>(QCoreApplication::instance()))
        disconnect(app, &OmbriApplication::languageChanged, this, &ShapesLayerUI::Retranslate);
}

// The order matters: the transaction must be open before the writable document is asked for, and
// SetupUI fills the widgets from an m_props not yet loaded, so ParamsToUI runs again at the end
// with the layer's values. m_layer stays the reference that accept() compares against, while edits
// go to m_rwLayer and m_rwHolder.
void ShapesLayerUI::start(WorkSpace* ws)
{
    m_ws = ws;
    ws->BeginTransaction(QStringLiteral("Shapes Layer Property"), QString(), bmLayerProperties);
    SetupUI();
    if (m_layer->dataHolder())
        m_props = m_layer->dataHolder().constData()->properties;
    shared_ptr<DocumentData>& doc = ws->rwDocument();
    shared_ptr<Layer>& layer = ws->rwGetLayer(doc, m_layer->id(), 0);
    layer.ExclusiveData();
    // Taken after ExclusiveData, which may replace the object behind the pointer; a raw pointer
    // fetched earlier could be left on the shared copy. If the layer is of another type the cast
    // gives null, and OnLayerInvalidate then does nothing.
    m_rwLayer = dynamic_cast<ShapesLayer*>(layer.get());
    if (m_rwLayer && m_rwLayer->dataHolder()) {
        ShapesLayer::DataHolderPtr& holder = m_rwLayer->rwDataHolder();
        m_rwHolder = holder.data();  // detaches a shared holder
    }
    connect(this, &ShapesLayerUI::DefferedUpdate, this, &ShapesLayerUI::OnLayerInvalidate);
    ParamsToUI();
}

// Builds a one-row menu of icon buttons and hangs it on the given tool button. Each button keeps
// its table position in the "type" property, which the slot reads back through sender(), so one
// slot serves a whole row.
QMenu* ShapesLayerUI::makeMenu(int which, QToolButton* button, const char* slot)
{
    auto* menu = new QMenu(this);
    menu->setProperty(Style::ombriShapeProperty, QStringLiteral("IconMenu"));
    auto* row = new QWidget(menu);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    for (int i = 0; i < kMenus[which].count; ++i) {
        auto* b = new QToolButton(row);
        b->setProperty(Style::ombriShapeProperty, QString::fromLatin1(Style::ombriShapeTool));
        b->setProperty("type", i);
        b->setIcon(shapesIcon(kMenus[which].entries[i].icon));
        if (which != 1)
            b->setMinimumSize(26, 26);
        // A click on a widget inside a QWidgetAction does not close the menu by itself. Slots run
        // in the order of connection, so the menu is hidden before the choice is applied.
        connect(b, &QToolButton::clicked, menu, &QMenu::hide);
        // The string form lets the slot be passed in as a parameter, but a misspelt name shows up
        // only as a warning at run time, with a button that does nothing.
        connect(b, SIGNAL(clicked()), this, slot);
        layout->addWidget(b);
    }
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(row);
    menu->addAction(action);
    button->setProperty(Style::ombriShapeProperty, QString::fromLatin1(Style::ombriShapeToolBtn));
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    return menu;
}

// Creates both tabs, then connects the signals, then sets texts and values. The tab order is part
// of the logic: index 0 is the fill and index 1 the stroke, and the shared colour slots tell them
// apart by the current index.
void ShapesLayerUI::SetupUI()
{
    setMinimumSize(230, 100);
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabWidget(this);
    m_tabs->setTabShape(QTabWidget::Triangular);
    m_tabs->setFocusPolicy(Qt::NoFocus);
    m_tabs->setUsesScrollButtons(false);
    top->addWidget(m_tabs);

    // Shape Fill
    auto* fill = new QWidget(m_tabs);
    auto* fg = new QGridLayout(fill);
    // The order is that of the mode numbers: button i sets mode i. The stroke tab reuses the first
    // two icons, so a stroke can have no gradient mode here.
    static const char* const fillIcons[] = {"DocumentFilters/select_no_color_mode", "DocumentFilters/select_solid_mode",
                                            "DocumentFilters/select_gradient_mode"};
    auto* modes = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        m_fillButtons[i] = modeButton(fill, fillIcons[i]);
        connect(m_fillButtons[i], &QToolButton::clicked, this, &ShapesLayerUI::OnFillModeClicked);
        modes->addWidget(m_fillButtons[i]);
    }
    modes->addStretch();
    fg->addLayout(modes, 0, 0, 1, 4);
    m_fillPalette = new GUI::ColorPalette(fill);
    fg->addWidget(m_fillPalette, 1, 0, 1, 4);
    m_fillSwatch = new GUI::ColorWidget(fill);
    m_fillSwatch->setMinimumSize(40, 26);
    m_fillRecent = new GUI::RecentColors(fill);
    auto* fillColours = new QHBoxLayout;
    fillColours->addWidget(m_fillSwatch);
    fillColours->addWidget(m_fillRecent, 1);
    fg->addLayout(fillColours, 2, 0, 1, 4);
    m_gradientEdit = new GUI::GradientEdit(fill);
    m_gradientEdit->setMinimumHeight(24);
    fg->addWidget(m_gradientEdit, 3, 0, 1, 4);
    m_reverse = new QToolButton(fill);
    m_reverse->setCheckable(true);
    m_reverse->setIcon(shapesIcon("DocumentFilters/Gradient/reverse_gradient"));
    fg->addWidget(m_reverse, 4, 0);
    m_menuButtons[0] = new QToolButton(fill);
    fg->addWidget(m_menuButtons[0], 4, 1);
    m_dither = new QCheckBox(fill);
    m_align = new QCheckBox(fill);
    fg->addWidget(m_dither, 5, 0, 1, 2);
    fg->addWidget(m_align, 5, 2, 1, 2);
    m_scaleLabel = new QLabel(fill);
    m_scale = new QSpinBox(fill);
    m_scale->setSuffix(QStringLiteral("%"));
    m_rotateLabel = new QLabel(fill);
    m_rotate = new QDoubleSpinBox(fill);
    m_rotate->setDecimals(2);
    m_rotate->setSuffix(QStringLiteral(" º"));
    fg->addWidget(m_scaleLabel, 6, 0);
    fg->addWidget(m_scale, 6, 1);
    fg->addWidget(m_rotateLabel, 6, 2);
    fg->addWidget(m_rotate, 6, 3);
    m_opacity = new OmbriParam(fill);
    m_smooth = new OmbriParam(fill);
    fg->addWidget(m_opacity, 7, 0, 1, 4);
    fg->addWidget(m_smooth, 8, 0, 1, 4);
    m_fillDefaults = new QPushButton(fill);
    fg->addWidget(m_fillDefaults, 9, 3);
    m_tabs->addTab(fill, QString());

    // Stroke Color
    auto* stroke = new QWidget(m_tabs);
    auto* sg = new QGridLayout(stroke);
    auto* smodes = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        m_strokeButtons[i] = modeButton(stroke, fillIcons[i]);
        connect(m_strokeButtons[i], &QToolButton::clicked, this, &ShapesLayerUI::OnFillModeClicked);
        smodes->addWidget(m_strokeButtons[i]);
    }
    smodes->addStretch();
    sg->addLayout(smodes, 0, 0, 1, 4);
    m_strokePalette = new GUI::ColorPalette(stroke);
    sg->addWidget(m_strokePalette, 1, 0, 1, 4);
    m_strokeSwatch = new GUI::ColorWidget(stroke);
    m_strokeSwatch->setMinimumSize(40, 26);
    m_strokeRecent = new GUI::RecentColors(stroke);
    auto* strokeColours = new QHBoxLayout;
    strokeColours->addWidget(m_strokeSwatch);
    strokeColours->addWidget(m_strokeRecent, 1);
    sg->addLayout(strokeColours, 2, 0, 1, 4);
    // Menu 0, the gradient type, sits on the fill tab; menus 1 to 3 take columns 0 to 2 here.
    for (int i = 1; i < 4; ++i) {
        m_menuButtons[i] = new QToolButton(stroke);
        sg->addWidget(m_menuButtons[i], 3, i - 1);
    }
    m_width = new OmbriParam(stroke);
    sg->addWidget(m_width, 4, 0, 1, 4);
    m_strokeDefaults = new QPushButton(stroke);
    sg->addWidget(m_strokeDefaults, 5, 3);
    m_tabs->addTab(stroke, QString());

    // While a colour is being chosen, colorSelected only moves the swatch; colorFinished stores it
    // in m_props. The swatches have no such preview step, so their colorSelected goes straight to
    // the storing slot.
    for (GUI::ColorPalette* palette : {m_fillPalette, m_strokePalette}) {
        connect(palette, &GUI::ColorPalette::colorSelected, this, &ShapesLayerUI::OnSCColorSelected);
        connect(palette, &GUI::ColorPalette::colorFinished, this, &ShapesLayerUI::OnSCColorFinished);
    }
    for (GUI::ColorWidget* swatch : {m_fillSwatch, m_strokeSwatch})
        connect(swatch, &GUI::ColorWidget::colorSelected, this, &ShapesLayerUI::OnSCColorFinished);
    for (GUI::RecentColors* recent : {m_fillRecent, m_strokeRecent}) {
        connect(recent, &GUI::RecentColors::ColorSelected, this, &ShapesLayerUI::OnRColorFinished);
        if (ISettings* settings = recentColorsSettings())
            recent->Load(*settings);
    }
    // Set by a pick from a recent-colours strip, and cleared once OnTabChanged or accept() has
    // dealt with it.
    m_recentColors = false;
    connect(m_gradientEdit, &GUI::GradientEdit::dataChanged, this, &ShapesLayerUI::OnGrEditChanged);
    connect(m_fillDefaults, &QPushButton::clicked, this, &ShapesLayerUI::OnBgrDefaults);
    connect(m_strokeDefaults, &QPushButton::clicked, this, &ShapesLayerUI::OnPenDefaults);
    m_menus[0] = makeMenu(0, m_menuButtons[0], SLOT(OnGrTypeChanged()));
    m_menus[1] = makeMenu(1, m_menuButtons[1], SLOT(OnPenStyle()));
    m_menus[2] = makeMenu(2, m_menuButtons[2], SLOT(OnPenCapStyle()));
    m_menus[3] = makeMenu(3, m_menuButtons[3], SLOT(OnPenJoinStyle()));
    connect(m_reverse, &QToolButton::toggled, this, &ShapesLayerUI::OnGrReverseChanged);
    connect(m_dither, &QCheckBox::toggled, this, &ShapesLayerUI::OnBgrDitherChanged);
    connect(m_align, &QCheckBox::toggled, this, &ShapesLayerUI::OnBgrLayerAlignChanged);
    // The range is set before the signal is connected. A new spin box holds 0, which this range
    // pulls up to 10, and with the slot already connected that jump would be stored as a scale of
    // 0.1.
    m_scale->setRange(10, 150);
    connect(m_scale, QOverload<int>::of(&QSpinBox::valueChanged), this, &ShapesLayerUI::OnBgrGradientScale);
    m_rotate->setRange(-360, 360);
    connect(m_rotate, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &ShapesLayerUI::OnBgrGradientRotate);
    m_opacity->setRange(0, 100, 0, 0);
    m_smooth->setRange(0, 100, 0, 0);
    m_width->setRange(1, 1000, 0, 0);
    connect(m_opacity, QOverload<int>::of(&OmbriParam::valueChanged), this, &ShapesLayerUI::OnOpacityChanged);
    connect(m_smooth, QOverload<int>::of(&OmbriParam::valueChanged), this, &ShapesLayerUI::OnGrSmoothChanged);
    connect(m_width, QOverload<int>::of(&OmbriParam::valueChanged), this, &ShapesLayerUI::OnPenWidthChanged);
    Retranslate();
    m_tabs->setCurrentIndex(0);
    // Connected last, because adding the first tab already changes the current index, and
    // OnTabChanged must not run on a half-built panel.
    connect(m_tabs, &QTabWidget::currentChanged, this, &ShapesLayerUI::OnTabChanged);
    ParamsToUI();
}

void ShapesLayerUI::Retranslate()
{
    if (!m_tabs)
        return;
    // shapesTr gets its text as a variable, which the translation tools cannot collect, so
    // QT_TRANSLATE_NOOP marks each literal. The context must be the same in both places or the
    // lookup finds nothing.
    m_tabs->setTabText(0, shapesTr(QT_TRANSLATE_NOOP("ShapesLayerUIClass", "Shape Fill")));
    m_tabs->setTabText(1, shapesTr(QT_TRANSLATE_NOOP("ShapesLayerUIClass", "Stroke Color")));
    for (GUI::ColorWidget* swatch : {m_fillSwatch, m_strokeSwatch}) {
        swatch->setToolTip(shapesTr(QT_TRANSLATE_NOOP("ShapesLayerUIClass", "Font Color")));
        swatch->setStatusTip(shapesTr(QT_TRANSLATE_NOOP("ShapesLayerUIClass", "HINT_ComponentCurrentColor")));
    }
    m_dither->setText(shapesTr(QT_TRANSLATE_NOOP("ShapesLayerUIClass", "Dither")));
    m_align->setText(shapesTr(QT_TRANSLATE_NOOP("ShapesLayerUIClass", "Align with Layer")));
    m_scaleLabel->setText(shapesTr(QT_TRANSLATE_NOOP("ShapesLayerUIClass", "Scale")));
    m_rotateLabel->setText(shapesTr(QT_TRANSLATE_NOOP("ShapesLayerUIClass", "Rotate ")));
    m_opacity->setText(shapesTr(QT_TRANSLATE_NOOP("ShapesLayerUIClass", "Opacity")));
    m_smooth->setText(shapesTr(QT_TRANSLATE_NOOP("ShapesLayerUIClass", "Smooth")));
    m_width->setText(shapesTr(QT_TRANSLATE_NOOP("ShapesLayerUIClass", "Width")));
    m_fillDefaults->setText(shapesTr(QT_TRANSLATE_NOOP("ShapesLayerUIClass", "Defaults")));
    m_strokeDefaults->setText(shapesTr(QT_TRANSLATE_NOOP("ShapesLayerUIClass", "Defaults")));
}

void ShapesLayerUI::showMenuIcons()
{
    // Same order as kMenus. The search goes by value, not position: a cap style of 32 finds the
    // third entry. A value that is in no table leaves the button's icon as it was.
    const int values[] = {m_props.gradientParams.type, m_props.strokeStyle, m_props.capStyle, m_props.joinStyle};
    for (int m = 0; m < 4; ++m)
        for (int i = 0; i < kMenus[m].count; ++i)
            if (kMenus[m].entries[i].value == values[m])
                m_menuButtons[m]->setIcon(shapesIcon(kMenus[m].entries[i].icon));
}

void ShapesLayerUI::ParamsToUI()
{
    if (!m_tabs)
        return;
    // These widgets are silenced while they are filled, or showing a value could alter it. A scale
    // of 0.333 appears as 33, and with signals on, OnBgrGradientScale would write 0.33 back into
    // m_props. A new control that edits m_props belongs in this list too.
    const QList<QWidget*> controls = {m_fillButtons[0], m_fillButtons[1], m_fillButtons[2], m_strokeButtons[0],
                                      m_strokeButtons[1], m_fillSwatch, m_strokeSwatch, m_gradientEdit, m_reverse,
                                      m_dither, m_align, m_scale, m_rotate, m_opacity, m_smooth, m_width};
    std::vector<std::unique_ptr<QSignalBlocker>> blockers;
    for (QWidget* w : controls)
        blockers.push_back(std::make_unique<QSignalBlocker>(w));
    for (int i = 0; i < 3; ++i)
        m_fillButtons[i]->setChecked(m_props.fillMode == i);
    for (int i = 0; i < 2; ++i)
        m_strokeButtons[i]->setChecked(m_props.strokeMode == i);
    m_fillSwatch->setColor(m_props.fillColor);
    m_strokeSwatch->setColor(m_props.strokeColor);
    m_gradientEdit->SetData(m_props.gradient);
    showMenuIcons();
    m_reverse->setChecked(m_props.gradientParams.reverse);
    m_dither->setChecked(m_props.gradientParams.dither);
    m_align->setChecked(m_props.alignWithLayer);
    // Rounded, not cut off: 0.29 * 100.0 comes out just below 29 in a double, and a plain cast
    // would show 28.
    m_scale->setValue(int(std::round(m_props.gradientParams.scale * 100.0)));
    m_rotate->setValue(m_props.gradientParams.angle);
    m_opacity->setIntValue(m_props.gradientParams.opacity);
    m_smooth->setIntValue(m_props.gradient.smoothness);
    m_width->setIntValue(m_props.strokeWidth);
    blockers.clear();
    EnabledByFillMode();
}

// Enables just the controls that the current modes use. The mode and default buttons are left out,
// so the user can always leave a mode that disables the rest. Call it after each change of
// fillMode or strokeMode.
void ShapesLayerUI::EnabledByFillMode()
{
    if (!m_tabs)
        return;
    const bool solid = m_props.fillMode == ShapesLayer::fmSolid;
    const bool gradient = m_props.fillMode == ShapesLayer::fmGradient;
    for (QWidget* w : std::initializer_list<QWidget*>{m_fillPalette, m_fillSwatch, m_fillRecent})
        w->setEnabled(solid);
    for (QWidget* w : std::initializer_list<QWidget*>{m_gradientEdit, m_reverse, m_menuButtons[0], m_dither, m_align,
                                                      m_scaleLabel, m_scale, m_rotateLabel, m_rotate, m_smooth})
        w->setEnabled(gradient);
    // The opacity is kept among the gradient's parameters but is offered for a solid fill as well.
    m_opacity->setEnabled(solid || gradient);
    const bool stroke = m_props.strokeMode != 0;
    for (QWidget* w : std::initializer_list<QWidget*>{m_strokePalette, m_strokeSwatch, m_strokeRecent, m_width,
                                                      m_menuButtons[1], m_menuButtons[2], m_menuButtons[3]})
        w->setEnabled(stroke);
}

// Panel and receiver are the same object and the connection is a default one, so the layer is
// already updated when this returns, whatever the signal's name suggests. m_props must therefore
// be complete before the call.
void ShapesLayerUI::changed() { emit DefferedUpdate(); }

// Serves the mode buttons of both tabs and finds the pressed one by sender(). A click toggles a
// checkable button before this runs, so pressing the active mode would leave it unchecked; setting
// all check marks again from m_props repairs that. With fillMode 1 and a click on button 1, the
// mark returns, "any" stays false and the layer is not touched.
void ShapesLayerUI::OnFillModeClicked()
{
    QObject* s = sender();
    bool any = false;
    if (m_tabs && m_tabs->currentIndex() == 0) {
        for (int i = 0; i < 3; ++i)
            if (s == m_fillButtons[i] && m_props.fillMode != i) {
                m_props.fillMode = i;
                any = true;
            }
        for (int i = 0; i < 3; ++i)
            m_fillButtons[i]->setChecked(m_props.fillMode == i);
    } else if (m_tabs) {
        for (int i = 0; i < 2; ++i)
            if (s == m_strokeButtons[i] && m_props.strokeMode != i) {
                m_props.strokeMode = i;
                any = true;
            }
        for (int i = 0; i < 2; ++i)
            m_strokeButtons[i]->setChecked(m_props.strokeMode == i);
    }
    EnabledByFillMode();
    if (any)
        changed();
}

// Preview only: m_props, the recent colours and the layer stay as they are until the colour is
// finished.
void ShapesLayerUI::OnSCColorSelected(ColorExchange color)
{
    if (!m_tabs)
        return;
    (m_tabs->currentIndex() == 0 ? m_fillSwatch : m_strokeSwatch)->setColor(color);
}

void ShapesLayerUI::OnSCColorFinished(ColorExchange color)
{
    // Without tabs the colour counts as a fill colour, and only m_props is updated.
    const bool fillTab = !m_tabs || m_tabs->currentIndex() == 0;
    ColorExchange& target = fillTab ? m_props.fillColor : m_props.strokeColor;
    const ColorExchange value = throughQColor(color);
    if (m_tabs) {
        // The swatch's colorSelected signal is connected to this very slot, so it is silenced
        // while its colour is set.
        QSignalBlocker block(fillTab ? m_fillSwatch : m_strokeSwatch);
        (fillTab ? m_fillSwatch : m_strokeSwatch)->setColor(color);
        (fillTab ? m_fillRecent : m_strokeRecent)->PushColor(color);
    }
    // Checked only after the swatch is set, since a preview may have left another colour there
    // even though the stored one is unchanged.
    if (target.IsEqual(value, false))
        return;
    target = value;
    changed();
}

void ShapesLayerUI::OnRColorFinished(ColorExchange color)
{
    // Must be set before the call below only in the sense of being noted at all: it tells
    // OnTabChanged and accept() that a strip has to be saved.
    m_recentColors = true;
    OnSCColorFinished(color);
}

void ShapesLayerUI::OnGrEditChanged()
{
    if (!m_gradientEdit)
        return;
    const DataStorage::GradientData& edited = m_gradientEdit->data();
    if (sameGradient(edited, m_props.gradient))
        return;
    // Copied field by field, so anything else the stored gradient holds is kept. The test above
    // stops signals that bring no real change.
    m_props.gradient.points = edited.points;
    m_props.gradient.smoothness = edited.smoothness;
    changed();
}

// Turns a button position into the value to store: menu 2, position 1 gives 16. A position outside
// the table gives -1, which no table uses as a value, so callers can treat every negative result
// as "ignore".
int ShapesLayerUI::menuValue(int which, int position) const
{
    if (position < 0 || position >= kMenus[which].count)
        return -1;
    return kMenus[which].entries[position].value;
}

void ShapesLayerUI::OnGrTypeChanged()
{
    // Without a sender the position is -1 and nothing happens. The three pen slots below follow
    // the same pattern, each with its own menu index and field.
    const int v = menuValue(0, sender() ? sender()->property("type").toInt() : -1);
    if (v < 0 || v == m_props.gradientParams.type)
        return;
    m_props.gradientParams.type = v;
    showMenuIcons();
    changed();
}

void ShapesLayerUI::OnPenStyle()
{
    const int v = menuValue(1, sender() ? sender()->property("type").toInt() : -1);
    if (v < 0 || v == m_props.strokeStyle)
        return;
    m_props.strokeStyle = v;
    showMenuIcons();
    changed();
}

void ShapesLayerUI::OnPenCapStyle()
{
    const int v = menuValue(2, sender() ? sender()->property("type").toInt() : -1);
    if (v < 0 || v == m_props.capStyle)
        return;
    m_props.capStyle = v;
    showMenuIcons();
    changed();
}

void ShapesLayerUI::OnPenJoinStyle()
{
    // The third button carries position 2, which menu 3 turns into 128.
    const int v = menuValue(3, sender() ? sender()->property("type").toInt() : -1);
    if (v < 0 || v == m_props.joinStyle)
        return;
    m_props.joinStyle = v;
    showMenuIcons();
    changed();
}

// Like the other value slots, returns early on an equal value, so that no redraw is started for
// nothing.
void ShapesLayerUI::OnGrReverseChanged(bool on)
{
    if (m_props.gradientParams.reverse == on)
        return;
    m_props.gradientParams.reverse = on;
    changed();
}

void ShapesLayerUI::OnBgrDitherChanged(bool on)
{
    if (m_props.gradientParams.dither == on)
        return;
    m_props.gradientParams.dither = on;
    changed();
}

void ShapesLayerUI::OnBgrLayerAlignChanged(bool on)
{
    if (m_props.alignWithLayer == on)
        return;
    m_props.alignWithLayer = on;
    changed();
}

void ShapesLayerUI::OnBgrGradientScale(int value)
{
    // Percent to factor, held within the spin box's own range: 75 gives 0.75 and 200 would give
    // 1.5. The tolerance below is far smaller than one percent step of 0.01, so it swallows
    // rounding noise but no real step.
    const double scale = std::min(150, std::max(10, value)) / 100.0;
    if (std::fabs(scale - m_props.gradientParams.scale) <= 1e-6)
        return;
    m_props.gradientParams.scale = scale;
    changed();
}

void ShapesLayerUI::OnBgrGradientRotate(double value)
{
    // The box shows two decimals, so its smallest step, 0.01, is well above this tolerance.
    if (std::fabs(value - m_props.gradientParams.angle) <= 1e-6)
        return;
    m_props.gradientParams.angle = value;
    changed();
}

void ShapesLayerUI::OnGrSmoothChanged(int value)
{
    if (m_props.gradient.smoothness == value)
        return;
    m_props.gradient.smoothness = value;
    // The editor holds the smoothness too: its next edit must not bring the
    // old value back.
    if (m_gradientEdit) {
        // Starts from the editor's own data, not from m_props, so only the smoothness changes
        // there. The blocker keeps SetData from leading back into OnGrEditChanged.
        DataStorage::GradientData shown = m_gradientEdit->data();
        shown.smoothness = value;
        QSignalBlocker block(m_gradientEdit);
        m_gradientEdit->SetData(shown);
    }
    changed();
}

void ShapesLayerUI::OnOpacityChanged(int value)
{
    if (m_props.gradientParams.opacity == value)
        return;
    m_props.gradientParams.opacity = value;
    changed();
}

void ShapesLayerUI::OnPenWidthChanged(int value)
{
    if (m_props.strokeWidth == value)
        return;
    m_props.strokeWidth = value;
    changed();
}

void ShapesLayerUI::OnBgrDefaults()
{
    if (m_tabs && m_tabs->currentIndex() != 0)
        return;
    // A default-constructed set supplies the values. fillMode is not among the fields copied, so a
    // gradient fill stays a gradient fill, and the stroke's fields are left alone. changed() is
    // called without a comparison, as OnLayerInvalidate drops an update that alters nothing.
    const ShapesLayer::sShapeProperties fresh;
    m_props.gradient = fresh.gradient;
    m_props.gradientParams = fresh.gradientParams;
    m_props.alignWithLayer = fresh.alignWithLayer;
    m_props.fillColor = fresh.fillColor;
    ParamsToUI();
    changed();
}

void ShapesLayerUI::OnPenDefaults()
{
    if (!m_tabs || m_tabs->currentIndex() != 1)
        return;
    // The counterpart for the stroke: strokeMode keeps its value. strokeOpacity has no control in
    // this panel but is reset along with the rest.
    const ShapesLayer::sShapeProperties fresh;
    m_props.strokeStyle = fresh.strokeStyle;
    m_props.capStyle = fresh.capStyle;
    m_props.joinStyle = fresh.joinStyle;
    m_props.strokeWidth = fresh.strokeWidth;
    m_props.strokeColor = fresh.strokeColor;
    m_props.strokeOpacity = fresh.strokeOpacity;
    ParamsToUI();
    changed();
}

void ShapesLayerUI::OnTabChanged(int index)
{
    // A colour taken from one strip reaches the other through the settings.
    if (m_recentColors && m_fillRecent) {
        m_recentColors = false;
        if (ISettings* settings = recentColorsSettings()) {
            // The signal comes after the switch, so the strip to save is the one on the tab just
            // left: index 1 means that the fill strip is saved and the stroke strip loaded. Saving
            // must come first, or the other strip would load the old list.
            GUI::RecentColors* from = index == 1 ? m_fillRecent : m_strokeRecent;
            GUI::RecentColors* to = index == 1 ? m_strokeRecent : m_fillRecent;
            from->Save(*settings);
            to->Load(*settings);
        }
    }
    EnabledByFillMode();
}

// m_settings takes precedence when it is set. Otherwise a wrapper around the application's
// settings is made on first use and kept by the panel, so callers must not delete the result. It
// is null when the application object is not an OmbriApplication, and callers must test for that.
ISettings* ShapesLayerUI::recentColorsSettings()
{
    if (m_settings)
        return m_settings;
    if (!m_appSettings)
        if (auto* app = qobject_cast<OmbriApplication*>(QCoreApplication::instance()))
            m_appSettings = std::make_unique<TSettings<QSettings>>(&app->settings());
    return m_appSettings.get();
}

// Brings the writable layer in line with m_props and tells the workspace what to redraw. Outside a
// transaction, without a writable layer, or with equal properties it does nothing. U gathers the
// area in document coordinates: first where the layer was, then what was redrawn, so that a
// shrinking stroke also clears its old edge.
void ShapesLayerUI::OnLayerInvalidate()
{
    if (!m_ws || !m_rwLayer || !m_rwHolder || !m_ws->InTransaction())
        return;
    if (m_props.IsEqual(m_rwHolder->properties))
        return;
    Ombri::Detail::tRegion<int> U;
    const RectT<int> bounds = m_rwLayer->OpacityBounds();
    if (!bounds.isEmpty())
        U = bounds.translated(m_rwLayer->offset());
    // The old margin and transform must be read before the new properties are stored, since the
    // margin is compared afterwards and the transform is handed to UpdateShapeLayerOffset.
    const int m0 = m_rwHolder->ExtraBounds();
    const sDocXForm F = m_rwLayer->GetXForm(m_pool, true);
    m_rwHolder->properties = m_props;
    // Only a changed margin calls for a new offset; a new colour, for example, leaves it alone.
    // This has to precede the redraw, which is given the layer's offset.
    if (m_rwHolder->ExtraBounds() != m0)
        UpdateShapeLayerOffset(m_rwHolder, m_rwLayer, F, m_pool);
    m_rwLayer->SetDirtyOpacityBounds();
    Ombri::Detail::tRegion<int> Q;
    const SizeT<int> docSize = m_ws->document() ? m_ws->document()->size() : SizeT<int>();
    m_rwHolder->UpdateRasterPlane(Ombri::Detail::tRegion<int>(), docSize, m_rwLayer->offset(), m_pool, &Q);
    // Q is relative to the layer, so its offset is added: a left edge of 10 in a layer at 100
    // becomes 110.
    for (const RectT<int>& r : Q)
        U.add(r.translated(m_rwLayer->offset()));
    DataStorage::ChannelSet channels = m_ws->WorkingChannels();
    // Added whatever the working channels are, because opacity and stroke width change the layer's
    // coverage as well as its colour.
    channels.addChannel(Channel::Alpha);
    m_ws->InvalidateLayer(m_rwLayer->id(), channels, U, true);
    m_ws->SendWorkSpaceChanges(wscShapes);
}

void ShapesLayerUI::accept(bool ok)
{
    if (!m_ws)
        return;
    if (m_recentColors && m_tabs) {
        m_recentColors = false;
        // Runs before the result is looked at, so picked colours are remembered even when the edit
        // is cancelled. The current tab's strip is enough: a pick made on the other tab was
        // already saved by OnTabChanged.
        if (ISettings* settings = recentColorsSettings())
            (m_tabs->currentIndex() == 1 ? m_strokeRecent : m_fillRecent)->Save(*settings);
    }
    // Compares with the layer the panel was opened for, so changes that were undone by hand count
    // as none and are rolled back, leaving no empty undo step. A layer without a data holder is
    // treated the same way.
    const bool same = !m_layer->dataHolder() || m_props.IsEqual(m_layer->dataHolder().constData()->properties);
    if (!ok || same)
        m_ws->Rollback();
    else
        m_ws->Commit();
}

} // namespace Document
} // namespace Ombri
