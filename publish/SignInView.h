#pragma once
// The sign-in web view of a publishing dialog, through a small interface so
// that the dialog and the publishers work (and are tested) without Chromium.
// The real one (WebSignInView.h) is a QWebEngineView on the one off-the-record
// profile of publishing.
//
// Callback addresses: the sign-in redirect and callback addresses of a
// publisher lie on a loopback host that nothing serves. The view refuses every
// navigation to one of them (a link, a script or a server redirect) and
// reports it through callbackRequested instead; nothing is requested from it.

#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>

class QWidget;

namespace Ombri {
namespace Publish {

class CookieStore;

// Whether `url` is the callback address `callback`: same scheme, host, port
// (the scheme's default when none is given) and path (an empty path as "/").
// Not a text prefix: "http://127.0.0.10.example" is not "http://127.0.0.1".
bool IsCallbackAddress(const QUrl& url, const QUrl& callback);

class SignInView : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The widget to lay into the dialog.
    virtual QWidget* widget() = 0;
    virtual void load(const QUrl& url) = 0;
    virtual void stop() = 0;
    virtual void back() = 0;
    // The index of the current page in the history (0: no page before it).
    virtual int historyIndex() const = 0;
    virtual QUrl url() const = 0;
    // The cookie store of the view's profile (the same for every view).
    virtual CookieStore* cookieStore() = 0;

    // The addresses that are refused and reported.
    void setCallbackAddresses(const QList<QUrl>& addresses) { m_callbacks = addresses; }
    const QList<QUrl>& callbackAddresses() const { return m_callbacks; }
    // Whether `url` is one of them.
    bool isCallback(const QUrl& url) const;

signals:
    void loadStarted();
    void loadFinished(bool ok);
    void urlChanged(const QUrl& url);
    // A navigation to a callback address, refused.
    void callbackRequested(const QUrl& url);

private:
    QList<QUrl> m_callbacks;
};

using SignInViewFactory = std::function<std::unique_ptr<SignInView>(QWidget* parent)>;

// Makes the view of a new dialog: the installed factory's, else the web view.
std::unique_ptr<SignInView> MakeSignInView(QWidget* parent);
// Installs a factory (an empty one restores the web view) and returns the one
// it replaces. Tests install fakes.
SignInViewFactory SetSignInViewFactory(SignInViewFactory factory);

} // namespace Publish
} // namespace Ombri
