// Row-name rules on the row-names item's tags.
#include "model/imagerownames.h"

#include "platform/com/bstr.h"
#include "platform/com/errorinfo.h"
#include "platform/com/variant.h"

namespace {

// Keeps the row-name rules as separate named tags on an engine image item. GetSettings collects
// the tags into one RowNamesSettings through the typed readers and caches it; SetSettings writes
// each rule back under the same tag name and refreshes an existing cache. COM failures in either
// direction leave as a ComError through this check, so the tag names and types used by the two
// methods must stay in step.
void Check(HRESULT hr)
{
    if (FAILED(hr))
        throw ComError(hr);
}

// The tag as the wanted type; VT_EMPTY when the item has no such tag.
Variant ReadTag(zorImage::IImage* item, const char* name, VARTYPE wanted)
{
    if (!item)
        Check(E_POINTER);
    Variant value;
    BStr tag(QString::fromLatin1(name));
    Check(item->get_Tag(tag.Get(), &value));
    // VT_EMPTY has to be returned before the conversion: VariantChangeType would turn it into 0 or
    // an empty string, and ReadText could no longer tell a missing tag from an empty one.
    if (value.vt == VT_EMPTY || value.vt == wanted)
        return value;
    Variant converted;
    Check(VariantChangeType(&converted, &value, 0, wanted));
    return converted;
}

// Each non-zero number means on, so a tag holding VARIANT_TRUE, which converts to -1, counts as
// well.
void ReadFlag(zorImage::IImage* item, const char* name, bool& flag)
{
    const Variant value = ReadTag(item, name, VT_I2);
    flag = value.vt == VT_I2 && value.iVal != 0;
}

// A missing tag gives 0. A wider number must fit 16 bits: a VT_I4 of 40000 fails the conversion
// and raises the overflow as a ComError.
void ReadNumber(zorImage::IImage* item, const char* name, int& number)
{
    const Variant value = ReadTag(item, name, VT_I2);
    number = value.vt == VT_I2 ? int(value.iVal) : 0;
}

void ReadText(zorImage::IImage* item, const char* name, QString& text, const QString& missing = QString())
{
    const Variant value = ReadTag(item, name, VT_BSTR);
    text = value.vt == VT_BSTR ? BstrToQString(value.bstrVal) : missing;
}

// The number must lie within -32768 to 32767. A VT_I2 variant owns no memory, so the plain VARIANT
// needs no clearing afterwards.
void WriteNumber(zorImage::IImage* item, const char* name, int number)
{
    if (!item)
        Check(E_POINTER);
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_I2;
    value.iVal = SHORT(number);
    BStr tag(QString::fromLatin1(name));
    Check(item->put_Tag(tag.Get(), value));
}

void WriteText(zorImage::IImage* item, const char* name, const QString& text)
{
    if (!item)
        Check(E_POINTER);
    Variant value(text);
    BStr tag(QString::fromLatin1(name));
    Check(item->put_Tag(tag.Get(), value));
}

} // namespace

ImageRowNames::ImageRowNames(zorImage::IImage* item) : m_item(item) {}

ImageRowNames::~ImageRowNames() = default;

RowNamesSettings ImageRowNames::GetSettings() const
{
    // The rules are gathered in a separate object that becomes the cache only after the last read.
    // If a tag raises an error halfway, m_cache stays empty and the next call starts again.
    if (!m_cache) {
        auto read = std::make_unique<RowNamesSettings>();
        zorImage::IImage* item = m_item.Get();
        ReadFlag(item, "On", read->On);
        ReadNumber(item, "Naming", read->Naming);
        ReadNumber(item, "Order", read->Order);
        ReadFlag(item, "BackNameOn", read->BackNameOn);
        ReadText(item, "BackName", read->BackName);
        ReadFlag(item, "FrontNameOn", read->FrontNameOn);
        ReadText(item, "FrontName", read->FrontName);
        ReadFlag(item, "Override1On", read->Override1On);
        ReadText(item, "Override1Single", read->Override1Single);
        ReadFlag(item, "Override3On", read->Override3On);
        ReadText(item, "Override3Middle", read->Override3Middle);
        ReadText(item, "ReplaceRow", read->ReplaceRow);
        ReadText(item, "Prepend", read->Prepend);
        ReadText(item, "Append", read->Append);
        // The one text with a default of its own: it applies when the tag is missing, while a
        // stored empty delimiter stays empty.
        ReadText(item, "Delimiter", read->Delimiter, QStringLiteral(": "));
        m_cache = std::move(read);
    }
    return *m_cache;
}

void ImageRowNames::SetSettings(const RowNamesSettings& settings)
{
    zorImage::IImage* item = m_item.Get();
    WriteNumber(item, "On", settings.On ? 1 : 0);
    WriteNumber(item, "Naming", settings.Naming);
    WriteNumber(item, "Order", settings.Order);
    WriteNumber(item, "BackNameOn", settings.BackNameOn ? 1 : 0);
    WriteText(item, "BackName", settings.BackName);
    WriteNumber(item, "FrontNameOn", settings.FrontNameOn ? 1 : 0);
    WriteText(item, "FrontName", settings.FrontName);
    WriteNumber(item, "Override1On", settings.Override1On ? 1 : 0);
    WriteText(item, "Override1Single", settings.Override1Single);
    WriteNumber(item, "Override3On", settings.Override3On ? 1 : 0);
    WriteText(item, "Override3Middle", settings.Override3Middle);
    WriteText(item, "ReplaceRow", settings.ReplaceRow);
    WriteText(item, "Prepend", settings.Prepend);
    WriteText(item, "Append", settings.Append);
    WriteText(item, "Delimiter", settings.Delimiter);
    // Reached only when every write succeeded. Without this, GetSettings would go on returning the
    // old rules; with no cache yet, its next call reads the new tags.
    if (m_cache)
        *m_cache = settings;
}
