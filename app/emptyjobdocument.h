// CEmptyJobDocument: the shell's own job document until a back end takes over: a new job holds
// nothing and is never modified; opening a job is refused with a message.
#pragma once

#include "app/jobdocument.h"

class CEmptyJobDocument : public JobDocument {
public:
    explicit CEmptyJobDocument(int backEndType) : m_backEndType(backEndType) {}

    int BackEndType() const override { return m_backEndType; }
    bool OpenDocument(const QString& path, DWORD flags) override;
    bool NewDocument() override;
    bool CloseDocument() override;
    bool SaveModified() override { return true; }
    bool IsOpen() const override { return m_open; }
    bool IsBusy() const override { return false; }
    bool IsModified() const override { return false; }
    QString GetFileName() const override;
    void FireQueueKey(QChar, bool) override {}

private:
    int m_backEndType;
    bool m_open = false;
};
