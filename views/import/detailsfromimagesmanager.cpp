#include "views/import/detailsfromimagesmanager.h"

#include "core/filenameparts.h"
#include "core/myexception.h"
#include "document/documentevents.h"
#include "document/facesservice.h"
#include "document/thedocument.h"
#include "platform/com/variant.h"
#include "views/import/detailsfromimagesoptions.h"

#include <QProgressDialog>
#include <algorithm>
#include <cmath>

namespace {

// The id of the kind's first field of that name (case ignored) when the target is on.
CObjectID FieldOf(const CDetailsFields& fields, const DetailsFromImagesOptions::Target& target)
{
    if (!target.on)
        return CObjectID();
    for (int f = 0; f < fields.GetCount(); ++f)
        if (fields.GetAt(f).name.compare(target.field, Qt::CaseInsensitive) == 0)
            return fields.GetAt(f).id;
    return CObjectID();
}

} // namespace

DetailsFromImagesManager::DetailsFromImagesManager(const DocumentPtr& document, QWidget* owner)
    : m_document(document), m_owner(owner)
{
}

void DetailsFromImagesManager::CreateSubjectsFromImages(const CObjectID& folder, const CObjectIDList& images)
{
    Run(OT_SUBJECT, folder, images);
}

void DetailsFromImagesManager::CreateFamiliesFromImages(const CObjectID& folder, const CObjectIDList& images)
{
    Run(OT_FAMILY, folder, images);
}

void DetailsFromImagesManager::CreateFoldersFromImages(const CObjectID& folder, const CObjectIDList& images)
{
    Run(OT_FOLDER, folder, images);
}

void DetailsFromImagesManager::Run(int kind, const CObjectID& folder, const CObjectIDList& images)
{
    CTheDocument& doc = *m_document;
    const DetailsFromImagesOptions options = GetDetailsFromImagesOptions(kind);
    const CDetailsFields fields = kind == OT_SUBJECT  ? doc.GetItemDetailFields()
                                  : kind == OT_FAMILY ? doc.GetFamilyDetailFields()
                                                      : doc.GetFolderDetailFields();
    const CObjectID numberField = FieldOf(fields, options.targets[0]);
    const CObjectID tagField = FieldOf(fields, options.targets[1]);
    const CObjectID fileNameField = FieldOf(fields, options.targets[2]);
    const bool faces = options.faces[0];

    auto begin = [&] {
        if (kind == OT_SUBJECT) {
            ItemMultipleBeginEvent event;
            doc.FireEvent(event);
        } else if (kind == OT_FAMILY) {
            FamilyMultipleBeginEvent event;
            doc.FireEvent(event);
        } else {
            FolderMultipleBeginEvent event;
            doc.FireEvent(event);
        }
    };
    auto end = [&] {
        if (kind == OT_SUBJECT) {
            ItemMultipleEndEvent event;
            doc.FireEvent(event);
        } else if (kind == OT_FAMILY) {
            FamilyMultipleEndEvent event;
            doc.FireEvent(event);
        } else {
            FolderMultipleEndEvent event;
            doc.FireEvent(event);
        }
    };
    begin();
    if (faces) {
        // Without a face service nothing is made; the face matcher that would group the images
        // by face is not part of this system.
        if (!GetFacesService()) {
            end();
            return;
        }
        end();
        throw CMyException(E_NOTIMPL, QStringLiteral("Creating objects by matching faces is not available."));
    }

    QProgressDialog progress(m_owner);
    progress.setWindowFlags(progress.windowFlags() & ~Qt::WindowContextHelpButtonHint);
    progress.setLabelText(QStringLiteral("creating and matching"));
    progress.setMinimumDuration(500);
    // Modal, so that its Cancel is seen between images.
    progress.setWindowModality(Qt::WindowModal);

    CObjectIDList candidates;
    for (const CObjectID& image : images)
        if (!doc.IsImageOff(image) && doc.IsInMatchTable(image) && !doc.IsMatched(doc.GetMatchTableKey(image)))
            candidates << image;

    const CObjectIDList all = doc.GetImages(ImageTypeIndividual);
    const int count = std::max(1, int(all.size()));
    const int digits = int(std::floor(std::log10(double(count)))) + 1;
    progress.setRange(0, int(candidates.size()));
    for (int i = 0; i < candidates.size(); ++i) {
        if (progress.wasCanceled())
            break;
        progress.setValue(i + 1);
        const CObjectID& image = candidates[i];
        const CObjectID match = doc.GetMatchTableKey(image);
        if (doc.IsMatched(match))
            continue;
        const QString number = QStringLiteral("%1").arg(int(all.indexOf(image)) + 1, digits, 10, QLatin1Char('0'));
        const QString tag = doc.GetImagePath(image, 0, 0);
        const QString fileName = GetFileNamePart(doc.GetImagePath(image, 0, 1));
        CDetailsValues values;
        if (!numberField.IsEmpty())
            values.SetValue(numberField, Variant(number));
        if (!tagField.IsEmpty())
            values.SetValue(tagField, Variant(tag));
        if (!fileNameField.IsEmpty())
            values.SetValue(fileNameField, Variant(fileName));
        if (kind == OT_SUBJECT) {
            // Subjects take no name from the image.
            const CObjectID subject = doc.CreateSubject(folder, QString(), values, QString());
            doc.MatchImagesToSubject(match, subject);
        } else if (kind == OT_FAMILY) {
            const CObjectID family = doc.CreateFamily(CObjectID(), folder, tag, values, QString());
            doc.MatchImagesToFamily(match, family);
        } else {
            const CObjectID created = doc.CreateFolder(folder, tag, values, QString());
            doc.MatchImagesToFolder(match, created);
        }
    }
    end();
}
