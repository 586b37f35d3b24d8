// The storage interface's own state and its shared bodies: validity by kind, the job's text
// fields, the details lookup and the freeze count.
#include "document/documentimpl.h"

#include "document/chromakeysource.h"

#include "core/filenameparts.h"
#include "core/infosource.h"
#include "core/localeformats.h"
#include "core/myexception.h"
#include "document/documentevents.h"
#include "document/fieldtexts.h"
#include "document/thedocument.h"
#include "model/graphicscache.h"
#include "platform/com/errorinfo.h"
#include "zorimage/bitmapinterfaces.h"
#include "zorimage/imageinterfaces.h"

#include <QDateTime>
#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {
bool Is(const QString& name, const char* text)
{
    return name.compare(QLatin1String(text), Qt::CaseInsensitive) == 0;
}

// "date", "date(n)" or "date(n": true with n (0 when absent) when name is the word with its
// optional argument.
bool WordWithArgument(const QString& name, const char* word, int* argument)
{
    const QLatin1String w(word);
    if (!name.startsWith(w, Qt::CaseInsensitive))
        return false;
    QStringRef rest = name.midRef(w.size());
    *argument = 0;
    if (rest.isEmpty())
        return true;
    if (rest.at(0) != QLatin1Char('('))
        return false;
    int i = 1;
    bool negative = false;
    if (i < rest.size() && (rest.at(i) == QLatin1Char('-') || rest.at(i) == QLatin1Char('+')))
        negative = rest.at(i++) == QLatin1Char('-');
    long long n = 0;
    while (i < rest.size() && rest.at(i).isDigit() && rest.at(i).unicode() < 128) {
        n = n * 10 + (rest.at(i++).unicode() - '0');
        if (n > 1000000000LL)
            n = 1000000000LL;
    }
    *argument = int(negative ? -n : n);
    return true;
}
// The graphic's element as a field's image value, named by the graphic's identity digest so a
// rendering kept by id is the graphic's own; false when the graphic has no element.
bool SetGraphicValue(const Graphic& graphic, VARIANT* value)
{
    IUnknown* item = graphic.GetItem() ? graphic.GetItem() : graphic.GetBitmap();
    if (!item)
        return false;
    const GraphicDigest& digest = graphic.GetDigest();
    if (std::any_of(digest.begin(), digest.end(), [](BYTE b) { return b != 0; })) {
        ComPtr<zorImage::IImage3> stamped;
        if (SUCCEEDED(item->QueryInterface(zorImage::IID_IImage3, reinterpret_cast<void**>(stamped.ReleaseAndGetAddressOf())))
            && stamped) {
            GUID id;
            static_assert(sizeof(GUID) == sizeof(GraphicDigest), "an element id is 16 bytes");
            std::memcpy(&id, digest.data(), sizeof id);
            const HRESULT hr = stamped->put_Id(id);
            if (FAILED(hr))
                throw _com_error(hr);
        }
    }
    VariantClear(value);
    item->AddRef();
    value->vt = VT_UNKNOWN;
    value->punkVal = item;
    return true;
}
} // namespace

CTheDocumentImpl::CTheDocumentImpl(CTheDocument* document) : m_document(document) {}

CTheDocumentImpl::~CTheDocumentImpl() = default;

void CTheDocumentImpl::RaiseEvent(Event& event)
{
    if (m_document)
        m_document->FireEvent(event);
}

GraphicsCache& CTheDocumentImpl::GetGraphicsCache(int kind)
{
    std::unique_ptr<GraphicsCache>& cache = kind == 0 ? m_graphicsCache1 : m_graphicsCache2;
    if (!cache)
        cache = std::make_unique<GraphicsCache>();
    return *cache;
}

bool CTheDocumentImpl::IsValidObjectID(const CTypedObjectID& object) const
{
    switch (object.type) {
    case OT_FOLDER:
        return FolderExists(object.key);
    case OT_SUBJECT:
        return SubjectExists(object.key);
    case OT_FAMILY:
        return FamilyExists(object.key);
    case OT_IMAGE:
        return ImageExists(object.key);
    default:
        throw std::invalid_argument("Invalid object type in IsValidObjectID()");
    }
}

bool CTheDocumentImpl::GetDateTimeInfo(const QString& name, VARIANT* value, int kind) const
{
    if (kind != IskText)
        return false;
    int n = 0;
    if (WordWithArgument(name, "date", &n)) {
        SetVariantText(value, FormatUserShortDate(QDate::currentDate().addDays(n)));
        return true;
    }
    if (WordWithArgument(name, "time", &n)) {
        SetVariantText(value, FormatUserTime(QTime::currentTime().addSecs(n)));
        return true;
    }
    return false;
}

bool CTheDocumentImpl::GetJobInfo(const QString& name, VARIANT* value, int kind) const
{
    if (kind != IskText)
        return false;
    QString year;
    int sequence = 0;
    if (Is(name, "filename") || Is(name, "jobfilename"))
        SetVariantText(value, GetFileNamePart(GetPathName()));
    else if (Is(name, "jobname"))
        SetVariantText(value, GetTitle());
    else if (Is(name, "pathfilename") || Is(name, "jobpathfilename"))
        SetVariantText(value, GetPathName());
    else if (Is(name, "historicalyear") || Is(name, "legacyyear")) {
        GetJobCollectionYearSequence(year, sequence);
        SetVariantText(value, year);
    } else if (Is(name, "historicalsequence") || Is(name, "legacysequence")) {
        GetJobCollectionYearSequence(year, sequence);
        SetVariantText(value, QString::number(sequence + 1));
    } else if (Is(name, "historicalindex") || Is(name, "legacyindex"))
        SetVariantText(value, m_document ? QString::number(m_document->GetHistoricalIndex() + 1) : QString());
    else
        return false;
    return true;
}

bool CTheDocumentImpl::GetJobNumberInfo(const QString& name, VARIANT* value, int kind) const
{
    if (kind != IskText)
        return false;
    QString year;
    int sequence = 0;
    if (Is(name, "year")) {
        GetJobCollectionYearSequence(year, sequence);
        SetVariantText(value, year);
    } else if (Is(name, "sequence") || Is(name, "number")) {
        GetJobCollectionYearSequence(year, sequence);
        SetVariantText(value, QString::number(sequence + 1));
    } else if (Is(name, "index"))
        SetVariantText(value, m_document ? QString::number(m_document->GetHistoricalIndex()) : QString());
    else
        return false;
    return true;
}

bool CTheDocumentImpl::FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind)
{
    if (category) {
        if (category->isEmpty() || *category == QLatin1String("*"))
            return GetDateTimeInfo(name, value, kind);
        if (Is(*category, "file"))
            return GetJobInfo(name, value, kind);
        if (Is(*category, "historical"))
            return GetJobNumberInfo(name, value, kind);
        return false;
    }
    if (GetDateTimeInfo(name, value, kind) || GetJobInfo(name, value, kind) || GetJobNumberInfo(name, value, kind))
        return true;

    CObjectDetails job(GetDetailFields().fileFields, GetJobDetails());
    Variant answer;
    if (FindDetailsField(job, name, flags, &answer, kind) && !IsEmptyVariant(answer)) {
        VariantCopy(value, &answer);
        return true;
    }
    if (kind == IskImage && !name.isEmpty()) {
        if (SetGraphicValue(GetGraphic(name, flags & IsfExtra), value))
            return true;
    }
    return false;
}

bool CTheDocumentImpl::FindDetailsField(const CObjectDetails& details, const QString& name, int flags, VARIANT* value,
                                        int kind)
{
    if (kind != IskText && kind != IskImage)
        return false;
    const bool quoted = (flags & IsfDelimited) != 0;
    const FieldReference ref = ResolveFieldReference(name, quoted, details.fields);
    // A password is a secret: known, but never expanded into a text or taken as an image name.
    const bool secret = !ref.id.IsEmpty() && details.fields.Get(ref.id).special == DSR_PASSWORD;
    if (kind == IskText) {
        if (secret)
            return true;
        // A field's own value keeps its page text (Yes/No, money); role words, derived names
        // and initials are answered by the template lookup.
        if (!ref.id.IsEmpty()) {
            const QString text = FormatDetailsValueText(details.fields.Get(ref.id), details.values.GetValue(ref.id));
            if (!text.isEmpty())
                SetVariantText(value, text);
            return true;
        }
        Variant text;
        if (!LookupDetailsText(details, name, quoted, &text))
            return false;
        if (text.vt == VT_BSTR && SysStringLen(text.bstrVal) > 0)
            VariantCopy(value, &text);
        return true;
    }
    Variant stored;
    if (secret || !LookupDetailsValue(details, name, quoted, &stored))
        return false;
    QString text;
    if (stored.vt == VT_BSTR)
        text = BstrToQString(stored.bstrVal);
    else if (stored.vt != VT_EMPTY && stored.vt != VT_NULL) {
        Variant converted;
        HRESULT hr = VariantChangeType(&converted, &stored, 0, VT_BSTR);
        if (FAILED(hr))
            throw CMyException(hr, "FindDetailsField");
        text = BstrToQString(converted.bstrVal);
    }
    if (text.isEmpty())
        return false;
    // A name of no graphic is answered, with no value.
    SetGraphicValue(GetGraphic(text, flags & IsfExtra), value);
    return true;
}

const CDesigns* CTheDocumentImpl::GetDesigns() const
{
    return const_cast<CTheDocumentImpl*>(this)->GetDesigns();
}

void CTheDocumentImpl::Freeze(int)
{
    if (m_freezeCount++ == 0) {
        FileFreezeEvent event;
        RaiseEvent(event);
    }
}

bool CTheDocumentImpl::Unfreeze(int)
{
    if (m_freezeCount <= 0)
        return false;
    if (--m_freezeCount == 0) {
        FileUnfreezeEvent event;
        RaiseEvent(event);
        return true;
    }
    return false;
}

ChromaKeySource::~ChromaKeySource() = default;
