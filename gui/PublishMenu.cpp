/*
 * Builds a menu whose single action holds a panel of service buttons and turns a click on one into
 * ServiceClicked(). Each button carries its service name as a property, so one slot serves them
 * all and finds the name through sender(). MakeMenu() creates the menu and the buttons; until then
 * the slots find null pointers and skip them.
 */
#include "gui/PublishMenu.h"

#include <QCoreApplication>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "app/OmbriApplication.h"
#include "style/StyleIcons.h"

namespace Ombri {
namespace GUI {

PublishMenu::PublishMenu(QObject* parent) : QObject(parent) {}

QToolButton* PublishMenu::addButton(QWidget* parent, QLayout* layout, const char* iconName, const QString& service)
{
    auto* button = new QToolButton(parent);
    button->setProperty("Service", service);
    layout->addWidget(button);
    Style::setStyleIcon(button, iconName, "None", QSize());
    connect(button, &QToolButton::clicked, this, &PublishMenu::OnPublishClicked);
    return button;
}

void PublishMenu::MakeMenu(QToolButton* button)
{
    // The button owns the menu and the action, and the action owns the panel, so all go with the
    // button.
    m_menu = new QMenu(button);
    Style::setOmbriShape(m_menu, "ToolType");
    auto* panel = new QWidget();
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    m_facebook = addButton(panel, layout, "topbar/facebook", QStringLiteral("Facebook"));
    // Hidden explicitly, so it stays hidden when the panel is shown.
    m_facebook->hide();
    m_twitter = addButton(panel, layout, "topbar/twitter", QStringLiteral("Twitter"));
    m_flickr = addButton(panel, layout, "topbar/flickr", QStringLiteral("Flickr"));
    m_tumblr = addButton(panel, layout, "topbar/tumblr", QStringLiteral("Tumblr"));
    m_google = addButton(panel, layout, "topbar/google", QStringLiteral("Google+"));
    m_google->hide();
    m_dropbox = addButton(panel, layout, "topbar/dropbox", QStringLiteral("Dropbox"));
    auto* action = new QWidgetAction(button);
    action->setDefaultWidget(panel);
    m_menu->addAction(action);
    button->setMenu(m_menu);
    connect(button, &QToolButton::clicked, this, &PublishMenu::publishMenuExec);
    Retranslate();
    if (auto* app = qobject_cast<OmbriApplication*>(QCoreApplication::instance()))
        connect(app, &OmbriApplication::languageChanged, this, &PublishMenu::Retranslate);
}

void PublishMenu::Retranslate()
{
    for (QToolButton* b : {m_facebook, m_twitter, m_flickr, m_tumblr, m_google, m_dropbox})
        if (b)
            b->setToolTip(QCoreApplication::translate("Ombri::Publish", "Share on %1")
                              .arg(b->property("Service").toString()));
}

void PublishMenu::publishMenuExec()
{
    auto* button = qobject_cast<QToolButton*>(sender());
    if (!button || !m_menu)
        return;
    // For a button 24 pixels high this is row 23 plus 2, so the menu starts at 25 and one row
    // stays free.
    const QPoint pos = button->mapToGlobal(QPoint(0, button->height() - 1)) + QPoint(0, 2);
    m_menu->show();
    // Runs its own event loop until the menu closes; a click in the panel reaches
    // OnPublishClicked() from within it.
    m_menu->exec(pos);
}

void PublishMenu::OnPublishClicked()
{
    const QString service = sender() ? sender()->property("Service").toString() : QString();
    // A click on a button inside the panel does not close the menu by itself; hiding it also ends
    // exec().
    if (m_menu)
        m_menu->hide();
    emit ServiceClicked(service);
}

void PublishMenu::OnServiceClicked() {}

} // namespace GUI
} // namespace Ombri
