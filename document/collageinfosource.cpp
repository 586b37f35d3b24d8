/*
 * Answers a field for several images at once by trying sources from the narrowest to the widest
 * and stopping at the first that gives a value. FindField is the entry. Its first call on a
 * non-null document runs Prepare, which works out the shared folder and the job's details that
 * later calls reuse. A call with a category goes to a single source, while one without a category
 * falls through the list texts, the images' common value, the folder chain, the job's details and
 * the document.
 */
#include "document/collageinfosource.h"

#include "document/imageinfosource.h"
#include "document/thedocument.h"
#include "platform/com/variant.h"

#include <QStringList>
#include <algorithm>

namespace {

bool Same(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Looks the field up into a local variant, so value keeps its old content when nothing is found.
// An answer of VT_EMPTY counts as not found, which lets the caller go on to the next source. On
// success value is cleared first, so it must come in as an initialised VARIANT.
bool Found(CTheDocument& document, const CObjectDetails& details, const QString& name, int flags, VARIANT* value, int kind)
{
    Variant answer;
    if (!document.FindDetailsField(details, name, flags, &answer, kind) || answer.vt == VT_EMPTY)
        return false;
    VariantClear(value);
    VariantCopy(value, &answer);
    return true;
}

QString FileNamePart(const QString& path)
{
    // The last separator of the three kinds wins: "C:\pics\a.jpg" has it at 7, so the text from 8
    // on, "a.jpg", is returned. Without a separator the maximum is -1 and the whole string comes
    // back.
    const int cut = std::max({path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')),
                              path.lastIndexOf(QLatin1Char(':'))});
    return path.mid(cut + 1);
}

} // namespace

CCollageInfoSource::CCollageInfoSource(const DocumentPtr& document, const Images& images)
    : m_document(document), m_images(images)
{
}

CCollageInfoSource::~CCollageInfoSource() = default;

void CCollageInfoSource::Prepare()
{
    CTheDocument& document = *m_document;
    const QVariant job = document.GetJobID();
    for (int i = 0; i < m_images.size(); ++i) {
        const QVariant& id = m_images[i].first;
        // Images of another job are passed over, because their folders are not folders of this
        // document.
        if (!id.isNull() && id != job)
            continue;
        const CObjectID folder = document.GetImageFolder(m_images[i].second);
        if (i == 0) {
            m_commonFolder = folder;
        } else if (folder.Text() != m_commonFolder.Text()) {
            // One differing folder settles it: the common folder becomes empty and the loop stops,
            // so a later image cannot set it again.
            m_commonFolder = CObjectID();
            break;
        }
    }
    // Without a common folder that still exists, the folder details stay as constructed.
    if (!m_commonFolder.IsEmpty() && document.FolderExists(m_commonFolder))
        m_folderDetails = CObjectDetails(document.GetFolderDetailFields(), document.GetFolderDetails(m_commonFolder));
    m_jobDetails = CObjectDetails(document.GetDetailFields().fileFields, document.GetJobDetailsValues());
    m_prepared = true;
}

bool CCollageInfoSource::FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind)
{
    if (m_document.isNull())
        return false;
    if (!m_prepared)
        Prepare();
    CTheDocument& document = *m_document;
    // A named category is final: the answer is returned as it comes, with no fallback to parent
    // folders, the job or the document.
    if (category && Same(*category, "folder"))
        return document.FindDetailsField(m_folderDetails, name, flags, value, kind);
    if (category && Same(*category, "file"))
        return document.FindDetailsField(m_jobDetails, name, flags, value, kind);
    if (category)
        return GetCommonImageValue(category, name, flags, value, kind);
    // These names give lists, so images that differ still get a text: image numbers 3 and 7 become
    // "3, 7". An image placed twice is listed twice.
    if (kind == IskText) {
        QStringList texts;
        bool known = true;
        if (Same(name, "folder")) {
            if (!m_commonFolder.IsEmpty())
                texts << document.GetFolderName(m_commonFolder);
        } else if (Same(name, "imageno") || Same(name, "imagetag") || Same(name, "imagefilename")
                   || Same(name, "imagepathfilename")) {
            for (const auto& image : m_images) {
                if (image.second.IsEmpty())
                    continue;
                if (Same(name, "imageno"))
                    texts << QString::number(document.GetImageIndex(image.second));
                else if (Same(name, "imagetag"))
                    texts << document.GetImagePath(image.second, 0, 0);
                else if (Same(name, "imagefilename"))
                    texts << FileNamePart(document.GetImagePath(image.second, 0, 1));
                else
                    texts << document.GetImageFile(image.second);
            }
        } else {
            known = false;
        }
        const QString text = texts.join(QStringLiteral(", "));
        // An empty list, as when all frames are empty, does not end the search; the sources below
        // are still asked.
        if (known && !text.isEmpty()) {
            SetVariantText(value, text);
            return true;
        }
    }
    if (GetCommonImageValue(nullptr, name, flags, value, kind))
        return true;
    // Starts at the shared folder and climbs until a folder has no parent, so the nearest folder
    // with a value wins.
    for (CObjectID folder = m_commonFolder; !folder.IsEmpty(); folder = document.GetFolderParent(folder))
        if (Found(document, CObjectDetails(document.GetFolderDetailFields(), document.GetFolderDetails(folder)), name, flags,
                  value, kind))
            return true;
    if (Found(document, m_jobDetails, name, flags, value, kind))
        return true;
    return document.FindField(nullptr, name, flags, value, kind);
}

bool CCollageInfoSource::GetCommonImageValue(const QString* category, const QString& name, int flags, VARIANT* value,
                                             int kind)
{
    if (m_images.isEmpty())
        return false;
    Variant common;
    for (const auto& image : m_images) {
        if (image.second.IsEmpty())
            continue;
        const DocumentPtr document = GetDocumentForJob(m_document, image.first);
        if (document.isNull())
            continue;
        Variant answer;
        CImageInfoSource(document, image.second).FindField(category, name, flags, &answer, kind);
        // An image without an answer does not count as a difference: "A", nothing, "A" gives "A",
        // while "A", "B" gives false.
        if (IsEmptyVariant(answer))
            continue;
        if (IsEmptyVariant(common))
            common = answer;
        else if (!VariantEqual(common, answer))
            return false;
    }
    if (IsEmptyVariant(common))
        return false;
    // value is touched only here, once the answers agree, so a false result leaves it as it was.
    VariantClear(value);
    VariantCopy(value, &common);
    return true;
}
