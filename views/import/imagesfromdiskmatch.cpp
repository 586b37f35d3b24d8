// The GUI side of an import run: adding each loaded picture to the job and linking it to the
// subject, family or folder its code names, creating what the job lacks.
#include "views/import/imagesfromdiskdlg.h"

#include "core/errorreport.h"
#include "core/filenameparts.h"
#include "document/fieldtexts.h"
#include "document/thedocument.h"
#include "platform/com/variant.h"
#include "platform/ui/messagebox.h"
#include "views/import/detailsfromimagessettings.h"
#include "views/import/imagecodes.h"
#include "views/import/imagesfromdiskthread.h"
#include "views/import/imagesimportsettings.h"

#include <QLabel>
#include <cmath>

namespace {

// The stored name of a picture: its full path when it is referenced and its path kept, else
// its file name.
QString StoredName(const QString& path, const LoadedImageRecord& record)
{
    return record.reference && record.keepPath ? path : GetFileNamePart(path);
}

} // namespace

void CImagesFromDiskDlg::PrepareImport()
{
    const DetailsFromImagesSettings settings = GetDetailsFromImagesSettings(OT_SUBJECT);
    const CDetailsFields fields = m_document->GetItemDetailFields();
    const std::pair<bool, QString> chosen[] = {{settings.useImageNo, settings.imageNoField},
                                               {settings.useImageTag, settings.imageTagField},
                                               {settings.useImageFilename, settings.imageFilenameField}};
    CObjectID* targets[] = {&m_numberTarget, &m_tagTarget, &m_fileNameTarget};
    for (int i = 0; i < 3; ++i) {
        *targets[i] = CObjectID();
        if (!chosen[i].first)
            continue;
        for (int f = 0; f < fields.GetCount(); ++f) {
            if (fields.GetAt(f).name.compare(chosen[i].second, Qt::CaseInsensitive) == 0) {
                *targets[i] = fields.GetAt(f).id;
                break;
            }
        }
    }
    m_familyNames.clear();
    for (const CObjectID& family : m_document->GetFamilies()) {
        const QString name = m_document->GetFamilyName(family);
        if (!name.isEmpty() && !m_familyNames.contains(name))
            m_familyNames.insert(name, family);
    }
    m_folderNames.clear();
    for (const CObjectID& folder : m_document->GetFolders()) {
        const QString name = m_document->GetFolderName(folder);
        if (!name.isEmpty() && !m_folderNames.contains(name))
            m_folderNames.insert(name, folder);
    }
}

void CImagesFromDiskDlg::ImportLoadedImage(LoadedImageRecord* handed)
{
    if (handed->importFlag) {
        // A copy holds the pictures: a stop during a message box of the add lets the loader go,
        // and its record with it.
        LoadedImageRecord record = *handed;
        const QString name = StoredName(record.imagePath, record);
        const QString maskName = record.hasMask ? StoredName(record.maskPath, record) : QString();
        m_current = &record;
        CObjectID added;
        RunCommand([this, &record, &name, &maskName, &added] {
            const DWORD flags = record.reference ? DWORD(CImageSource::Linked) : DWORD(0);
            added = m_document->AddImageFile(record.number, record.bitmap.Get(), name,
                                             record.hasMask ? record.mask.Get() : nullptr, maskName, flags, record.processing);
        });
        m_current = nullptr;
        if (added.IsEmpty()) {
            // The job refused the picture: its file goes back to the list, unticked and red.
            AddFileRow(record.imagePath, record.number);
            const int row = FindFileRow(record.imagePath);
            MarkRowFailed(row, QStringLiteral("Not added to the job"));
            ToggleRowCheck(row);
            // Its mask comes back beside it, so that the two pair again on the next run.
            if (record.hasMask) {
                AddFileRow(record.maskPath, 0);
                const int maskRow = FindFileRow(record.maskPath);
                MarkRowFailed(maskRow, QStringLiteral("Not added to the job"));
                ToggleRowCheck(maskRow);
            }
        }
    }
    SignalTaken();
}

void CImagesFromDiskDlg::OnImageAdded(const CObjectID& image, const LoadedImageRecord& record)
{
    QString code = record.code;
    const ImageCodeKind kind = TakeImageCodeKind(&code);
    if (!m_document->ImageExists(image))
        return;
    const CDetailsFields fields = m_document->GetItemDetailFields();
    const CObjectID idField = FindIdField(fields);
    const int position = m_document->GetImageIndex(image);

    CObjectID familyByKey, folderByKey;
    if (kind == ImageCodeKind::ByKey) {
        familyByKey = m_document->FindFamilyByKey(code);
        if (familyByKey.IsEmpty())
            folderByKey = m_document->FindFolderByKey(code);
    }
    if (kind == ImageCodeKind::FamilyByName || !familyByKey.IsEmpty()) {
        CObjectID family = m_familyCache.value(code);
        if (family.IsEmpty())
            family = kind == ImageCodeKind::FamilyByName ? m_familyNames.value(code) : familyByKey;
        if (family.IsEmpty() && kind == ImageCodeKind::FamilyByName) {
            family = m_document->CreateFamily(CObjectID(), CObjectID(), code, CDetailsValues(), QString());
            m_familyNames.insert(code, family);
            m_familyCache.insert(code, family);
        }
        if (!family.IsEmpty() && !record.dontMatch) {
            m_document->MatchImageToFamily(position, family);
            ++m_matched;
        } else if (family.IsEmpty()) {
            NoteNotMatched(record, QStringLiteral("no family has the code %1").arg(code));
        }
        return;
    }
    if (kind == ImageCodeKind::FolderByName || !folderByKey.IsEmpty()) {
        CObjectID folder = m_folderCache.value(code);
        if (folder.IsEmpty())
            folder = kind == ImageCodeKind::FolderByName ? m_folderNames.value(code) : folderByKey;
        if (folder.IsEmpty() && kind == ImageCodeKind::FolderByName) {
            folder = m_document->CreateFolder(CObjectID(), code, CDetailsValues(), QString());
            m_folderNames.insert(code, folder);
            m_folderCache.insert(code, folder);
        }
        if (!folder.IsEmpty() && !record.dontMatch) {
            m_document->MatchImageToFolder(position, folder);
            ++m_matched;
        } else if (folder.IsEmpty()) {
            NoteNotMatched(record, QStringLiteral("no folder has the code %1").arg(code));
        }
        return;
    }

    // Subjects are made only when the create-subjects option applies to this image.
    const ImagesImportSettings& options = GetImagesImportSettings();
    const bool create = options.createSubject &&
        (!options.useBarcode || options.barcodeMode != ImagesImportSettings::OnlyImagesToMatch || record.hasBarcode);
    CObjectID subject;
    bool shared = false;
    int sharing = 0;
    if (!code.isEmpty()) {
        subject = m_subjectCache.value(code);
        if (subject.IsEmpty()) {
            CObjectIDList candidates;
            if (kind == ImageCodeKind::SubjectById) {
                candidates = m_document->FindSubjectsByIdValue(code);
            } else {
                const CObjectID byKey = m_document->FindSubjectByKey(code);
                if (!byKey.IsEmpty())
                    candidates << byKey;
                else if (kind == ImageCodeKind::SubjectByKeyOrId)
                    candidates = m_document->FindSubjectsByIdValue(code);
            }
            if (candidates.isEmpty() && create) {
                CDetailsValues values;
                if (!idField.IsEmpty())
                    values.SetValue(idField, Variant(code));
                subject = m_document->CreateSubject(CObjectID(), QString(), values, QString());
                m_subjectCache.insert(code, subject);
            } else if (candidates.size() == 1) {
                subject = candidates.first();
            }
            // Several subjects share the code: none is guessed, and none is made on every run.
            shared = candidates.size() > 1;
            sharing = int(candidates.size());
        }
    }
    if (subject.IsEmpty() && !shared && create) {
        CDetailsValues values;
        if (!m_numberTarget.IsEmpty()) {
            const int count = std::max(1, m_document->GetImageCount(ImageTypeIndividual));
            const int digits = int(std::floor(std::log10(double(count)))) + 1;
            values.SetValue(m_numberTarget, Variant(QStringLiteral("%1").arg(position, digits, 10, QLatin1Char('0'))));
        }
        if (!m_tagTarget.IsEmpty())
            values.SetValue(m_tagTarget, Variant(m_document->GetImagePath(image, 0, 0)));
        if (!m_fileNameTarget.IsEmpty())
            values.SetValue(m_fileNameTarget, Variant(GetFileNamePart(m_document->GetImagePath(image, 0, 1))));
        subject = m_document->CreateSubject(CObjectID(), QString(), values, QString());
    }
    if (subject.IsEmpty()) {
        if (shared)
            NoteNotMatched(record, QStringLiteral("%1 subjects have the code %2").arg(sharing).arg(code));
        else if (code.isEmpty())
            NoteNotMatched(record, QStringLiteral("no code in its name, EXIF texts or comment"));
        else
            NoteNotMatched(record, QStringLiteral("no subject has the code %1").arg(code));
        return;
    }
    if (!record.dontMatch) {
        m_document->MatchImageToSubject(position, subject);
        ++m_matched;
    }
    if (options.extraCodes)
        RunExtraCodes(subject, record.extraCodes);
}

void CImagesFromDiskDlg::NoteNotMatched(const LoadedImageRecord& record, const QString& reason)
{
    // Bounded: a card of thousands of strangers still says how many, and names the first.
    constexpr int kKept = 1000;
    if (m_notMatched.size() < kKept)
        m_notMatched << QStringLiteral("%1: %2").arg(GetFileNamePart(record.imagePath), reason);
    else
        m_notMatched << QString();
}

void CImagesFromDiskDlg::ShowMatchSummary()
{
    if (m_matched == 0 && m_notMatched.isEmpty()) {
        m_matchSummary->clear();
        m_matchSummary->setToolTip(QString());
        return;
    }
    QString text = QStringLiteral("%1 matched, %2 not matched").arg(m_matched).arg(m_notMatched.size());
    constexpr int kShown = 10;
    QStringList named;
    for (const QString& line : m_notMatched) {
        if (!line.isEmpty())
            named << line;
    }
    if (!named.isEmpty()) {
        text += QStringLiteral(":\n") + QStringList(named.mid(0, kShown)).join(QLatin1Char('\n'));
        if (m_notMatched.size() > kShown)
            text += QStringLiteral("\n... and %1 more").arg(m_notMatched.size() - kShown);
    }
    m_matchSummary->setText(text);
    // The whole list of the names kept, where the label shows the first few.
    m_matchSummary->setToolTip(named.join(QLatin1Char('\n')));
}

void CImagesFromDiskDlg::RunExtraCodes(const CObjectID& subject, const QStringList& extra)
{
    const CTypedObjectID object(OT_SUBJECT, subject);
    for (const QString& code : extra) {
        QChar letter;
        QString text;
        if (!SplitExtraCode(code, &letter, &text))
            continue;
        if (letter == QLatin1Char('D')) {
            m_document->SetSubjectDetailFromSpec(subject, text);
        } else if (letter == QLatin1Char('R')) {
            m_document->SetRetouchPending(object, !text.isEmpty() && !text.startsWith(QLatin1Char('-')), 0);
        } else if (letter == QLatin1Char('O')) {
            if (text.isEmpty()) {
                // Orders are not removed behind the user's back.
                const QString question = QStringLiteral("An imported image asks to delete the pre-order of %1. Delete it?")
                                             .arg(m_document->GetSubjectDisplayName(subject));
                if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES)
                    m_document->DeletePreOrder(object, CObjectID());
                continue;
            }
            const int count = TakePreOrderCount(&text);
            for (int i = 0; i < count; ++i)
                m_document->EnterPreOrder(object, text, CObjectID(), CObjectID());
        }
    }
}
