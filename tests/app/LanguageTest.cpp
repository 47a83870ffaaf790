/*
 * Checks which language the application chooses, shows and stores. The appLanguage child prints
 * its state at the start, switches to each language given as an argument and prints the state
 * again under keys ending in "After". The tests put the user's LangNo or the system-wide ForceLang
 * into an AppSandbox before the child starts, then compare its key=value lines and the settings it
 * left behind. One test needs no child: it loads the compiled catalogues directly and compares
 * them with their .ts sources.
 */
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTranslator>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "app/OmbriApplication.h"
#include "tests/app/AppSandbox.h"
#include "tests/app/FakeSystemLog.h"
#include "utils/AppVars.h"
#include "utils/MacMenuStrings.h"

namespace LanguageTestFile {

namespace {

using OmbriTest::AppSandbox;
using OmbriTest::ChildResult;

// Written as UTF-8 whatever the locale, which the Japanese, Chinese and Russian texts need to
// reach the parent unchanged.
void print(const char* key, const QString& value)
{
    std::printf("%s=%s\n", key, qUtf8Printable(value));
}

void printState(const OmbriApplication& app, const char* suffix)
{
    // A QByteArray, so that adding it to a literal builds the key: "lang" with "After" gives
    // langAfter. The temporary lives until print returns.
    const QByteArray s(suffix);
    print("lang" + s, app.currentLanguage());
    print("open" + s, Ombri::MacMenuStrings::Open());
    print("help" + s, Ombri::MacMenuStrings::Help_item());
    // A text of Qt itself, not of the application: it shows whether Qt's own translations follow
    // the language too.
    print("qtCancel" + s, QCoreApplication::translate("QPlatformTheme", "Cancel"));
    print("product" + s, Ombri::AppVars::productUrl());
    print("news" + s, Ombri::AppVars::newsUrl());
    print("homePage" + s, Ombri::MacMenuStrings::ProductWebPage());
    print("lookIn" + s, QCoreApplication::translate("FileFormat", "LookIn"));
    // The same source text is looked up in three contexts, each with its own translation, and
    // printed as savePresetClarifex, savePresetFastClx and savePresetShadow. The source is a key
    // rather than readable text, so a failed lookup is easy to tell.
    for (const char* context : {"Clarifex", "FastClx", "Shadow"})
        print(QByteArray("savePreset") + context + s,
              QCoreApplication::translate(context, "button save preset TEXT hint"));
    print("album" + s, QCoreApplication::translate("PrintFilterCore", "Album"));
}

// Child: starts the application and prints its language state, the language
// box, then calls switchLanguage with each argument and prints how many times
// languageChanged was emitted and the state after.
OMBRI_CHILD_MAIN(appLanguage)
{
    // Installed before the application is constructed and removed after it is destroyed, so
    // messages from both ends of its life are recorded.
    OmbriTest::FakeSystemLog log(qEnvironmentVariable("OMBRI_FAKE_SYSLOG"));
    // QApplication keeps a reference to the count. With a separate variable, argc still has its
    // first value in the loop over the arguments below.
    int count = argc;
    OmbriApplication app(count, argv);
    printState(app, "");
    QComboBox box;
    app.fillLangList(&box);
    QStringList items;
    // Gives "Deutsch:de" and the like, joined with bars: the same form as kAllLanguages, so one
    // comparison covers the texts, the codes and their order.
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i) + QLatin1Char(':') + box.itemData(i).toString();
    print("box", items.join(QLatin1Char('|')));
    print("boxCurrent", box.currentData().toString());
    print("boxEnabled", box.isEnabled() ? QStringLiteral("1") : QStringLiteral("0"));
    print("boxIconSize", QStringLiteral("%1x%2").arg(box.iconSize().width()).arg(box.iconSize().height()));
    int announcements = 0;
    QString announced;
    // Connected after the constructor, so the language loaded at the start is not counted, just
    // the changes made by the calls below. The code kept is that of the last signal.
    QObject::connect(&app, &OmbriApplication::languageChanged, [&](const QString& code) {
        ++announcements;
        announced = code;
    });
    // Without arguments nothing is switched, and the second state describes the same language as
    // the first.
    for (int i = 1; i < argc; ++i)
        app.switchLanguage(QString::fromUtf8(argv[i]));
    print("signals", QString::number(announcements));
    print("announced", announced);
    printState(app, "After");
    return 0;
}

// Compared as one string, so the order counts as well. The codes are the application's own: jp and
// cn, where ISO 639 has ja and zh.
const QString kAllLanguages = QStringLiteral(
    "English:en|Deutsch:de|Français:fr|Español:es|Italiano:it|Português:pt|日本語:jp|简体中文:cn|Русский:ru");

// One start of the application: what the store holds before it, and the language that must come
// out. The texts are UTF-8 and are converted in the test.
struct LanguageCase {
    const char* name;
    const char* stored; // "LangNo" before the start; null: none
    const char* code;   // loaded and stored
    const char* open;   // the "&Open..." menu text
    // Qt's own Cancel button text in the same language.
    const char* qtCancel;
};

class StoredLanguage : public ::testing::TestWithParam<LanguageCase>
{
};

TEST_P(StoredLanguage, LoadsAndStores)
{
    const LanguageCase c = GetParam();
    AppSandbox box;
    ASSERT_TRUE(box.isValid());
    // With a null pointer the key is not written at all, which is the state of a first start.
    if (c.stored)
        box.setUserValue(QStringLiteral("LangNo"), QString::fromUtf8(c.stored));
    const ChildResult child = box.run("appLanguage");
    ASSERT_TRUE(child.finished);
    ASSERT_EQ(child.exitCode, 0) << child.err.constData();
    const auto values = OmbriTest::childValues(child.out);
    EXPECT_EQ(values.value("lang"), QString::fromUtf8(c.code));
    EXPECT_EQ(values.value("open"), QString::fromUtf8(c.open));
    EXPECT_EQ(values.value("qtCancel"), QString::fromUtf8(c.qtCancel));
    // The start alone must rewrite the store in the present form: no switch is made here, yet "sp"
    // has to become "es", "7" to become "jp" and "RU" to become "ru".
    EXPECT_EQ(box.userValue(QStringLiteral("LangNo")), QString::fromUtf8(c.code));
    EXPECT_EQ(values.value("box"), kAllLanguages);
    EXPECT_EQ(values.value("boxCurrent"), QString::fromUtf8(c.code));
    EXPECT_EQ(values.value("boxEnabled"), QStringLiteral("1"));
    EXPECT_EQ(values.value("boxIconSize"), QStringLiteral("0x0"));
    EXPECT_EQ(values.value("news"), QStringLiteral("https://www.ombri.example/rss.php?lang=%1&appid=4&platform=mac")
                                        .arg(QString::fromUtf8(c.code)));
}

// The old numbers are not positions in kAllLanguages: 3 is Spanish, at index 3 counted from 0, but
// 7 is Japanese, which is at index 6. A number, code or part of a code that is not known ("9",
// "zz", "e") gives English, and English is then stored. The names become part of the test names,
// so GoogleTest needs them to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredLanguage,
    ::testing::Values(LanguageCase{"NothingStored", nullptr, "en", "&Open...", "Cancel"},
                      LanguageCase{"OldNumberThree", "3", "es", "&Abrir...", "Cancelar"},
                      LanguageCase{"OldSpanishCode", "sp", "es", "&Abrir...", "Cancelar"},
                      LanguageCase{"OldNumberNine", "9", "en", "&Open...", "Cancel"},
                      LanguageCase{"OldNumberSeven", "7", "jp", "開く(&O)...", "キャンセル"},
                      LanguageCase{"PartOfACodeIsNoCode", "e", "en", "&Open...", "Cancel"},
                      LanguageCase{"German", "de", "de", "&Öffnen...", "Abbrechen"},
                      LanguageCase{"UpperCase", "RU", "ru", "&Открыть...", "Отмена"},
                      LanguageCase{"SimplifiedChinese", "cn", "cn", "打开(&O)...", "取消"},
                      LanguageCase{"Portuguese", "pt", "pt", "&Abrir...", "Cancelar"},
                      LanguageCase{"Italian", "it", "it", "&Apri...", "Annulla"},
                      LanguageCase{"French", "fr", "fr", "&Ouvrir...", "Annuler"},
                      LanguageCase{"UnknownCode", "zz", "en", "&Open...", "Cancel"}),
    [](const ::testing::TestParamInfo<LanguageCase>& info) { return info.param.name; });

// A text the chosen language's catalogue lacks shows in English, never as its
// source key. The language is the tests' own "xx" (tests/app/data/clarifex_xx.ts,
// compiled in beside the shipped catalogues with the options of the shipped
// non-English ones), which lacks the Help item's text, leaves the home page
// item's unfinished and gives the file dialog's "LookIn" as its own source;
// only the administrator's setting enables a language the shipped list does
// not name. Its Open item shows that its catalogue is asked before the English
// one.
TEST(Language, MissingTranslationFallsBackToEnglish)
{
    AppSandbox box;
    ASSERT_TRUE(box.isValid());
    // Written to the system settings, since the same value as a user's LangNo would be an unknown
    // code and give English.
    box.setSystemValue(QStringLiteral("ForceLang"), QStringLiteral("xx"));
    const ChildResult child = box.run("appLanguage");
    ASSERT_TRUE(child.finished);
    ASSERT_EQ(child.exitCode, 0) << child.err.constData();
    const auto values = OmbriTest::childValues(child.out);
    // Stops here if the language was not taken: the English texts expected below would also appear
    // in a plain English run and prove nothing.
    ASSERT_EQ(values.value("lang"), QStringLiteral("xx"));
    EXPECT_EQ(values.value("open"), QStringLiteral("&Open [xx]...")) << "the language's own text";
    EXPECT_EQ(values.value("help"), QStringLiteral("OMBRI Clarifex &Help...")) << "the English text, not the key";
    // Left out when the catalogue was compiled: an unfinished entry, and one
    // that repeats its source.
    EXPECT_EQ(values.value("homePage").toStdString(), "Go To OMBRI Clarifex Home Page") << "an unfinished entry";
    EXPECT_EQ(values.value("lookIn").toStdString(), "In Folder:") << "an entry that repeats its source";
}

// One entry of a translation source file.
struct Entry {
    // The comment is the disambiguation that translate takes as its third argument; it is part of
    // what identifies an entry, along with context and source.
    QString context, source, comment, translation;
};

// The finished, single-form entries of a .ts file.
std::vector<Entry> readEntries(const QString& path)
{
    std::vector<Entry> entries;
    QFile file(path);
    // A file that cannot be opened gives an empty list; the caller asserts that the list is not
    // empty.
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    QXmlStreamReader xml(&file);
    QString context;
    Entry entry;
    bool finished = false, numerus = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // Refers to text held by the reader, so it must not be used after readElementText has
        // moved the reader on. The else-if chain ensures that: the branch that reads on is the
        // last to look at the name.
        const QStringRef name = xml.name();
        if (name == QLatin1String("name")) {
            // The name stands once at the head of a context, so it is kept for all messages that
            // follow until the next one.
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            // Starts each message afresh; otherwise one without a comment would inherit the
            // comment of the message before it and be looked up wrongly.
            entry = Entry{context, QString(), QString(), QString()};
            numerus = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
        } else if (name == QLatin1String("source")) {
            entry.source = xml.readElementText();
        } else if (name == QLatin1String("comment")) {
            entry.comment = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            // A type attribute marks an entry as unfinished or no longer in use; a finished one
            // has none.
            finished = !xml.attributes().hasAttribute(QLatin1String("type"));
            // Plural translations hold child elements. By default readElementText treats those as
            // an error, which would end the reading of the whole file; here their text is taken in
            // and the entry is then passed over because of numerus.
            entry.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            // The entry is complete at this point because a .ts message has its source and comment
            // before its translation.
            if (finished && !numerus && !entry.translation.isEmpty())
                entries.push_back(entry);
        }
    }
    return entries;
}

// The shipped catalogues of the other languages are compiled as "xx" is: an
// entry that only repeats its source is left out of every one of them, so
// that the English catalogue answers it, and a translated entry is kept.
// English keeps every entry.
TEST(Language, ShippedCataloguesLeaveOutWhatOnlyRepeatsItsSource)
{
    const QDir sources(QStringLiteral(OMBRI_TRANSLATIONS_DIR));
    const QStringList files = sources.entryList({QStringLiteral("*.ts")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty()) << OMBRI_TRANSLATIONS_DIR;
    int repeatsSeen = 0;
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        // Takes off the three characters of ".ts": clarifex_xx.ts would become clarifex_xx, and
        // with ".qm" the name of the compiled catalogue.
        const QString base = file.left(file.size() - 3);
        const bool english = base.endsWith(QLatin1String("_en"));
        // Loaded but not installed in an application, so translate asks this one catalogue and no
        // English text can step in for an entry it lacks.
        QTranslator catalogue;
        ASSERT_TRUE(catalogue.load(QStringLiteral(":/translate/Translations/") + base + QStringLiteral(".qm")));
        const std::vector<Entry> entries = readEntries(sources.filePath(file));
        ASSERT_FALSE(entries.empty());
        int translated = 0;
        for (const Entry& e : entries) {
            // The UTF-8 copies are temporaries that live to the end of this statement, long enough
            // for the call. An entry without a comment is asked for with a null pointer, and one
            // the catalogue lacks gives an empty string.
            const QString got = catalogue.translate(e.context.toUtf8().constData(), e.source.toUtf8().constData(),
                                                    e.comment.isEmpty() ? nullptr : e.comment.toUtf8().constData());
            // English is exempt: an entry there that repeats its source takes the other branch and
            // counts as translated when the catalogue returns it.
            if (e.translation == e.source && !english) {
                ++repeatsSeen;
                EXPECT_TRUE(got.isEmpty()) << e.context.toStdString() << " \"" << e.source.toStdString()
                                           << "\" is kept though it only repeats its source";
            } else if (got == e.translation) {
                ++translated;
            }
        }
        // More than nine tenths must match: with 200 entries the limit is 180, so at least 181.
        // The rest leaves room for repeated entries, which count in the size but not in
        // translated. Multiplying before dividing keeps the integer result from falling to 0.
        EXPECT_GT(translated, int(entries.size()) * 9 / 10) << "of " << entries.size() << " entries";
    }
    // Without a single repeated entry the check inside the loop would not have run, and the test
    // would pass without having tested its point.
    EXPECT_GT(repeatsSeen, 0) << "no shipped catalogue has an entry that repeats its source: the case is not seen";
}

// The English texts read as English: whole sentences, and the print panel's
// orientation in the word an English user knows (its source text, object name
// and stored setting stay "Album").
TEST(Language, EnglishTexts)
{
    // Nothing is stored or forced in this sandbox, so the child starts in English, which is
    // asserted before the texts are looked at.
    AppSandbox box;
    ASSERT_TRUE(box.isValid());
    const ChildResult child = box.run("appLanguage");
    ASSERT_EQ(child.exitCode, 0) << child.err.constData();
    const auto values = OmbriTest::childValues(child.out);
    ASSERT_EQ(values.value("lang"), QStringLiteral("en"));
    for (const char* context : {"Clarifex", "FastClx", "Shadow"}) {
        SCOPED_TRACE(context);
        const QString hint = values.value(QStringLiteral("savePreset") + QLatin1String(context));
        EXPECT_TRUE(hint.contains(QStringLiteral("<br><br>Save the current settings as a preset.<br>")))
            << hint.toStdString();
        EXPECT_TRUE(hint.contains(QStringLiteral(" type in the name of the new preset in the "))) << hint.toStdString();
        // Two blanks in a row would show where parts of the sentence were joined badly.
        EXPECT_FALSE(hint.contains(QStringLiteral("  "))) << hint.toStdString();
    }
    // The child asks for the source text "Album", so this also shows that the answer comes from
    // the English catalogue and is not the source handed back.
    EXPECT_EQ(values.value("album").toStdString(), "Landscape");
}

TEST(Language, AddressesFollowTheLanguage)
{
    AppSandbox box;
    ASSERT_TRUE(box.isValid());
    // Starts in German and switches to Russian, so the plain keys and the "After" keys must
    // differ. The product address has the language as a folder, the news address as the lang
    // parameter.
    box.setUserValue(QStringLiteral("LangNo"), QStringLiteral("de"));
    const auto values = OmbriTest::childValues(box.run("appLanguage", {QStringLiteral("ru")}).out);
    EXPECT_EQ(values.value("product"),
              QStringLiteral("https://www.ombri.example/de/clarifex/index.php?utm_source=btn"));
    EXPECT_EQ(values.value("productAfter"),
              QStringLiteral("https://www.ombri.example/ru/clarifex/index.php?utm_source=btn"));
    EXPECT_EQ(values.value("newsAfter"),
              QStringLiteral("https://www.ombri.example/rss.php?lang=ru&appid=4&platform=mac"));
}

TEST(Language, SameCodeTwiceAnnouncesOnce)
{
    AppSandbox box;
    ASSERT_TRUE(box.isValid());
    // The child starts in English as nothing is stored. The first "fr" is a change and is
    // announced; the second asks for the language already in use and must stay silent, so the
    // count is 1 and not 2.
    const auto values =
        OmbriTest::childValues(box.run("appLanguage", {QStringLiteral("fr"), QStringLiteral("fr")}).out);
    EXPECT_EQ(values.value("signals"), QStringLiteral("1"));
    EXPECT_EQ(values.value("announced"), QStringLiteral("fr"));
    EXPECT_EQ(values.value("openAfter"), QStringLiteral("&Ouvrir..."));
    EXPECT_EQ(box.userValue(QStringLiteral("LangNo")), QStringLiteral("fr"));
}

// One value of the administrator's ForceLang and whether it takes effect; the test derives both
// sets of expected results from valid.
struct ForcedCase {
    const char* name;
    const char* forced;
    bool valid; // counts as a forced Russian
};

class ForcedLanguage : public ::testing::TestWithParam<ForcedCase>
{
};

TEST_P(ForcedLanguage, OverridesEveryChoiceAndIsNeverStored)
{
    const ForcedCase c = GetParam();
    AppSandbox box;
    ASSERT_TRUE(box.isValid());
    // Three sources name three different languages: the user's setting German, the administrator's
    // Russian and the switch French. Whichever code comes out shows which source won.
    box.setUserValue(QStringLiteral("LangNo"), QStringLiteral("de"));
    box.setSystemValue(QStringLiteral("ForceLang"), QString::fromUtf8(c.forced));
    const ChildResult child = box.run("appLanguage", {QStringLiteral("fr")});
    ASSERT_EQ(child.exitCode, 0) << child.err.constData();
    const auto values = OmbriTest::childValues(child.out);
    if (c.valid) {
        EXPECT_EQ(values.value("lang"), QStringLiteral("ru"));
        EXPECT_EQ(values.value("open"), QStringLiteral("&Открыть..."));
        // The box offers the forced language alone and is disabled, so the user cannot pick
        // another.
        EXPECT_EQ(values.value("box"), QStringLiteral("Русский:ru"));
        EXPECT_EQ(values.value("boxEnabled"), QStringLiteral("0"));
        EXPECT_EQ(values.value("langAfter"), QStringLiteral("ru")) << "switching cannot leave it";
        // The user's own choice survives the administrator's.
        EXPECT_EQ(box.userValue(QStringLiteral("LangNo")), QStringLiteral("de"));
    } else {
        // A value that does not count must act as if it were not set: the stored German loads, the
        // full list is offered, and the switch to French works and is stored.
        EXPECT_EQ(values.value("lang"), QStringLiteral("de"));
        EXPECT_EQ(values.value("box"), kAllLanguages);
        EXPECT_EQ(values.value("boxEnabled"), QStringLiteral("1"));
        EXPECT_EQ(values.value("langAfter"), QStringLiteral("fr"));
        EXPECT_EQ(box.userValue(QStringLiteral("LangNo")), QStringLiteral("fr"));
    }
}

// Two letters in either case are accepted. "../../ru" and "rus" contain the letters of a real code
// but must be turned down as a whole, not cut to the part that fits.
INSTANTIATE_TEST_SUITE_P(Cases, ForcedLanguage,
                         ::testing::Values(ForcedCase{"Russian", "ru", true}, ForcedCase{"UpperCase", "RU", true},
                                           ForcedCase{"PathLike", "../../ru", false},
                                           ForcedCase{"ThreeLetters", "rus", false},
                                           ForcedCase{"OneLetter", "r", false}, ForcedCase{"Digits", "12", false},
                                           ForcedCase{"Empty", "", false}),
                         [](const ::testing::TestParamInfo<ForcedCase>& info) { return info.param.name; });

} // namespace

} // namespace LanguageTestFile
