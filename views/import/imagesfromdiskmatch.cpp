// The GUI side of an import run: adding each loaded picture to the job and linking it to the
// subject, family or folder its code names, creating what the job lacks.
#include "views/import/imagesfromdiskdlg.h"

#include "core/errorreport.h"
#include "core/filenameparts.h"
#include "document/fieldtexts.h"
#include "document/thedocument.h"
#include "platform/com/variant.h"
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
    // Both flags are needed for the full path: a picture that is not referenced gets only its file
    // name, even when keepPath is set.
    return record.reference && record.keepPath ? path : GetFileNamePart(path);
}

} // namespace

// Turns the field names of the settings into field ids and indexes the job's families and folders
// by name, so that OnImageAdded need not search the job for them with each picture. It has to run
// before the first picture of a run is added.
void CImagesFromDiskDlg::PrepareImport()
{
    const DetailsFromImagesSettings settings = GetDetailsFromImagesSettings(OT_SUBJECT);
    const CDetailsFields fields = m_document->GetItemDetailFields();
    const std::pair<bool, QString> chosen[] = {{settings.useImageNo, settings.imageNoField},
                                               {settings.useImageTag, settings.imageTagField},
                                               {settings.useImageFilename, settings.imageFilenameField}};
    // Runs parallel to the array above: the same index must mean the same option in both.
    CObjectID* targets[] = {&m_numberTarget, &m_tagTarget, &m_fileNameTarget};
    for (int i = 0; i < 3; ++i) {
        *targets[i] = CObjectID();
        // An option that is off, or whose field the job lacks, leaves its target empty, and
        // OnImageAdded then skips that value.
        if (!chosen[i].first)
            continue;
        for (int f = 0; f < fields.GetCount(); ++f) {
            // Names are compared without case and the first field that fits wins.
            if (fields.GetAt(f).name.compare(chosen[i].second, Qt::CaseInsensitive) == 0) {
                *targets[i] = fields.GetAt(f).id;
                break;
            }
        }
    }
    m_codeFields.clear();
    // Only resets the hint table; CodeFieldHint fills it when a hint is first wanted, so a run
    // that needs none never reads the details of all subjects.
    m_codeFieldsRead = false;
    m_familyNames.clear();
    for (const CObjectID& family : m_document->GetFamilies()) {
        const QString name = m_document->GetFamilyName(family);
        // When several families share a name the first one listed keeps it, and families without a
        // name cannot be found this way. The folder names below follow the same rule.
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
    // A record without the import flag adds nothing, but it still has to reach SignalTaken at the
    // end.
    if (handed->importFlag) {
        // A copy holds the pictures: a stop during a message box of the add lets the loader go,
        // and its record with it.
        LoadedImageRecord record = *handed;
        const QString name = StoredName(record.imagePath, record);
        const QString maskName = record.hasMask ? StoredName(record.maskPath, record) : QString();
        // Points at the local copy only while the add runs; it is cleared right after the command,
        // as the copy does not outlive this block.
        m_current = &record;
        // Stays empty unless AddImageFile returns an id, and that is how the refusal is recognised
        // below.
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
            // AddFileRow returns no row, so the row is looked up by its path.
            const int row = FindFileRow(record.imagePath);
            MarkRowFailed(row, QStringLiteral("Not added to the job"));
            ToggleRowCheck(row);
            // Its mask comes back beside it, so that the two pair again on the next run.
            if (record.hasMask) {
                // The mask row gets number 0, as the record carries only the picture's own number.
                AddFileRow(record.maskPath, 0);
                const int maskRow = FindFileRow(record.maskPath);
                MarkRowFailed(maskRow, QStringLiteral("Not added to the job"));
                ToggleRowCheck(maskRow);
            }
        }
    }
    // Comes last and on every path: it lets the loader go on, and the handed record must not be
    // used after it.
    SignalTaken();
}

// Links one added picture by its code. Family and folder codes are dealt with first and return
// early; everything else goes to the subject part, where a code without a subject makes one, and a
// picture with no code or a shared code gets a new subject only if the create option applies.
void CImagesFromDiskDlg::OnImageAdded(const CObjectID& image, const LoadedImageRecord& record)
{
    QString code = record.code;
    // Works on a copy of the code, because the call may change the text it is given; from here on
    // code is the plain value to look up.
    const ImageCodeKind kind = TakeImageCodeKind(&code);
    if (!m_document->ImageExists(image))
        return;
    const CDetailsFields fields = m_document->GetItemDetailFields();
    const CObjectID idField = FindIdField(fields);
    const int position = m_document->GetImageIndex(image);

    CObjectID familyByKey, folderByKey;
    // A key may belong to a family, a folder or a subject, and they are tried in that order. When
    // neither a family nor a folder has it, both ids stay empty and the subject part below looks
    // for it.
    if (kind == ImageCodeKind::ByKey) {
        familyByKey = m_document->FindFamilyByKey(code);
        if (familyByKey.IsEmpty())
            folderByKey = m_document->FindFolderByKey(code);
    }
    const QString file = GetFileNamePart(record.imagePath);
    if (kind == ImageCodeKind::FamilyByName || !familyByKey.IsEmpty()) {
        // The cache holds only the families this run made.
        CObjectID family = m_familyCache.value(code);
        if (family.IsEmpty())
            family = kind == ImageCodeKind::FamilyByName ? m_familyNames.value(code) : familyByKey;
        // Only a code that names a family may create one. In the by-key case the family is already
        // known to exist.
        if (family.IsEmpty() && kind == ImageCodeKind::FamilyByName) {
            family = m_document->CreateFamily(CObjectID(), CObjectID(), code, CDetailsValues(), QString());
            // The new family goes into both maps: the name map lets later pictures find it, and
            // the cache marks it as made by this run.
            m_familyNames.insert(code, family);
            m_familyCache.insert(code, family);
            m_tally.Made(ImportMatchTally::Kind::Family);
        }
        // With dontMatch set the family may still be created, but the picture is neither linked to
        // it nor counted in the tally.
        if (!family.IsEmpty() && !record.dontMatch) {
            m_document->MatchImageToFamily(position, family);
            // A second picture with the same code is also counted under the made families, since
            // the cache still holds the code.
            if (!m_familyCache.value(code).IsEmpty())
                m_tally.MatchedToMade(QStringLiteral("New families for pictures whose code no family has:"),
                                      QStringLiteral("%1: %2").arg(file, code));
            else
                m_tally.Matched();
        } else if (family.IsEmpty()) {
            NoteNotMatched(record, QStringLiteral("no family has the code %1").arg(code));
        }
        // Leaves before RunExtraCodes, so extra codes act only on subjects.
        return;
    }
    // Follows the same steps as the family part, with the folder maps: cache first, then name or
    // key, and creation only for a code that names a folder.
    if (kind == ImageCodeKind::FolderByName || !folderByKey.IsEmpty()) {
        CObjectID folder = m_folderCache.value(code);
        if (folder.IsEmpty())
            folder = kind == ImageCodeKind::FolderByName ? m_folderNames.value(code) : folderByKey;
        if (folder.IsEmpty() && kind == ImageCodeKind::FolderByName) {
            folder = m_document->CreateFolder(CObjectID(), code, CDetailsValues(), QString());
            m_folderNames.insert(code, folder);
            m_folderCache.insert(code, folder);
            m_tally.Made(ImportMatchTally::Kind::Folder);
        }
        if (!folder.IsEmpty() && !record.dontMatch) {
            m_document->MatchImageToFolder(position, folder);
            if (!m_folderCache.value(code).IsEmpty())
                m_tally.MatchedToMade(QStringLiteral("New folders for pictures whose code no folder has:"),
                                      QStringLiteral("%1: %2").arg(file, code));
            else
                m_tally.Matched();
        } else if (folder.IsEmpty()) {
            NoteNotMatched(record, QStringLiteral("no folder has the code %1").arg(code));
        }
        return;
    }

    // Subjects are made only when the create-subjects option applies to this image.
    const ImagesImportSettings& options = GetImagesImportSettings();
    // Barcodes restrict creation only in one mode: with useBarcode on and OnlyImagesToMatch
    // chosen, a picture without a barcode makes no subject here, while one with a barcode does.
    const bool create = options.createSubject &&
        (!options.useBarcode || options.barcodeMode != ImagesImportSettings::OnlyImagesToMatch || record.hasBarcode);
    CObjectID subject;
    bool shared = false;
    int sharing = 0;
    // Why the subject was made when this run made it; empty for a subject the job had.
    QString madeTitle, madeLine;
    const QString forCode = QStringLiteral("New subjects for pictures whose code no subject has:");
    if (!code.isEmpty()) {
        // The cache holds only the subjects this run made.
        subject = m_subjectCache.value(code);
        if (!subject.IsEmpty()) {
            madeTitle = forCode;
            madeLine = QStringLiteral("%1: %2").arg(file, code);
        } else {
            CObjectIDList candidates;
            if (kind == ImageCodeKind::SubjectById) {
                candidates = m_document->FindSubjectsByIdValue(code);
            } else {
                // A key beats an identifier value: the values are searched only if no subject has
                // the key, and only for the kind that allows both. A plain key code that finds
                // nothing leaves the list empty.
                const CObjectID byKey = m_document->FindSubjectByKey(code);
                if (!byKey.IsEmpty())
                    candidates << byKey;
                else if (kind == ImageCodeKind::SubjectByKeyOrId)
                    candidates = m_document->FindSubjectsByIdValue(code);
            }
            // A code no subject has makes its subject whatever the create option says.
            if (candidates.isEmpty()) {
                CDetailsValues values;
                // Writes the code into the identifier field so that the new subject carries it.
                // Without such a field the subject is made with no values.
                if (!idField.IsEmpty())
                    values.SetValue(idField, Variant(code));
                subject = m_document->CreateSubject(CObjectID(), QString(), values, QString());
                m_subjectCache.insert(code, subject);
                m_tally.Made(ImportMatchTally::Kind::Subject);
                madeTitle = forCode;
                madeLine = QStringLiteral("%1: %2").arg(file, code) + CodeFieldHint(code, fields, idField);
            } else if (candidates.size() == 1) {
                subject = candidates.first();
            }
            // Several subjects share the code: none of them is guessed.
            shared = candidates.size() > 1;
            // Kept for the messages below, such as "3 subjects have the code A17".
            sharing = int(candidates.size());
        }
    }
    // Still empty here means that the picture has no code or that several subjects share it, as a
    // code nobody has was given its subject above.
    if (subject.IsEmpty() && create) {
        CDetailsValues values;
        if (!m_numberTarget.IsEmpty()) {
            // The number is padded to the digits of the picture count so that the values sort as
            // text: with 250 pictures, log10 gives about 2.4, hence 3 digits, and position 7
            // becomes "007". The minimum of 1 keeps log10 away from 0.
            const int count = std::max(1, m_document->GetImageCount(ImageTypeIndividual));
            const int digits = int(std::floor(std::log10(double(count)))) + 1;
            values.SetValue(m_numberTarget, Variant(QStringLiteral("%1").arg(position, digits, 10, QLatin1Char('0'))));
        }
        if (!m_tagTarget.IsEmpty())
            values.SetValue(m_tagTarget, Variant(m_document->GetImagePath(image, 0, 0)));
        if (!m_fileNameTarget.IsEmpty())
            values.SetValue(m_fileNameTarget, Variant(GetFileNamePart(m_document->GetImagePath(image, 0, 1))));
        // Not put in the subject cache, so each picture without a code, or with a shared one, gets
        // a subject of its own.
        subject = m_document->CreateSubject(CObjectID(), QString(), values, QString());
        m_tally.Made(ImportMatchTally::Kind::Subject);
        if (shared) {
            madeTitle = QStringLiteral("New subjects for pictures whose code several subjects share:");
            madeLine = QStringLiteral("%1: %2 subjects have the code %3").arg(file).arg(sharing).arg(code);
        } else {
            madeTitle = QStringLiteral("New subjects for pictures without a code:");
            madeLine = QStringLiteral("%1: %2").arg(file, NoCodeReason(record));
        }
    }
    // No subject was found or made, so the tally gets the reason, with a shared code told apart
    // from a missing one.
    if (subject.IsEmpty()) {
        if (shared)
            NoteNotMatched(record, QStringLiteral("%1 subjects have the code %2").arg(sharing).arg(code));
        else if (code.isEmpty())
            NoteNotMatched(record, NoCodeReason(record));
        else
            NoteNotMatched(record, QStringLiteral("no subject has the code %1").arg(code) + CodeFieldHint(code, fields, idField));
        return;
    }
    if (!record.dontMatch) {
        m_document->MatchImageToSubject(position, subject);
        // An empty title means the job already had the subject; otherwise the picture is listed
        // under the reason its subject was made.
        if (madeTitle.isEmpty())
            m_tally.Matched();
        else
            m_tally.MatchedToMade(madeTitle, madeLine);
    }
    // Runs for the subject even when dontMatch kept the picture from being linked to it.
    RunExtraCodes(subject, record.extraCodes);
}

void CImagesFromDiskDlg::NoteNotMatched(const LoadedImageRecord& record, const QString& reason)
{
    m_tally.NotMatched(QStringLiteral("%1: %2").arg(GetFileNamePart(record.imagePath), reason));
}

QString CImagesFromDiskDlg::NoCodeReason(const LoadedImageRecord& record) const
{
    QString reason = QStringLiteral("no code in its name, EXIF texts or comment");
    // A name written as "xxx(code).ext" holds a code that only the naming option reads.
    const QString named = NamingMatchCode(record.imagePath);
    // The extra hint is given only while the naming option is off, since that is when switching it
    // on would make a difference.
    if (!named.isEmpty() && !GetImagesImportSettings().matchNaming)
        reason += QStringLiteral(" (the code %1 in its name is read only with \"Match to subjects as per Dunmerra naming\")")
                      .arg(named);
    return reason;
}

QString CImagesFromDiskDlg::CodeFieldHint(const QString& code, const CDetailsFields& fields, const CObjectID& idField)
{
    if (!m_codeFieldsRead) {
        // Set before the reading starts, so the job's subjects are gone through at most once a
        // run, even if nothing is found.
        m_codeFieldsRead = true;
        // Bounded: a huge job's hints may miss a value, its memory does not grow without end.
        constexpr int kMaxValues = 200000;
        for (const CObjectID& subject : m_document->GetSubjects()) {
            // Checked between subjects, so the table can pass the limit by the values of one
            // subject.
            if (m_codeFields.size() >= kMaxValues)
                break;
            const CDetailsValues values = m_document->GetSubjectDetails(subject);
            for (int f = 0; f < fields.GetCount(); ++f) {
                const auto& field = fields.GetAt(f);
                // The identifier field is left out because codes are matched against it anyway;
                // the hint is about values in other fields.
                if (field.id == idField || !values.HasValue(field.id))
                    continue;
                // Trimmed and case folded, as the code is below, so a stored " Ab12 " answers to
                // the code "AB12". When several fields hold a value, the first one read gives the
                // name.
                const QString text = VariantToText(values.GetValue(field.id)).trimmed().toCaseFolded();
                if (!text.isEmpty() && !m_codeFields.contains(text))
                    m_codeFields.insert(text, field.name);
            }
        }
    }
    const QString holder = m_codeFields.value(code.trimmed().toCaseFolded());
    if (holder.isEmpty())
        return QString();
    if (idField.IsEmpty())
        return QStringLiteral(" (a subject's %1; codes match a subject's key or its identifier field, which this job lacks)")
            .arg(holder);
    // The field list is searched again only to get the identifier field's name for the text.
    for (int f = 0; f < fields.GetCount(); ++f) {
        if (fields.GetAt(f).id == idField)
            return QStringLiteral(" (a subject's %1; codes match the field %2)").arg(holder, fields.GetAt(f).name);
    }
    return QString();
}

void CImagesFromDiskDlg::ShowMatchSummary()
{
    // The label and its tip both come from the same tally, so they must be set together to agree.
    m_matchSummary->setText(m_tally.Summary());
    // Every name kept, where the label shows the first few of each group.
    m_matchSummary->setToolTip(m_tally.Details());
}

void CImagesFromDiskDlg::RunExtraCodes(const CObjectID& subject, const QStringList& extra)
{
    const CTypedObjectID object(OT_SUBJECT, subject);
    for (const QString& code : extra) {
        QChar letter;
        QString text;
        // A code that does not split into a letter and a text is passed over, and the rest are
        // still carried out in their order. A letter other than the three below does nothing.
        if (!SplitExtraCode(code, &letter, &text))
            continue;
        if (letter == QLatin1Char('D')) {
            m_document->SetSubjectDetail(subject, text);
        } else if (letter == QLatin1Char('R')) {
            // The text decides the state: "1" sets the pending mark, while an empty text or one
            // that starts with "-" clears it.
            m_document->SetRetouchPending(object, !text.isEmpty() && !text.startsWith(QLatin1Char('-')), 0);
        } else if (letter == QLatin1Char('O')) {
            if (text.isEmpty()) {
                // An empty order text means deletion, and the loop moves on so that no empty order
                // is entered.
                m_document->DeletePreOrder(object, CObjectID());
                continue;
            }
            // The count is taken out of the text through the pointer, so it must be read before
            // the text is used; the same remaining text is then entered count times, and not at
            // all for 0.
            const int count = TakePreOrderCount(&text);
            for (int i = 0; i < count; ++i)
                m_document->EnterPreOrder(object, text, CObjectID(), CObjectID());
        }
    }
}
