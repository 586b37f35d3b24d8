// Field lookup for one family: built-in fields, the family's details, its folder chain, the job
// and the document.
#include "document/familyinfosource.h"

#include "core/filenameparts.h"
#include "document/fieldtexts.h"
#include "document/thedocument.h"

#include <QLocale>
#include <QSet>
#include <cmath>

namespace InfoSourceFields {
bool NameIs(const QString& name, const char* text)
{
    return name.compare(QLatin1String(text), Qt::CaseInsensitive) == 0;
}

QString PaddedImageNumber(CTheDocument& document, const CObjectID& image)
{
    const int count = document.GetImageCount(ImageTypeIndividual);
    const int digits = count > 0 ? 1 + int(std::floor(std::log10(double(count)))) : 1;
    return QString::asprintf("%.*d", digits, document.GetImageIndex(image));
}

QString CreatedAtText(const CreationInfo& creation)
{
    if (creation.IsNull() || !creation.created.isValid())
        return QString();
    return QLocale::system().toString(creation.created.toLocalTime().date(), QLocale::ShortFormat);
}

bool AskDetails(CTheDocument& document, const CObjectDetails& details, const QString& name, int flags, VARIANT* value,
                int kind)
{
    Variant answer;
    if (!document.FindDetailsField(details, name, flags, &answer, kind) || answer.vt == VT_EMPTY)
        return false;
    VariantCopy(value, &answer);
    return true;
}

bool AskFolderChain(CTheDocument& document, const CObjectID& folder, const QString& name, int flags, VARIANT* value,
                    int kind)
{
    const CDetailsFields fields = document.GetFolderDetailFields();
    // A parent chain read from a file may loop; each folder is asked once.
    QSet<QString> seen;
    for (CObjectID id = folder; !id.IsEmpty() && !seen.contains(id); id = document.GetFolderParent(id)) {
        seen.insert(id);
        if (AskDetails(document, CObjectDetails(fields, document.GetFolderDetails(id)), name, flags, value, kind))
            return true;
    }
    return false;
}

bool ObjectField(CTheDocument& document, const CTypedObjectID& object, const CObjectID& image, const QString& name,
                 QString* text)
{
    const CObjectID defaultSet;
    const CObjectID anySet(QStringLiteral("*"));
    auto imageText = [&](auto&& make) {
        *text = image.IsEmpty() ? QString() : make();
        return true;
    };
    if (NameIs(name, "imageno"))
        return imageText([&] { return QString::number(document.GetImageIndex(image)); });
    if (NameIs(name, "imageno0"))
        return imageText([&] { return PaddedImageNumber(document, image); });
    if (NameIs(name, "imagetag"))
        return imageText([&] { return document.GetImagePath(image, 0, 0); });
    if (NameIs(name, "imagefilename"))
        return imageText([&] { return GetFileNamePart(document.GetImagePath(image, 0, 1)); });
    if (NameIs(name, "imagepathfilename"))
        return imageText([&] { return document.GetImageFile(image); });
    if (NameIs(name, "pose"))
        return imageText([&] {
            QStringList poses;
            for (const QString& pose : document.GetImagePose(image))
                poses << pose;
            return poses.join(QLatin1String("; "));
        });
    if (NameIs(name, "order"))
        *text = document.GetPreOrdersText(object, anySet);
    else if (NameIs(name, "retouch"))
        *text = document.IsRetouchPending(object) ? QStringLiteral("1") : QStringLiteral("0");
    else if (NameIs(name, "ordercode"))
        *text = document.GetPreOrderCode(object, defaultSet);
    else if (NameIs(name, "orderscode"))
        *text = document.GetPreOrderCode(object, anySet);
    else if (NameIs(name, "orderdecoded") || NameIs(name, "orderdescription") || NameIs(name, "package"))
        *text = document.GetPreOrderDescription(object, defaultSet);
    else if (NameIs(name, "ordersdecoded") || NameIs(name, "ordersdescription") || NameIs(name, "packages"))
        *text = document.GetPreOrderDescription(object, anySet);
    else if (NameIs(name, "ordercost") || NameIs(name, "orderscost")) {
        const CObjectID& set = NameIs(name, "ordercost") ? defaultSet : anySet;
        *text = document.HasPreOrder(object, set) ? FormatCurrency(document.GetPreOrderPrice(object, set)) : QString();
    } else if (NameIs(name, "orderpaid"))
        *text = document.HasPreOrder(object, defaultSet) ? QString::number(document.HasPreOrderPaid(object, defaultSet) ? 1 : 0)
                                                         : QString();
    else if (NameIs(name, "ordercomment"))
        *text = document.GetPreOrderComment(object, defaultSet);
    else if (NameIs(name, "queuepacks"))
        *text = document.GetQueuePacksText(object);
    else
        return false;
    return true;
}
} // namespace InfoSourceFields

using namespace InfoSourceFields;

CFamilyInfoSource::CFamilyInfoSource(const DocumentPtr& document, const CObjectID& family, const CObjectID& primaryImage)
    : m_document(document), m_family(family), m_primaryImage(primaryImage)
{
}

CFamilyInfoSource::CFamilyInfoSource(const DocumentPtr& document, const CObjectID& family)
    : m_document(document), m_family(family)
{
    if (m_document && !family.IsEmpty())
        m_primaryImage = m_document->GetFamilyPrimaryImage(family);
}

CFamilyInfoSource::~CFamilyInfoSource() = default;

void CFamilyInfoSource::Load()
{
    m_loaded = true;
    CTheDocument& doc = *m_document;
    if (!doc.FamilyExists(m_family))
        return;
    m_set = doc.GetFamilySetOfFamily(m_family);
    m_folder = doc.GetFamilyFolder(m_family);
    const CDetailsSetup setup = doc.GetDetailFields();
    m_familyDetails = CObjectDetails(setup.familyFields, doc.GetFamilyDetails(m_family));
    if (!m_folder.IsEmpty() && doc.FolderExists(m_folder))
        m_folderDetails = CObjectDetails(setup.folderFields, doc.GetFolderDetails(m_folder));
    m_jobDetails = CObjectDetails(setup.fileFields, doc.GetJobDetails());
}

bool CFamilyInfoSource::FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind)
{
    if (!m_document || m_family.IsEmpty())
        return false;
    if (!m_loaded)
        Load();
    CTheDocument& doc = *m_document;

    if (category) {
        if (NameIs(*category, "folder"))
            return doc.FindDetailsField(m_folderDetails, name, flags, value, kind);
        if (NameIs(*category, "family"))
            return doc.FindDetailsField(m_familyDetails, name, flags, value, kind);
        if (NameIs(*category, "file"))
            return doc.FindDetailsField(m_jobDetails, name, flags, value, kind);
        return false;
    }

    const CTypedObjectID self(OT_FAMILY, m_family);
    if (kind == IskText) {
        QString text;
        bool known = true;
        if (NameIs(name, "set"))
            text = m_set.IsEmpty() ? QString() : doc.GetFamilySetName(m_set);
        else if (NameIs(name, "folder"))
            text = m_folder.IsEmpty() ? QString() : doc.GetFolderName(m_folder);
        else if (NameIs(name, "uniqueidentifier")) {
            IdentityTexts unique = doc.GetFamilyUniqueId(m_family);
            SetVariantText(value, unique.first.isEmpty() ? unique.second : unique.first);
            return true;
        } else
            known = ObjectField(doc, self, m_primaryImage, name, &text);
        if (known && !text.isEmpty()) {
            SetVariantText(value, text);
            return true;
        }
    }

    if (NameIs(name, "name") || NameIs(name, "family")) {
        if (doc.FindDetailsField(m_familyDetails, name, flags, value, kind))
            return true;
        if (kind == IskText) {
            SetVariantText(value, doc.GetFamilyName(m_family));
            return true;
        }
    }

    if (kind == IskText) {
        if (NameIs(name, "familyname")) {
            QString family = doc.GetFamilyName(m_family);
            int cut = family.indexOf(QLatin1String(" ("));
            SetVariantText(value, cut < 0 ? family : family.left(cut));
            return true;
        }
        if (NameIs(name, "key") || NameIs(name, "familykey")) {
            SetVariantText(value, doc.GetFamilyKey(m_family));
            return true;
        }
        if (NameIs(name, "createdat")) {
            SetVariantText(value, CreatedAtText(doc.GetFamily(m_family).creation));
            return true;
        }
        if (NameIs(name, "createdby")) {
            const CreationInfo creation = doc.GetFamily(m_family).creation;
            SetVariantText(value, creation.IsNull() ? QString() : creation.creator);
            return true;
        }
        if (NameIs(name, "jobkey")) {
            SetVariantText(value, doc.GetJobKey());
            return true;
        }
    }

    if (AskDetails(doc, m_familyDetails, name, flags, value, kind) || AskFolderChain(doc, m_folder, name, flags, value, kind) ||
        AskDetails(doc, m_jobDetails, name, flags, value, kind))
        return true;
    return doc.FindField(nullptr, name, flags, value, kind);
}
