#pragma once
// The publishers by service name, and the share command's run of one.

#include <QString>

#include <functional>

#include "datastorage/planes/DataPyramid.h"
#include "document/MetaData.h"

class QWidget;

namespace Ombri {
namespace Publish {

class PublishDialog;

// The publisher of `service` (exact case: "Facebook", "Twitter", "Flickr",
// "Tumblr", "Google+", "Dropbox"), or null for a name without one.
PublishDialog* MakePublishDialog(const QString& service, QWidget* parent, const QString& productName);

// The effective user id the share command checks (geteuid() unless a test
// installs its own); returns the one it replaces (empty for geteuid()).
using UserIdSource = std::function<unsigned()>;
UserIdSource SetUserIdSource(UserIdSource source);

} // namespace Publish

// The share command: runs the publisher of `service` modally on the image and
// its metadata, then deletes it later. An unknown service opens nothing. As
// root nothing opens either: the web view's sandbox refuses root and would end
// the program; a message says that publishing is unavailable.
void ExecPublishDialog(QWidget* parent, const QString& service, const DataStorage::DataPyramid& image,
                       Document::shared_ptr<Document::MetaData> metadata);

} // namespace Ombri
