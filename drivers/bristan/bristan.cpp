// The Kodak command-script driver.
#include "drivers/bristan/bristan.h"

#include "platform/system/codepage.h"
#include "platform/system/fileops.h"
#include "platform/system/paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

namespace {
bool Unsafe(const QString& text)
{
    return text.contains(QLatin1Char('~')) || text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}
} // namespace

// Each character is replaced by exactly one other, so the length stays: "A~B" becomes "A-B", and a
// CR LF pair becomes two spaces.
QString Bristan::ScriptValue(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('~'), QLatin1Char('-'));
    out.replace(QLatin1Char('\r'), QLatin1Char(' '));
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return out;
}

void Bristan::Loaded(BristanSettings& s) const { LoadPaperSizes(s.layouts, s.layoutsText, s.newUnits); }

void Bristan::Saving(BristanSettings& s) const { SavePaperSizes(s.layouts, s.layoutsText, s.newUnits); }

// The layout found here is kept in m_layout for the AddImage and CreateOrderItemAndJob commands of
// OnNewPage. It must therefore run after OnStartJob, which clears m_layout, and before the page it
// belongs to.
HRESULT Bristan::get_PageOrientation(float dim1, float dim2, _PAPER_ORIENTATION* orientation)
{
    if (!orientation)
        return E_POINTER;
    orientation->runs = psUpDown;
    orientation->rotate180 = 0;
    orientation->rotate90 = 0;
    const PaperMatch match = MatchPaperSize(m_settings.layouts, dim1, dim2);
    if (match.index >= 0) {
        m_layout = m_settings.layouts[std::size_t(match.index)].code;
        // A page that matches only when turned takes its other dimension as the size.
        orientation->size = match.rotated ? dim2 : dim1;
        return S_OK;
    }
    // The default layout takes any page whose size is not in the table. Only when it is empty does
    // an unknown size fail, with both dimensions in the message.
    if (!m_settings.defaultLayout.isEmpty()) {
        m_layout = m_settings.defaultLayout;
        return S_OK;
    }
    return ReportError(RASTREL_E_DRIVER, Strings(), 205, {FormatG(dim1), FormatG(dim2)});
}

HRESULT Bristan::OnStartJob(const QString& document)
{
    m_random.StartJob();
    // The order name names the script, the bitmap folder and every page file and is a value of
    // the script: prefix and document alike are made fit for a file name, with no "~" in it.
    // Accented letters stay; a character the script's code page lacks would name a file the
    // script cannot, so it becomes "_" too.
    QString job = SanitizeJobName(m_settings.orderPrefix + document, false);
    job.replace(QLatin1Char('~'), QLatin1Char('_'));
    for (QChar& c : job)
        if (c.unicode() == 0 || (c != QLatin1Char('?') && QStringToAnsi(QString(c)) == "?"))
            c = QLatin1Char('_');
    // The random draw is scaled to a number padded to four digits: a draw of 33 gives 330000 /
    // 32768, rounded to 10, and the name ends in "_0010".
    m_orderName = job + QStringLiteral("_%1").arg(MulDiv(m_random.Next(), 10000, 32768), 4, 10, QLatin1Char('0'));
    m_scriptPath = EnsureTrailingBackslash(m_settings.pathBatch) + m_orderName + QStringLiteral(".TXT");
    // The folder is refused rather than altered: ScriptValue would change the path in the script,
    // which would then name another folder than the one the bitmaps are in.
    if (Unsafe(m_settings.pathImages))
        return ReportErrorText(RASTREL_E_DRIVER, QStringLiteral("The bitmap folder %1 may not hold \"~\" or a line end."),
                               {m_settings.pathImages});
    // The temporary file only supplies an unused name. It is closed and removed again, and
    // m_script then creates its own file under that name.
    QTemporaryFile temp(QDir::tempPath() + QStringLiteral("/bri"));
    temp.setAutoRemove(false);
    if (!temp.open()) {
        // The error is set by hand so that the failure returned next does not depend on what an
        // earlier call left behind.
        SetLastError(ERROR_ACCESS_DENIED);
        return LastWin32Failure();
    }
    m_tempPath = temp.fileName();
    temp.close();
    QFile::remove(m_tempPath);
    if (!m_script.CreateNew(m_tempPath))
        return LastWin32Failure();
    m_bitmapFolder = EnsureTrailingBackslash(m_settings.pathImages);
    m_filePrefix.clear();
    // With a folder per job a page is stored as order\name_1.jpg; without one, the order name goes
    // in front of the file name instead, as in order_name_1.jpg, which keeps the jobs in a shared
    // folder apart.
    if (m_settings.imagesInFolder)
        m_bitmapFolder += m_orderName;
    else
        m_filePrefix = m_orderName + QLatin1Char('_');
    m_pages.clear();
    if (!MakeFolderPath(m_bitmapFolder)) {
        // The failure is taken before the script is closed and removed, since those calls may
        // change the last error.
        const HRESULT hr = LastWin32Failure();
        m_script.Close();
        QFile::remove(m_tempPath);
        return hr;
    }
    m_script.WriteLine(QStringLiteral("include: Cmds;")).WriteNewLines(1);
    m_script.Write(QStringLiteral("AddOrder(")).WriteQuoted(ScriptValue(m_orderName)).Write(QStringLiteral(","));
    m_script.WriteQuoted(ScriptValue(document)).WriteLine(QStringLiteral(");")).WriteNewLines(1);
    m_pageCounter = 0;
    m_layout.clear();
    return S_OK;
}

HRESULT Bristan::OnNewPage(const QString& description, int copies, QString* fileName, float, float, const QString&)
{
    // The page number runs from 1 within a job. It links the two commands below and ends the file
    // name, so pages with the same description still get different files.
    const int n = ++m_pageCounter;
    const QString ext = m_settings.imageFormat == 1 ? QStringLiteral(".tif")
                        : m_settings.imageFormat == 2 ? QStringLiteral(".bmp") : QStringLiteral(".jpg");
    QString name = SanitizeFileName(description, true);
    name.replace(QLatin1Char('~'), QLatin1Char('_'));
    const QString file = EnsureTrailingBackslash(m_bitmapFolder) + (m_settings.imagesInFolder ? QString() : m_filePrefix) +
                         name + QStringLiteral("_%1").arg(n) + ext;
    const QString order = ScriptValue(m_orderName);
    m_script.Write(QStringLiteral("AddImage(")).WriteQuoted(order).Write(QStringLiteral(",1,%1,").arg(n));
    m_script.WriteQuoted(ScriptValue(file)).WriteLine(QStringLiteral(");"));
    m_script.Write(QStringLiteral("CreateOrderItemAndJob(")).WriteQuoted(order).Write(QStringLiteral(",%1,%1,").arg(n));
    m_script.WriteQuoted(ScriptValue(m_layout)).Write(QStringLiteral(",%1,Image,").arg(copies));
    m_script.WriteQuoted(ScriptValue(file)).WriteLine(QStringLiteral(");"));
    // The path is remembered so that Discard can delete the bitmap if the job fails.
    m_pages << file;
    *fileName = file;
    return S_OK;
}

void Bristan::Discard()
{
    // The script is closed first because Windows does not normally delete a file that is still
    // open.
    m_script.Close();
    if (!m_tempPath.isEmpty())
        QFile::remove(m_tempPath);
    m_tempPath.clear();
    for (const QString& page : m_pages)
        QFile::remove(ToLocalPath(page));
    m_pages.clear();
    // rmdir removes only an empty folder, so the pages must go first, and a folder holding
    // anything else stays.
    if (m_settings.imagesInFolder && !m_bitmapFolder.isEmpty())
        QDir().rmdir(ToLocalPath(m_bitmapFolder));
}

HRESULT Bristan::OnEndJob(bool success)
{
    if (!success || m_tempPath.isEmpty()) {
        Discard();
        return S_FALSE;
    }
    // The run command comes last, after the commands that add the order's pages.
    if (m_settings.runOrder) {
        m_script.WriteNewLines(1).Write(QStringLiteral("RunJobsForOrder(")).WriteQuoted(ScriptValue(m_orderName));
        m_script.WriteLine(QStringLiteral(");")).WriteNewLines(1);
    }
    // A script that is not complete, or cannot take its name, fails the job: nothing of it stays.
    HRESULT hr = S_FALSE;
    const QString target = ToLocalPath(m_scriptPath);
    // Closing reports whether the script was written in full, and the move is tried only if it
    // was.
    if (!m_script.Close())
        hr = ReportErrorText(RASTREL_E_DRIVER, QStringLiteral("The script %1 could not be written."), {m_scriptPath});
    // The temporary folder may lie on another disk: the move then copies beside the script and
    // renames, so the lab system never reads a script still being copied.
    else if (QFileInfo::exists(target) || !MoveFileReplace(m_tempPath, target))
        hr = ReportErrorText(RASTREL_E_DRIVER, QStringLiteral("The script could not be moved to %1: a file of that name exists or the folder cannot be written."), {m_scriptPath});
    if (FAILED(hr)) {
        Discard();
        return hr;
    }
    // Forgetting the paths after delivery keeps a later Discard from deleting bitmaps the script
    // now refers to.
    m_tempPath.clear();
    m_pages.clear();
    return S_FALSE;
}
