// A printer plug-in of the tests' own that keeps one setting, its colour profile, in its property
// bag; the test names it, gives its class and answers its settings dialog.
#pragma once

#include "output/printing/rastrelinterfaces.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"

namespace rastreltest {

class ProfilePlugin : public ComObject<IRastrel, IRastrelSettings, IPersistPropertyBag> {
public:
    // What the plug-in calls itself, its class, what NewPage answers and the profile it starts with.
    ProfilePlugin(const QString& description, const CLSID& clsid, HRESULT newPage, const QString& profile)
        : m_description(description), m_clsid(clsid), m_newPage(newPage), m_profile(profile)
    {
    }

    HRESULT get_Description(BSTR* description) override
    {
        *description = SysAllocQString(m_description);
        return S_OK;
    }
    HRESULT get_FileFormat(RastrelFileFormat* format) override
    {
        *format = RastrelFileFormat{10, 300, 90};
        return S_OK;
    }
    HRESULT StartJob(BSTR, BSTR) override { return S_OK; }
    HRESULT StartOrder(BSTR, int) override { return S_OK; }
    HRESULT NewPage(BSTR, BSTR, BSTR, float, float, int, BSTR*) override { return m_newPage; }
    HRESULT FinishedPage(BSTR, VARIANT_BOOL) override { return S_OK; }
    HRESULT EndOrder(VARIANT_BOOL) override { return S_OK; }
    HRESULT EndJob(VARIANT_BOOL) override { return S_OK; }

    HRESULT DoSettingsDialog(unsigned long) override { return S_FALSE; }
    HRESULT get_ICMProfile(BSTR* profile) override
    {
        *profile = SysAllocQString(m_profile);
        return S_OK;
    }
    HRESULT put_ICMProfile(BSTR profile) override
    {
        m_profile = BstrToQString(profile);
        return S_OK;
    }
    HRESULT get_LUT(VARIANT*) override { return S_FALSE; }
    HRESULT get_Sharpen(RastrelSharpen* sharpen) override
    {
        *sharpen = RastrelSharpen{0, 3, 100};
        return S_FALSE;
    }

    HRESULT GetClassID(CLSID* clsid) override
    {
        *clsid = m_clsid;
        return S_OK;
    }
    HRESULT InitNew() override { return S_OK; }
    HRESULT Load(IPropertyBag* bag, IErrorLog* log) override
    {
        Variant value;
        value.vt = VT_BSTR;
        const HRESULT hr = bag->Read(u"ICMProfile", &value, log);
        if (SUCCEEDED(hr) && value.vt == VT_BSTR)
            m_profile = BstrToQString(value.bstrVal);
        return S_OK;
    }
    HRESULT Save(IPropertyBag* bag, BOOL, BOOL) override
    {
        Variant value(m_profile);
        return bag->Write(u"ICMProfile", &value);
    }

protected:
    HRESULT QueryOtherInterface(REFIID iid, void** object) override
    {
        if (iid != IID_IPersist)
            return E_NOINTERFACE;
        *object = static_cast<IPersist*>(static_cast<IPersistPropertyBag*>(this));
        AddRef();
        return S_OK;
    }

    QString m_description;
    CLSID m_clsid;
    HRESULT m_newPage;
    QString m_profile;
};

} // namespace rastreltest
