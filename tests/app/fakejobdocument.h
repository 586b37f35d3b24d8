// A job document for the shell's tests: records what the shell asks and answers as told; its
// unsaved-changes question goes through the message box like the real one.
#pragma once

#include "app/jobdocument.h"
#include "platform/ui/messagebox.h"

#include <QStringList>
#include <stdexcept>

class FakeJobDocument : public JobDocument {
public:
    explicit FakeJobDocument(int type) : backEnd(type) {}

    int BackEndType() const override { return backEnd; }
    bool OpenDocument(const QString& path, DWORD) override
    {
        calls << QStringLiteral("open ") + path;
        if (openThrows)
            throw std::runtime_error("broken job file");
        open = openResult;
        fileName = path.section(QLatin1Char('/'), -1);
        return openResult;
    }
    bool NewDocument() override
    {
        calls << QStringLiteral("new");
        open = true;
        fileName = QStringLiteral("<untitled>");
        return newResult;
    }
    bool CloseDocument() override
    {
        calls << QStringLiteral("close");
        open = false;
        return true;
    }
    bool SaveModified() override
    {
        calls << QStringLiteral("save modified");
        if (!modified)
            return true;
        const int answer = AfxMessageBox(QStringLiteral("Job file has not been saved. Save it now?"),
                                         MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return false;
        if (answer == IDYES && !saveSucceeds)
            return false;
        modified = false;
        return true;
    }
    bool IsOpen() const override { return open; }
    bool IsBusy() const override { return busy; }
    bool IsModified() const override { return modified; }
    QString GetFileName() const override { return fileName; }
    void FireQueueKey(QChar c, bool) override { queueKeys += c; }

    int backEnd;
    bool openResult = true;
    bool openThrows = false;
    bool newResult = true;
    bool modified = false;
    bool saveSucceeds = true;
    bool busy = false;
    bool open = false;
    QString fileName;
    QStringList calls;
    QString queueKeys;
};
