/*
 * Turns a service name into a new publisher dialog and runs it modally for the share command. The
 * run first asks for the user id, through a replaceable source kept in one static, and stops with
 * a message for root. Otherwise it makes the dialog, hands it the image and metadata, and executes
 * it.
 */
#include "publish/MakePublishDialog.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <unistd.h>

#include "publish/DropboxPublisher.h"
#include "publish/FacebookPublisher.h"
#include "publish/FlickrPublisher.h"
#include "publish/PicasaPublisher.h"
#include "publish/PublishDialog.h"
#include "publish/TumblrPublisher.h"
#include "publish/TwitterPublisher.h"

namespace Ombri {
namespace Publish {

namespace {
// Returned by reference so that SetUserIdSource can replace it. It starts empty, which
// ExecPublishDialog takes as geteuid().
UserIdSource& userIdSource()
{
    static UserIdSource source;
    return source;
}
} // namespace

PublishDialog* MakePublishDialog(const QString& service, QWidget* parent, const QString& productName)
{
    if (service == QLatin1String("Dropbox"))
        return new DropboxPublisher(parent, productName);
    if (service == QLatin1String("Facebook"))
        return new FacebookPublisher(parent, productName);
    if (service == QLatin1String("Twitter"))
        return new TwitterPublisher(parent, productName);
    if (service == QLatin1String("Flickr"))
        return new FlickrPublisher(parent, productName);
    if (service == QLatin1String("Tumblr"))
        return new TumblrPublisher(parent, productName);
    if (service == QLatin1String("Google+"))
        return new PicasaPublisher(parent, productName);
    return nullptr;
}

UserIdSource SetUserIdSource(UserIdSource source)
{
    // Moving leaves the stored function unspecified, so the next line must assign it. Passing the
    // returned source back in restores the former state.
    UserIdSource previous = std::move(userIdSource());
    userIdSource() = std::move(source);
    return previous;
}

} // namespace Publish

void ExecPublishDialog(QWidget* parent, const QString& service, const DataStorage::DataPyramid& image,
                       Document::shared_ptr<Document::MetaData> metadata)
{
    // The source is tested before the call because calling an empty std::function throws.
    const unsigned uid = Publish::userIdSource() ? Publish::userIdSource()() : unsigned(geteuid());
    if (uid == 0) {
        QMessageBox::warning(parent, QCoreApplication::translate("Ombri::Publish", "Publishing"),
                             QCoreApplication::translate("Ombri::Publish",
                                                         "Publishing is not available while the program runs as "
                                                         "root."));
        return;
    }
    Publish::PublishDialog* dialog = Publish::MakePublishDialog(service, parent, QString());
    if (!dialog)
        return;
    // Must come before exec, which returns when the dialog has closed.
    dialog->SetDataSource(metadata, image);
    dialog->exec();
    // Deletion waits for the event loop, so events still being handled for the dialog can finish.
    dialog->deleteLater();
}

} // namespace Ombri
