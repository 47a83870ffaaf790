#pragma once
// The share button's drop-down panel: one button per web service the
// publishing dialog can upload to. Choosing one hides the panel and reports the
// service's name (untranslated: it is the key the dialog is opened with).

#include <QObject>
#include <QString>

class QLayout;
class QMenu;
class QToolButton;
class QWidget;

namespace Ombri {
namespace GUI {

class PublishMenu : public QObject {
    Q_OBJECT
public:
    explicit PublishMenu(QObject* parent);

    // Builds the panel on button; called once.
    void MakeMenu(QToolButton* button);
    QToolButton* addButton(QWidget* parent, QLayout* layout, const char* iconName, const QString& service);

    QMenu* menu() const { return m_menu; }

signals:
    void ServiceClicked(const QString& service);

protected slots:
    void publishMenuExec();
    void OnPublishClicked();
    void OnServiceClicked();
    void Retranslate();

private:
    QToolButton* m_facebook = nullptr;
    QToolButton* m_twitter = nullptr;
    QToolButton* m_flickr = nullptr;
    QToolButton* m_tumblr = nullptr;
    QToolButton* m_google = nullptr;
    QToolButton* m_dropbox = nullptr;
    QMenu* m_menu = nullptr;
};

} // namespace GUI
} // namespace Ombri
