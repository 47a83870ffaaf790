#include "utils/MacMenuStrings.h"

#include <QCoreApplication>

#include "utils/AppVars.h"

namespace Ombri {

namespace {

QString menuText(const char* source)
{
    return QCoreApplication::translate("MacMenu", source);
}

QString productName()
{
    return QStringLiteral("OMBRI ") + AppVars::applicationName();
}

} // namespace

QString MacMenuStrings::File()
{
    return QCoreApplication::translate("MacMenuBar", "File");
}

QString MacMenuStrings::Open()
{
    return menuText(QT_TRANSLATE_NOOP("MacMenu", "&Open..."));
}

QString MacMenuStrings::Save()
{
    return menuText(QT_TRANSLATE_NOOP("MacMenu", "&Save..."));
}

QString MacMenuStrings::Print()
{
    return menuText(QT_TRANSLATE_NOOP("MacMenu", "&Print..."));
}

QString MacMenuStrings::Run()
{
    return menuText(QT_TRANSLATE_NOOP("MacMenu", "&Run"));
}

QString MacMenuStrings::Help_menu()
{
    return menuText(QT_TRANSLATE_NOOP("MacMenu", "&Help"));
}

QString MacMenuStrings::Help_item()
{
    return productName() + QLatin1Char(' ') + menuText(QT_TRANSLATE_NOOP("MacMenu", "&help..."));
}

QString MacMenuStrings::Site()
{
    return menuText(QT_TRANSLATE_NOOP("MacMenu", "OMBRI web-site"));
}

QString MacMenuStrings::About()
{
    return menuText(QT_TRANSLATE_NOOP("MacMenu", "About OMBRI")) + QLatin1Char(' ') + AppVars::applicationName()
           + QStringLiteral("...");
}

QString MacMenuStrings::Preferences()
{
    return menuText(QT_TRANSLATE_NOOP("MacMenu", "Preferences..."));
}

QString MacMenuStrings::Cancel()
{
    return menuText(QT_TRANSLATE_NOOP("MacMenu", "Cancel"));
}

QString MacMenuStrings::Quit()
{
    return menuText(QT_TRANSLATE_NOOP("MacMenu", "Quit")) + QLatin1Char(' ') + productName();
}

QString MacMenuStrings::OpenRecent()
{
    return QCoreApplication::translate("OptionsUIClass", "Recent Files");
}

QString MacMenuStrings::ProductWebPage()
{
    return menuText(QT_TRANSLATE_NOOP("MacMenu", "%1 home page...")).arg(productName());
}

QString MacMenuStrings::BatchProcessing()
{
    return menuText(QT_TRANSLATE_NOOP("MacMenu", "Batch processing..."));
}

} // namespace Ombri
