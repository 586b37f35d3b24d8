// Helpers of the job-file tests: answering modal dialogs from a timer, recording message boxes,
// reading a compound file with python3-olefile, editing a stream of a saved job file, and the
// fresh folder and options each test starts from.
#pragma once

#include "platform/ui/messagebox.h"
#include "views/common/programinterface.h"

#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

class CTheDocument;

namespace jobfiletest {

// Answers the next modal dialog: a file dialog gets path and OK (an overwrite question Yes), any
// other dialog is handed to the given function; an empty path cancels the file dialog. The
// program's user interface is installed meanwhile, so the lower libraries show real dialogs.
class ModalAnswer {
public:
    explicit ModalAnswer(const QString& path, std::function<void(QDialog*)> other = {})
        : m_installed(&m_ui), m_path(path), m_other(std::move(other))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start();
    }
    int Answered() const { return m_answered; }
    // The title of the last file dialog answered.
    const QString& FileDialogTitle() const { return m_fileDialogTitle; }

private:
    // Each answer runs from its own zero timer, so the poll keeps running while the answer opens
    // a further modal box (the overwrite question); a widget is answered once.
    void Poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == m_answering)
            return;
        m_answering = modal;
        QPointer<QWidget> target(modal);
        QTimer::singleShot(0, modal, [this, target] {
            if (target)
                Answer(target);
        });
    }

    void Answer(QWidget* modal)
    {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                yes->click();
            else
                box->accept();
            return;
        }
        if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            ++m_answered;
            m_fileDialogTitle = files->windowTitle();
            if (m_path.isEmpty()) {
                files->reject();
            } else {
                if (QLineEdit* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    name->setText(m_path);
                QMetaObject::invokeMethod(files, "accept", Qt::DirectConnection);
            }
            return;
        }
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            ++m_answered;
            if (m_other)
                m_other(dialog);
            else
                dialog->reject();
        }
    }

    ProgramUserInterface m_ui;
    ScopedUserInterface m_installed;
    QString m_path;
    std::function<void(QDialog*)> m_other;
    QTimer m_timer;
    int m_answered = 0;
    QString m_fileDialogTitle;
    QPointer<QWidget> m_answering;
};

// Records every message box and answers with the next of the given buttons (then IDOK).
class MessageLog {
public:
    explicit MessageLog(std::vector<int> answers = {})
        : m_answers(std::move(answers)),
          m_responder([this](const QString&, const QString& text, UINT) {
              m_texts.append(text);
              if (m_next < m_answers.size())
                  return m_answers[m_next++];
              return IDOK;
          })
    {
    }
    const QStringList& Texts() const { return m_texts; }

private:
    std::vector<int> m_answers;
    std::size_t m_next = 0;
    QStringList m_texts;
    ScopedMessageBoxResponder m_responder;
};

// Runs Debian's python3 with a script and arguments; its standard output, or "ERROR: ..." text.
QByteArray RunPython(const QString& script, const QStringList& args);
// "name size" per line of every element of the file (storages end in "/"), sorted.
QStringList OleListing(const QString& path);
// Points the directory entry of one stream at a sector past the file's end, found and written
// with olefile's view of the file: the stream's chain is broken, nothing else is.
bool BreakStreamChain(const QString& path, const QString& stream);
// The bytes of one stream ("@Details/@Attributes") read by olefile.
QByteArray OleStream(const QString& path, const QString& stream);
// The MD5 of every stream of the file as olefile reads it, by path.
QMap<QString, QByteArray> OleStreamDigests(const QString& path);
// Replaces (or creates) one root-level or nested stream of a job file with bytes, through our
// compound-file layer; false on any failure.
bool ReplaceStream(const QString& path, const QString& stream, const QByteArray& bytes);

// A job file one of whose streams a test has changed, opened in again: where opens, it opens,
// opened checks what it holds, and a change saved leaves the stream's bytes as they were (a list
// the job could not read is written back untouched); otherwise the open fails with E_FILE_INVALID
// and leaves the job closed. Either way the stream holds kept afterwards.
void ExpectStreamKeptOnOpen(CTheDocument& again, const QString& path, const QString& stream, const QByteArray& kept,
                            bool opens, const std::function<void(CTheDocument&)>& opened);

// A new folder named after the running test, made the job-file folder of default options, with
// the workspaces cleared and off; returns the folder.
QString PrepareJobFileFolder();

// A test whose job files go in a folder of its own (PrepareJobFileFolder), the engine's element
// classes registered once for the suite.
class JobFileFolderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override { m_folder = PrepareJobFileFolder(); }
    QString Path(const char* name) const { return m_folder + QLatin1Char('/') + QLatin1String(name); }

    QString m_folder;
};

// Makes a file readable but not writable for this process while it lives: mode 0444, and for
// root, whom modes do not stop, the file system's immutable flag. Ok() is false when that cannot
// be done here.
class ReadOnlyForThisUser {
public:
    explicit ReadOnlyForThisUser(const QString& path);
    ~ReadOnlyForThisUser();
    ReadOnlyForThisUser(const ReadOnlyForThisUser&) = delete;
    ReadOnlyForThisUser& operator=(const ReadOnlyForThisUser&) = delete;
    bool Ok() const { return m_ok; }

private:
    bool SetImmutable(bool on);
    QString m_path;
    unsigned m_mode = 0;
    bool m_immutable = false;
    bool m_ok = false;
};

} // namespace jobfiletest
