#pragma once
// A local HTTPS stand-in of the web services for the publishing tests: a
// QTcpServer on 127.0.0.1, port 0, whose connections are QSslSockets with a
// 127.0.0.1 certificate from a throw-away CA (made by tools/make-test-ca.sh at
// test time). It routes method and path to scripted replies (status, headers,
// body, delay, a closed connection, a redirect), records every request that
// arrived whole (method, path, query, headers, body), and can read request
// bodies slowly so that a test can act during an upload. Connections are kept
// between requests (HTTP/1.1 keep-alive) unless the client sends
// "Connection: close"; `connections` counts those opened. A plain listener
// counts the connections that reach it (the callback port, another host).

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QProcessEnvironment>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTcpServer>
#include <QUrl>

#include <functional>
#include <vector>
#include "tests/common/QtTestPrinters.h"

namespace PublishTest {

// The certificates of this run, made once; `ok` false (with the reason) when
// openssl or the script is missing.
struct TestCertificates {
    bool ok = false;
    QString reason;
    QString folder;
    QSslCertificate ca, server, untrusted;
    QSslKey serverKey, untrustedKey;
};
const TestCertificates& testCertificates();

struct StandInRequest {
    QByteArray method;
    QString path;
    QString query;
    QList<QPair<QByteArray, QByteArray>> headers; // names in lower case
    QByteArray body;
    QByteArray header(const QByteArray& name) const;
};

struct StandInReply {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int delayMs = 0;
    bool closeWithoutReply = false;
    static StandInReply redirect(const QUrl& to, int status = 302);
};

class ServiceStandIn : public QTcpServer {
    Q_OBJECT
public:
    // `trusted` false serves the self-signed certificate.
    explicit ServiceStandIn(bool trusted = true);
    bool start();
    QUrl url(const QString& path) const;

    void route(const QByteArray& method, const QString& path, const StandInReply& reply);
    // A reply made from the request (a service that echoes what it got).
    using Handler = std::function<StandInReply(const StandInRequest&)>;
    void route(const QByteArray& method, const QString& path, Handler handler);
    // When set, a request it refuses is answered 401 before any route (a
    // service checking the token of every request).
    std::function<bool(const StandInRequest&)> authorised;
    int refusedRequests = 0;
    // The reply to a request that arrived whole.
    StandInReply replyTo(const StandInRequest& request);
    // Request bodies are read this many bytes every 10 ms (0: at once).
    int bytesPerTick = 0;
    // Acknowledge every read at once instead of the kernel's delayed ACK
    // (Linux), so that a client's request body is not held back after its
    // headers: for measuring a client, where a loopback delayed ACK would
    // stand in for round trips a real link times differently.
    bool acknowledgeAtOnce = false;

    // Requests that arrived whole, in order.
    std::vector<StandInRequest> requests;
    int connections = 0;
    int count(const QByteArray& method, const QString& path) const;

protected:
    void incomingConnection(qintptr socket) override;

private:
    bool m_trusted;
    QHash<QString, StandInReply> m_routes;
    QHash<QString, Handler> m_handlers;
};

// Counts the connections that reach it and closes them.
class PlainListener : public QTcpServer {
    Q_OBJECT
public:
    bool start();
    int port() const { return serverPort(); }
    int connections = 0;

protected:
    void incomingConnection(qintptr socket) override;
};

// Makes the stand-in's CA trusted by the network manager (the default SSL
// configuration) for its lifetime.
class TrustTestCa {
public:
    TrustTestCa();
    ~TrustTestCa();

private:
    QList<QSslCertificate> m_previous;
};

// For a child process that runs the real web view: an NSS database under
// `home` that trusts the stand-in's CA (Chromium reads it at start-up); false
// when certutil fails. And the environment whose HOME and XDG folders lie in
// `home`, so that nothing of the user's is read or written.
bool TrustTestCaInNss(const QString& home);
QProcessEnvironment IsolatedHomeEnvironment(const QString& home);

// Strict multipart/form-data parsing: every part begins with the boundary
// line, has a Content-Disposition header with a quoted name, headers end with
// an empty line, and the body ends with the closing boundary and CRLF. False
// with the reason otherwise.
struct MultipartPart {
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray name, fileName, data;
};
bool ParseMultipart(const QByteArray& body, const QByteArray& boundary, std::vector<MultipartPart>* parts,
                    QString* error);

} // namespace PublishTest
