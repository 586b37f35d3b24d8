// The page base: default answers, field lookups through the attached sources, references,
// rendering one part, and the hashing helpers of page cache keys.
#include "output/pages/page.h"

#include "core/md5.h"
#include "core/myexception.h"
#include "document/icmsourcespace.h"
#include "document/imagesource.h"
#include "document/thedocument.h"
#include "model/detailsfields.h"
#include "model/detailsvalues.h"
#include "model/imagesrecord.h"
#include "output/pages/engineops.h"
#include "output/pages/renderdevice.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"
#include "platform/gdi/gdi.h"
#include "platform/storage/storage.h"
#include "zorimage/records.h"

CPage::CPage(const DocumentPtr& document) : m_document(document), m_finalImages(FinalImages::Get(document)) {}

CPage::~CPage()
{
    // A holder still advised would call a sink that is gone.
    while (!m_holders.empty()) {
        ComPtr<IUnknown> holder = m_holders.begin()->second.holder;
        try {
            DetachHolder(engine::Query<zorImage::IHolderImage>(holder).Get());
        } catch (...) {
        }
        m_holders.erase(reinterpret_cast<quintptr>(holder.Get()));
    }
}

CPage::CacheKey CPage::GetCacheKey() { return CacheKey{}; }
std::set<int> CPage::GetContentKinds() { return {}; }
CTypedObjectID CPage::GetOwner() { return CTypedObjectID(); }
CTypedObjectID CPage::GetPageObject() { return CTypedObjectID(); }
QString CPage::GetDescription() { return QString(); }
QString CPage::GetErrorText() { return QString(); }
QString CPage::GetObjectNumber() { return QString(); }
QString CPage::GetObjectTag() { return QString(); }
QString CPage::GetUniqueName() { return QString(); }
QString CPage::GetColorCorrections() { return QString(); }
QString CPage::GetDesignName() { return QString(); }
QString CPage::GetDesignDescription() { return QString(); }
QString CPage::GetSizeCode() { return QString(); }
QString CPage::GetPriceCode() { return QString(); }
QString CPage::GetTypeField() { return QString(); }
QString CPage::GetProductKey() { return QString(); }
QString CPage::GetOrderKey() { return QString(); }
QString CPage::GetOrderItemKey() { return QString(); }
QString CPage::GetComponentNumber() { return QString(); }
QString CPage::GetCustomerKey() { return QString(); }
bool CPage::IsMultiSubject() { return false; }
bool CPage::IsMemberSelected() { return false; }
bool CPage::IsWholeGroup() { return false; }
int CPage::GetPageCount() { return 1; }
int CPage::GetCurrentPage() { return 0; }
void CPage::SetCurrentPage(int) {}
void CPage::SelectPageByObject(const CTypedObjectID&) {}
void CPage::ClearPageObject() {}
void CPage::SetPageObject(const CTypedObjectID&) {}
int CPage::GetCopies() { return 1; }
bool CPage::IsValid() { return true; }
bool CPage::IsFillable() { return false; }
void CPage::FillItems() {}
bool CPage::HasRoom() { return false; }
bool CPage::CanFill() { return false; }
bool CPage::ProcessNextItem(int*) { return false; }
void CPage::ProcessAllItems() {}
CCutMarks CPage::GetCutMarks() { return CCutMarks(); }
bool CPage::UsesItemLayout() { return false; }
int CPage::GetDesignVersion() { return 0; }
std::set<QString> CPage::GetOwnReferences() { return m_ownReferences; }

std::set<QString> CPage::GetReferences()
{
    std::set<QString> references;
    std::set<CPage*> visited;
    CollectReferences(references, visited);
    return references;
}

void CPage::CollectReferences(std::set<QString>& references, std::set<CPage*>&) { references = GetOwnReferences(); }

void CPage::AddInfoSource(const std::shared_ptr<CInfoSource>& source)
{
    if (source)
        m_sources.push_back(source);
}

CDesigns* CPage::GetDesigns() { return m_document ? m_document->GetDesigns() : nullptr; }

bool CPage::FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind)
{
    for (const std::shared_ptr<CInfoSource>& listed : m_sources) {
        const std::shared_ptr<CInfoSource> source = listed; // held while it is asked
        if (source->FindField(category, name, flags, value, kind))
            return true;
    }
    return false;
}

bool CPage::GetFieldValue(const InfoSourceParameters& parameters, const QString* category, const QString& name,
                          int flags, VARIANT* value, int kind)
{
    if (FindField(category, name, flags, value, kind))
        return true;
    for (const std::shared_ptr<CInfoSource>& listed : m_sources) {
        const std::shared_ptr<CInfoSource> source = listed;
        if (source->GetFieldValue(parameters, category, name, flags, value, kind))
            return true;
    }
    return false;
}

std::int32_t CPage::Query(std::int32_t a, std::int32_t b, std::int32_t c)
{
    for (const std::shared_ptr<CInfoSource>& listed : m_sources) {
        const std::shared_ptr<CInfoSource> source = listed;
        if (const std::int32_t answer = source->Query(a, b, c))
            return answer;
    }
    return 0;
}

void CPage::SetImageStorage(IStorage* storage) { m_storage = storage; }

void CPage::Render(RenderDevice& device, int part, zorImage::TZorRenderContext context)
{
    ComPtr<zorImage::IImage> image = GetImage(part);
    if (!image)
        return;
    zorImage::TZorFrame frame = GetPageSize().PageFrame();
    const RECT area = zorImage::DeviceRect(zorImage::FrameToDevice(context, frame));
    PatBlt(device.Dc(), area.left, area.top, area.right - area.left, area.bottom - area.top, WHITENESS);
    ImageSourceSpace source(m_document.get());
    const zorImage::TZorClip clip;
    engine::Check<zorImage::IImage>(device.DrawImageRect(source, image.Get(), &context, &frame, &clip, 1));
}

namespace {
void FeedText(CMD5& md5, const QString& text) { md5.Update(text.utf16(), std::size_t(text.size()) * 2); }
template <typename T> void FeedValue(CMD5& md5, T value) { md5.Update(&value, sizeof value); }
void FeedZero(CMD5& md5) { FeedValue<std::int32_t>(md5, 0); }
} // namespace

void CPage::HashDetails(CMD5& md5, const CDetailsFields& fields, const CDetailsValues& values)
{
    for (int i = 0; i < fields.GetCount(); ++i) {
        const CDetailsField& field = fields.GetAt(i);
        FeedText(md5, field.name);
        md5.Update(",", 1);
        const VARIANT& value = values.GetValue(field.id);
        if (value.vt != VT_EMPTY) {
            Variant text;
            ThrowIfFailed(VariantChangeType(&text, &value, 0, VT_BSTR));
            FeedText(md5, BstrToQString(text.bstrVal));
        }
        md5.Update(";", 1);
    }
}

void CPage::HashFolder(CMD5& md5, const CObjectID& folder)
{
    if (!m_document->FolderExists(folder)) {
        FeedZero(md5);
        return;
    }
    FeedText(md5, m_document->GetFolderName(folder));
    md5.Update(",", 1);
    HashDetails(md5, m_document->GetFolderDetailFields(), m_document->GetFolderDetails(folder));
}

void CPage::HashSubject(CMD5& md5, const CObjectID& subject)
{
    if (!m_document->SubjectExists(subject)) {
        FeedZero(md5);
        return;
    }
    HashDetails(md5, m_document->GetItemDetailFields(), m_document->GetSubjectDetails(subject));
}

void CPage::HashImage(CMD5& md5, const CObjectID& image)
{
    if (!m_document->ImageExists(image)) {
        FeedZero(md5);
        return;
    }
    CImageProcessing processing;
    m_document->GetImageProcessing(image, processing);
    FeedValue<std::int32_t>(md5, processing.orientation.orientation);
    FeedValue<BYTE>(md5, processing.orientation.flipVertical);
    FeedValue<BYTE>(md5, processing.orientation.flipHorizontal);
    FeedValue<std::int32_t>(md5, m_document->GetImageRotate(image));
    const CropScale view = m_document->GetImageViewCombined(image, CObjectID());
    FeedValue(md5, view.x);
    FeedValue(md5, view.y);
    FeedValue(md5, view.scale);
    const ColorCorrection c = m_document->GetImageColorCorrection(image);
    for (std::int32_t v : {c.red, c.green, c.blue, c.intensity, c.saturation, c.contrast})
        FeedValue(md5, v);
    const CChromaKey key = m_document->GetImageChromaKey(image);
    if (key.on && key.mode == 1) {
        md5.Update(key.profile.constData(), std::size_t(key.profile.size()));
        for (const QList<ChromaKeySample>* list : {&key.opaque, &key.garbage})
            for (const ChromaKeySample& sample : *list)
                for (std::int32_t v : sample.values)
                    FeedText(md5, QString::number(v) + QLatin1Char(','));
    } else {
        md5.Update("-", 1);
    }
    HashDetails(md5, m_document->GetImageDetailFields(), m_document->GetImageDetails(image));
}

bool CPage::HashFinalImageModes(CMD5& md5)
{
    const QMap<int, int>& modes = m_finalImages->Modes();
    FeedValue<std::int32_t>(md5, modes.size());
    for (auto it = modes.constBegin(); it != modes.constEnd(); ++it) {
        FeedValue<std::int32_t>(md5, it.key());
        FeedValue<std::int32_t>(md5, it.value());
    }
    return !modes.isEmpty();
}

ComPtr<zorImage::IBitmap> CPage::GetFinalImageObject(const QString&, int) { return nullptr; }
