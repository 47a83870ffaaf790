#pragma once
// The name field's completer: the whole typed text is one path element, so
// only names of the shown folder are proposed; a chosen entry is inserted as
// its path relative to the shown folder.

#include <QCompleter>

namespace Ombri {
namespace Document {
namespace FileFormat {

class OmbriCompleter : public QCompleter {
    Q_OBJECT
public:
    OmbriCompleter(QAbstractItemModel* model, QObject* parent) : QCompleter(model, parent) {}

    QString pathFromIndex(const QModelIndex& index) const override;
    QStringList splitPath(const QString& path) const override { return {path}; }
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
