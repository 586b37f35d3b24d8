// The external-editor hand-off: files are edited in place, pictures of the job go through
// temporary TIFF files that live as long as the hand-off.
#include "views/imagedialogs/editimage.h"

#include "core/shellhelpers.h"
#include "document/imagebitmaps.h"
#include "document/thedocument.h"
#include "platform/com/bstr.h"
#include "platform/system/tempfiles.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/waitcursor.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariant>
#include <memory>

// Hands a set of images to an external editor program as files, waits until the user is done, and
// tells the edited ones by their modification times. Records go in first through SetFile or
// SetBitmap; DoIt then stamps them, starts one editor process with all the paths and blocks in a
// nested event loop, and WasEdited and GetEditedBitmap are asked afterwards. The wait dialog ends
// that loop by its flag and its signal, whichever way it is closed. Temporary files are deleted
// with the hand-off object, so edited bitmaps must be fetched while it lives.
CWaitDlg::CWaitDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CWaitDlg"));
    setProperty("dialogResource", 680);
    setWindowTitle(QStringLiteral("Edit image"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Editing image(s) ... when finished click on Continue"), this));
    auto* buttons = new QDialogButtonBox(this);
    m_continue = buttons->addButton(QStringLiteral("Continue"), QDialogButtonBox::AcceptRole);
    m_continue->setProperty("controlId", 1);
    m_continue->setDefault(true);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CWaitDlg::accept);
}

// The base class is not called, so the dialog is neither hidden nor given a result here; it stays
// on screen until DoIt destroys it.
void CWaitDlg::accept()
{
    m_running = false;
    emit Finished();
}

// Esc and the window's close button arrive here and count the same as Continue: the editor already
// has the files, so there is nothing left to cancel.
void CWaitDlg::reject()
{
    m_running = false;
    emit Finished();
}

CEditImage::CEditImage(QWidget* owner) : m_owner(owner) {}

CEditImage::~CEditImage()
{
    for (const auto& image : m_records)
        for (const auto& kind : image.second)
            Discard(kind.second);
}

bool CEditImage::IsAvailable()
{
    return !DocumentImageEditorOption().isEmpty();
}

void CEditImage::Discard(const Record& record)
{
    // Only files written by SetBitmap are owned. A path given to SetFile is the user's own file
    // and must survive the hand-off.
    if (record.owned && !record.path.isEmpty())
        QFile::remove(record.path);
}

// Keeps one record per image and kind. A second hand-over of the same pair replaces the first,
// whose temporary file has to be deleted before its path is overwritten.
void CEditImage::Put(const CObjectID& image, int kind, Record record)
{
    std::map<int, Record>& kinds = m_records[image.Text()];
    auto found = kinds.find(kind);
    if (found != kinds.end())
        Discard(found->second);
    kinds[kind] = std::move(record);
}

void CEditImage::SetFile(const CObjectID& image, const QString& path, int kind)
{
    Record record;
    record.path = path;
    Put(image, kind, record);
}

void CEditImage::SetBitmap(const CObjectID& image, zorImage::IBitmap* bitmap, int kind)
{
    Record record;
    record.owned = true;
    const QString temporary = CreateTempFile(QString(), QStringLiteral("~jq"));
    if (!temporary.isEmpty()) {
        // Only the name is wanted: a temporary called, say, ~jq12.tmp is removed and the picture
        // is written as ~jq12.tif in the same folder, so that the editor sees a TIFF extension.
        QFile::remove(temporary);
        const QFileInfo info(temporary);
        record.path = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".tif");
        CWaitCursor wait;
        // As the editor finds out anyway, a picture that could not be written leaves a record
        // whose file does not exist.
        if (bitmap)
            bitmap->SaveFile(BStr(record.path).Get(), zorImage::FormatTiff, 0, -1);
    }
    // The record is stored even when no temporary name could be had. Its path is then empty,
    // Contains still answers true, and Discard passes over it.
    Put(image, kind, record);
}

bool CEditImage::Contains(const CObjectID& image) const
{
    return m_records.count(image.Text()) != 0;
}

QString CEditImage::GetPath(const CObjectID& image, int kind) const
{
    const auto found = m_records.find(image.Text());
    if (found == m_records.end())
        return QString();
    const auto record = found->second.find(kind);
    return record == found->second.end() ? QString() : record->second.path;
}

QStringList CEditImage::Paths() const
{
    QStringList paths;
    for (const auto& image : m_records)
        for (const auto& kind : image.second)
            paths << kind.second.path;
    return paths;
}

namespace {

// A missing file gives an invalid time, and two invalid times compare equal. The QFileInfo is
// built anew on each call, so a time cached before the edit cannot be returned after it.
QDateTime ModificationTime(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() ? info.lastModified() : QDateTime();
}

} // namespace

bool CEditImage::Launch(const QString& program, const QStringList& arguments, const QString& workingFolder)
{
    QString folder = workingFolder;
    if (folder.isEmpty())
        folder = QFileInfo(program).absolutePath();
    folder = QDir(folder).absolutePath();
    QString error;
    const QFileInfo info(program);
    // The checks run from the most specific reason to the least, and the start is tried only when
    // the others pass. A working folder that does not exist is passed as an empty string, which
    // makes the program start in this process's current folder instead of failing.
    if (!info.exists())
        error = QStringLiteral("The program file was not found.");
    else if (!info.isFile() || !info.isExecutable())
        error = QStringLiteral("The file is not a program that can be run.");
    else if (!QProcess::startDetached(program, arguments, QFileInfo(folder).isDir() ? folder : QString()))
        error = QStringLiteral("The program could not be started.");
    if (error.isEmpty())
        return true;
    AfxMessageBox(QStringLiteral("Application: %1\nError: %2").arg(program, error), MB_OK | MB_ICONERROR);
    return false;
}

bool CEditImage::DoIt(QWidget* parent)
{
    // The stored owner is a QPointer and reads as null once that window is destroyed, so parent
    // can still be null below and is tested before it is activated.
    if (!parent)
        parent = m_owner;
    // The first stamps are taken after the temporary files are written and before the editor
    // starts; taken earlier, our own writing would look like an edit.
    for (auto& image : m_records)
        for (auto& kind : image.second)
            kind.second.before = ModificationTime(kind.second.path);
    if (!Launch(DocumentImageEditorOption(), Paths(), GetProgramFolder()))
        return false;
    {
        // The wait dialog keeps the user out of the program's other windows as a disabled main
        // window would, while they go on painting and the idle work goes on.
        CWaitDlg wait(parent);
        wait.setWindowModality(Qt::ApplicationModal);
        wait.show();
        QEventLoop loop;
        QObject::connect(&wait, &CWaitDlg::Finished, &loop, &QEventLoop::quit);
        // A closing that came before the loop runs has already sent its signal, and a quit sent to
        // a loop not yet running is lost. Testing the flag keeps exec from waiting for ever.
        if (wait.IsRunning())
            loop.exec();
    }
    if (parent) {
        parent->activateWindow();
        parent->update();
    }
    // The editor was started detached and is not watched, so Continue is the only sign that it is
    // done. What it saves after this point does not change the recorded times.
    for (auto& image : m_records)
        for (auto& kind : image.second)
            kind.second.after = ModificationTime(kind.second.path);
    return true;
}

// One changed file is enough, whatever its kind.
bool CEditImage::WasEdited(const CObjectID& image) const
{
    const auto found = m_records.find(image.Text());
    if (found == m_records.end())
        return false;
    // A file the editor deleted has no time after: it was not edited, there is nothing to take back.
    for (const auto& kind : found->second)
        if (kind.second.after.isValid() && kind.second.after != kind.second.before)
            return true;
    return false;
}

// Null stands for every way of having no edit: an unknown image or kind, an unchanged time, or a
// file that could not be read back.
ComPtr<zorImage::IBitmap> CEditImage::GetEditedBitmap(const CObjectID& image, int kind)
{
    const auto found = m_records.find(image.Text());
    if (found == m_records.end())
        return nullptr;
    const auto record = found->second.find(kind);
    if (record == found->second.end() || record->second.after == record->second.before)
        return nullptr;
    CWaitCursor wait;
    try {
        ComPtr<zorImage::IBitmap> bitmap = MakeBitmap();
        if (FAILED(bitmap->put_Mode(0)) || FAILED(bitmap->SetPersistOptions(0, 0)))
            return nullptr;
        // Read back at 24 bits per pixel; only a clean load counts.
        if (bitmap->LoadFile(BStr(record->second.path).Get(), 24) != S_OK)
            return nullptr;
        return bitmap;
    } catch (...) {
        // A picture that cannot be read back is no edit.
        return nullptr;
    }
}
