// The standard button texts, with the program's English translation loaded
// and without any.
#include <QCoreApplication>
#include <QToolButton>
#include <QTranslator>

#include <gtest/gtest.h>

#include "gui/CommonText.h"

using Ombri::GUI::CommonButton;
using Ombri::GUI::setCommonText;

namespace {

class EnglishTexts {
public:
    EnglishTexts()
    {
        m_loaded = m_translator.load(QStringLiteral(":/translate/Translations/ombrilib_en.qm"));
        QCoreApplication::installTranslator(&m_translator);
    }
    ~EnglishTexts() { QCoreApplication::removeTranslator(&m_translator); }
    bool loaded() const { return m_loaded; }

private:
    QTranslator m_translator;
    bool m_loaded = false;
};

QString hint(const char* title, const char* description)
{
    return QStringLiteral("<FONT COLOR=\"#18115A\"><b>%1</b></FONT><br><br>%2")
        .arg(QLatin1String(title), QLatin1String(description));
}

} // namespace

TEST(CommonTextTest, EnglishTable)
{
    EnglishTexts english;
    ASSERT_TRUE(english.loaded());
    struct Case {
        int value;
        const char* toolTip;
        QString statusTip;
    };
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
        button.setText(QStringLiteral("old"));
        button.setToolTip(QStringLiteral("old"));
        button.setStatusTip(QStringLiteral("old"));
        setCommonText(&button, CommonButton(c.value));
        EXPECT_EQ(button.text(), QString());
        EXPECT_EQ(button.toolTip(), QLatin1String(c.toolTip));
        if (c.value == 5) {
            // The about hint: its title, then a description of our own.
            EXPECT_TRUE(button.statusTip().startsWith(hint("About the Program", ""))) << button.statusTip().toStdString();
            EXPECT_GT(button.statusTip().size(), hint("About the Program", "").size());
        } else {
            EXPECT_EQ(button.statusTip(), c.statusTip);
        }
    }
    setCommonText(nullptr, CommonButton::Run);  // the texts are made, nothing is set
}

TEST(CommonTextTest, UntranslatedShowsTheSourceText)
{
    QToolButton button;
    setCommonText(&button, CommonButton::Run);
    EXPECT_EQ(button.toolTip(), QStringLiteral("Run"));
    EXPECT_EQ(button.statusTip(), QStringLiteral("HINT_Run"));
    setCommonText(&button, CommonButton::HomePage);
    EXPECT_EQ(button.toolTip(), QStringLiteral("Clarifex home page..."));
    EXPECT_EQ(button.statusTip(), QString());
    // After a language change the next call gives the new texts.
    EnglishTexts english;
    setCommonText(&button, CommonButton::LoadImage);
    EXPECT_EQ(button.toolTip(), QStringLiteral("Open Image"));
}
