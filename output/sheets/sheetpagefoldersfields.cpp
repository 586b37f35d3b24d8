// The folder sheet's field answers: the sheet's name and page numbers, the job details, the
// document and the page's sources; a folder cell asks its folder first.
#include "output/sheets/sheetpagefolders.h"

#include "core/md5.h"
#include "core/textconv.h"
#include "document/folderinfosource.h"
#include "document/thedocument.h"
#include "model/cropscale.h"
#include "output/pages/engineops.h"
#include "output/pages/onerrorabortretryignore.h"
#include "output/pages/render.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"

using namespace zorImage;

namespace {

// Answers fields by asking one source after another until one has a value. A cell's source starts
// with its folder and falls back to the page; the sheet's source goes to the page directly unless
// it has an item. The page itself tries the current folder, its own names, the job details, the
// document and at last CPage. Image fields of the current folder become elements made from
// bitmaps, handed over inside the VARIANT.
bool FoldersIs(const QString& text, const char* name)
{
    return text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

} // namespace

bool CSheetPageFolders::FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind)
{
    return GetFieldValue(InfoSourceParameters(), category, name, flags, value, kind);
}

bool CSheetPageFolders::GetFieldValue(const InfoSourceParameters& parameters, const QString* category,
                                      const QString& name, int flags, VARIANT* value, int kind)
{
    // This flag skips the page's own answers, and the test comes before the document check, so
    // such a field is passed on even without a document.
    if (flags & 0x2)
        return CPage::FindField(category, name, flags, value, kind);
    if (!GetDocument())
        return false;
    CTheDocument& document = *GetDocument();
    // Read once per sheet: SetCurrentPage clears the flag.
    if (!m_jobDetailsLoaded) {
        m_jobDetails = CObjectDetails(document.GetDetailFields().fileFields, document.GetJobDetailsValues());
        m_jobDetailsLoaded = true;
    }
    // The current folder answers fields without a category or in "subject"; what it does not know
    // goes on below.
    if (!m_currentFolder.IsEmpty() && (!category || FoldersIs(*category, "subject"))
        && FindFolderField(parameters, name, flags, value, kind))
        return true;
    // From here on the name has no category; a "subject" field the folder could not answer has
    // also left for CPage.
    if (category)
        return CPage::FindField(category, name, flags, value, kind);
    if (kind == IskText) {
        QString text;
        if (FoldersIs(name, "sheet"))
            text = m_name;
        else if (FoldersIs(name, "pagenumber") || FoldersIs(name, "pageno"))
            text = QString::number(m_current + 1);
        else if (FoldersIs(name, "pagecount") || FoldersIs(name, "pagetotal"))
            text = QString::number(GetPageCount());
        // An empty sheet name is no answer: the job details and the document are asked next.
        if (!text.isEmpty()) {
            SetVariantText(value, text);
            return true;
        }
    }
    {
        // The answer goes into a local first, so a field found but VT_EMPTY leaves the caller's
        // value alone and the search goes on.
        Variant answer;
        if (document.FindDetailsField(m_jobDetails, name, flags, &answer, kind) && answer.vt != VT_EMPTY) {
            // Frees what the value held, so the caller must pass an initialised VARIANT.
            VariantClear(value);
            VariantCopy(value, &answer);
            return true;
        }
    }
    if (document.FindField(nullptr, name, flags, value, kind))
        return true;
    return CPage::FindField(nullptr, name, flags, value, kind);
}

bool CSheetPageFolders::FindFolderField(const InfoSourceParameters& parameters, const QString& name, int flags,
                                        VARIANT* value, int kind)
{
    if (kind == IskImage) {
        if (!name.isEmpty() && !FoldersIs(name, "image"))
            return false;
        // The parameter's presence is enough, whatever its value; the folder's primary image is
        // not given for a request with poses.
        for (auto it = parameters.constBegin(); it != parameters.constEnd(); ++it)
            if (FoldersIs(it.key(), "poses"))
                return false;
        // Flag 0x10 chooses the print bitmaps, otherwise the draft ones are used.
        return MakeFieldImage(GetDocument()->GetFolderPrimaryImage(m_currentFolder).Text(), (flags & 0x10) != 0, value);
    }
    CFolderInfoSource folder(GetDocument(), m_currentFolder);
    return folder.FindField(nullptr, name, flags, value, kind);
}

// Makes the image an element with its own id. The value is written only after the last check, so a
// false return leaves it as it was.
bool CSheetPageFolders::MakeFieldImage(const QString& key, bool raster, VARIANT* value)
{
    if (key.isEmpty())
        return false;
    // Recorded before loading, so the image counts as a reference of the page even when its
    // bitmaps are missing.
    m_ownReferences.insert(key);
    ElementBitmaps bitmaps;
    if (!LoadElementBitmaps(key, 0, raster, &bitmaps))
        return false;
    ComPtr<IImage> element = MakeBitmapElement(key, bitmaps, QString());
    if (!element)
        return false;
    engine::PutId(element.Get(), FieldImageKey(key, 0, raster));
    VariantClear(value);
    value->vt = VT_UNKNOWN;
    // Detach hands the element's reference to the VARIANT, and clearing the VARIANT releases it.
    value->punkVal = element.Detach();
    return true;
}

CSheetPageFolders::CPageObjectInfoSource::CPageObjectInfoSource(CSheetPageFolders& page, const DocumentPtr& document,
                                                                const QString& folder)
    : m_page(page), m_folder(std::make_unique<CFolderInfoSource>(document, CObjectID(folder)))
{
}

CSheetPageFolders::CPageObjectInfoSource::~CPageObjectInfoSource() = default;

bool CSheetPageFolders::CPageObjectInfoSource::GetFieldValue(const InfoSourceParameters& parameters,
                                                             const QString* category, const QString& name, int flags,
                                                             VARIANT* value, int kind)
{
    // The folder wins when both know a name. The parameters reach the page alone, as the folder is
    // asked through FindField.
    return m_folder->FindField(category, name, flags, value, kind)
        || m_page.GetFieldValue(parameters, category, name, flags, value, kind);
}

bool CSheetPageFolders::CPageObjectInfoSource::FindField(const QString* category, const QString& name, int flags,
                                                         VARIANT* value, int kind)
{
    return GetFieldValue(InfoSourceParameters(), category, name, flags, value, kind);
}

CSheetPageFolders::CMultipleObjectInfoSource::CMultipleObjectInfoSource(CSheetPageFolders& page,
                                                                        const CellPairs& pairs)
    : m_page(page), m_pairs(pairs)
{
}

bool CSheetPageFolders::CMultipleObjectInfoSource::GetFieldValue(const InfoSourceParameters& parameters,
                                                                 const QString* category, const QString& name,
                                                                 int flags, VARIANT* value, int kind)
{
    // Without an item, or when the item has no answer, the page is asked.
    if (m_item && m_item->GetFieldValue(parameters, category, name, flags, value, kind))
        return true;
    return m_page.GetFieldValue(parameters, category, name, flags, value, kind);
}

bool CSheetPageFolders::CMultipleObjectInfoSource::FindField(const QString* category, const QString& name, int flags,
                                                             VARIANT* value, int kind)
{
    return GetFieldValue(InfoSourceParameters(), category, name, flags, value, kind);
}
