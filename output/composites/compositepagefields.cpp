// The composite page's answers to text fields, and its per-subject info sources.
#include "output/composites/compositepage.h"

#include "document/thedocument.h"
#include "model/imagesrecord.h"
#include "output/pages/engineops.h"

namespace {

// A null category matches no name, so callers can pass the pointer on without testing it first.
bool Is(const QString* category, const char* name)
{
    return category && category->compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

} // namespace

// Fills the cached folder and job details on the first field lookup; later calls return at once,
// so changes made to the document afterwards don't reach these copies.
void CCompositePage::LoadDetails()
{
    if (m_detailsLoaded)
        return;
    CTheDocument& document = *GetDocument();
    // The single folder is set only for a page with a composite key and exactly one included
    // folder. With two folders the key is left alone, and the "folder" answers that depend on it
    // are skipped.
    if (!m_compositeKey.isEmpty() && m_items.includedFolders.size() == 1)
        m_singleFolderKey = m_items.includedFolders.front().Text();
    if (!m_singleFolderKey.isEmpty())
        m_folderDetails = CObjectDetails(document.GetFolderDetailFields(), document.GetFolderDetails(CObjectID(m_singleFolderKey)));
    m_jobDetails = CObjectDetails(document.GetDetailFields().fileFields, document.GetJobDetailsValues());
    m_detailsLoaded = true;
}

// Treats the label as a reference to one subject and asks that subject for the field. The answered
// flag is separate from the result: once a single carrier is found the label has claimed the
// lookup, and callers must return even a false result instead of trying other sources.
bool CCompositePage::FindLabelField(const QString& label, const QString& name, int flags, VARIANT* value, int kind,
                                    bool* answered)
{
    *answered = false;
    CObjectIDList carriers;
    const auto own = m_labelMap.find(label);
    if (own != m_labelMap.end())
        carriers = CObjectIDList(own->second.begin(), own->second.end());
    // The page's own label map wins over the document. If it lists two subjects for the label, the
    // document isn't searched and the label stays unanswered, because the next test wants exactly
    // one.
    if (carriers.isEmpty())
        carriers = m_singleFolderKey.isEmpty()
            ? GetDocument()->FindSubjectsByLabel(label)
            : GetDocument()->FindSubjectsByLabelInFolder(label, CObjectID(m_singleFolderKey));
    if (carriers.size() != 1)
        return false;
    *answered = true;
    CItemInfoSource subject(GetDocument(), carriers.front());
    return subject.FindField(nullptr, name, flags, value, kind);
}

bool CCompositePage::FindFolderChain(const QString& name, int flags, VARIANT* value, int kind)
{
    return FindFolderChainField(CObjectID(m_singleFolderKey), name, flags, value, kind);
}

// Resolves a field in order of precedence. A category is tried as a label before the built-in
// names, so a subject labeled "folder" hides the folder details. Without a category the name
// itself is tried as a label, then the built-in names, the folder chain, the job details, the
// document and finally the base page.
bool CCompositePage::FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind)
{
    // Bit 2 lets the base page answer first; if it finds nothing, the normal order still runs.
    if ((flags & 2) && CPage::FindField(category, name, flags, value, kind))
        return true;
    if (GetDocument().isNull())
        return false;
    LoadDetails();
    CTheDocument& document = *GetDocument();
    if (category && !category->isEmpty()) {
        bool answered = false;
        const bool found = FindLabelField(*category, name, flags, value, kind, &answered);
        if (answered)
            return found;
        if (Is(category, "folder"))
            return document.FindDetailsField(m_folderDetails, name, flags, value, kind);
        if (Is(category, "folders"))
            return FindFolderChain(name, flags, value, kind);
        if (Is(category, "file"))
            return document.FindDetailsField(m_jobDetails, name, flags, value, kind);
        return CPage::FindField(category, name, flags, value, kind);
    }
    bool answered = false;
    // Here the name is the label, and the empty field name asks for the subject itself.
    const bool found = FindLabelField(name, QString(), flags, value, kind, &answered);
    if (answered)
        return found;
    if (kind == IskText) {
        QString text;
        if (name.compare(QLatin1String("name"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String("composite"), Qt::CaseInsensitive) == 0)
            text = GetCompositeName(CObjectID(m_compositeKey));
        else if (name.compare(QLatin1String("folder"), Qt::CaseInsensitive) == 0 && !m_singleFolderKey.isEmpty())
            text = document.GetFolderName(CObjectID(m_singleFolderKey));
        // An empty name is not an answer, so the lookup goes on to the folder chain and beyond.
        if (!text.isEmpty()) {
            SetVariantText(value, text);
            return true;
        }
    } else if (kind == IskImage && name.compare(QLatin1String("folder"), Qt::CaseInsensitive) == 0
               && !m_singleFolderKey.isEmpty()) {
        const CObjectID image = document.GetFolderPrimaryImage(CObjectID(m_singleFolderKey));
        // Unlike the text case, a missing folder image ends the lookup here.
        if (image.IsEmpty())
            return false;
        ComPtr<zorImage::IBitmap> bitmap = GetImageBitmapFor(image.Text(), (flags & 16) != 0);
        if (!bitmap)
            return false;
        // Clear first to release what the variant held; Detach then hands the bitmap's reference
        // to the caller without another AddRef.
        VariantClear(value);
        value->vt = VT_UNKNOWN;
        value->punkVal = bitmap.Detach();
        return true;
    }
    if (FindFolderChain(name, flags, value, kind))
        return true;
    {
        // The answer goes into a local variant so that an empty job detail counts as not found and
        // leaves the caller's value untouched for the sources below.
        Variant answer;
        if (document.FindDetailsField(m_jobDetails, name, flags, &answer, kind) && answer.vt != VT_EMPTY) {
            VariantClear(value);
            VariantCopy(value, &answer);
            return true;
        }
    }
    if (document.FindField(nullptr, name, flags, value, kind))
        return true;
    return CPage::FindField(category, name, flags, value, kind);
}

ComPtr<zorImage::IBitmap> CCompositePage::GetImageBitmapFor(const QString& key, bool rendered)
{
    if (key.isEmpty())
        return ComPtr<zorImage::IBitmap>();
    // The key is recorded before loading, so it counts as a reference of this page even when no
    // bitmap comes back.
    m_ownReferences.insert(key);
    // The flag asks for the rendered form (keyed onto its background), as draft images do.
    return GetDocument()->GetImageObject(CObjectID(key), 0, rendered ? ImageObjectRenderDraft : ImageObjectKeyedDraft);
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
    // One past the last row is the "before the start" state: the following Next wraps to row 0.
    m_position = int(m_keys->size());
}

// Steps to the next row and builds its source. With three keys, calls after Reset give positions
// 0, 1, 2 and then 3, which returns false; one more call starts again at 0.
bool CCompositePage::CMultipleItemsInfoSource::Next()
{
    if (m_keys->isEmpty())
        return false;
    m_position = m_position >= m_keys->size() ? 0 : m_position + 1;
    // The count picks the label for the rows that follow. For keys A, blank, B and a count
    // starting at 0, A gets label 0, while the blank and B get label 1.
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
    // The bounds test must come first, since the end position is not a valid index.
    return m_position >= m_keys->size() || (*m_keys)[m_position].IsEmpty();
}

QString CCompositePage::CMultipleItemsInfoSource::GetCurrentLabel()
{
    return m_labels && m_blanks < m_labels->size() ? (*m_labels)[m_blanks] : QString();
}

void CCompositePage::CMultipleItemsInfoSource::ReleaseCurrent()
{
    // The pointer is nulled so that the destructor and Next can delete it again harmlessly, and so
    // that FindField turns to the page.
    delete m_current;
    m_current = nullptr;
}

bool CCompositePage::CMultipleItemsInfoSource::FindField(const QString* category, const QString& name, int flags,
                                                         VARIANT* value, int kind)
{
    // A row's source has the final word: its failure is not passed on to the page, which answers
    // only when there is no current source, as on a blank row.
    if (m_current)
        return m_current->FindField(category, name, flags, value, kind);
    return m_page->FindField(category, name, flags, value, kind);
}
