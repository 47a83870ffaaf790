/*
 * Answers HTTP requests with what a test has stored for the path, and with a 404 when nothing is
 * stored. The constructor starts listening; a test then stores answers, requests the addresses
 * that url makes, and reads the counters. Bytes gather in one buffer for each socket until the
 * header is complete, and only then is the request counted and answered. All of this happens in
 * signal handlers, so the test must let its event loop run.
 */
#pragma once
// A tiny HTTP server on 127.0.0.1 for the news fetcher's tests: each path has a
// canned answer (status, extra headers, body); every request is counted.
// Runs on the test's own event loop.

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

class FeedServer : public QObject {
public:
    struct Answer {
        int status = 200;
        QByteArray headers; // extra header lines, each ending in "\r\n"
        QByteArray body;
    };

    FeedServer()
    {
        // Port 0 lets the system pick a free port, which url reads back.
        m_server.listen(QHostAddress(QHostAddress::LocalHost), 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            }
        });
    }

    bool listening() const { return m_server.isListening(); }
    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    void set(const QString& path, const Answer& answer) { m_answers[path] = answer; }
    int requests(const QString& path) const { return m_counts.value(path); }
    int totalRequests() const
    {
        int n = 0;
        for (int c : m_counts)
            n += c;
        return n;
    }

private:
    void serve(QTcpSocket* socket)
    {
        QByteArray& pending = m_buffers[socket];
        pending += socket->readAll();
        // A header may arrive in several pieces; an early return keeps them until the empty line
        // comes.
        if (!pending.contains("\r\n\r\n"))
            return;
        // From "GET /a HTTP/1.1" the second part, "/a", is the key.
        const QList<QByteArray> first = pending.left(pending.indexOf("\r\n")).split(' ');
        pending.clear();
        const QString path = first.size() > 1 ? QString::fromLatin1(first[1]) : QString();
        ++m_counts[path];
        const Answer answer = m_answers.value(path, Answer{404, QByteArray(), QByteArray("missing")});
        QByteArray out = "HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\n";
        out += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
        out += "Content-Type: application/rss+xml\r\n";
        out += answer.headers;
        out += "\r\n";
        out += answer.body;
        socket->write(out);
    }

    QTcpServer m_server;
    QMap<QString, Answer> m_answers;
    QMap<QString, int> m_counts;
    QMap<QTcpSocket*, QByteArray> m_buffers;
};
