// The shared part of the order header and item strip pages.
#include "output/orders/orderdesignpage.h"

#include "core/filenameparts.h"
#include "core/md5.h"
#include "core/myexception.h"
#include "core/singleprecision.h"
#include "design/design.h"
#include "design/designs.h"
#include "document/thedocument.h"
#include "output/pages/compositiondigest.h"
#include "output/pages/engineops.h"
#include "output/pages/render.h"

#include <cstring>

using namespace zorImage;

namespace {

// A copy of a design gets new element ids; it takes the design's own back, element by element,
// so that a filled page's ids, and with them its key, depend on the design and the fields only.
void KeepDesignIds(IImage* design, IImage* copy)
{
    if (!design || !copy)
        return;
    engine::PutId(copy, engine::GetId(design));
    ComPtr<ICompositeImage> from = engine::Query<ICompositeImage>(design);
    ComPtr<ICompositeImage> to = engine::Query<ICompositeImage>(copy);
    if (!from || !to)
        return;
    LONG count = 0, copies = 0;
    engine::Check<ICompositeImage>(from->get_Count(&count));
    engine::Check<ICompositeImage>(to->get_Count(&copies));
    if (count != copies)
        return;
    for (LONG i = 0; i < count; ++i) {
        const VARIANT at = engine::IndexVariant(i);
        ComPtr<IImage> a, b;
        engine::Check<ICompositeImage>(from->get_Item(at, a.ReleaseAndGetAddressOf()));
        engine::Check<ICompositeImage>(to->get_Item(at, b.ReleaseAndGetAddressOf()));
        KeepDesignIds(a.Get(), b.Get());
    }
}

} // namespace

COrderDesignPage::COrderDesignPage(const DocumentPtr& document, const QString& id, const QString& designName,
                                   CDesigns* designs, SetKind set, const char* keyPrefix, const char* sourceFile)
    : CPage(DocumentPtr()), m_orderDocument(document), m_designs(designs), m_designName(designName), m_id(id), m_set(set),
      m_keyPrefix(keyPrefix), m_sourceFile(sourceFile)
{
    if (!m_designs && m_orderDocument)
        m_designs = m_orderDocument->GetDesigns();
}

COrderDesignPage::~COrderDesignPage() = default;

CDesignSet* COrderDesignPage::GetSet()
{
    if (!m_designs)
        return nullptr;
    return m_set == HeaderSet ? &m_designs->GetOrderHeaderSet() : &m_designs->GetOrderItemStripSet();
}

bool COrderDesignPage::HasDesign()
{
    CDesignSet* set = GetSet();
    return set && set->Contains(m_designName);
}

ComPtr<IImage> COrderDesignPage::BuildPartImage(int variant)
{
    if (!HasDesign())
        return nullptr;
    // The set hands out a copy, so filling it leaves the library's composition as it is.
    ComPtr<IImage> image = GetSet()->GetImage(m_designName, variant == 1);
    KeepDesignIds(GetSet()->GetDesign(m_designName)->GetBaseImage(false).Get(), image.Get());
    FillComposition(image.Get(), this, variant, 0);
    return image;
}

ComPtr<IImage> COrderDesignPage::GetImage(int part)
{
    if (part < 0 || part > 2)
        throw CMyException(E_UNEXPECTED, "E_UNEXPECTED", m_sourceFile, 103);
    ComPtr<IImage>& image = m_parts[std::size_t(part)];
    if (!image)
        image = BuildPartImage(part == 2 ? 1 : 0);
    return image;
}

CPage::CacheKey COrderDesignPage::GetCacheKey()
{
    CMD5 md5;
    md5.Update(m_keyPrefix, std::strlen(m_keyPrefix) + 1);
    md5.Update(m_id.utf16(), std::size_t(m_id.size()) * 2);
    md5.Update(",", 1);
    md5.Update(m_designName.utf16(), std::size_t(m_designName.size()) * 2);
    // What the page shows decides the rendering too: the order, its customer and its items may
    // change while the ids stay; the filled elements carry ids of their content.
    if (ComPtr<IImage> image = GetImage(0)) {
        TZorFrameSize size{};
        engine::Check<IImage>(image->get_Frame(&size));
        const TZorFrame frame{size.units, size.width / 2, size.height / 2, size.width, size.height, size.reserved};
        DigestComposition(image.Get(), frame, frame, md5);
    }
    CacheKey key{};
    md5.Final(key.data());
    return key;
}

QString COrderDesignPage::GetDescription()
{
    CDesignSet* set = GetSet();
    if (!set)
        throw CMyException(E_INVALIDARG, "E_INVALIDARG", "designs", 474);
    return set->GetDescription(m_designName);
}

QString COrderDesignPage::GetTypeField()
{
    CDesignSet* set = GetSet();
    if (!set)
        throw CMyException(E_INVALIDARG, "E_INVALIDARG", "designs", 456);
    return GetFileTitlePart(set->GetDesignPath(m_designName));
}

DesignSize COrderDesignPage::GetPageSize()
{
    DesignSize size{Inches, 0, 0, 0};
    if (!HasDesign())
        return size;
    ComPtr<IImage> image = GetSet()->GetImage(m_designName, false);
    if (!image)
        engine::RaiseError(E_POINTER, InterfaceId<IImage>::get());
    TZorFrameSize frame{};
    engine::Check<IImage>(image->get_Frame(&frame));
    double width = 0, height = 0;
    if (frame.units == Inches) {
        width = frame.width;
        height = frame.height;
    } else if (frame.units == Millimetres) {
        width = frame.width / 25.4;
        height = frame.height / 25.4;
    }
    // The size record holds single precision.
    size.width = SinglePrecision(width);
    size.height = SinglePrecision(height);
    return size;
}

CCutMarks COrderDesignPage::GetCutMarks()
{
    if (!HasDesign())
        return CCutMarks();
    return GetSet()->GetCutMarks(m_designName);
}
