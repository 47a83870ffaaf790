#pragma once
// The cookie store of the sign-in web profile as the publishing code sees it:
// the announcements of added and removed cookies, a request to announce every
// stored cookie, and deleting one. The web view's store is one implementation;
// tests drive a fake.

#include <QNetworkCookie>
#include <QObject>

namespace Ombri {
namespace Publish {

class CookieStore : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Announces every stored cookie through cookieAdded, now or later.
    virtual void loadAllCookies() = 0;
    // Deletes one cookie (with an empty origin); its removal is announced.
    virtual void deleteCookie(const QNetworkCookie& cookie) = 0;

signals:
    void cookieAdded(const QNetworkCookie& cookie);
    void cookieRemoved(const QNetworkCookie& cookie);
};

} // namespace Publish
} // namespace Ombri
