// The text exports: the exporter base with its image naming, and the standard and MSP exporters.
#include "exchange/export/exporttypes.h"

#include "core/filenameparts.h"
#include "core/shellhelpers.h"
#include "document/chromakeycache.h"
#include "document/thedocument.h"
#include "exchange/export/exportdlg.h"
#include "exchange/export/exportlines.h"
#include "exchange/export/exportoptions.h"
#include "model/cropscale.h"
#include "model/imagesrecord.h"
#include "model/itemsset.h"
#include "platform/system/codepage.h"
#include "platform/system/messageinserts.h"
#include "platform/system/paths.h"
#include "platform/ui/messagebox.h"

#include <QFileInfo>

// Names the pictures, settles the text file's coding and writes the pictures and lines of the
// standard export. Begin checks and makes the folders, lets ChooseTextCoding set m_utf8 and only
// then opens the text file; ExportImage saves a picture before writing its line, and End closes
// the file. The image counter, the count of names given and m_utf8 are shared by these steps, so a
// name made before Begin has settled the coding could differ from what the text file can hold.
void CExportTo::GetItemsSet(CItemsSet& set)
{
    set = CItemsSet();
}

// Only the address of the run is kept, so the run must outlive the exporter.
CTxtExportTo::CTxtExportTo(CExport& exportRun, CExportType* type) : m_export(&exportRun), m_type(type) {}

QString CTxtExportTo::GetImageViewId()
{
    return m_export->ImageViewId;
}

void CTxtExportTo::GetItemsSet(CItemsSet& set)
{
    set = m_export->ItemsSet;
}

// Reference 1 takes the name from the ID field and 2 from the subject key; any other value numbers
// the pictures.
QString CTxtExportTo::NextImageFileName(const CObjectID& subject, int reference, int format)
{
    QString name;
    if (reference == 1)
        name = ExportSubjectFieldText(*m_export->Document, subject, m_export->IdField);
    else if (reference == 2)
        name = m_export->Document->GetSubjectKey(subject);
    // IDs and keys are job data: they name one file, never a path; and the line names it as
    // the disk does.
    name = NameInTextCoding(SafeExportName(name));
    // The counter moves only when a number is really used: the names "A7", empty, "B2", empty
    // become A7, 0001, B2, 0002.
    if (name.isEmpty() || (reference != 1 && reference != 2))
        name = QString::asprintf("%.4d", ++m_imageCounter);
    // Pictures sharing an ID or key are told apart by a count: the second "A7" becomes "A7(2)",
    // the third "A7(3)". Plain numbers need none, as the counter does not repeat within a run.
    if (reference == 1 || reference == 2) {
        const int uses = ++m_namesGiven[name];
        if (uses > 1)
            name += QString::asprintf("(%d)", uses);
    }
    return name + QLatin1Char('.') + ExportFileExtension(format);
}

QString CTxtExportTo::NameInTextCoding(const QString& name) const
{
    // "?" is no file name character where the files go, and the text file would write one.
    return m_utf8 ? name : ReplaceNonAnsi(name, QLatin1Char('_'));
}

// Makes a dry run of all lines into a probing writer, which collects the texts the code page
// cannot hold, and asks the user when there are any. False comes back for any answer but Yes or
// No, and Begin then stops before the text file is opened.
bool CTxtExportTo::ChooseTextCoding(const QString& lineTemplate, bool perPackage, const QString& imageFolder,
                                    const QString& volumeName, const QStringList& otherTexts)
{
    m_utf8 = CExportOptions::Utf8TextFiles();
    if (m_utf8)
        return true;
    ExportTextWriter probe;
    probe.Probe();
    for (const QString& text : otherTexts)
        probe.WriteText(text);
    CTheDocument& doc = *m_export->Document;
    CItemsSet set;
    GetItemsSet(set);
    const ExportLineRun line{m_export, 0};
    for (const CObjectID& subject : ExportItemsSetSubjects(doc, set)) {
        // The subjects the run leaves out (as the progress dialog does) write nothing.
        const bool usable = !doc.GetSubjectImages(subject).isEmpty();
        // A subject with images is probed when its primary image exists; one without images only
        // when the exporter keeps such subjects.
        if (usable ? !doc.ImageExists(doc.GetSubjectPrimaryImage(subject)) : !KeepsSubjectsWithoutImages())
            continue;
        // Picture names are made to fit the code page: an empty one stands for them. The folders
        // above them keep their letters, so a line that names them is told.
        WriteExportLines(probe, line, subject, lineTemplate, QString(), imageFolder, QString(), volumeName, perPackage);
    }
    const QStringList& unheld = probe.UnheldTexts();
    if (unheld.isEmpty())
        return true;
    QStringList shown;
    for (int i = 0; i < unheld.size() && i < 3; ++i) {
        // Line breaks and runs of blanks are folded before measuring, so each sample stays on one
        // line; a value of 45 characters is cut to 39 and an ellipsis.
        QString value = unheld[i].simplified();
        if (value.size() > 40)
            value = value.left(39) + QChar(0x2026);
        shown << QLatin1Char('"') + value + QLatin1Char('"');
    }
    if (unheld.size() > 3)
        shown << QStringLiteral("...");
    const QString text = FormatMessageInserts(
        QStringLiteral("%1!d! values of the export hold letters that the text file's code page (Windows-%2!d!) "
                       "cannot hold: %3!s!. In the text file each such letter becomes \"?\", and in picture "
                       "and folder names \"_\".\n\nWrite the text file in UTF-8 instead?"),
        {int(unheld.size()), int(GetACP()), shown.join(QStringLiteral(", "))});
    // Enter keeps the coding the user chose.
    switch (AfxMessageBox(text, MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON2)) {
    case IDYES: m_utf8 = true; return true;
    // m_utf8 is already false here, so NameInTextCoding goes on putting "_" for letters the code
    // page lacks.
    case IDNO: return true;
    default: return false;
    }
}

CExportTo* STANDARD::CreateExporter(CExport& exportRun)
{
    return new EXPORT_TO(exportRun, this);
}

CExportTo* MSP::CreateExporter(CExport& exportRun)
{
    return new EXPORT_TO(exportRun, this);
}

bool STANDARD::EXPORT_TO::Begin()
{
    const QString root = CExportOptions::Path;
    const QString runFolder = AddTrailingBackslash(AddTrailingBackslash(root) + SafeExportName(m_export->FolderName));
    m_imageFolder = runFolder + AddTrailingBackslash(m_standard->ImagesFolder);
    const QString textFile = runFolder + m_standard->TextFile;
    // ImagesFolder and TextFile are joined on without SafeExportName, so both full paths are
    // checked before any folder is made.
    if (!IsInsideExportRoot(root, m_imageFolder) || !IsInsideExportRoot(root, textFile))
        return false;
    // The text file may lie in a subfolder of its own, apart from the images, so its folder is
    // made too.
    if (!CreateFolderPath(m_imageFolder) || !CreateFolderPath(GetFolderPart(textFile)))
        return false;
    if (!ChooseTextCoding(m_standard->LineTemplate, m_standard->LinesPerPackage(), m_imageFolder, QString()))
        return false;
    if (!m_writer.Open(textFile, m_utf8))
        return false;
    m_subjectCounter = 0;
    m_imageCounter = 0;
    return true;
}

void STANDARD::EXPORT_TO::End(bool /*success*/)
{
    // A failed run closes the file in the same way; the lines written so far stay on disk.
    m_writer.Close();
}

bool STANDARD::EXPORT_TO::ExportImage(const CObjectID& subject, zorImage::IBitmap* image, zorImage::IBitmap* mask,
                                      zorImage::IBitmap* background, const CropScale& view, const CChromaKey& chromaKey)
{
    // The number rises whenever the subject differs from the previous call's, so a subject's
    // pictures must arrive together: A, A, B counts 1, 1, 2, but A, B, A counts 1, 2, 3.
    if (subject.Text() != m_lastSubject) {
        ++m_subjectCounter;
        m_lastSubject = subject.Text();
    }
    const ExportLineRun line{m_export, m_subjectCounter};
    // Without an image the line is written with an empty picture name, and no picture number is
    // used up.
    if (!image)
        return WriteExportLines(m_writer, line, subject, m_standard->LineTemplate, QString(), m_imageFolder, QString(),
                                QString(), m_standard->LinesPerPackage());
    const QString name = NextImageFileName(subject, m_standard->Reference, m_standard->Format);
    const DWORD keyColour = KeyerBackgroundColour(chromaKey, KeyerMissing::Raise);
    ComPtr<zorImage::IBitmap> bitmap = RenderExportBitmap(*m_export->Document, image, mask, background, view, false,
                                                          m_standard->Width, m_standard->Height, true, keyColour);
    // Saving comes before the line, so a picture that fails leaves no line naming it.
    if (!bitmap ||
        !SaveExportBitmap(*m_export->Document, m_imageFolder + name, bitmap.Get(), m_standard->Format, m_standard->Bits,
                          m_standard->Resolution, SaveEvents()))
        return false;
    return WriteExportLines(m_writer, line, subject, m_standard->LineTemplate, name, m_imageFolder, QString(), QString(),
                            m_standard->LinesPerPackage());
}
