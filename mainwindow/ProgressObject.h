#pragma once
// The progress and cancel flag of the main window's loading and saving: the
// progress bar's cancel button reaches setCanceled(), the load and save
// threads read the flag through the progress data part.

#include <QObject>

#include "datastorage/core/ProgressData.h"

class progressObject : public QObject, public Ombri::DataStorage::ProgressData {
    Q_OBJECT
public:
    explicit progressObject(QObject* parent) : QObject(parent) {}

public slots:
    void setCanceled() { cancel.store(true); }
};
