// The standard button texts, with the program's English translation loaded
// and without any.
#include <QCoreApplication>
#include <QFile>
#include <QToolButton>
#include <QTranslator>

#include <gtest/gtest.h>

#include "gui/CommonText.h"

namespace CommonTextTestFile {

using Ombri::GUI::CommonButton;
using Ombri::GUI::setCommonText;

namespace {

// Keeps the English catalogue installed for as long as the object lives, so a test chooses the
// point from which texts are translated by where it declares one. The application stores only a
// pointer to the translator, so the destructor takes it out before the member dies.
class EnglishTexts {
public:
    EnglishTexts()
    {
        // The result is kept for the test to check, because a fatal gtest assertion cannot be used
        // in a constructor.
        m_loaded = m_translator.load(QStringLiteral(":/translate/Translations/ombrilib_en.qm"));
        QCoreApplication::installTranslator(&m_translator);
    }
    ~EnglishTexts() { QCoreApplication::removeTranslator(&m_translator); }
    bool loaded() const { return m_loaded; }

private:
    QTranslator m_translator;
    bool m_loaded = false;
};

// Builds the expected status tip: the title in bold and coloured, an empty line, then the
// description. Both places are filled by one arg call, so a percent sign followed by a digit
// inside a title would not be replaced again. The texts are read as Latin-1, one character for
// each byte.
QString hint(const char* title, const char* description)
{
    return QStringLiteral("<FONT COLOR=\"#18115A\"><b>%1</b></FONT><br><br>%2")
        .arg(QLatin1String(title), QLatin1String(description));
}

} // namespace

TEST(CommonTextTest, EnglishTable)
{
    // Must come before the calls of setCommonText, which look the texts up at the moment of the
    // call.
    EnglishTexts english;
    ASSERT_TRUE(english.loaded());
    struct Case {
        // A plain int, so that the table can also hold -1 and 15, the values just outside the
        // range that has texts.
        int value;
        const char* toolTip;
        // A null string stands for a button without a hint; QString treats null and empty as equal
        // when comparing.
        QString statusTip;
    };
    // Values 0, -1 and 15 must clear both tips, while 12 has a tool tip but no hint. The
    // comparison is exact, so odd spacing in the catalogue is repeated here: the hint title of row
    // 8 ends in a space, its tool tip does not. The null hint of row 5 is never compared, see the
    // branch below.
    const Case cases[] = {
        {0, "", QString()},
        {1, "Open Image", hint("Open Image", "The button opens an image for processing. Right mouse click on this button displays the list of recent files.<br>You can also drag the  image into the workspace of the program.")},
        {2, "Save Image As", hint("Save Image As", "The button opens the <b>Save As</b> dialog to save the processed image.")},
        {3, "Print", hint("Print", "The button opens the <b>Print</b> dialog.")},
        {4, "Help", hint("Help", "The Help files are copied to your computer during the installation of the program.<br>Press this button to open the help files of the program. The hot key is <b>F1</b>.")},
        {5, "About the Program", QString()},
        {6, "Apply", hint("Apply", "The button applies the result to the image and closes the plugin.")},
        {7, "Preferences", hint("Preferences", "The button opens the <b>Preferences</b> dialog box for changing the program's options.")},
        {8, "Run", hint("Run ", "The button starts image processing with the current settings. <br>When you change other parameters, you have to press the button  to have the image processed once again with the new settings.")},
        {9, "Cancel", hint("Cancel", "Click the button to close the plugin without saving the changes.")},
        {10, "Undo", hint("Undo", "Use the button to cancel the last operation. It is possible to cancel several operations in a row.")},
        {11, "Redo", hint("Redo", "Use the button to return the last cancelled operation. It is possible to return several operations in a row.")},
        {12, "Go To Clarifex Home Page", QString()},
        {13, "Batch Processing", hint("Batch Processing", "The button opens the <b>Batch Processing</b> dialog to automatically process a series of images.")},
        {14, "Share", hint("Share", "The button lets posting pictures from the program to the social networks.")},
        {-1, "", QString()},
        {15, "", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        QToolButton button;
        // All three texts start as a known word. On a fresh button they would be empty already,
        // and the rows that expect empty texts would pass even if setCommonText did nothing.
        button.setText(QStringLiteral("old"));
        button.setToolTip(QStringLiteral("old"));
        button.setStatusTip(QStringLiteral("old"));
        setCommonText(&button, CommonButton(c.value));
        EXPECT_EQ(button.text(), QString());
        EXPECT_EQ(button.toolTip(), QLatin1String(c.toolTip));
        if (c.value == 5) {
            // The about hint: its title, then a description of our own.
            EXPECT_TRUE(button.statusTip().startsWith(hint("About the Program", ""))) << button.statusTip().toStdString();
            // The prefix check alone would also accept a title with no description after it; the
            // greater length rules that out.
            EXPECT_GT(button.statusTip().size(), hint("About the Program", "").size());
        } else {
            EXPECT_EQ(button.statusTip(), c.statusTip);
        }
    }
    setCommonText(nullptr, CommonButton::Run);  // the texts are made, nothing is set
}

// With no translator installed, tr gives back its source text, so the lookup keys themselves
// become visible. This holds only if no earlier test has left a translator installed.
TEST(CommonTextTest, UntranslatedShowsTheSourceText)
{
    QToolButton button;
    setCommonText(&button, CommonButton::Run);
    EXPECT_EQ(button.toolTip(), QStringLiteral("Run"));
    EXPECT_EQ(button.statusTip(), QStringLiteral("HINT_Run"));
    // The same button is used again: its status tip still holds the hint key from the call before,
    // so the empty result shows that a text without a hint clears the old one.
    setCommonText(&button, CommonButton::HomePage);
    EXPECT_EQ(button.toolTip(), QStringLiteral("Clarifex home page..."));
    EXPECT_EQ(button.statusTip(), QString());
    // After a language change the next call gives the new texts.
    EnglishTexts english;
    setCommonText(&button, CommonButton::LoadImage);
    EXPECT_EQ(button.toolTip(), QStringLiteral("Open Image"));
}

// Every text the widget kit, the OpenGL and the OpenCL layers pass through the
// translator has an entry in the English catalogue (a text without one would
// never reach the translators of the other languages either).
TEST(CommonTextTest, LibraryTextsHaveEnglishEntries)
{
    // Loaded but not installed. The lookups below go straight to this object, so no other
    // translator can answer for it.
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(":/translate/Translations/ombrilib_en.qm")));
    struct Case {
        const char* context;
        const char* source;
    };
    // Context and source together are the lookup key and must match the translated code to the
    // character, with ampersands, line ends, leading spaces and the places for arguments.
    const Case cases[] = {
        {"ColorDialog", "Select Color"},
        {"SplitPanel", "To set a tab mode or anything split mode"},
        {"SplitPanel", "To swap views in split mode"},
        {"SplitPanel", "To set a color of view background"},
        {"QuitDialog", "&Don't save"},
        {"QuitDialog", "Do you want to save the changes to %1?"},
        {"WarningDlgClass", "Question, Warning or Message"},
        {"Ombri::Publish", "Share on %1"},
        {"NewsButton", "Notifications"},
        {"Ombri::GPU::GPUWidget", "No graphic 3d accelerator has been found.\n"},
        {"Ombri::GPU::GPUWidget", "Videocard <%1> not supported required caps:\n"},
        {"Ombri::GPU::GPUWidget", " Too small texture size: %1x%1\n"},
        {"Ombri::GPU::GPUWidget", " Not enough blend stages: %1\n"},
        {"Ombri::GPU::GPUWidget", " Not supported texture format: %1\n"},
        {"Ombri::GPU::GPUWidget", "Please send the newest log file (Ombri_N.log, the one with the highest number N) "
                                  "from %1 to support@clarifex.example."},
        {"compileprogressuiClass", "Compilation Progress"},
        {"compileprogressuiClass", "Process will be canceled, you are assured ?"},
        {"compileprogressuiClass", "Process is canceled, wait for end..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        // A lookup without an entry gives a null string, so a missing text fails here. For these
        // texts the English entry also has to equal its source.
        EXPECT_EQ(english.translate(c.context, c.source), QString::fromUtf8(c.source));
    }
    // Each language of the list has a library catalogue that loads.
    QFile list(QStringLiteral(":/translate/Translations/lang.txt"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    const QStringList languages = QString::fromUtf8(list.readAll()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Adding or removing a language in the list means changing this number too.
    EXPECT_EQ(languages.size(), 9);
    // Each code is put into the catalogue name, so en gives ombrilib_en.qm. Trimming removes a
    // line end that splitting at spaces leaves on a code.
    for (const QString& code : languages) {
        QTranslator t;
        EXPECT_TRUE(t.load(QStringLiteral(":/translate/Translations/ombrilib_%1.qm").arg(code.trimmed())))
            << code.toStdString();
    }
}

} // namespace CommonTextTestFile
