// CSubjectImportJob: what the document asks of the subject-data import it holds while one exists.
#pragma once

#include <QObject>

class CSubjectImportJob : public QObject {
public:
    using QObject::QObject;
    ~CSubjectImportJob() override = default;
    // The import is at work: saving, exporting and merging the job wait for it.
    virtual bool IsBusy() const = 0;
};
