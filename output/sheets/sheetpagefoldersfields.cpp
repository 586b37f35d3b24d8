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

bool FoldersIs(const QString& text, const char* name)
{
    return text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

void FoldersFeedInt(CMD5& md5, std::int32_t value)
{
    const BYTE bytes[4] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
    md5.Update(bytes, 4);
}

} // namespace

bool CSheetPageFolders::FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind)
{
    return GetFieldValue(InfoSourceParameters(), category, name, flags, value, kind);
}

bool CSheetPageFolders::GetFieldValue(const InfoSourceParameters& parameters, const QString* category,
                                      const QString& name, int flags, VARIANT* value, int kind)
{
    if (flags & 0x2)
        return CPage::FindField(category, name, flags, value, kind);
    if (!GetDocument())
        return false;
    CTheDocument& document = *GetDocument();
    if (!m_jobDetailsLoaded) {
        m_jobDetails = CObjectDetails(document.GetDetailFields().fileFields, document.GetJobDetailsValues());
        m_jobDetailsLoaded = true;
    }
    if (!m_currentFolder.IsEmpty() && (!category || FoldersIs(*category, "subject"))
        && FindFolderField(parameters, name, flags, value, kind))
        return true;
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
        if (!text.isEmpty()) {
            SetVariantText(value, text);
            return true;
        }
    }
    {
        Variant answer;
        if (document.FindDetailsField(m_jobDetails, name, flags, &answer, kind) && answer.vt != VT_EMPTY) {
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
        for (auto it = parameters.constBegin(); it != parameters.constEnd(); ++it)
            if (FoldersIs(it.key(), "poses"))
                return false;
        return MakeFieldImage(GetDocument()->GetFolderPrimaryImage(m_currentFolder).Text(), (flags & 0x10) != 0, value);
    }
    CFolderInfoSource folder(GetDocument(), m_currentFolder);
    return folder.FindField(nullptr, name, flags, value, kind);
}

bool CSheetPageFolders::MakeFieldImage(const QString& key, bool raster, VARIANT* value)
{
    if (key.isEmpty())
        return false;
    m_ownReferences.insert(key);
    CTheDocument& document = *GetDocument();
    const CObjectID image(key);
    ComPtr<IBitmap> bitmap, mask, background;
    if (raster) {
        bitmap = GetSourceImage(GetDocument(), key, 0);
        if (!bitmap)
            return false;
        mask = document.GetImageMaskBitmap(image, 1);
        OnErrorAbortRetryIgnore handler;
        background = document.GetImageBackgroundBitmap(image, &handler);
    } else {
        bitmap = document.GetImageObject(image, 0, 2);
        mask = document.GetImageMaskBitmap(image, 0);
        background = document.GetImageBackgroundDefaultBitmap(image);
    }
    const CropScale view = document.GetImageViewCombined(image, CObjectID());
    ComPtr<IImage> element = CreateBitmapImageElement(bitmap.Get(), mask.Get(), background.Get(), ViewPlacement(view));
    if (!element)
        return false;
    BStr tag(QStringLiteral("_Corvel_IcmTransform"));
    engine::Check<IImage>(element->put_Tag(tag.Get(), Variant(LONG(document.GetImageType(image)))));
    CMD5 md5;
    md5.Update("image/", 7);
    for (const QChar c : key) {
        const BYTE unit[2] = {BYTE(c.unicode() & 0xFF), BYTE(c.unicode() >> 8)};
        md5.Update(unit, 2);
    }
    FoldersFeedInt(md5, 0);
    FoldersFeedInt(md5, raster ? 1 : 0);
    BYTE digest[16];
    md5.Final(digest);
    engine::PutId(element.Get(), engine::IdOfDigest(digest));
    VariantClear(value);
    value->vt = VT_UNKNOWN;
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
    if (m_item && m_item->GetFieldValue(parameters, category, name, flags, value, kind))
        return true;
    return m_page.GetFieldValue(parameters, category, name, flags, value, kind);
}

bool CSheetPageFolders::CMultipleObjectInfoSource::FindField(const QString* category, const QString& name, int flags,
                                                             VARIANT* value, int kind)
{
    return GetFieldValue(InfoSourceParameters(), category, name, flags, value, kind);
}
