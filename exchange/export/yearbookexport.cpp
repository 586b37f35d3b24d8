// The yearbook exports: the volume with its README, COPYRIGHT and INDEX files, one image folder
// per group, and the group's own text file for the yearbook type.
#include "exchange/export/exporttypes.h"

#include "core/filenameparts.h"
#include "core/shellhelpers.h"
#include "core/textconv.h"
#include "document/fieldtexts.h"
#include "document/imagebitmaps.h"
#include "document/chromakeycache.h"
#include "document/thedocument.h"
#include "exchange/export/exportlines.h"
#include "exchange/export/exportoptions.h"
#include "model/cropscale.h"
#include "model/imagesrecord.h"

#include <QDateTime>
#include <QStringList>

namespace {

const char* const kYearbookColumnNames[13] = {
    "Volume Name", "Image Folder", "Image File Name", "Grade",      "Last Name", "First Name", "Home Room",
    "Period",      "Teacher Name", "Track",           "Department", "Title",     "Image Size",
};

const char* const kYearbookNotice[7] = {
    "The images on this CD are copyright protected and are provided for the sole purpose of",
    "publishing the school's yearbook, under the licence agreement between the school photographer",
    "and the school. Without that agreement, or the photographer's prior written consent, any",
    "reproduction is limited to the traditional class portrait pages of the yearbook.",
    "Making copies of the images for sale, and any other disclosure, publication or",
    "commercial use of the images or of the data on this CD, is not permitted.",
    "All rights reserved.",
};

// The format may hold one integer conversion at most, as n is the only argument: "%.2d_" with 7
// gives "07_". Keep it in Latin-1 too.
QString YearbookFormat(const QString& format, int n)
{
    return QString::asprintf(format.toLatin1().constData(), n);
}

} // namespace

CExportTo* YEARBOOK::CreateExporter(CExport& exportRun)
{
    return new EXPORT_TO(exportRun, this);
}

CExportTo* SIMPLEPHOTO::CreateExporter(CExport& exportRun)
{
    return new EXPORT_TO(exportRun, this);
}

// Returns false at the first step that fails; files already written stay in the volume folder.
bool YEARBOOK::EXPORT_TO::Begin()
{
    const QString root = CExportOptions::Path;
    m_volumePath = AddTrailingBackslash(AddTrailingBackslash(root) + SafeExportName(m_export->FolderName)) +
                   AddTrailingBackslash(m_yearbook->VolumeFolder);
    if (!IsInsideExportRoot(root, m_volumePath) || !CreateFolderPath(m_volumePath))
        return false;
    // These texts go into the README rather than the lines, so they are handed to the coding check
    // separately; otherwise a letter in the lab's name could be lost without the user being asked.
    QStringList texts = {m_export->SchoolName, CExportOptions::LabName, CExportOptions::LabLocation,
                         CExportOptions::LabContactName, CExportOptions::LabContactEmail,
                         CExportOptions::LabContactPhone, CExportOptions::LabComment};
    texts << m_yearbook->ExtraFieldNames.split(QLatin1Char('^')) << GetFileNamePart(m_export->Document->GetPathName());
    // No image folder is passed, because the group folders do not exist yet and their names are
    // fitted to the coding later. The volume folder keeps its letters, so it is checked.
    if (!ChooseTextCoding(m_yearbook->LineTemplate, false, QString(), m_yearbook->VolumeFolder, texts))
        return false;
    const bool utf8 = m_utf8;
    const QString readme = m_volumePath + QStringLiteral("README.TXT");
    const QString copyright = m_volumePath + QStringLiteral("COPYRIGHT.TXT");
    const QString index = m_volumePath + QStringLiteral("INDEX.TXT");
    {
        ExportTextWriter w;
        if (!w.Open(readme, utf8))
            return false;
        auto put = [&w](const QString& text) { w.WriteText(text + QStringLiteral("\r\n")); };
        put(QStringLiteral("[Image Size] = ") + (CExportOptions::Larger ? QStringLiteral("Large") : QStringLiteral("Small")));
        put(QStringLiteral("[Color Mode] = RGB"));
        put(QStringLiteral("[School Name] = ") + m_export->SchoolName);
        put(QStringLiteral("[# Fields] = ") + QString::number(m_yearbook->FieldCount));
        int n = 1;
        // The limit keeps the index inside the table of 13 names, and n runs on into the extra
        // fields. With a FieldCount of 15 and the extras "Club^Bus", the table fills 1 to 13, Club
        // is 14 and Bus is 15.
        for (; n <= qMin(m_yearbook->FieldCount, 13); ++n)
            put(QString::asprintf("[Field Definition #%d] = %s", n, kYearbookColumnNames[n - 1]));
        if (!m_yearbook->ExtraFieldNames.isEmpty()) {
            for (const QString& name : m_yearbook->ExtraFieldNames.split(QLatin1Char('^'))) {
                // The first empty name ends the list: "Club^^Bus" defines Club alone.
                if (name.isEmpty())
                    break;
                put(QStringLiteral("[Field Definition #%1] = %2").arg(n++).arg(name));
            }
        }
        put(QStringLiteral("[Lab Name] = ") + CExportOptions::LabName);
        put(QStringLiteral("[Lab Location] = ") + CExportOptions::LabLocation);
        put(QStringLiteral("[Lab Contact Name] = ") + CExportOptions::LabContactName);
        put(QStringLiteral("[Lab Contact Email] = ") + CExportOptions::LabContactEmail);
        put(QStringLiteral("[Lab Contact Phone] = ") + CExportOptions::LabContactPhone);
        put(QStringLiteral("[Photo Job Number] = ") + GetFileNamePart(m_export->Document->GetPathName()));
        // A null time makes Qt take midnight, so the value stands for the date alone.
        put(QStringLiteral("[Date Created] = ") + FormatDateValue(DateTimeToVariantTime(QDateTime(QDate::currentDate(), QTime()))));
        put(QStringLiteral("[PSPI Version] = 2016-2017"));
        QStringList notice;
        for (const char* line : kYearbookNotice)
            notice << QString::fromLatin1(line);
        put(QStringLiteral("[License] = ") + notice.join(QLatin1Char(' ')));
        put(QStringLiteral("[Comments] = ") + CExportOptions::LabComment);
        w.Close();
    }
    {
        // The notice is always in the ANSI code page, without a signature.
        ExportTextWriter w;
        if (!w.Open(copyright, false))
            return false;
        for (const char* line : kYearbookNotice)
            w.WriteText(QString::fromLatin1(line) + QStringLiteral("\r\n"));
        w.Close();
    }
    // Stays open for the whole run, taking lines from all groups, until End closes it.
    if (!m_mainWriter.Open(index, utf8))
        return false;
    m_volumeName = m_yearbook->VolumeFolder;
    m_imageCounter = 0;
    m_groupCounter = 0;
    // Makes the first subject start a group even when its key is empty and so equal to an unset
    // m_groupFolderId.
    m_hasGroup = false;
    return true;
}

void YEARBOOK::EXPORT_TO::End(bool /*success*/)
{
    // BeginGroup closes a group's file only when the next group starts, so the last one is left
    // for here.
    if (m_yearbook->PerGroupTextFiles && m_groupWriter.IsOpen())
        m_groupWriter.Close();
    m_mainWriter.Close();
}

// Returns the key that tells groups apart and sets the text used in the folder name. By field the
// two are the same; by folder the key is the folder's ID, so two folders of the same name stay
// separate groups.
QString YEARBOOK::EXPORT_TO::GroupKey(const CObjectID& subject, QString* value, bool* byFolder)
{
    CTheDocument& doc = *m_export->Document;
    if (m_export->GroupByField) {
        *byFolder = false;
        *value = VariantToText(doc.GetSubjectDetail(subject, CObjectID(m_export->GroupingField)));
        return *value;
    }
    *byFolder = true;
    // A home folder that no longer exists still gives its ID as the key, but leaves the name text
    // empty.
    const CObjectID folder = doc.HasSubjectHomeFolder(subject) ? doc.GetSubjectHomeFolder(subject) : CObjectID();
    *value = folder.IsEmpty() || !doc.FolderExists(folder) ? QString() : doc.GetFolderName(folder);
    return folder.Text();
}

// The key is the ID field's value whatever grouping the run has, so neighbouring subjects with the
// same ID share one folder.
QString SIMPLEPHOTO::EXPORT_TO::GroupKey(const CObjectID& subject, QString* value, bool* byFolder)
{
    *byFolder = false;
    *value = VariantToText(m_export->Document->GetSubjectDetail(subject, CObjectID(m_export->IdField)));
    return *value;
}

// Compares the key with the current group only. A key that comes back later gets a new folder and
// number: the keys A, A, B, A give groups 1, 1, 2, 3.
bool YEARBOOK::EXPORT_TO::BeginGroup(const CObjectID& subject)
{
    QString value;
    bool byFolder = false;
    const QString key = GroupKey(subject, &value, &byFolder);
    if (m_hasGroup && key == m_groupFolderId)
        return true;
    if (m_yearbook->PerGroupTextFiles && m_groupWriter.IsOpen())
        m_groupWriter.Close();
    // Subjects without a key share number 0 and leave the counter alone, so the first named group
    // is still 1. With the format "%.2d_" the folder is "00_None".
    if (key.isEmpty()) {
        m_groupName = YearbookFormat(m_yearbook->GroupNumberFormat, 0) + QStringLiteral("None");
    } else {
        QString name = YearbookFormat(m_yearbook->GroupNumberFormat, ++m_groupCounter) + NameInTextCoding(SafeExportName(value));
        // The cut counts the number as well: "01_Room 12" becomes "01_Room " and then "01_Room_".
        if (CExportOptions::DOSFilenames && m_yearbook->OffersDosNames())
            name = name.left(8).replace(QLatin1Char(' '), QLatin1Char('_'));
        m_groupName = name;
    }
    m_groupPath = m_volumePath + AddTrailingBackslash(m_groupName);
    // The group's name holds job data, so the finished path is checked again although the volume's
    // path has passed.
    if (!IsInsideExportRoot(CExportOptions::Path, m_groupPath) || !CreateFolderPath(m_groupPath))
        return false;
    if (m_yearbook->PerGroupTextFiles) {
        const QString file = m_groupPath + m_groupName + QStringLiteral(".TXT");
        if (!m_groupWriter.Open(file, m_utf8))
            return false;
    }
    // Stored only once the folder and file are ready. After a failure the next call does not take
    // the group as begun.
    m_groupFolderId = key;
    m_groupValue = value;
    m_hasGroup = true;
    return true;
}

bool YEARBOOK::EXPORT_TO::ExportImage(const CObjectID& subject, zorImage::IBitmap* image, zorImage::IBitmap* mask,
                                      zorImage::IBitmap* background, const CropScale& view, const CChromaKey& chromaKey)
{
    if (!BeginGroup(subject))
        return false;
    QString name;
    if (image) {
        const bool grey = m_yearbook->Greyscale || CExportOptions::Greyscale;
        const bool large = CExportOptions::Larger;
        const int width = large ? m_yearbook->LargeWidth : m_yearbook->Width;
        const int height = large ? m_yearbook->LargeHeight : m_yearbook->Height;
        const int resolution = large ? m_yearbook->LargeResolution : m_yearbook->Resolution;
        // Grey wins over the format: 8 bits even for CMYK TIFF, which otherwise takes 32; the rest
        // take 24.
        const int bits = grey ? 8 : m_yearbook->Format == kExportFormatCmykTiff ? 32 : 24;
        // The counter runs through the whole volume and does not restart with a group, so picture
        // names differ between folders as well. Four digits are the minimum: 9999 is followed by
        // 10000.
        name = QString::asprintf("%.4d", ++m_imageCounter) + QLatin1Char('.') + ExportFileExtension(m_yearbook->Format);
        ComPtr<zorImage::IBitmap> bitmap = RenderExportBitmap(*m_export->Document, image, mask, background, view, false,
                                                              width, height, true, KeyerBackgroundColour(chromaKey, KeyerMissing::Raise));
        // Done after rendering, so the background and key colour turn grey along with the picture.
        if (bitmap && grey)
            bitmap = BitmapFromQImage(BitmapToQImage(bitmap.Get()).convertToFormat(QImage::Format_Grayscale8));
        if (!bitmap ||
            !SaveExportBitmap(*m_export->Document, m_groupPath + name, bitmap.Get(), m_yearbook->Format, bits, resolution,
                              SaveEvents()))
            return false;
    }
    const ExportLineRun line{m_export, m_subjectCounter};
    // Also reached without an image; the line then carries an empty picture name, but the group's
    // folder has been made all the same.
    if (!WriteExportLines(m_mainWriter, line, subject, m_yearbook->LineTemplate, name, m_groupPath, m_groupName,
                          m_volumeName, false))
        return false;
    if (m_yearbook->PerGroupTextFiles)
        return WriteExportLines(m_groupWriter, line, subject, m_yearbook->LineTemplate, name, m_groupPath, m_groupName,
                                m_volumeName, false);
    return true;
}

// The first key must match what GroupKey compares, or a group's subjects would arrive scattered
// and be split over several folders.
void YEARBOOK::EXPORT_TO::CreateSort(CItemsSort& sort)
{
    sort.Reset();
    if (m_export->GroupByField) {
        const CDetailsFields fields = m_export->Document->GetItemDetailFields();
        sort.keys[0].type = CObjectsSort::Subject;
        sort.keys[0].by = 1;
        // A grouping field the document does not have leaves the name empty instead of being
        // looked up.
        sort.keys[0].field = fields.Contains(CObjectID(m_export->GroupingField))
            ? fields.Get(CObjectID(m_export->GroupingField)).name
            : QString();
    } else {
        sort.keys[0].type = CObjectsSort::Folder;
        sort.keys[0].by = 0;
    }
}

// Subjects come before folders here, since the groups follow the subject's ID and not the folder;
// sorting by folder first could split one ID over several groups.
void SIMPLEPHOTO::EXPORT_TO::CreateSort(CItemsSort& sort)
{
    sort.Reset();
    sort.keys[0].type = CObjectsSort::Subject;
    sort.keys[0].by = 0;
    sort.keys[1].type = CObjectsSort::Folder;
    sort.keys[1].by = 0;
}
