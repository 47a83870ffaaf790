/*
 * Pins the application's fixed texts and id, the web addresses built from the current language,
 * and the function that shows warnings. The texts and addresses run as parameterised cases, one
 * table row to a test. The current language and the installed warning function are process-wide,
 * so a test that sets one clears it again; otherwise the result of a later test would depend on
 * the running order.
 */
#include <QString>

#include <gtest/gtest.h>

#include "utils/AppVars.h"
#include "utils/CurrentLanguage.h"
#include "utils/WarningSink.h"
#include "tests/common/LogCapture.h"

namespace AppVarsTestFile {

namespace {

using Ombri::AppVars;

struct TextCase {
    const char* name;
    // A plain function pointer, so one test body can serve the different static getters.
    QString (*get)();
    const char* expected;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// TextCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.name << " (\"" << c.expected << "\")";
}

class AppVarsText : public ::testing::TestWithParam<TextCase> {
};

TEST_P(AppVarsText, IsTheConstant)
{
    const TextCase c = GetParam();
    EXPECT_EQ(c.get().toStdString(), c.expected);
}

// The last argument names the tests after the rows. Names must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppVarsText,
    ::testing::Values(TextCase{"applicationName", &AppVars::applicationName, "Clarifex"},
                      TextCase{"applicationVersion", &AppVars::applicationVersion, "17.0"},
                      TextCase{"applicationBuildRev", &AppVars::applicationBuildRev, "17.0.2401.18599 app (64bit)"},
                      TextCase{"companyName", &AppVars::companyName, "OMBRI"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return info.param.name; });

TEST(AppVars, IdAndStyleFlag)
{
    // The same number appears as appid=4 in the news addresses below, so a change here affects
    // those rows too.
    EXPECT_EQ(AppVars::applicationId(), 4);
    EXPECT_EQ(AppVars::usingOmbriStyle, 1);
}

struct AddressCase {
    const char* name;
    const char* language; // set as the current language; empty: none
    const char* product;
    const char* news;
};

void PrintTo(const AddressCase& c, std::ostream* os)
{
    *os << c.name << " (language \"" << c.language << "\")";
}

class Addresses : public ::testing::TestWithParam<AddressCase> {
protected:
    // Runs even when an expectation has failed, so a case cannot pass its language on to the next
    // test.
    void TearDown() override { Ombri::CurrentLanguage::setCode(QString()); }
};

TEST_P(Addresses, FollowTheCurrentLanguage)
{
    const AddressCase c = GetParam();
    Ombri::CurrentLanguage::setCode(QString::fromUtf8(c.language));
    EXPECT_EQ(AppVars::productUrl().toStdString(), c.product);
    EXPECT_EQ(AppVars::newsUrl().toStdString(), c.news);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Addresses,
    ::testing::Values(
        AddressCase{"NoLanguageIsEnglish", "", "https://www.ombri.example/en/clarifex/index.php?utm_source=btn",
                    "https://www.ombri.example/rss.php?lang=en&appid=4&platform=mac"},
        AddressCase{"English", "en", "https://www.ombri.example/en/clarifex/index.php?utm_source=btn",
                    "https://www.ombri.example/rss.php?lang=en&appid=4&platform=mac"},
        AddressCase{"German", "de", "https://www.ombri.example/de/clarifex/index.php?utm_source=btn",
                    "https://www.ombri.example/rss.php?lang=de&appid=4&platform=mac"},
        AddressCase{"Russian", "ru", "https://www.ombri.example/ru/clarifex/index.php?utm_source=btn",
                    "https://www.ombri.example/rss.php?lang=ru&appid=4&platform=mac"},
        // The placeholders are filled at once: a "%2" in the language stays.
        AddressCase{"PlaceholderInTheCode", "%2", "https://www.ombri.example/%2/clarifex/index.php?utm_source=btn",
                    "https://www.ombri.example/rss.php?lang=%2&appid=4&platform=mac"}),
    [](const ::testing::TestParamInfo<AddressCase>& info) { return info.param.name; });

TEST(CurrentLanguage, EnglishWhenNoneIsSet)
{
    // "jp" comes back exactly as it was set, whereas a null string makes code() answer "en".
    Ombri::CurrentLanguage::setCode(QStringLiteral("jp"));
    EXPECT_EQ(Ombri::CurrentLanguage::code().toStdString(), "jp");
    Ombri::CurrentLanguage::setCode(QString());
    EXPECT_EQ(Ombri::CurrentLanguage::code().toStdString(), "en");
}

// WarningSink takes a bare function, which cannot carry state, so the text it receives is left in
// this global.
QString g_shown;

void remember(const QString& title, const QString& text)
{
    g_shown = title + QLatin1Char('|') + text;
}

TEST(WarningSink, InstalledFunctionShowsOtherwiseLogged)
{
    // install returns the function it replaces. Null is expected here, so an earlier test must not
    // leave one installed.
    const Ombri::WarningSink::Function previous = Ombri::WarningSink::install(&remember);
    EXPECT_EQ(previous, nullptr);
    Ombri::WarningSink::show(QStringLiteral("Open"), QStringLiteral("Unknown format"));
    EXPECT_EQ(g_shown.toStdString(), "Open|Unknown format");
    // Installing null removes remember and hands it back; from here on show() writes to the log.
    EXPECT_EQ(Ombri::WarningSink::install(nullptr), &remember);

    // Has to exist before show() is called, or the message would not be captured.
    OmbriTest::LogCapture log;
    Ombri::WarningSink::show(QStringLiteral("Open"), QStringLiteral("100% broken"));
    // The percent sign arrives unchanged, so the text is not treated as a format string. The entry
    // includes the line end.
    EXPECT_EQ(log.criticals(), QStringList(QStringLiteral("Open: 100% broken\n")));
}

} // namespace

} // namespace AppVarsTestFile
