#pragma once
// Stand-ins for the publishing dialog's tests: a sign-in view without Chromium
// (loads finish when the test says, or on the event loop), a cookie store that
// announces its cookies from a timer, a publisher that records its hooks, and
// a scope that installs the fakes (secret store, view factory) and removes them.

#include <QList>
#include <QNetworkCookie>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "platform/SecretStore.h"
#include "publish/CookieStore.h"
#include "publish/PublishDialog.h"
#include "publish/SignInView.h"
#include "tests/common/QtTestPrinters.h"

namespace PublishTest {

// Announces `stored` one cookie every `intervalMs` after loadAllCookies.
class FakeCookieStore : public Ombri::Publish::CookieStore {
    Q_OBJECT
public:
    QList<QNetworkCookie> stored;
    int intervalMs = 50;
    QList<QNetworkCookie> deleted;

    void loadAllCookies() override;
    void deleteCookie(const QNetworkCookie& cookie) override;

private:
    QTimer m_timer;
    int m_next = 0;
};

class FakeSignInView : public Ombri::Publish::SignInView {
    Q_OBJECT
public:
    explicit FakeSignInView(QWidget* parent);
    ~FakeSignInView() override;

    QWidget* widget() override { return m_widget; }
    void load(const QUrl& url) override;
    void stop() override;
    void back() override;
    int historyIndex() const override { return m_index; }
    QUrl url() const override { return m_index >= 0 ? m_history[size_t(m_index)] : QUrl(); }
    Ombri::Publish::CookieStore* cookieStore() override { return &m_cookies; }

    // Ends the load in progress as the web view would.
    void finishLoad(bool ok = true);
    // A navigation the page itself starts (a link, a script, a redirect):
    // refused and reported when it is a callback address, else loaded.
    void navigate(const QUrl& url);

    bool autoFinish = true; // loads end on the event loop by themselves
    bool loading = false;
    std::vector<QUrl> loads;   // every address asked for, in order
    int stops = 0;

private:
    QWidget* m_widget;
    std::vector<QUrl> m_history;
    int m_index = -1;
    FakeCookieStore m_cookies;
};

// The last fake view made by the installed factory.
FakeSignInView* lastView();

class TestPublisher : public Ombri::Publish::PublishDialog {
    Q_OBJECT
public:
    explicit TestPublisher(QWidget* parent = nullptr, const QString& product = QString());

    using PublishDialog::m_byteLimit;
    using PublishDialog::m_reply;
    using PublishDialog::m_saveThread;
    using PublishDialog::m_sizeLimit;

    int showBegins = 0;
    // Each own reply that finished, judged as it finished (it is deleted later).
    std::vector<QNetworkReply*> replies;
    std::vector<bool> succeeded;
    std::vector<QByteArray> bodies;
    std::vector<bool> closedAtFinish;
    std::vector<QUrl> urls;
    // Run by OnUploadPressed (the test's upload step).
    std::function<void(TestPublisher&)> onUpload;

public slots:
    void OnShowBegins() override { ++showBegins; }
    void OnReplyFinished(QNetworkReply* reply) override;
    void OnWebViewUrlChanged(const QUrl& url) override { urls.push_back(url); }
    void OnUploadPressed() override
    {
        if (onUpload)
            onUpload(*this);
    }
};

// Receives the links QDesktopServices would open (installed as its handler).
class UrlSink : public QObject {
    Q_OBJECT
public:
    int opened = 0;
public slots:
    void open(const QUrl&) { ++opened; }
};

// Installs a memory secret store and the fake view factory for its lifetime.
class FakeEnvironment {
public:
    FakeEnvironment();
    ~FakeEnvironment();
    Ombri::Platform::MemorySecretStore secrets;

private:
    Ombri::Platform::SecretStore* m_previousStore;
    Ombri::Publish::SignInViewFactory m_previousFactory;
};

} // namespace PublishTest
