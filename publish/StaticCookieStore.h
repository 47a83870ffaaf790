#pragma once
// The process-wide mirror of the sign-in profile's cookies. The web cookie
// store tells its cookies only through signals, so the mirror keeps every
// cookie it announced and has not announced as removed, in arrival order,
// duplicates included; a sign-out purges the service's cookies from it.

#include <QList>
#include <QMetaObject>
#include <QNetworkCookie>
#include <QObject>
#include <QString>
#include <QTimer>

namespace Ombri {
namespace Publish {

class CookieStore;

class StaticCookieStore : public QObject {
    Q_OBJECT
public:
    // The one instance, made on the first call (two first calls make one);
    // null once it has been destroyed at program exit.
    static StaticCookieStore* Inst();

    // Connects the store's announcements, each unless its connection still
    // holds: every dialog calls it with the one sign-in profile's store.
    void Init(CookieStore* store);

    const QList<QNetworkCookie>& cookies() const { return m_cookies; }

public slots:
    void OnCookieAdded(const QNetworkCookie& cookie);
    void OnCookieRemoved(const QNetworkCookie& cookie);

private:
    StaticCookieStore();
    ~StaticCookieStore() override;
    friend struct StaticCookieStoreHolder;

    QList<QNetworkCookie> m_cookies;
    QMetaObject::Connection m_addedConnection;
    QMetaObject::Connection m_removedConnection;
};

// Deletes from `store` every cookie of the mirror whose domain contains
// `domain` (exact case), once the store has announced all its cookies: the
// wait ends when `quietTimer` (single shot, 100 ms, restarted by every
// announcement) runs out. Events are processed meanwhile.
void PurgeCookiesForDomain(CookieStore& store, QTimer& quietTimer, const QString& domain);

} // namespace Publish
} // namespace Ombri
