// DriverObject: what every driver class shares (its settings record and their persistence, the
// settings interface, the description, error-info support, the module's object count), and
// OlderDriver, the build most drivers use, whose contract methods convert their arguments and
// call the device hooks OnStartJob, OnNewPage and OnEndJob.
//
// A settings record is a plain value with the seven common fields (dpi, imageFormat, quality,
// icmProfile, sharpenOn, sharpenKernel, sharpenStrength) and LoadFields() and SaveFields(), the
// bag keys in the driver's order.
#pragma once

#include "drivers/contract/rastrel.h"
#include "drivers/skeleton/bagvalues.h"
#include "drivers/skeleton/drivererrors.h"
#include "drivers/skeleton/drivermodule.h"
#include "platform/com/bstr.h"
#include "platform/system/lasterror.h"

#include <QCoreApplication>
#include <utility>
#include <vector>

// The answer of a settings dialog.
enum class DialogAnswer { Ok, Cancel, NotStarted };

// Runs a driver's Setup dialog, made as Dialog(parent, args...): OK or Cancel.
template <class Dialog, class... Args> DialogAnswer RunSetupDialog(unsigned long parent, Args&&... args)
{
    Dialog dialog(parent, std::forward<Args>(args)...);
    return dialog.Run() ? DialogAnswer::Ok : DialogAnswer::Cancel;
}

template <typename Settings, typename... Extra>
class DriverObject : public ComObject<IRastrel, IRastrelSettings, IPersistPropertyBag, Extra...> {
public:
    DriverObject() { LockDriverModule(); }

    const Settings& GetSettings() const { return m_settings; }
    void SetSettings(const Settings& settings) { m_settings = settings; }

    // IRastrel
    HRESULT get_Description(BSTR* description) override
    {
        if (!description)
            return E_POINTER;
        QString text;
        if (!FindStringResource(Strings(), DescriptionId(), ThreadLanguage(), &text))
            return E_FAIL;
        *description = SysAllocQString(text);
        return S_OK;
    }
    HRESULT StartOrder(BSTR, int) override { return S_OK; }
    HRESULT FinishedPage(BSTR, VARIANT_BOOL) override { return S_OK; }
    HRESULT EndOrder(VARIANT_BOOL) override { return S_OK; }

    // IPersistPropertyBag
    HRESULT GetClassID(CLSID* clsid) override
    {
        if (!clsid)
            return E_POINTER;
        *clsid = Clsid();
        return S_OK;
    }
    HRESULT InitNew() override
    {
        m_settings = Defaults();
        return S_OK;
    }
    HRESULT Load(IPropertyBag* bag, IErrorLog* log) override
    {
        if (!bag)
            return E_POINTER;
        Settings fresh = Defaults();
        const HRESULT hr = ReadBagFields(bag, log, LoadFields(fresh));
        if (FAILED(hr))
            return hr;
        Loaded(fresh);
        m_settings = fresh;
        return S_OK;
    }
    HRESULT Save(IPropertyBag* bag, BOOL, BOOL) override
    {
        if (!bag)
            return E_POINTER;
        Settings saved = m_settings;
        Saving(saved);
        return WriteBagFields(bag, SaveFields(saved));
    }

    // IRastrelSettings
    HRESULT DoSettingsDialog(unsigned long parent) override
    {
        // A dialog needs the widget application of a program; a host without one gets no dialog.
        QCoreApplication* app = QCoreApplication::instance();
        if (!app || !app->inherits("QApplication")) {
            SetLastError(ERROR_OUTOFMEMORY);
            return S_FALSE;
        }
        Settings copy = m_settings;
        switch (RunSettingsDialog(copy, parent)) {
        case DialogAnswer::Ok: m_settings = copy; return S_OK;
        case DialogAnswer::Cancel: return S_FALSE;
        case DialogAnswer::NotStarted: SetLastError(ERROR_OUTOFMEMORY); return S_FALSE;
        }
        return S_FALSE;
    }
    HRESULT get_ICMProfile(BSTR* profile) override
    {
        if (!profile)
            return E_POINTER;
        *profile = SysAllocQString(m_settings.icmProfile);
        return S_OK;
    }
    HRESULT put_ICMProfile(BSTR profile) override
    {
        m_settings.icmProfile = BstrToQString(profile);
        return S_OK;
    }
    HRESULT get_LUT(VARIANT*) override { return S_FALSE; }
    HRESULT get_Sharpen(_SHARPEN* sharpen) override
    {
        if (!sharpen)
            return E_POINTER;
        sharpen->on = m_settings.sharpenOn ? 1 : 0;
        sharpen->kernel = m_settings.sharpenKernel;
        sharpen->strength = m_settings.sharpenStrength;
        return m_settings.sharpenOn ? S_OK : S_FALSE;
    }

    // ISupportErrorInfo, for the drivers that answer it.
    HRESULT InterfaceSupportsErrorInfo(REFIID iid)
    {
        for (const IID& known : ErrorInfoInterfaces())
            if (known == iid)
                return S_OK;
        return S_FALSE;
    }

protected:
    ~DriverObject() override { UnlockDriverModule(); }

    virtual CLSID Clsid() const = 0;
    virtual UINT DescriptionId() const { return 100; }
    virtual Settings Defaults() const { return Settings(); }
    virtual BagFields LoadFields(Settings& s) const { return s.LoadFields(); }
    virtual BagFields SaveFields(Settings& s) const { return s.SaveFields(); }
    // After the keys were read into a fresh record, and before a copy is written.
    virtual void Loaded(Settings&) const {}
    virtual void Saving(Settings&) const {}
    virtual DialogAnswer RunSettingsDialog(Settings& copy, unsigned long parent) = 0;
    virtual std::vector<IID> ErrorInfoInterfaces() const { return {IID_IRastrel, IID_IRastrelSettings}; }
    virtual const DriverModule& Module() const = 0;
    const DriverStringTable& Strings() const { return *Module().strings; }

    HRESULT QueryOtherInterface(REFIID iid, void** object) override
    {
        if (iid == IID_IPersist) {
            *object = static_cast<IPersist*>(static_cast<IPersistPropertyBag*>(this));
            this->AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }

    Settings m_settings;
};

// The older build: the contract methods over the device hooks; texts as the system's ANSI text.
template <typename Settings, typename... Extra>
class OlderDriver : public DriverObject<Settings, Extra...> {
public:
    HRESULT get_FileFormat(_FILE_FORMAT* format) override
    {
        if (!format)
            return E_POINTER;
        const Settings& s = this->m_settings;
        if (s.imageFormat == 1)
            *format = {3, std::int16_t(s.dpi), 0};
        else if (s.imageFormat == 2 && HasBitmapFormat())
            *format = {6, std::int16_t(s.dpi), 0};
        else
            *format = {10, std::int16_t(s.dpi), std::int16_t(s.quality)};
        return S_OK;
    }
    HRESULT StartJob(BSTR, BSTR document) override { return OnStartJob(BstrToQString(document)); }
    HRESULT NewPage(BSTR description, BSTR, BSTR backprint, float width, float height, int copies,
                    BSTR* fileName) override
    {
        if (!fileName)
            return E_POINTER;
        *fileName = nullptr;
        QString name;
        const HRESULT hr = OnNewPage(BstrToQString(description), copies, &name, width, height, BstrToQString(backprint));
        if (FAILED(hr))
            return hr;
        *fileName = SysAllocQString(name);
        return hr;
    }
    HRESULT EndJob(VARIANT_BOOL success) override { return OnEndJob(success != VARIANT_FALSE); }

protected:
    virtual bool HasBitmapFormat() const { return false; }
    virtual HRESULT OnStartJob(const QString& document) = 0;
    virtual HRESULT OnNewPage(const QString& description, int copies, QString* fileName, float width, float height,
                              const QString& backprint) = 0;
    virtual HRESULT OnEndJob(bool success) = 0;
};

// The hooks an OlderDriver of Settings declares in its class, alike in every driver: the settings
// as loaded and as saved, its Setup dialog, and the job's start, pages and end.
#define ORVANTA_OLDER_DRIVER_HOOKS(Settings)                                                                         \
    void Loaded(Settings& s) const override;                                                                         \
    void Saving(Settings& s) const override;                                                                         \
    DialogAnswer RunSettingsDialog(Settings& copy, unsigned long parent) override;                                   \
    HRESULT OnStartJob(const QString& document) override;                                                            \
    HRESULT OnNewPage(const QString& description, int copies, QString* fileName, float width, float height,          \
                      const QString& backprint) override;                                                            \
    HRESULT OnEndJob(bool success) override

// A driver of paper pages with a class id and module of its own, which reports errors on all four
// of its interfaces.
template <typename Settings, const CLSID& ClassId, const DriverModule& (*ModuleOf)()>
class PaperPageDriver : public OlderDriver<Settings, IRastrelPaperPage, ISupportErrorInfo> {
protected:
    CLSID Clsid() const override { return ClassId; }
    const DriverModule& Module() const override { return ModuleOf(); }
    std::vector<IID> ErrorInfoInterfaces() const override
    {
        return {IID_IRastrel, IID_IRastrelPaper, IID_IRastrelPaperPage, IID_IRastrelSettings};
    }
};

// Makes a driver object with one reference and answers iid on it.
template <typename Driver> HRESULT CreateDriverObject(REFIID iid, void** object)
{
    auto* created = new Driver();
    const HRESULT hr = created->QueryInterface(iid, object);
    created->Release();
    return hr;
}
