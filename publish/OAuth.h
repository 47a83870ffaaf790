#pragma once
// OAuth 1.0a request signing (HMAC-SHA1) and the query helpers of the
// publishers. Parameter lists keep their order and may repeat names.
//
// Percent-encoding here is RFC 3986's as QUrl::toPercentEncoding does it: the
// UTF-8 bytes, unreserved characters kept, every other byte as %XX (upper case).

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace Ombri {
namespace Publish {

using QueryItems = QList<QPair<QString, QString>>;
// Parameters as bytes, values already percent-encoded (or unreserved): a
// value of megabytes, a form post's image data, is signed without a copy.
using EncodedItems = QList<QPair<QByteArray, QByteArray>>;

// The OAuth 1.0a credentials of one publisher.
struct OAuth {
    QString consumerKey;     // sent as oauth_consumer_key
    QString consumerSecret;  // first half of the signing key
    QString callback;        // sent as oauth_callback
    QString token;           // request token during sign-in, then the access token
    QString verifier;        // oauth_verifier from the callback address
    QString tokenSecret;     // second half of the signing key

    // Empties token, verifier and tokenSecret.
    void ClearToken();
};

// Where a request's nonce and timestamp come from; tests (and the form fields
// of a publisher that signs its body) pass their own.
class OAuthNonceSource {
public:
    virtual ~OAuthNonceSource();
    // The text form of a new random UUID: braces, lower-case hexadecimal digits.
    virtual QString nonce() const;
    // Whole seconds since 1970-01-01 00:00 UTC.
    virtual quint32 timestamp() const;
    // The source of the running system.
    static const OAuthNonceSource& system();
};

// Bits of the flags of GetOAuthHeader.
enum eOAuthHeaderFlags { OAuthWithToken = 1, OAuthWithCallback = 2, OAuthWithVerifier = 4 };

// The bytes percent-encoded as QByteArray::toPercentEncoding() does it
// (unreserved kept, every other byte as %XX, upper case), from a table: the
// data of a form post is encoded twice on its way into the signature.
QByteArray PercentEncode(const QByteArray& bytes);
// The same encoding of the bytes appended to `out`, written in place.
void AppendPercentEncoded(QByteArray* out, const QByteArray& bytes);

// RFC 2104 HMAC-SHA1 of the message under the key, Base64 (28 characters).
QByteArray hmacSha1(QByteArray key, QByteArray message);

// The signature of a request, Base64. `params` is sorted in place by name, then
// value (UTF-16 code units, before encoding); its values are percent-encoded in
// the parameter string when `encodeValues` is set and taken as they stand
// otherwise; names are taken as they stand. The signing key is the
// percent-encoded consumer secret, "&" and the percent-encoded token secret.
QString GetOAuthSignature(QueryItems& params, const QString& url, const QString& method, const OAuth& oauth,
                          bool encodeValues);

// The value of the "Authorization" header: the caller's parameters (values
// already percent-encoded, or unreserved) signed together with the oauth_
// parameters of the request; the header holds the oauth_ ones in sorted order
// with oauth_signature last. Flags: OAuthWithToken, OAuthWithCallback and
// OAuthWithVerifier add the token, callback and verifier, each percent-encoded.
QByteArray GetOAuthHeader(const QueryItems& params, const QString& url, const QString& method, const OAuth& oauth,
                          int flags, const OAuthNonceSource& source = OAuthNonceSource::system());

// GetOAuthHeader over parameters given as bytes, values already
// percent-encoded; sorted by name, then value, byte by byte (the order of the
// text form for ASCII). The signature base string is hashed as it is made,
// never held whole.
QByteArray GetOAuthHeaderEncoded(const EncodedItems& params, const QString& url, const QString& method,
                                 const OAuth& oauth, int flags,
                                 const OAuthNonceSource& source = OAuthNonceSource::system());

// The url (parsed tolerantly) with its query replaced by the items.
QUrl MakeQueryUrl(const QString& url, const QueryItems& items);
// The items as a fully encoded query text (a form body).
QString MakeQueryString(const QueryItems& items);
// The items of a query text (a form-encoded reply) or of a URL's query, in
// order, fully decoded ("%2B" gives "+", "%25" gives "%").
QueryItems GetQueryItems(const QString& query);
QueryItems GetQueryItems(const QUrl& url);

// The text with the escapes of a JSON string decoded in one pass: \uXXXX (hex
// of either case) as that UTF-16 code unit, and \" \\ \/ \b \f \n \r \t as their
// characters; a backslash that starts no such escape stays as it is. What a
// decoded escape produces is not read again.
QString UnescapeUtf8(const QString& text);

} // namespace Publish
} // namespace Ombri
