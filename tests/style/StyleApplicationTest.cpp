// The style manager under the program's application object: the stored
// "UIScale" and the signals that applyStyle and applyScale emit. Each case runs
// in a child process with its own settings folders.
#include <cstdio>

#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/OmbriApplication.h"
#include "style/OmbriStyle.h"
#include "style/StyleIcons.h"
#include "style/StyleManager.h"
#include "tests/common/ChildProcess.h"

namespace StyleApplicationTestFile {

using namespace Ombri::Style;

namespace {

// Writes one key=value line to the child's standard output, the form that values() reads back in
// the parent, so a value must not contain a line break.
void print(const char* key, const QString& value)
{
    std::printf("%s=%s\n", key, value.toUtf8().constData());
}

// Splits each line at its first equals sign, so a value may contain further ones. Lines without a
// key before the sign are skipped, which lets other output stand among the results, and a key
// printed twice keeps its last value.
QMap<QString, QString> values(const QByteArray& out)
{
    QMap<QString, QString> map;
    for (const QByteArray& line : out.split('\n')) {
        const int eq = line.indexOf('=');
        if (eq > 0)
            map.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
    }
    return map;
}

// Points the child's home, data and config folders into dir, so that a stored UIScale neither
// comes from the user's own settings nor ends up there. The rest of the environment is passed on
// as it is, and the offscreen platform needs no display.
OmbriTest::ChildResult runInSandbox(const QTemporaryDir& dir, const char* child, const QStringList& args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), dir.filePath(QStringLiteral("sysconfig")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return OmbriTest::runChild(child, env, args);
}

} // namespace

// argv[1]: the stored "UIScale" text, or "-" for none.
OMBRI_CHILD_MAIN(styleStoredScale)
{
    OmbriApplication app(argc, argv, QStringLiteral("StyleTest"));
    // The setting must be stored before the first applyStyle, because that call passes no scale
    // and so depends on it.
    const QString stored = QCoreApplication::arguments().value(1);
    if (stored != QLatin1String("-"))
        app.settings().setValue(QStringLiteral("UIScale"), stored);
    int changed = 0, scaleSignals = 0;
    // Counting starts here, so signals emitted while app was built are left out. A lambda
    // connected without a context object runs directly, so the counters are up to date as soon as
    // the emitting call returns.
    QObject::connect(&app, &OmbriApplication::styleChanged, [&] { ++changed; });
    QObject::connect(&app, &OmbriApplication::styleScaleChanged, [&](double) { ++scaleSignals; });

    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("MidStyle")));
    print("scale", QString::number(StyleManager::StyleScale()));
    print("native", QString::number(StyleManager::NativeScale()));
    print("maximum", QString::number(StyleManager::MaximumScale()));
    print("changedAfterStyle", QString::number(changed));

    // A scale the program asks for below 1 passes; applyScale tells the new
    // scale and emits no styleChanged().
    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("DarkStyle")), 0.5);
    print("changedAfterSecondStyle", QString::number(changed));
    // The applyStyle calls may have changed the scale too, so only the difference belongs to
    // applyScale.
    const int before = scaleSignals;
    StyleManager::applyScale(0.75);
    print("scaleSignalsFromApplyScale", QString::number(scaleSignals - before));
    print("changedAfterScale", QString::number(changed));
    print("scaleAfterApplyScale", QString::number(StyleManager::StyleScale()));

    return 0;
}

// The child reports its native and maximum scale along with the one in force, and each row names
// which of the two to expect. That keeps the case independent of the screen's DPI and size.
TEST(StyleApplicationTest, StoredScaleIsUntrusted)
{
    const struct {
        const char* stored;
        const char* expect; // "native" or "maximum"
    } rows[] = {{"-", "native"}, {"nan", "native"}, {"-1", "native"}, {"0.01", "native"},
                {"0", "native"}, {"5", "maximum"},  {"abc", "native"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.stored);
        // A new folder for each row keeps one stored value from reaching the next.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const OmbriTest::ChildResult child = runInSandbox(dir, "styleStoredScale", {QLatin1String(r.stored)});
        ASSERT_TRUE(child.finished);
        ASSERT_EQ(child.exitCode, 0) << child.err.constData();
        const auto v = values(child.out);
        EXPECT_EQ(v.value("scale"), v.value(QLatin1String(r.expect)));
        EXPECT_GE(v.value("scale").toDouble(), 1.0);
        EXPECT_EQ(v.value("changedAfterStyle"), QLatin1String("1"));
        // The counts are running totals: each applyStyle adds one, giving 1 and then 2, and
        // applyScale leaves the 2 as it is.
        EXPECT_EQ(v.value("changedAfterSecondStyle"), QLatin1String("2"));
        EXPECT_EQ(v.value("scaleSignalsFromApplyScale"), QLatin1String("1"));
        EXPECT_EQ(v.value("changedAfterScale"), QLatin1String("2"));
        EXPECT_EQ(v.value("scaleAfterApplyScale"), QLatin1String("0.75"));
    }
}

// The application icon of the test resource holds 16 to 96 pixels, each size
// told by its red component.
OMBRI_CHILD_MAIN(styleAppIcon)
{
    OmbriApplication app(argc, argv, QStringLiteral("StyleTest"));
    auto* style = new OmbriStyle;
    QApplication::setStyle(style);
    // The red value of the corner pixel tells which image of the icon was used. A null pixmap is
    // reported as -1, since its image has no pixel to read.
    auto report = [](const char* key, const QPixmap& pm) {
        const QImage image = pm.toImage();
        print(key, QStringLiteral("%1x%2 red %3")
                       .arg(pm.width())
                       .arg(pm.height())
                       .arg(image.isNull() ? -1 : qRed(image.pixel(0, 0))));
    };
    // getAppIconPixmap is given no scale, so the factor has to come from the style that is set at
    // the time of the call.
    style->setUiScale(1.25);
    report("scaled125", getAppIconPixmap(64, true));
    report("unscaled125", getAppIconPixmap(64, false));
    style->setUiScale(1.0);
    report("scaled1", getAppIconPixmap(64, true));
    report("wide", getAppIconPixmap(200, false));
    return 0;
}

TEST(StyleApplicationTest, ApplicationIconPixmap)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const OmbriTest::ChildResult child = runInSandbox(dir, "styleAppIcon", {});
    ASSERT_TRUE(child.finished);
    ASSERT_EQ(child.exitCode, 0) << child.err.constData();
    const auto v = values(child.out);
    // 64 at 1.25 asks for 80: the 96-pixel image scaled down.
    EXPECT_EQ(v.value("scaled125"), QLatin1String("80x80 red 96"));
    // With false the style's scale plays no part, so 64 stays 64 at 1.25 and the image of exactly
    // that size is used.
    EXPECT_EQ(v.value("unscaled125"), QLatin1String("64x64 red 64"));
    EXPECT_EQ(v.value("scaled1"), QLatin1String("64x64 red 64"));
    // Wider than every size: the largest is scaled up.
    EXPECT_EQ(v.value("wide"), QLatin1String("200x200 red 96"));
}

} // namespace StyleApplicationTestFile
