// Painting with the themes: a panel of standard widgets rendered with each
// theme against Qt's Fusion style (aim: at most twice Fusion's time), and a
// hovered text-only "None" tool button at scale 2 against the idle one (aim:
// at most twice; the glow is made once and then comes from the pixmap cache).
// Run with QT_QPA_PLATFORM=offscreen.
#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabWidget>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include "style/OmbriStyle.h"
#include "style/StyleConstants.h"
#include "style/StyleManager.h"

using namespace Ombri::Style;

namespace {

// The index into this table is the benchmark argument, so install and both the range and the label
// of BM_Panel depend on the order. Index 3 is special: install takes it as Fusion without reading
// the name here.
const char* const kStyles[] = {"OmbriStyle", "MidStyle", "DarkStyle", "Fusion"};

void install(int index, double scale)
{
    // Fusion comes from Qt's own factory and ignores scale; the other indices go through
    // StyleManager with it. Either way the style is application-wide and stays in force until the
    // next install, so each benchmark must call this before it builds widgets.
    if (index == 3)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    else
        StyleManager::applyStyle(StyleManager::createStyle(QLatin1String(kStyles[index])), scale);
}

// Twenty-odd standard widgets in a grid, built after the style is installed
// so that each is polished by it.
std::unique_ptr<QWidget> makePanel()
{
    auto panel = std::make_unique<QWidget>();
    // The layout belongs to the panel, and addWidget makes the panel the parent of what it
    // receives. Deleting the panel therefore deletes all the widgets created below with plain new.
    auto* grid = new QGridLayout(panel.get());
    int row = 0;
    // The row counter is captured by reference, so each call fills the next row: the push buttons
    // land in row 0, the tool button and vertical scroll bar in row 7.
    const auto add = [&](QWidget* a, QWidget* b) {
        grid->addWidget(a, row, 0);
        grid->addWidget(b, row, 1);
        ++row;
    };
    auto* checked = new QCheckBox(QStringLiteral("Checked"));
    checked->setChecked(true);
    auto* radio = new QRadioButton(QStringLiteral("Radio"));
    // Radio buttons with the same parent exclude each other, so just one of the two in this row
    // can be checked. The pair covers both looks of the indicator.
    radio->setChecked(true);
    add(new QPushButton(QStringLiteral("Push")), new QPushButton(QStringLiteral("Other")));
    add(new QCheckBox(QStringLiteral("Check")), checked);
    add(new QRadioButton(QStringLiteral("Radio")), radio);
    auto* combo = new QComboBox;
    combo->addItems({QStringLiteral("One"), QStringLiteral("Two")});
    auto* spin = new QSpinBox;
    spin->setValue(42);
    add(combo, spin);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setValue(40);
    auto* scroll = new QScrollBar(Qt::Horizontal);
    scroll->setRange(0, 100);
    scroll->setValue(30);
    add(slider, scroll);
    auto* progress = new QProgressBar;
    progress->setValue(55);
    add(progress, new QLineEdit(QStringLiteral("Line edit")));
    auto* tabs = new QTabWidget;
    tabs->addTab(new QWidget, QStringLiteral("First"));
    tabs->addTab(new QWidget, QStringLiteral("Second"));
    auto* group = new QGroupBox(QStringLiteral("Group"));
    // A checkable group box has an indicator to paint besides its frame and title.
    group->setCheckable(true);
    add(tabs, group);
    auto* tool = new QToolButton;
    tool->setText(QStringLiteral("Tool"));
    auto* vertical = new QScrollBar(Qt::Vertical);
    add(tool, vertical);
    panel->resize(420, 360);
    // Polishing covers the children too and is finished here, before any timing starts.
    panel->ensurePolished();
    return panel;
}

void BM_Panel(benchmark::State& state)
{
    install(int(state.range(0)), 1.0);
    auto panel = makePanel();
    QImage target(panel->size(), QImage::Format_ARGB32_Premultiplied);
    // One render before the loop takes the layout and other first-time work out of the
    // measurement; the loop then repeats the same painting into the same image.
    panel->render(&target);
    for (auto _ : state)
        panel->render(&target);
    state.SetLabel(kStyles[state.range(0)]);
}
BENCHMARK(BM_Panel)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_NoneToolButton(benchmark::State& state)
{
    install(1, 2.0);
    // The cast yields null when the application style is no OmbriStyle, as with index 3. The
    // pointer is used directly below, so this benchmark has to install one of the project's themes
    // first.
    auto* style = qobject_cast<OmbriStyle*>(QApplication::style());
    // The scale is set on the style object as well, so the painting does not depend on what
    // applyStyle made of the requested 2.0.
    style->setUiScale(2.0);
    QToolButton button;
    button.setProperty(ombriShapeProperty, QLatin1String(ombriShapeNone));
    button.setToolButtonStyle(Qt::ToolButtonTextOnly);
    button.setText(QStringLiteral("Presets"));
    QStyleOptionToolButton option;
    // This has to come before the assignments below: initFrom also writes rect and state from the
    // button, which was not shown, and would overwrite the values chosen here.
    option.initFrom(&button);
    option.rect = QRect(0, 0, 180, 60);
    option.text = button.text();
    option.toolButtonStyle = Qt::ToolButtonTextOnly;
    option.subControls = QStyle::SC_ToolButton;
    // Hovering is simulated through the option alone, with no mouse events: argument 0 gives an
    // enabled idle button, argument 1 adds State_MouseOver.
    option.state = QStyle::State_Enabled | (state.range(0) ? QStyle::State_MouseOver : QStyle::State_None);
    QImage target(180, 60, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&target);
    for (auto _ : state)
        style->drawComplexControl(QStyle::CC_ToolButton, &option, &p, &button);
    state.SetLabel(state.range(0) ? "hovered" : "idle");
}
BENCHMARK(BM_NoneToolButton)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
