#pragma once
// An OAuth 1.0a service on the HTTPS stand-in, written from RFC 5849 alone
// (none of the publishing library's signing code): it rebuilds every request's
// signature base string from what arrived (the "Authorization" parameters
// decoded, the query, a form body, or the text fields of a multipart body
// when the request has no "Authorization"), keys it with the consumer secret
// and the secret of the token it issued, and refuses a wrong signature, an
// unknown or revoked token, an old timestamp or a repeated nonce with 401.
// Tokens and secrets hold "+", "/" and "=", percent-encoded in its replies.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>

#include "tests/publish/ServiceStandIn.h"
#include "tests/common/QtTestPrinters.h"

namespace PublishTest {

using Params = QList<QPair<QString, QString>>;

// RFC 3986 unreserved kept, every other UTF-8 byte as %XX (upper case).
QByteArray RfcEncode(const QString& text);
QString RfcDecode(const QByteArray& text);
// The oauth_ parameters of an "Authorization: OAuth ..." value, decoded.
Params AuthorizationParams(const QByteArray& header);

class OAuth1Service {
public:
    enum TokenKind { NoToken, RequestToken, AccessToken };
    struct Check {
        bool ok = false;
        QString why;
        TokenKind kind = NoToken;
        QString token;
        QString tokenSecret; // the secret the signature was keyed with
        Params params;       // every parameter signed, decoded, as UTF-8 text
        QList<QPair<QByteArray, QByteArray>> raw; // the same as bytes
    };

    // Installs itself as the server's check of every request.
    OAuth1Service(ServiceStandIn& server, const QString& consumerKey, const QString& consumerSecret);

    Check check(const StandInRequest& request);
    // The reply of the request-token and access-token endpoints (form-encoded).
    StandInReply issueRequestToken(const StandInRequest& request);
    StandInReply issueAccessToken(const StandInRequest& request);
    // An access token issued outside a sign-in (a stored one).
    QPair<QString, QString> addAccessToken();
    void revoke(const QString& token) { m_revoked.insert(token); }
    QString verifierOf(const QString& requestToken) const { return m_verifiers.value(requestToken); }
    // The value of the last parameter of that name.
    static QString param(const Params& params, const QString& name);

    std::vector<Check> checks; // of every request, in order
    int maxAgeSeconds = 300;
    bool confirmCallback = true;
    // The network manager sends a request again, nonce and all, when its
    // connection closed before an answer; a test of such a close allows it.
    bool allowRepeatedNonces = false;

private:
    ServiceStandIn& m_server;
    QString m_consumerKey, m_consumerSecret;
    QMap<QString, QString> m_secrets;      // token -> secret
    QMap<QString, TokenKind> m_kinds;      // token -> kind
    QMap<QString, QString> m_verifiers;    // request token -> verifier
    QSet<QString> m_revoked;
    QSet<QString> m_nonces;
    int m_serial = 0;
};

} // namespace PublishTest
