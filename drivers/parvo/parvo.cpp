// The Fuji Parvo order-folder driver.
#include "drivers/parvo/parvo.h"

#include "drivers/skeleton/backprintlines.h"
#include "platform/system/lasterror.h"
#include "platform/system/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Collects the pages of a job in a folder of its own and describes them in "condition.txt".
// OnStartJob makes the folder and opens that file, get_PageOrientation finds the size code that
// OnNewPage stores with each page, and OnEndJob writes the collected list and then the end marker.
// Discard undoes a job that failed. m_open is true only while "condition.txt" is open for writing,
// and an empty m_folder means that there is no folder to remove.
void Parvo::Loaded(ParvoSettings& s) const { LoadPaperSizes(s.sizes, s.sizesText, s.newUnits); }

// Counterpart of Loaded: puts the size table into sizesText, the form that the bag fields store.
void Parvo::Saving(ParvoSettings& s) const { SavePaperSizes(s.sizes, s.sizesText, s.newUnits); }

HRESULT Parvo::get_PageOrientation(float dim1, float dim2, _PAPER_ORIENTATION* orientation)
{
    // m_sizeCode receives the code of the matching size, and OnNewPage copies it into the page's
    // record. So this has to run before OnNewPage for each page, or the page gets the code of an
    // earlier one.
    return RollPageOrientation(m_settings.sizes, Strings(), dim1, dim2, orientation, m_sizeCode);
}

HRESULT Parvo::OnStartJob(const QString& document)
{
    m_random.StartJob();
    QString name;
    if (m_settings.folderFormat == 1) {
        // Only the first ten characters of the document name are used: "HolidaySnaps" with the
        // number 31 gives "HolidaySna0031".
        name = SanitizeFileName(document.left(10), true) + QStringLiteral("%1").arg(NextNumber(), 4, 10, QLatin1Char('0'));
    } else {
        // Drawn in a statement of its own, which fixes the order of the two draws. Draws of 31 and
        // 5000 give "00315000".
        const int first = NextNumber();
        name = QStringLiteral("%1%2").arg(first, 4, 10, QLatin1Char('0')).arg(NextNumber(), 4, 10, QLatin1Char('0'));
    }
    m_folder = EnsureTrailingBackslash(m_settings.path) + name;
    m_images.clear();
    m_pages.clear();
    m_open = false;
    // A job that cannot start must not, when ended as failed, touch the order before it.
    m_conditionPath.clear();
    const QString local = ToLocalPath(m_folder);
    // A folder that already exists may hold another order, so the job is refused. Clearing
    // m_folder keeps Discard from trying to remove it. The error code is set by hand because
    // exists() only answers true or false.
    if (QFileInfo::exists(local)) {
        SetLastError(ERROR_ALREADY_EXISTS);
        m_folder.clear();
        return LastWin32Failure();
    }
    // mkdir creates one level only, so the configured path must exist already.
    if (!QDir().mkdir(local)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        m_folder.clear();
        return LastWin32Failure();
    }
    m_conditionPath = EnsureTrailingBackslash(m_folder) + QStringLiteral("condition.txt");
    if (!m_condition.CreateNew(m_conditionPath)) {
        // Captured before rmdir, which could change the last error.
        const HRESULT hr = LastWin32Failure();
        QDir().rmdir(local);
        m_folder.clear();
        return hr;
    }
    m_open = true;
    m_condition.WriteLine(QStringLiteral("[OutDevice]"));
    m_condition.WriteLine(QStringLiteral("DeviceName=") + CleanLineValue(m_settings.deviceName));
    m_imageCount = 0;
    return S_OK;
}

HRESULT Parvo::OnNewPage(const QString&, int copies, QString* fileName, float, float, const QString& backprint)
{
    // Files count from 1 within the folder: "1.jpg", "2.jpg" and so on.
    const int n = ++m_imageCount;
    const QString ext = m_settings.imageFormat == 1   ? QStringLiteral(".tif")
                        : m_settings.imageFormat == 2 ? QStringLiteral(".bmp")
                                                      : QStringLiteral(".jpg");
    const QString name = QString::number(n) + ext;
    const QString file = EnsureTrailingBackslash(m_folder) + name;
    const auto lines = SplitBackprintLines(backprint);
    // Nothing is written to "condition.txt" yet: the image count and the list of names come before
    // the per-image sections, so the pages wait here until the job ends.
    m_images.push_back({name, m_sizeCode, copies, lines.first, lines.second});
    m_pages << file;
    *fileName = file;
    return S_OK;
}

void Parvo::Discard()
{
    // The file is closed before it is removed, and the folder goes last because rmdir deletes only
    // an empty directory. If one file can't be deleted, the folder stays.
    m_condition.Close();
    m_open = false;
    if (!m_conditionPath.isEmpty())
        QFile::remove(ToLocalPath(m_conditionPath));
    for (const QString& page : m_pages)
        QFile::remove(ToLocalPath(page));
    m_pages.clear();
    m_images.clear();
    if (!m_folder.isEmpty())
        QDir().rmdir(ToLocalPath(m_folder));
}

HRESULT Parvo::OnEndJob(bool success)
{
    // A job whose start failed also ends up here, as m_open is still false.
    if (!success || !m_open) {
        Discard();
        return S_FALSE;
    }
    m_condition.WriteLine(QStringLiteral("[ImageList]"));
    m_condition.WriteLine(QStringLiteral("ImageCnt=%1").arg(m_images.size()));
    // Entries count from 1 like the file names, so the first line reads "1=1.jpg". Each name then
    // returns as the heading of its own section.
    for (std::size_t i = 0; i < m_images.size(); ++i)
        m_condition.WriteLine(QStringLiteral("%1=").arg(i + 1) + m_images[i].fileName);
    for (const Image& image : m_images) {
        m_condition.WriteLine(QLatin1Char('[') + image.fileName + QLatin1Char(']'));
        m_condition.WriteLine(QStringLiteral("SizeName=") + CleanLineValue(image.sizeCode));
        m_condition.WriteLine(QStringLiteral("PrintCnt=%1").arg(image.copies));
        m_condition.WriteLine(QStringLiteral("BackPrint=FREE"));
        m_condition.WriteLine(QStringLiteral("BackPrintLine1=") + image.line1);
        m_condition.WriteLine(QStringLiteral("BackPrintLine2=") + image.line2);
        m_condition.WriteLine(QStringLiteral("Resize=NONE"));
        m_condition.WriteLine(QStringLiteral("DSC_Chk=") +
                              (m_settings.dscColourSpace ? QStringLiteral("TRUE") : QStringLiteral("FALSE")));
    }
    m_open = false;
    // "end.txt" hands the order to the lab: a broken "condition.txt" must not get one.
    if (!m_condition.Close()) {
        // Reported before Discard, while the order's files are still in place.
        const HRESULT hr = ReportErrorText(RASTREL_E_DRIVER, QStringLiteral("The settings file %1 could not be written."),
                                           {m_conditionPath});
        Discard();
        return hr;
    }
    OrderFileWriter end;
    if (!end.CreateNew(EnsureTrailingBackslash(m_folder) + QStringLiteral("end.txt")))
        return LastWin32Failure();
    if (!end.Close())
        return LastWin32Failure();
    // The order is complete, so its bitmaps are forgotten and not deleted.
    m_pages.clear();
    m_images.clear();
    return S_FALSE;
}
