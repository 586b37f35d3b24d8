// The labeled image and the page area.
#include "zorimage/labeledimage.h"

#include "platform/com/bstr.h"
#include "zorimage/errors.h"
#include "zorimage/itemstream.h"

namespace zorImage {

namespace {

// Gives two holder items their own text and number fields on top of what HolderImage does.
// Interface queries, copying, saving and loading each combine a class's own part with the
// HolderImage part. Copy, save and load run the base first and stop if it fails, so in a stream a
// class's block follows the base's. That block opens with a version number, and its fields are
// read back in the order they were written. Property setters check or convert the value, store it
// and then call Changed().
constexpr quint16 kLabeledVersion = 1;
// Loading demands an exact match, so raising either number makes streams saved with the old one
// fail unless LoadSelf learns to read both.
constexpr quint16 kPageVersion = 1;

// A VARIANT as text: a string as it is, anything else converted (false when it cannot be).
bool TextOf(const VARIANT& value, QString* text)
{
    if (value.vt == VT_BSTR) {
        *text = BstrToQString(value.bstrVal);
        return true;
    }
    // A null variant does not convert to a string, so without this branch it would be refused
    // instead of clearing the text.
    if (value.vt == VT_EMPTY || value.vt == VT_NULL) {
        text->clear();
        return true;
    }
    // VariantChangeType writes a new string into this local and leaves the caller's value alone: a
    // VT_I4 of 42 gives "42". The string is ours, hence the VariantClear once it has been copied.
    VARIANT converted;
    VariantInit(&converted);
    if (FAILED(VariantChangeType(&converted, &value, 0, VT_BSTR)))
        return false;
    *text = BstrToQString(converted.bstrVal);
    VariantClear(&converted);
    return true;
}

HRESULT TextOut(const QString& text, VARIANT* out)
{
    // Whatever out held is overwritten without being freed, so it must not own anything on entry.
    // The caller frees the string.
    VariantInit(out);
    out->vt = VT_BSTR;
    out->bstrVal = SysAllocQString(text);
    return S_OK;
}

} // namespace

// The labeled image.

HRESULT LabeledImage::QueryMoreInterface(REFIID iid, void** object)
{
    // The cast matters: with several bases, the ILabeledImage part may lie at another address than
    // the object itself.
    if (iid == IID_ILabeledImage) {
        *object = static_cast<ILabeledImage*>(this);
        return S_OK;
    }
    return HolderImage::QueryMoreInterface(iid, object);
}

const CLSID& LabeledImage::ClassId() const { return CLSID_LabeledImage; }
QString LabeledImage::SourceName() const { return QStringLiteral("zorImage.LabeledImage"); }
ComPtr<ImageItem> LabeledImage::NewItem() const { return ComPtr<ImageItem>::Attach(new LabeledImage()); }

HRESULT LabeledImage::get_Label(VARIANT* label)
{
    if (!label)
        return Fail(E_POINTER, IID_ILabeledImage, QStringLiteral("a result pointer is null"));
    return TextOut(m_label, label);
}

HRESULT LabeledImage::put_Label(VARIANT label)
{
    QString text;
    // The text goes to a local first, so a value that cannot be converted leaves the old label in
    // place.
    if (!TextOf(label, &text))
        return Fail(E_INVALIDARG, IID_ILabeledImage, QStringLiteral("the label is not a text"));
    m_label = text;
    Changed();
    return S_OK;
}

HRESULT LabeledImage::put_LabelString(BSTR text)
{
    m_labelString = BstrToQString(text);
    Changed();
    return S_OK;
}

HRESULT LabeledImage::CopySelf(ImageItem& from, CopyKind kind)
{
    const HRESULT hr = HolderImage::CopySelf(from, kind);
    if (FAILED(hr))
        return hr;
    // The cast is unchecked: from must really be a LabeledImage.
    auto& source = static_cast<LabeledImage&>(from);
    m_label = source.m_label;
    m_labelString = source.m_labelString;
    return S_OK;
}

HRESULT LabeledImage::SaveSelf(ItemWriter& out)
{
    const HRESULT hr = HolderImage::SaveSelf(out);
    if (FAILED(hr))
        return hr;
    out.U16(kLabeledVersion);
    out.Text(m_label);
    out.Text(m_labelString);
    return S_OK;
}

HRESULT LabeledImage::LoadSelf(ItemReader& in)
{
    const HRESULT hr = HolderImage::LoadSelf(in);
    if (FAILED(hr))
        return hr;
    if (in.U16() != kLabeledVersion)
        return ZI_E_BADSTREAM;
    const QString label = in.Text();
    const QString labelString = in.Text();
    // One check covers all the reads above; the members are set only after it, so a cut-off block
    // leaves both texts as they were.
    if (!in.Ok())
        return ZI_E_BADSTREAM;
    m_label = label;
    m_labelString = labelString;
    return S_OK;
}

// The page area.

HRESULT PageImage::QueryMoreInterface(REFIID iid, void** object)
{
    if (iid == IID_IPageImage) {
        *object = static_cast<IPageImage*>(this);
        return S_OK;
    }
    return HolderImage::QueryMoreInterface(iid, object);
}

const CLSID& PageImage::ClassId() const { return CLSID_PageImage; }
QString PageImage::SourceName() const { return QStringLiteral("zorImage.PageImage"); }
ComPtr<ImageItem> PageImage::NewItem() const { return ComPtr<ImageItem>::Attach(new PageImage()); }

// Expands to a bare if with a return, so use it as a statement of its own, never directly before
// an else.
#define ZP_OUT(p)                                                                                                    \
    if (!(p))                                                                                                        \
    return Fail(E_POINTER, IID_IPageImage, QStringLiteral("a result pointer is null"))

HRESULT PageImage::get_Number(LONG* number)
{
    ZP_OUT(number);
    *number = m_type;
    return S_OK;
}

HRESULT PageImage::get_Name(BSTR* name)
{
    ZP_OUT(name);
    *name = SysAllocQString(m_subtype);
    return S_OK;
}

HRESULT PageImage::get_Type(VARIANT* type)
{
    ZP_OUT(type);
    VariantInit(type);
    type->vt = VT_I4;
    type->lVal = m_type;
    return S_OK;
}

HRESULT PageImage::put_Type(VARIANT type)
{
    VARIANT number;
    VariantInit(&number);
    // Conversion accepts more than integers: the text "2" gives 2, 2.6 rounds to 3 and an empty
    // variant gives 0. The range test sees the rounded number, so 3.4 passes as 3 while 3.6
    // becomes 4 and is refused.
    if (FAILED(VariantChangeType(&number, &type, 0, VT_I4)))
        return Fail(E_INVALIDARG, IID_IPageImage, QStringLiteral("the page kind is not a number"));
    if (number.lVal < 0 || number.lVal > 3)
        return Fail(E_INVALIDARG, IID_IPageImage, QStringLiteral("the page kind %1 is not 0 to 3").arg(number.lVal));
    m_type = number.lVal;
    Changed();
    return S_OK;
}

HRESULT PageImage::get_Subtype(VARIANT* subtype)
{
    ZP_OUT(subtype);
    return TextOut(m_subtype, subtype);
}

HRESULT PageImage::put_Subtype(VARIANT subtype)
{
    QString text;
    if (!TextOf(subtype, &text))
        return Fail(E_INVALIDARG, IID_IPageImage, QStringLiteral("the page subtype is not a text"));
    m_subtype = text;
    Changed();
    return S_OK;
}

HRESULT PageImage::put_Label(BSTR label)
{
    m_label = BstrToQString(label);
    Changed();
    return S_OK;
}

HRESULT PageImage::CopySelf(ImageItem& from, CopyKind kind)
{
    const HRESULT hr = HolderImage::CopySelf(from, kind);
    if (FAILED(hr))
        return hr;
    auto& source = static_cast<PageImage&>(from);
    m_type = source.m_type;
    m_subtype = source.m_subtype;
    m_label = source.m_label;
    return S_OK;
}

HRESULT PageImage::SaveSelf(ItemWriter& out)
{
    const HRESULT hr = HolderImage::SaveSelf(out);
    if (FAILED(hr))
        return hr;
    out.U16(kPageVersion);
    out.I32(m_type);
    out.Text(m_subtype);
    out.Text(m_label);
    return S_OK;
}

HRESULT PageImage::LoadSelf(ItemReader& in)
{
    const HRESULT hr = HolderImage::LoadSelf(in);
    if (FAILED(hr))
        return hr;
    if (in.U16() != kPageVersion)
        return ZI_E_BADSTREAM;
    const qint32 type = in.I32();
    const QString subtype = in.Text();
    const QString label = in.Text();
    // The stream bypasses put_Type, so its 0 to 3 range is enforced again here before any member
    // changes.
    if (!in.Ok() || type < 0 || type > 3)
        return ZI_E_BADSTREAM;
    m_type = type;
    m_subtype = subtype;
    m_label = label;
    return S_OK;
}

} // namespace zorImage
