// The image sheet's field answers: the sheet title, the folder all its images share with the
// details of that folder, its parents and the job, the folder's picture, then the document.
#include "output/sheets/sheetpageimages.h"

#include "core/md5.h"
#include "document/thedocument.h"
#include "model/cropscale.h"
#include "output/pages/engineops.h"
#include "output/pages/onerrorabortretryignore.h"
#include "output/pages/render.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"


using namespace zorImage;

namespace {

// Answers the field requests of the current image sheet by asking sources from the nearest to the
// most general. FindField first has ResolveFields work out the folder common to the sheet's
// images, together with that folder's and the job's details, and keeps them in members for later
// requests. A request naming a category goes to one source, while one without a category falls
// through title, folder, folder chain, job, document and base page until something answers.
// Pictures leave through MakeFieldImage as COM objects inside the VARIANT.
bool Is(const QString& text, const char* name) { return text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

// VariantCopy duplicates a string or adds a reference, so the answer stays valid after the
// caller's local Variant is destroyed.
bool Take(VARIANT* value, const Variant& answer)
{
    VariantClear(value);
    VariantCopy(value, &answer);
    return true;
}

} // namespace

void CSheetPageImages::ResolveFields()
{
    if (m_resolved)
        return;
    CTheDocument& document = *GetDocument();
    m_sheetFolder = CObjectID();
    // An index out of range or a sheet without images leaves m_sheetFolder empty, which turns off
    // the folder answers below.
    if (m_current >= 0 && m_current < int(m_sheets.size()) && !m_sheets[size_t(m_current)].isEmpty()) {
        const QStringList& sheet = m_sheets[size_t(m_current)];
        const CObjectID folder = document.GetImageFolder(CObjectID(sheet.front()));
        bool shared = true;
        // One differing image is enough to drop the folder: images in folders A, A, B stop at the
        // third and leave m_sheetFolder empty.
        for (const QString& image : sheet)
            if (document.GetImageFolder(CObjectID(image)).Text() != folder.Text()) {
                shared = false;
                break;
            }
        if (shared)
            m_sheetFolder = folder;
    }
    m_folderDetails = m_sheetFolder.IsEmpty()
        ? CObjectDetails()
        : CObjectDetails(document.GetFolderDetailFields(), document.GetFolderDetails(m_sheetFolder));
    m_jobDetails = CObjectDetails(document.GetFileDetailFields(), document.GetJobDetailsValues());
    m_resolved = true;
}

bool CSheetPageImages::FindFolderChain(const QString& name, int flags, VARIANT* value, int kind)
{
    return FindFolderChainField(m_sheetFolder, name, flags, value, kind);
}

bool CSheetPageImages::FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind)
{
    if (flags & 0x2)
        return CPage::FindField(category, name, flags, value, kind);
    if (!GetDocument())
        return false;
    ResolveFields();
    CTheDocument& document = *GetDocument();
    if (category) {
        if (Is(*category, "folder"))
            return document.FindDetailsField(m_folderDetails, name, flags, value, kind);
        if (Is(*category, "folders"))
            return FindFolderChain(name, flags, value, kind);
        if (Is(*category, "file"))
            return document.FindDetailsField(m_jobDetails, name, flags, value, kind);
        return CPage::FindField(category, name, flags, value, kind);
    }
    if (kind == IskText) {
        QString text;
        if (Is(name, "sheet"))
            text = m_title;
        else if (Is(name, "folder") && !m_sheetFolder.IsEmpty())
            text = document.GetFolderName(m_sheetFolder);
        // An empty title or folder name is no answer, so the search goes on to the folder chain.
        if (!text.isEmpty()) {
            SetVariantText(value, text);
            return true;
        }
    } else if (kind == IskImage && Is(name, "folder") && !m_sheetFolder.IsEmpty()) {
        return MakeFieldImage(document.GetFolderPrimaryImage(m_sheetFolder).Text(), 0, (flags & 0x10) != 0, value);
    }
    if (FindFolderChain(name, flags, value, kind))
        return true;
    {
        // The lookup can succeed with an empty value, so it writes to a local Variant first; value
        // stays untouched and the document is asked next.
        Variant answer;
        if (document.FindDetailsField(m_jobDetails, name, flags, &answer, kind) && answer.vt != VT_EMPTY)
            return Take(value, answer);
    }
    if (document.FindField(nullptr, name, flags, value, kind))
        return true;
    return CPage::FindField(nullptr, name, flags, value, kind);
}

bool CSheetPageImages::MakeFieldImage(const QString& key, int level, bool raster, VARIANT* value)
{
    if (key.isEmpty())
        return false;
    ElementBitmaps bitmaps;
    if (!LoadElementBitmaps(key, 0, raster, &bitmaps))
        return false;
    ComPtr<IImage> element = MakeBitmapElement(key, bitmaps, QString());
    if (!element)
        return false;
    engine::Check<IImage>(element->put_Mode(0));
    engine::PutId(element.Get(), FieldImageKey(key, level, raster));
    VariantClear(value);
    value->vt = VT_UNKNOWN;
    // Detach hands the element's reference to the VARIANT, so the receiver releases it with
    // VariantClear.
    value->punkVal = element.Detach();
    return true;
}
