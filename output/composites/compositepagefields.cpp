// The composite page's answers to text fields, and its per-subject info sources.
#include "output/composites/compositepage.h"

#include "document/thedocument.h"
#include "model/imagesrecord.h"
#include "core/md5.h"
#include "output/pages/engineops.h"
#include "output/pages/onerrorabortretryignore.h"
#include "output/pages/render.h"
#include "platform/com/bstr.h"

#include <QtEndian>

void CCompositePage::LoadDetails()
{
    if (m_detailsLoaded)
        return;
    if (!m_compositeKey.isEmpty() && m_items.includedFolders.size() == 1)
        m_singleFolderKey = m_items.includedFolders.front().Text();
    m_lookup.Load(GetDocument(), CObjectID(m_singleFolderKey));
    m_detailsLoaded = true;
}

bool CCompositePage::FindLabelField(const QString& label, const QString& name, int flags, VARIANT* value, int kind,
                                    bool* answered)
{
    // The composite's own labels first; a label it does not give is looked for in the job.
    const auto own = m_labelMap.find(label);
    if (own != m_labelMap.end() && !own->second.empty())
        return CPageFieldLookup::FindSubjectField(GetDocument(), CObjectIDList(own->second.begin(), own->second.end()), name,
                                                  flags, value, kind, answered);
    return m_lookup.FindLabelField(GetDocument(), label, name, flags, value, kind, answered);
}

bool CCompositePage::FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind)
{
    if ((flags & 2) && CPage::FindField(category, name, flags, value, kind))
        return true;
    if (GetDocument().isNull())
        return false;
    LoadDetails();
    const DocumentPtr& document = GetDocument();
    bool answered = false;
    if (category && !category->isEmpty()) {
        const bool found = FindLabelField(*category, name, flags, value, kind, &answered);
        if (answered)
            return found;
        const bool inCategory = m_lookup.FindCategoryField(document, *category, name, flags, value, kind, &answered);
        if (answered)
            return inCategory;
        return CPage::FindField(category, name, flags, value, kind);
    }
    const bool found = FindLabelField(name, QString(), flags, value, kind, &answered);
    if (answered)
        return found;
    if (kind == IskText) {
        QString text;
        if (name.compare(QLatin1String("name"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String("composite"), Qt::CaseInsensitive) == 0)
            text = GetCompositeName(CObjectID(m_compositeKey));
        else if (name.compare(QLatin1String("folder"), Qt::CaseInsensitive) == 0 && !m_singleFolderKey.isEmpty())
            text = document->GetFolderName(CObjectID(m_singleFolderKey));
        if (!text.isEmpty()) {
            SetVariantText(value, text);
            return true;
        }
    } else if (kind == IskImage && name.compare(QLatin1String("folder"), Qt::CaseInsensitive) == 0
               && !m_singleFolderKey.isEmpty()) {
        const CObjectID image = document->GetFolderPrimaryImage(CObjectID(m_singleFolderKey));
        return LoadFieldImage(image.Text(), 0, (flags & 16) != 0, value);
    }
    if (m_lookup.FindFolderChain(document, name, flags, value, kind) || m_lookup.FindJobField(document, name, flags, value, kind))
        return true;
    if (document->FindField(nullptr, name, flags, value, kind))
        return true;
    return CPage::FindField(category, name, flags, value, kind);
}

bool CCompositePage::LoadFieldImage(const QString& key, int flag, bool highQuality, VARIANT* value)
{
    if (key.isEmpty())
        return false;
    m_ownReferences.insert(key);
    const DocumentPtr& document = GetDocument();
    const CObjectID id(key);
    ComPtr<zorImage::IBitmap> bitmap, mask, background;
    if (highQuality) {
        bitmap = GetFinalImageObject(key, 0);
        if (bitmap) {
            mask = document->GetImageMaskBitmap(id, 1);
            if (!m_noImageBackground) {
                OnErrorAbortRetryIgnore prompt;
                background = document->GetImageBackgroundBitmap(id, &prompt);
            }
        } else {
            highQuality = false;
        }
    }
    if (!highQuality) {
        bitmap = document->GetImageObject(id, 0, 2);
        mask = document->GetImageMaskBitmap(id, 0);
        if (!m_noImageBackground)
            background = document->GetImageBackgroundDefaultBitmap(id);
    }
    const CropScale crop = document->GetImageViewCombined(id, CObjectID());
    BitmapPlacement placement;
    placement.offsetX = crop.x;
    placement.offsetY = crop.y;
    placement.scale = crop.scale;
    placement.cropToAspect = crop.trimOn ? 1 : 0;
    placement.aspect1 = std::uint32_t(crop.trimX);
    placement.aspect2 = std::uint32_t(crop.trimY);
    ComPtr<zorImage::IImage> element = CreateBitmapImageElement(bitmap.Get(), mask.Get(), background.Get(), placement);
    if (!element)
        engine::RaiseError(E_POINTER, zorImage::IID_IImage);
    BStr tag(QStringLiteral("_Corvel_IcmTransform"));
    engine::Check<zorImage::IImage>(element->put_Tag(tag.Get(), Variant(LONG(document->GetImageType(id)))));
    engine::Check<zorImage::IImage>(element->put_Mode(0));
    CMD5 md5;
    md5.Update("image/", 7); // with its terminating zero
    for (QChar c : key) {
        const quint16 unit = qToLittleEndian(quint16(c.unicode()));
        md5.Update(&unit, sizeof unit);
    }
    const std::int32_t tail[] = {qToLittleEndian(std::int32_t(flag ? 1 : 0)), qToLittleEndian(std::int32_t(highQuality ? 1 : 0))};
    md5.Update(tail, sizeof tail);
    BYTE digest[16];
    md5.Final(digest);
    engine::PutId(element.Get(), engine::IdOfDigest(digest));
    VariantClear(value);
    value->vt = VT_UNKNOWN;
    value->punkVal = element.Detach();
    return true;
}

// ---------------------------------------------------------------------------------------------

bool CCompositePage::CPageItemInfoSource::FindField(const QString* category, const QString& name, int flags, VARIANT* value,
                                                    int kind)
{
    if (m_item.FindField(category, name, flags, value, kind))
        return true;
    return m_outer && m_outer->FindField(category, name, flags, value, kind);
}

// A walk left unfinished still frees its current source.
CCompositePage::CMultipleItemsInfoSource::~CMultipleItemsInfoSource()
{
    delete m_current;
}

void CCompositePage::CMultipleItemsInfoSource::Reset()
{
    m_position = int(m_keys->size());
}

bool CCompositePage::CMultipleItemsInfoSource::Next()
{
    m_position = m_position >= m_keys->size() ? 0 : m_position + 1;
    if (m_position >= m_keys->size() || (*m_keys)[m_position].IsEmpty())
        ++m_blanks;
    delete m_current;
    m_current = nullptr;
    if (m_position < m_keys->size() && !(*m_keys)[m_position].IsEmpty())
        m_current = new CItemInfoSource(m_page->GetDocument(), (*m_keys)[m_position]);
    // A blank between rows is an entry of the walk (its callers see it through IsCurrentEmpty);
    // only the end stops it.
    return m_position < m_keys->size();
}

bool CCompositePage::CMultipleItemsInfoSource::IsCurrentEmpty()
{
    return m_position >= m_keys->size() || (*m_keys)[m_position].IsEmpty();
}

QString CCompositePage::CMultipleItemsInfoSource::GetCurrentLabel()
{
    return m_labels && m_blanks < m_labels->size() ? (*m_labels)[m_blanks] : QString();
}

void CCompositePage::CMultipleItemsInfoSource::ReleaseCurrent()
{
    delete m_current;
    m_current = nullptr;
}

bool CCompositePage::CMultipleItemsInfoSource::FindField(const QString* category, const QString& name, int flags,
                                                         VARIANT* value, int kind)
{
    if (m_current)
        return m_current->FindField(category, name, flags, value, kind);
    return m_page->FindField(category, name, flags, value, kind);
}
