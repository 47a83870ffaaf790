#pragma once
// The real sign-in view: a QWebEngineView with a page of its own on the one
// off-the-record profile of publishing (cookies and cache stay in memory and
// never reach the disk). The page keeps console messages to itself, refuses
// certificate errors, and refuses and reports navigations to the callback
// addresses.

#include <QNetworkCookie>
#include <QPointer>
#include <QWebEngineView>

#include "publish/CookieStore.h"
#include "publish/SignInView.h"

class QWebEngineCookieStore;
class QWebEngineProfile;

namespace Ombri {
namespace Publish {

// The sign-in profile shared by every dialog, made on first use.
QWebEngineProfile* SignInProfile();

// The profile's cookie store as a CookieStore.
class WebCookieStore : public CookieStore {
    Q_OBJECT
public:
    explicit WebCookieStore(QWebEngineCookieStore* store, QObject* parent);
    void loadAllCookies() override;
    void deleteCookie(const QNetworkCookie& cookie) override;

private:
    QWebEngineCookieStore* m_store;
};

class WebSignInView : public SignInView {
    Q_OBJECT
public:
    explicit WebSignInView(QWidget* parent);
    ~WebSignInView() override;

    QWidget* widget() override;
    void load(const QUrl& url) override;
    void stop() override;
    void back() override;
    int historyIndex() const override;
    QUrl url() const override;
    CookieStore* cookieStore() override;

private:
    // Owned by the dialog's widget tree; deleted here when still alive.
    QPointer<QWebEngineView> m_view;
};

} // namespace Publish
} // namespace Ombri
