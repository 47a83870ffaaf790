#include "publish/WebSignInView.h"

#include <QCoreApplication>
#include <QWebEngineCookieStore>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace Ombri {
namespace Publish {

namespace {

class SignInPage : public QWebEnginePage {
public:
    SignInPage(QWebEngineProfile* profile, SignInView* owner, QObject* parent)
        : QWebEnginePage(profile, parent), m_owner(owner)
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override
    {
        if (!m_owner->isCallback(url))
            return true;
        // Queued: the hook may load another page, which the page must not do
        // from inside its own navigation decision.
        QMetaObject::invokeMethod(m_owner, [owner = m_owner, url] { emit owner->callbackRequested(url); },
                                  Qt::QueuedConnection);
        return false;
    }
    // Pages may print tokens to their console.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}
    bool certificateError(const QWebEngineCertificateError&) override { return false; }

private:
    SignInView* m_owner;
};

} // namespace

QWebEngineProfile* SignInProfile()
{
    // No storage name: off the record. Parented to the application so that it
    // outlives every page (pages are deleted with their dialogs).
    static QWebEngineProfile* profile = [] {
        auto* p = new QWebEngineProfile(QCoreApplication::instance());
        p->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        p->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        return p;
    }();
    return profile;
}

WebCookieStore::WebCookieStore(QWebEngineCookieStore* store, QObject* parent) : CookieStore(parent), m_store(store)
{
    connect(store, &QWebEngineCookieStore::cookieAdded, this, &CookieStore::cookieAdded);
    connect(store, &QWebEngineCookieStore::cookieRemoved, this, &CookieStore::cookieRemoved);
}

void WebCookieStore::loadAllCookies()
{
    m_store->loadAllCookies();
}

void WebCookieStore::deleteCookie(const QNetworkCookie& cookie)
{
    m_store->deleteCookie(cookie);
}

namespace {
WebCookieStore* profileCookies()
{
    QWebEngineProfile* profile = SignInProfile();
    static WebCookieStore* store = new WebCookieStore(profile->cookieStore(), profile);
    return store;
}
} // namespace

WebSignInView::WebSignInView(QWidget* parent) : m_view(new QWebEngineView(parent))
{
    m_view->setPage(new SignInPage(SignInProfile(), this, m_view));
    connect(m_view, &QWebEngineView::loadStarted, this, &SignInView::loadStarted);
    connect(m_view, &QWebEngineView::loadFinished, this, &SignInView::loadFinished);
    connect(m_view->page(), &QWebEnginePage::urlChanged, this, &SignInView::urlChanged);
}

WebSignInView::~WebSignInView()
{
    // The page asks this object about callbacks: it goes first.
    delete m_view;
}

QWidget* WebSignInView::widget()
{
    return m_view;
}

void WebSignInView::load(const QUrl& url)
{
    m_view->load(url);
}

void WebSignInView::stop()
{
    m_view->stop();
}

void WebSignInView::back()
{
    m_view->back();
}

int WebSignInView::historyIndex() const
{
    return m_view->history()->currentItemIndex();
}

QUrl WebSignInView::url() const
{
    return m_view->url();
}

CookieStore* WebSignInView::cookieStore()
{
    return profileCookies();
}

} // namespace Publish
} // namespace Ombri
