// CEditImage: hands images to the external image editor named in the options and brings the
// edits back, telling changed files by their modification times.
#pragma once

#include "document/imageedithandoff.h"

#include <QDateTime>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <map>

class QLabel;
class QPushButton;

// The small modeless dialog that waits while the user edits; both of its closings only clear
// its running flag.
class CWaitDlg : public QDialog {
    Q_OBJECT
public:
    explicit CWaitDlg(QWidget* parent = nullptr);
    bool IsRunning() const { return m_running; }
    QPushButton* ContinueButton() const { return m_continue; }

    void accept() override;
    void reject() override;

signals:
    void Finished();

private:
    bool m_running = true;
    QPushButton* m_continue;
};

class CEditImage final : public ImageEditHandoff {
public:
    // owner: the window disabled while the editor runs, when DoIt names none.
    explicit CEditImage(QWidget* owner = nullptr);
    ~CEditImage() override;
    CEditImage(const CEditImage&) = delete;
    CEditImage& operator=(const CEditImage&) = delete;

    // An editor program is configured.
    static bool IsAvailable();

    void SetFile(const CObjectID& image, const QString& path, int kind) override;
    void SetBitmap(const CObjectID& image, zorImage::IBitmap* bitmap, int kind) override;
    bool Contains(const CObjectID& image) const;
    bool DoIt(QWidget* parent) override;
    bool WasEdited(const CObjectID& image) const override;
    ComPtr<zorImage::IBitmap> GetEditedBitmap(const CObjectID& image, int kind) override;

    // The file handed over for (image, kind); empty when none.
    QString GetPath(const CObjectID& image, int kind) const;
    // The paths in the order the editor gets them: by image key, then by kind.
    QStringList Paths() const;
    // Starts program with the arguments in workingFolder (empty: the program's own folder), or
    // says why it could not in a message box; no shell reads the arguments.
    static bool Launch(const QString& program, const QStringList& arguments, const QString& workingFolder);

private:
    struct Record {
        bool owned = false;
        QString path;
        QDateTime before;
        QDateTime after;
    };
    void Put(const CObjectID& image, int kind, Record record);
    static void Discard(const Record& record);

    std::map<QString, std::map<int, Record>> m_records;
    QPointer<QWidget> m_owner;
};
