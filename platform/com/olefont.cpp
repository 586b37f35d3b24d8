// The OLE font object: a plain holder of its description.
#include "platform/com/olefont.h"

#include <QString>

// Keeps a font's name, size, weight, character set and style flags in memory and serves them
// through IFont. OleCreateFontIndirect fills an OleFont from a FONTDESC and hands it out as the
// interface asked for; from then on callers read and change it through the property pairs. Bold
// has no field of its own: it is worked out from the weight. Clone builds a second object from the
// same fields, and IsEqual compares them.
const IID IID_IFont = {0xBEF6E002, 0xA874, 0x101A, {0x8B, 0xBA, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB}};

namespace {

class OleFont final : public ComObject<IFont> {
public:
    OleFont(QString name, CY size, SHORT weight, SHORT charset, BOOL italic, BOOL underline, BOOL strike)
        : m_name(std::move(name)), m_size(size), m_weight(weight), m_charset(charset), m_italic(italic),
          m_underline(underline), m_strike(strike)
    {
    }

    HRESULT get_Name(BSTR* name) override
    {
        if (!name)
            return E_POINTER;
        *name = SysAllocQString(m_name);
        // A null BSTR still counts as success when the name is empty; with a non-empty name it
        // means that the allocation failed.
        return *name || m_name.isEmpty() ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT put_Name(BSTR name) override
    {
        m_name = BstrToQString(name);
        return S_OK;
    }
    HRESULT get_Size(CY* size) override { return Out(size, m_size); }
    HRESULT put_Size(CY size) override
    {
        m_size = size;
        return S_OK;
    }
    // Weights from 600 up read as bold, so 599 gives FALSE and 650 gives TRUE. The cast is needed
    // because the comparison yields bool, while Out takes one type T for both arguments.
    HRESULT get_Bold(BOOL* bold) override { return Out(bold, BOOL(m_weight >= 600)); }
    HRESULT put_Bold(BOOL bold) override
    {
        // Setting bold replaces the exact weight: 900 becomes 700 with TRUE, and 300 becomes 400
        // with FALSE.
        m_weight = bold ? 700 : 400;
        return S_OK;
    }
    HRESULT get_Italic(BOOL* italic) override { return Out(italic, m_italic); }
    HRESULT put_Italic(BOOL italic) override { return In(m_italic, italic); }
    HRESULT get_Underline(BOOL* underline) override { return Out(underline, m_underline); }
    HRESULT put_Underline(BOOL underline) override { return In(m_underline, underline); }
    HRESULT get_Strikethrough(BOOL* strike) override { return Out(strike, m_strike); }
    HRESULT put_Strikethrough(BOOL strike) override { return In(m_strike, strike); }
    HRESULT get_Weight(SHORT* weight) override { return Out(weight, m_weight); }
    HRESULT put_Weight(SHORT weight) override { return In(m_weight, weight); }
    HRESULT get_Charset(SHORT* charset) override { return Out(charset, m_charset); }
    HRESULT put_Charset(SHORT charset) override { return In(m_charset, charset); }
    HRESULT Reserved19() override { return E_NOTIMPL; }
    HRESULT Clone(IFont** copy) override
    {
        if (!copy)
            return E_POINTER;
        *copy = new OleFont(m_name, m_size, m_weight, m_charset, m_italic, m_underline, m_strike);
        return S_OK;
    }
    HRESULT IsEqual(IFont* other) override
    {
        if (!other)
            return E_POINTER;
        BSTR name = nullptr;
        CY size{};
        SHORT weight = 0, charset = 0;
        BOOL italic = 0, underline = 0, strike = 0;
        other->get_Name(&name);
        // get_Name hands over a BSTR that this method must free, so the text is converted before
        // SysFreeString.
        const QString otherName = BstrToQString(name);
        SysFreeString(name);
        other->get_Size(&size);
        other->get_Weight(&weight);
        other->get_Charset(&charset);
        other->get_Italic(&italic);
        other->get_Underline(&underline);
        other->get_Strikethrough(&strike);
        // Sizes compare as raw currency integers: 12 points is 120000 on both sides or the fonts
        // differ. The ! on the flags compares truth, not number, so 1 and -1 both count as set.
        const bool same = otherName == m_name && size.int64 == m_size.int64 && weight == m_weight &&
                          charset == m_charset && !italic == !m_italic && !underline == !m_underline &&
                          !strike == !m_strike;
        return same ? S_OK : S_FALSE;
    }
    HRESULT Reserved22() override { return E_NOTIMPL; }
    HRESULT Reserved23() override { return E_NOTIMPL; }
    HRESULT Reserved24() override { return E_NOTIMPL; }
    HRESULT Reserved25() override { return E_NOTIMPL; }
    HRESULT Reserved26() override { return E_NOTIMPL; }

private:
    template <typename T> static HRESULT Out(T* out, T value)
    {
        if (!out)
            return E_POINTER;
        *out = value;
        return S_OK;
    }
    template <typename T> static HRESULT In(T& field, T value)
    {
        field = value;
        return S_OK;
    }

    QString m_name;
    CY m_size;
    SHORT m_weight;
    SHORT m_charset;
    BOOL m_italic;
    BOOL m_underline;
    BOOL m_strike;
};

} // namespace

HRESULT OleCreateFontIndirect(const FONTDESC* description, REFIID iid, void** font)
{
    if (!font)
        return E_POINTER;
    *font = nullptr;
    if (!description)
        return E_POINTER;
    // A null face name becomes an empty one; any other must end in a zero unit, since no length is
    // passed.
    const QString name = description->lpstrName ? QString::fromUtf16(description->lpstrName) : QString();
    ComPtr<OleFont> made = MakeCom<OleFont>(name, description->cySize, description->sWeight, description->sCharset,
                                            description->fItalic, description->fUnderline, description->fStrikethrough);
    // QueryInterface gives the caller its own reference; if it fails, the object goes away with
    // made.
    return made->QueryInterface(iid, font);
}
