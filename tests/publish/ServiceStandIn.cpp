/*
 * Plays a remote HTTPS service on loopback for the publish tests, answering requests from scripted
 * replies or handlers and recording what arrived. Each accepted socket gets a Connection, which
 * collects bytes until a request is complete, asks the server for the reply, sends it after the
 * scripted delay and goes on with the next request. The certificates come from an external script
 * that runs once per process, and the server does not start without them. Helpers make the test CA
 * known to Qt or to an NSS database, isolate a child's home folder and take multipart bodies
 * apart.
 */
#include "tests/publish/ServiceStandIn.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <memory>

#ifdef Q_OS_LINUX
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

namespace PublishTest {

namespace {

// An unreadable file gives a null certificate, as does one without a valid PEM block;
// makeCertificates() checks for that after loading.
QSslCertificate readCert(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QSslCertificate(&f, QSsl::Pem) : QSslCertificate();
}

QSslKey readKey(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QSslKey(&f, QSsl::Rsa, QSsl::Pem) : QSslKey();
}

TestCertificates makeCertificates()
{
    TestCertificates c;
    // The folder is static because its path is handed out and ca.crt is read from it later by
    // certutil. It is removed when the process ends.
    static QTemporaryDir dir;
    const QString script = qEnvironmentVariable("OMBRI_TEST_CA_SCRIPT");
    if (script.isEmpty() || !QFile::exists(script)) {
        c.reason = QStringLiteral("OMBRI_TEST_CA_SCRIPT does not name tools/make-test-ca.sh");
        return c;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty()) {
        c.reason = QStringLiteral("openssl is not installed");
        return c;
    }
    QProcess p;
    p.start(QStringLiteral("bash"), {script, dir.path()});
    // waitForFinished() also returns false when bash could not be started, so that case ends here
    // too.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        c.reason = QStringLiteral("make-test-ca.sh failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return c;
    }
    c.folder = dir.path();
    c.ca = readCert(dir.filePath(QStringLiteral("ca.crt")));
    c.server = readCert(dir.filePath(QStringLiteral("server.crt")));
    c.untrusted = readCert(dir.filePath(QStringLiteral("untrusted.crt")));
    c.serverKey = readKey(dir.filePath(QStringLiteral("server.key")));
    c.untrustedKey = readKey(dir.filePath(QStringLiteral("untrusted.key")));
    c.ok = !c.ca.isNull() && !c.server.isNull() && !c.serverKey.isNull() && !c.untrusted.isNull();
    if (!c.ok)
        c.reason = QStringLiteral("the certificates did not load");
    return c;
}

// Limits how much memory is set aside on the word of a Content-Length header. A longer body is
// still accepted and grows as it arrives.
constexpr qint64 kMaxReservedBody = 256 * 1024 * 1024;

// One connection: reads a request (throttled when asked), answers it as routed.
class Connection : public QObject {
public:
    // The connection is a child of its socket and goes with it: disconnecting schedules the socket
    // for deletion, which also ends the timer and any pending answer.
    Connection(ServiceStandIn* server, QSslSocket* socket) : QObject(socket), m_server(server), m_socket(socket)
    {
        if (server->bytesPerTick > 0) {
            // The small read buffer keeps Qt from draining the network ahead of the timer, so the
            // sender really is slowed down. With 1000 bytes per tick of 10 ms that is at most
            // about 100,000 bytes a second.
            socket->setReadBufferSize(server->bytesPerTick);
            connect(&m_tick, &QTimer::timeout, this, [this] { readSome(); });
            m_tick.start(10);
        }
        // When throttled, the timer alone reads; reading here as well would defeat the limit.
        connect(socket, &QSslSocket::readyRead, this, [this] {
            if (m_server->bytesPerTick <= 0)
                readSome();
        });
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    void readSome()
    {
        // A complete request is waiting for its answer. Later bytes stay in the socket until
        // answer() picks them up, so they cannot mix with the current body.
        if (m_done)
            return;
        acknowledgeAtOnce();
        const qint64 n = m_server->bytesPerTick > 0 ? m_server->bytesPerTick : m_socket->bytesAvailable();
        const int had = m_data.size();
        // Reads straight into the enlarged array and then trims it to what arrived. A read error
        // returns -1 and counts as 0 bytes.
        m_data.resize(had + int(n));
        const qint64 got = m_socket->read(m_data.data() + had, n);
        m_data.resize(had + int(std::max<qint64>(got, 0)));
        parse();
    }

    // Qt's client leaves Nagle's algorithm on and writes a request's headers
    // before its body: the body waits for the headers' ACK, which the
    // kernel's delayed ACK holds back up to 40 ms on loopback. Asked for,
    // the stand-in acknowledges what it reads at once (the kernel's quick-ACK
    // mode lapses on its own, so it is asked again on every read).
    void acknowledgeAtOnce()
    {
#if defined(Q_OS_LINUX) && defined(TCP_QUICKACK)
        if (m_server->acknowledgeAtOnce) {
            const int one = 1;
            setsockopt(int(m_socket->socketDescriptor()), IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
        }
#endif
    }

    void parse()
    {
        // A negative value means the headers are still incomplete, so this part runs once per
        // request and later calls only wait for the body.
        if (m_headerEnd < 0) {
            m_headerEnd = m_data.indexOf("\r\n\r\n");
            if (m_headerEnd < 0)
                return;
            const QList<QByteArray> lines = m_data.left(m_headerEnd).split('\n');
            // For "GET /page?a=1 HTTP/1.1" the method is GET, the path /page and the query a=1.
            // value() gives an empty array for a missing word instead of reading out of range.
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            m_request.method = first.value(0);
            const QUrl target(QString::fromLatin1(first.value(1)));
            m_request.path = target.path();
            // The query keeps its percent escapes, so a test can see how the client encoded it.
            m_request.query = target.query(QUrl::FullyEncoded);
            for (int i = 1; i < lines.size(); ++i) {
                const int colon = lines[i].indexOf(':');
                // Names are stored in lower case, which header() relies on when it compares.
                if (colon > 0)
                    m_request.headers.append({lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed()});
            }
            // Without the header this is 0, and the request is complete as soon as its headers
            // are.
            m_length = m_request.header("content-length").toLongLong();
            // From here on m_data holds the body alone, grown in place: the
            // request keeps it without a copy (uploads of a hundred megabytes).
            m_data.remove(0, m_headerEnd + 4);
            if (m_length > m_data.size() && m_length <= kMaxReservedBody)
                m_data.reserve(int(m_length));
        }
        if (m_data.size() < m_length)
            return;
        m_done = true;
        // Bytes past the body belong to the next request on the connection.
        m_rest = m_data.mid(int(m_length));
        m_data.truncate(int(m_length));
        m_request.body = m_data;
        // Recorded before the reply is chosen, so refused and unrouted requests are listed too and
        // a handler already finds its own request here.
        m_server->requests.push_back(m_request);
        const StandInReply reply = m_server->replyTo(m_request);
        // Even a delay of 0 goes through the event loop, so several requests in a row do not nest
        // parse() and answer() ever deeper. With this as context, the timer is dropped if the
        // connection goes away first.
        QTimer::singleShot(reply.delayMs, this, [this, reply] { answer(reply); });
    }

    void answer(const StandInReply& reply)
    {
        if (reply.closeWithoutReply) {
            m_socket->disconnectFromHost();
            return;
        }
        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Scripted\r\n";
        for (const auto& h : reply.headers)
            out += h.first + ": " + h.second + "\r\n";
        // HTTP/1.1 keeps the connection, as the services do, unless the
        // client asked to close it: an upload of several requests pays for
        // one TLS handshake.
        const bool close = m_request.header("connection").toLower() == "close";
        out += "Content-Length: " + QByteArray::number(reply.body.size()) +
               (close ? "\r\nConnection: close\r\n\r\n" : "\r\nConnection: keep-alive\r\n\r\n");
        out += reply.body;
        m_socket->write(out);
        if (close) {
            // disconnectFromHost() lets the written answer go out before it closes the connection.
            m_socket->disconnectFromHost();
            return;
        }
        // Bytes that came in behind the last body are the start of the next request. The rest of
        // the state returns to its initial values, and m_done is cleared last so that reading can
        // resume.
        m_data = m_rest;
        m_rest.clear();
        m_headerEnd = -1;
        m_length = 0;
        m_request = StandInRequest();
        m_done = false;
        // What arrived while the answer waited raised no new readyRead.
        if (m_server->bytesPerTick <= 0 && m_socket->bytesAvailable() > 0)
            readSome();
        else if (!m_data.isEmpty())
            parse();
    }

    ServiceStandIn* m_server;
    QSslSocket* m_socket;
    QTimer m_tick;
    QByteArray m_data;
    QByteArray m_rest;
    // After the headers are cut off this is only a flag: it stays non-negative until the answer
    // has been sent.
    int m_headerEnd = -1;
    qint64 m_length = 0;
    bool m_done = false;
    StandInRequest m_request;
};

} // namespace

// The static local runs the script on first use and keeps the result, a failure included, so later
// callers get the same certificates or the same reason at once.
const TestCertificates& testCertificates()
{
    static const TestCertificates certs = makeCertificates();
    return certs;
}

// Returns the first match, whatever the case of the given name. A missing header and an empty one
// both give an empty array.
QByteArray StandInRequest::header(const QByteArray& name) const
{
    for (const auto& h : headers)
        if (h.first == name.toLower())
            return h.second;
    return QByteArray();
}

StandInReply StandInReply::redirect(const QUrl& to, int status)
{
    StandInReply r;
    r.status = status;
    r.headers.append({"Location", to.toEncoded()});
    return r;
}

ServiceStandIn::ServiceStandIn(bool trusted) : m_trusted(trusted) {}

// Port 0 lets the system choose a free port, so url() is meaningful only after a successful start.
bool ServiceStandIn::start()
{
    return testCertificates().ok && listen(QHostAddress::LocalHost, 0);
}

QUrl ServiceStandIn::url(const QString& path) const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(serverPort()).arg(path));
}

// The two overloads each clear the other's entry for the same key, so the latest call decides.
// Otherwise an old handler would hide a new fixed reply, because replyTo() looks at handlers
// first.
void ServiceStandIn::route(const QByteArray& method, const QString& path, const StandInReply& reply)
{
    const QString key = QString::fromLatin1(method) + QLatin1Char(' ') + path;
    m_handlers.remove(key);
    m_routes.insert(key, reply);
}

void ServiceStandIn::route(const QByteArray& method, const QString& path, Handler handler)
{
    const QString key = QString::fromLatin1(method) + QLatin1Char(' ') + path;
    m_routes.remove(key);
    m_handlers.insert(key, std::move(handler));
}

// Authorisation comes before routing, so an unauthorised request gets 401 even for an unknown
// path. Without a check installed, every request goes on to the routes, and one without a route
// gets 404.
StandInReply ServiceStandIn::replyTo(const StandInRequest& request)
{
    if (authorised && !authorised(request)) {
        ++refusedRequests;
        return StandInReply{401, {}, "{\"error\": \"invalid_token\"}", 0, false};
    }
    const QString key = QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path;
    const auto handler = m_handlers.constFind(key);
    if (handler != m_handlers.constEnd())
        return (*handler)(request);
    return m_routes.value(key, StandInReply{404, {}, "no route", 0, false});
}

// The query is not compared, and requests refused with 401 are counted as well.
int ServiceStandIn::count(const QByteArray& method, const QString& path) const
{
    int n = 0;
    for (const StandInRequest& r : requests)
        n += r.method == method && r.path == path;
    return n;
}

void ServiceStandIn::incomingConnection(qintptr descriptor)
{
    // Counted at the TCP level, before encryption, so a client that breaks off the handshake is
    // included.
    ++connections;
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    const TestCertificates& c = testCertificates();
    socket->setLocalCertificate(m_trusted ? c.server : c.untrusted);
    socket->setPrivateKey(m_trusted ? c.serverKey : c.untrustedKey);
    // The server does not ask the client for a certificate of its own.
    socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    // The connection attaches its signal handlers before the handshake begins, so the first
    // decrypted bytes are not missed.
    new Connection(this, socket);
    socket->startServerEncryption();
}

bool PlainListener::start()
{
    return listen(QHostAddress::LocalHost, 0);
}

// Counts the connection and closes it without reading: a test only needs to know whether somebody
// came.
void PlainListener::incomingConnection(qintptr descriptor)
{
    ++connections;
    auto* socket = new QTcpSocket(this);
    socket->setSocketDescriptor(descriptor);
    socket->disconnectFromHost();
}

// Adds the CA to the process-wide default, which sockets take over when they are created, so this
// object must exist before the connections that need it. Nested objects have to be destroyed in
// reverse order to restore the right list.
TrustTestCa::TrustTestCa()
{
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    m_previous = conf.caCertificates();
    if (testCertificates().ok) {
        conf.setCaCertificates(m_previous + QList<QSslCertificate>{testCertificates().ca});
        QSslConfiguration::setDefaultConfiguration(conf);
    }
}

TrustTestCa::~TrustTestCa()
{
    // Starts from the current default and puts back only the CA list, so other settings changed in
    // the meantime remain.
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.setCaCertificates(m_previous);
    QSslConfiguration::setDefaultConfiguration(conf);
}

bool TrustTestCaInNss(const QString& home)
{
    const TestCertificates& certs = testCertificates();
    // The per-user database folder that Chromium uses on Linux, here below the given home.
    const QString db = home + QStringLiteral("/.pki/nssdb");
    if (!certs.ok || !QDir().mkpath(db))
        return false;
    QProcess init;
    // The empty password keeps certutil from waiting for input at a prompt.
    init.start(QStringLiteral("certutil"), {QStringLiteral("-d"), QStringLiteral("sql:") + db, QStringLiteral("-N"),
                                            QStringLiteral("--empty-password")});
    if (!init.waitForFinished(30000) || init.exitCode() != 0)
        return false;
    QProcess add;
    // "C,," trusts the CA for issuing TLS server certificates and leaves the e-mail and
    // code-signing fields empty.
    add.start(QStringLiteral("certutil"), {QStringLiteral("-d"), QStringLiteral("sql:") + db, QStringLiteral("-A"),
                                           QStringLiteral("-t"), QStringLiteral("C,,"), QStringLiteral("-n"),
                                           QStringLiteral("Ombri throw-away test CA"), QStringLiteral("-i"),
                                           certs.folder + QStringLiteral("/ca.crt")});
    return add.waitForFinished(30000) && add.exitCode() == 0;
}

// The XDG variables are set along with HOME because inherited values would take precedence over it
// and lead back to the real user's folders.
QProcessEnvironment IsolatedHomeEnvironment(const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    return env;
}

// Checks the framing strictly and stops at the first deviation. parts must not be null, while
// error may be. After a failure inside a part, the parts read before it remain in the list.
bool ParseMultipart(const QByteArray& body, const QByteArray& boundary, std::vector<MultipartPart>* parts,
                    QString* error)
{
    const QByteArray delimiter = "--" + boundary;
    const QByteArray closing = "\r\n" + delimiter + "--\r\n";
    auto fail = [error](const char* why) {
        if (error)
            *error = QString::fromLatin1(why);
        return false;
    };
    if (!body.startsWith(delimiter + "\r\n"))
        return fail("the body does not begin with the boundary line");
    if (!body.endsWith(closing))
        return fail("the body does not end with the closing boundary");
    // Skips the first boundary line. With the boundary "b" the delimiter is "--b", so the first
    // headers begin at 3 + 2 = 5.
    int pos = delimiter.size() + 2;
    // The position of the line break before the closing boundary, which is also where the last
    // part's data ends.
    const int end = body.size() - closing.size();
    parts->clear();
    while (pos <= end) {
        const int headersEnd = body.indexOf("\r\n\r\n", pos);
        if (headersEnd < 0 || headersEnd > end)
            return fail("a part's headers do not end with an empty line");
        MultipartPart part;
        for (const QByteArray& line : body.mid(pos, headersEnd - pos).split('\n')) {
            // Splitting at LF leaves the CR at the end of each line except the last. Only that one
            // is removed; a CR elsewhere is an error.
            const QByteArray l = line.endsWith('\r') ? line.left(line.size() - 1) : line;
            if (l.contains('\r'))
                return fail("a bare CR in a part header");
            const int colon = l.indexOf(':');
            if (colon <= 0)
                return fail("a part header without a name");
            part.headers.insert(l.left(colon).trimmed().toLower(), l.mid(colon + 1).trimmed());
        }
        const QByteArray disposition = part.headers.value("content-disposition");
        if (!disposition.startsWith("form-data;"))
            return fail("a part without form-data disposition");
        // The leading "; " belongs to the pattern, so the name inside filename="..." is not taken
        // for the part's name.
        QRegExp nameRx(QStringLiteral("; name=\"([^\"]*)\""));
        if (nameRx.indexIn(QString::fromUtf8(disposition)) < 0)
            return fail("a part without a quoted name");
        part.name = nameRx.cap(1).toUtf8();
        // The file name is recognised only as the last parameter; otherwise it stays empty.
        QRegExp fileRx(QStringLiteral("; filename=\"([^\"]*)\"$"));
        if (fileRx.indexIn(QString::fromUtf8(disposition)) >= 0)
            part.fileName = fileRx.cap(1).toUtf8();
        const int dataStart = headersEnd + 4;
        // The boundary counts only as a whole line, so the same characters in the middle of a
        // part's data do not cut it.
        int next = body.indexOf("\r\n" + delimiter + "\r\n", dataStart);
        if (next < 0 || next > end)
            next = end;
        part.data = body.mid(dataStart, next - dataStart);
        parts->push_back(part);
        // Moves past CRLF, delimiter and CRLF to the next part's headers, 7 bytes for "--b". After
        // the last part this lies beyond end, which finishes the loop.
        pos = next + 2 + delimiter.size() + 2;
    }
    return true;
}

} // namespace PublishTest
