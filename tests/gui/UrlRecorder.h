#pragma once
// Stands in for the desktop's URL handler (QDesktopServices::setUrlHandler)
// and records every URL it is asked to open.
#include <QList>
#include <QObject>
#include <QUrl>

class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.push_back(url); }
};
