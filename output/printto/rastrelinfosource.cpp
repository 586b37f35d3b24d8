// The host's info source of a plug-in print run.
#include "output/printto/rastrelinfosource.h"

#include "document/iteminfosource.h"
#include "platform/com/bstr.h"

// Keeps two sets of texts for a plug-in: values under an index at levels from job to page, and
// formats with their expanded text. SetLevel and SetValue fill the first, SetSource the second,
// and the plug-in reads both through the two get_Value calls. A format added by Require reads as
// empty until the next SetSource. The caller owns each BSTR it is handed.
HRESULT CRastrelInfoSource::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IRastrelInfoSource && iid != IID_IRastrelInfoSource2)
        return E_NOINTERFACE;
    *object = static_cast<IRastrelInfoSource2*>(this);
    AddRef();
    return S_OK;
}

ULONG CRastrelInfoSource::AddRef() { return ++m_refs; }

ULONG CRastrelInfoSource::Release()
{
    // The count is copied because m_refs is gone once the object has deleted itself.
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT CRastrelInfoSource::get_Value(int index, BSTR* value)
{
    if (!value)
        return E_POINTER;
    // The most specific level that holds a text answers.
    for (auto level = m_levels.rbegin(); level != m_levels.rend(); ++level) {
        const auto found = level->second.find(index);
        // A stored empty text is passed over, so a less specific level can still answer.
        if (found != level->second.end() && !found->second.isEmpty()) {
            *value = SysAllocQString(found->second);
            return S_OK;
        }
    }
    *value = SysAllocQString(QString());
    return S_FALSE;
}

HRESULT CRastrelInfoSource::Require(BSTR format)
{
    // emplace leaves a known format alone, so registering it twice keeps its expanded text.
    m_formats.emplace(BstrToQString(format), QString());
    return S_OK;
}

HRESULT CRastrelInfoSource::get_Value(BSTR format, BSTR* value)
{
    if (!value)
        return E_POINTER;
    const auto found = m_formats.find(BstrToQString(format));
    if (found == m_formats.end()) {
        *value = SysAllocQString(QString());
        return S_FALSE;
    }
    *value = SysAllocQString(found->second);
    return S_OK;
}

void CRastrelInfoSource::SetLevel(int level)
{
    m_levels.erase(m_levels.lower_bound(level), m_levels.end());
    m_current = level;
}

void CRastrelInfoSource::SetValue(int index, bool found, const QString& text)
{
    if (found)
        m_levels[m_current][index] = text;
}

void CRastrelInfoSource::SetSource(CInfoSource* source)
{
    for (auto& format : m_formats)
        format.second = source ? ExpandInfoSourceText(source, format.first) : QString();
}

void CRastrelInfoSource::Reset()
{
    m_levels.clear();
    m_current = 0;
    for (auto& format : m_formats)
        format.second.clear();
}
