/*
 * Checks the menu texts twice, once with no translator installed and once with one that wraps each
 * requested text in its context and source. The first run shows the text a user sees without a
 * translation; the second shows which part goes through translation and under which context. Both
 * runs read the same table of function pointers, and a scope object takes the translator out again
 * so that it cannot affect other tests.
 */
#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

#include "utils/MacMenuStrings.h"

namespace MacMenuStringsTestFile {

namespace {

using Ombri::MacMenuStrings;

// Translates every text to "[context|source]", so a test sees which context
// and source text each function asks for.
class MarkingTranslator : public QTranslator
{
public:
    // A QTranslator with no file loaded reports itself empty, while this one answers for every
    // text.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override
    {
        // A lookup with a disambiguation gets a text that matches no row, so adding one to a menu
        // function fails its test.
        if (disambiguation)
            return QStringLiteral("[disambiguated]");
        // The two-argument arg replaces both places in one pass, so a percent sign followed by a
        // digit in the context is not replaced again.
        return QStringLiteral("[%1|%2]").arg(QString::fromUtf8(context), QString::fromUtf8(sourceText));
    }
};

// Installs the translator for the lifetime of the object.
class TranslatorScope
{
public:
    // Qt does not take ownership here, so the translator must outlive this object.
    explicit TranslatorScope(QTranslator* t) : m_t(t) { QCoreApplication::installTranslator(t); }
    ~TranslatorScope() { QCoreApplication::removeTranslator(m_t); }
    // A copy would remove the same translator a second time, and the first removal would come too
    // early.
    TranslatorScope(const TranslatorScope&) = delete;
    TranslatorScope& operator=(const TranslatorScope&) = delete;

private:
    QTranslator* m_t;
};

struct MenuCase {
    const char* name;
    QString (*get)();
    const char* untranslated;
    const char* marked;
};

void PrintTo(const MenuCase& c, std::ostream* os)
{
    *os << c.name << " (\"" << c.untranslated << "\")";
}

class MenuText : public ::testing::TestWithParam<MenuCase> {
};

TEST_P(MenuText, WithoutTranslation)
{
    const MenuCase c = GetParam();
    EXPECT_EQ(c.get().toStdString(), c.untranslated);
}

TEST_P(MenuText, UsesItsContextAndSourceText)
{
    const MenuCase c = GetParam();
    // The translator is declared before the scope, so it is destroyed after it has been removed
    // from the application.
    MarkingTranslator translator;
    TranslatorScope scope(&translator);
    EXPECT_EQ(c.get().toStdString(), c.marked);
}

// Text outside the brackets is joined on untranslated: Help_item has the product name before its
// translated part, and Quit has it after. File and OpenRecent use contexts of their own, so their
// translations are looked up apart from the other entries.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuText,
    ::testing::Values(
        MenuCase{"File", &MacMenuStrings::File, "File", "[MacMenuBar|File]"},
        MenuCase{"Open", &MacMenuStrings::Open, "&Open...", "[MacMenu|&Open...]"},
        MenuCase{"Save", &MacMenuStrings::Save, "&Save...", "[MacMenu|&Save...]"},
        MenuCase{"Print", &MacMenuStrings::Print, "&Print...", "[MacMenu|&Print...]"},
        MenuCase{"Run", &MacMenuStrings::Run, "&Run", "[MacMenu|&Run]"},
        MenuCase{"Help_menu", &MacMenuStrings::Help_menu, "&Help", "[MacMenu|&Help]"},
        MenuCase{"Help_item", &MacMenuStrings::Help_item, "OMBRI Clarifex &help...",
                 "OMBRI Clarifex [MacMenu|&help...]"},
        MenuCase{"Site", &MacMenuStrings::Site, "OMBRI web-site", "[MacMenu|OMBRI web-site]"},
        MenuCase{"About", &MacMenuStrings::About, "About OMBRI Clarifex...", "[MacMenu|About OMBRI] Clarifex..."},
        MenuCase{"Preferences", &MacMenuStrings::Preferences, "Preferences...", "[MacMenu|Preferences...]"},
        MenuCase{"Cancel", &MacMenuStrings::Cancel, "Cancel", "[MacMenu|Cancel]"},
        MenuCase{"Quit", &MacMenuStrings::Quit, "Quit OMBRI Clarifex", "[MacMenu|Quit] OMBRI Clarifex"},
        MenuCase{"OpenRecent", &MacMenuStrings::OpenRecent, "Recent Files", "[OptionsUIClass|Recent Files]"},
        MenuCase{"ProductWebPage", &MacMenuStrings::ProductWebPage, "OMBRI Clarifex home page...",
                 "[MacMenu|OMBRI Clarifex home page...]"},
        MenuCase{"BatchProcessing", &MacMenuStrings::BatchProcessing, "Batch processing...",
                 "[MacMenu|Batch processing...]"}),
    [](const ::testing::TestParamInfo<MenuCase>& info) { return info.param.name; });

} // namespace

} // namespace MacMenuStringsTestFile
