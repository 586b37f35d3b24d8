// The XML order-file driver.
#include "drivers/olvane/olvane.h"

#include "core/shellhelpers.h"
#include "drivers/skeleton/papersize.h"
#include "platform/system/paths.h"

#include <QFile>
#include <QFileInfo>

// Writes one order file of tagged lines per job and names the page bitmaps that it refers to.
// OnStartJob creates the file under its temporary name and writes the header elements, OnNewPage
// appends one block per page and remembers the bitmap's path, and OnEndJob closes the file and
// either renames it or deletes it with the bitmaps. Values go out through Element, which passes
// them through XmlValue. An empty m_tempPath means that no order file is open.
QString Olvane::XmlValue(const QString& text)
{
    // The server reads the file line by line as tagged text: a value keeps its "<", ">" and "&",
    // only its line ends become character references, so that every element stays on its line.
    QString out = text;
    // A Windows line end becomes two references: "A", CR, LF, "B" is written as "A&#13;&#10;B".
    // Neither replacement contains a CR or LF, so the order of the two steps doesn't matter.
    return out.replace(QLatin1Char('\r'), QLatin1String("&#13;")).replace(QLatin1Char('\n'), QLatin1String("&#10;"));
}

const QStringList& Olvane::Materials()
{
    // "Any" must stay first: the dialog falls back to entry 0 when the stored text isn't in the
    // list. The words themselves are stored and written to the order, so changing one orphans
    // saved settings.
    static const QStringList list{"Any",   "Clear",    "Flex",      "Glossy",  "Luster", "Matte",
                                  "Trans", "Metallic", "Day/Night", "Special", "Pearl",  "B&W"};
    return list;
}

const QStringList& Olvane::Manufacturers()
{
    static const QStringList list{"Any", "Agfa", "Fuji", "Ilford", "Kodak", "Konica", "Tetenal", "Generic", "Mitsubishi"};
    return list;
}

void Olvane::Element(const QString& tag, const QString& value, bool tab)
{
    if (tab)
        m_order.Write(QStringLiteral("\t"));
    // Only the value is converted; the tag is written as given, so callers must pass one without
    // line ends.
    m_order.WriteLine(QLatin1Char('<') + tag + QLatin1Char('>') + XmlValue(value) + QStringLiteral("</") + tag +
                      QLatin1Char('>'));
}

HRESULT Olvane::OnStartJob(const QString& document)
{
    // A name given through SetComputerName is used in full. Otherwise the machine's name is
    // fetched anew for each job and cut to 15 characters.
    if (!m_computerSet)
        m_computer = GetComputerNameText().left(15);
    m_random.StartJob();
    // Joined, not formatted: a document name may hold "%1" and the like.
    const QString name = SanitizeJobName(document, true) + QLatin1Char('_') + SanitizeJobName(m_computer, true) +
                         QLatin1Char('_') +
                         QStringLiteral("%1").arg(MulDiv(m_random.Next(), 10000, 32768), 4, 10, QLatin1Char('0'));
    // Both paths share one name, so the later rename changes only the extension. The number in it
    // is scaled and padded to at least four digits: a draw of 100 gives 100 * 10000 / 32768,
    // rounded to 31, hence "0031".
    m_orderPath = EnsureTrailingBackslash(m_settings.pathBatch) + name + QStringLiteral(".hof");
    m_tempPath = EnsureTrailingBackslash(m_settings.pathBatch) + name + QStringLiteral(".~hof");
    if (!m_order.CreateNew(m_tempPath)) {
        // Without this, OnEndJob would take the order file as open and delete a file that this job
        // didn't create.
        m_tempPath.clear();
        return LastWin32Failure();
    }
    m_filePrefix = name + QLatin1Char('_');
    // The order carries the document name as received; only the file name uses the sanitized form.
    Element(QStringLiteral("OrderID"), document, false);
    if (!m_settings.customer.isEmpty())
        Element(QStringLiteral("Customer"), m_settings.customer, false);
    Element(QStringLiteral("SubmitOnHold"), m_settings.submitOnHold ? QStringLiteral("1") : QStringLiteral("0"), false);
    Element(QStringLiteral("PrintJobs"), m_settings.printJobs ? QStringLiteral("1") : QStringLiteral("0"), false);
    m_order.WriteNewLines(1);
    m_pageCounter = 0;
    m_pages.clear();
    return S_OK;
}

HRESULT Olvane::OnNewPage(const QString&, int copies, QString* fileName, float width, float height, const QString&)
{
    // Blocks count from 0 within a job, so the first page is "Print 0".
    const int k = m_pageCounter++;
    const QString block = QStringLiteral("Print %1").arg(k);
    // With the prefix "Doc_PC_0031_", page 0 as JPEG becomes "Doc_PC_0031_Print 0.jpg" in the
    // image folder. Format 1 gives ".tif"; any other value gives ".jpg".
    const QString file = EnsureTrailingBackslash(m_settings.pathImages) + m_filePrefix + block +
                         (m_settings.imageFormat == 1 ? QStringLiteral(".tif") : QStringLiteral(".jpg"));
    m_order.WriteLine(QLatin1Char('<') + block + QLatin1Char('>'));
    Element(QStringLiteral("ImagePath"), file, true);
    Element(QStringLiteral("Units"), QStringLiteral("0"), true);
    Element(QStringLiteral("Width"), FormatG(width), true);
    Element(QStringLiteral("Height"), FormatG(height), true);
    Element(QStringLiteral("DeleteAfterPrinting"), QStringLiteral("1"), true);
    Element(QStringLiteral("Copies"), QString::number(copies), true);
    Element(QStringLiteral("Profiling"), QString::number(m_settings.profiling), true);
    Element(QStringLiteral("Material"), m_settings.material, true);
    Element(QStringLiteral("Manufacturer"), m_settings.manufacturer, true);
    m_order.WriteLine(QStringLiteral("</") + block + QLatin1Char('>'));
    m_order.WriteNewLines(1);
    // Remembered so that OnEndJob can delete the bitmaps if the order fails.
    m_pages << file;
    *fileName = file;
    return S_OK;
}

HRESULT Olvane::OnEndJob(bool success)
{
    // Taken before m_tempPath is cleared, because the rename and the removal below still need it.
    // Clearing the member makes a repeated call find nothing open.
    const QString temp = ToLocalPath(m_tempPath);
    const bool open = !m_tempPath.isEmpty();
    m_tempPath.clear();
    // Closes in every case, before the file is renamed or removed. The result matters only for a
    // successful job, where a failed close means an incomplete order.
    const bool written = m_order.Close();
    HRESULT hr = S_FALSE;
    if (open && success) {
        // An existing order of the same name is not replaced: the job fails instead. QFile::rename
        // refuses to overwrite too, which covers a file that appears after the check.
        const QString target = ToLocalPath(m_orderPath);
        if (!written)
            hr = ReportErrorText(RASTREL_E_DRIVER, QStringLiteral("The order file %1 could not be written."), {m_orderPath});
        else if (QFileInfo::exists(target) || !QFile::rename(temp, target))
            hr = ReportErrorText(RASTREL_E_DRIVER, QStringLiteral("The order file could not be renamed to %1."), {m_orderPath});
        // S_FALSE counts as success here, so a completed order leaves with that value. The list is
        // emptied without deleting the bitmaps, since the order now refers to them.
        if (SUCCEEDED(hr)) {
            m_pages.clear();
            return hr;
        }
    }
    // A failed job, or an order that could not be completed: the print server sees nothing of it.
    if (open)
        QFile::remove(temp);
    // Runs for every job that didn't complete, whether or not an order file was open.
    for (const QString& page : m_pages)
        QFile::remove(ToLocalPath(page));
    m_pages.clear();
    return hr;
}
