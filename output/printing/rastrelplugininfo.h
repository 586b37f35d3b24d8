// RastrelPluginInfo: one printer-driver plug-in as the host knows it before a job (its class,
// display name and ProgID), and the plug-in's stored settings: a property bag per plug-in class
// under the profile section "Print\Rastrel".
#pragma once

#include "platform/com/guid.h"
#include "platform/com/unknown.h"

#include <QString>
#include <vector>

struct IRastrel;
struct IRastrelSettings;

class RastrelPluginInfo {
public:
    // The empty descriptor: not valid, the null class id, no texts.
    RastrelPluginInfo() = default;
    // Valid, with the class's display name and ProgID from its registration (empty when missing).
    explicit RastrelPluginInfo(REFCLSID clsid);

    bool IsValid() const { return m_valid; }
    const CLSID& Clsid() const { return m_clsid; }
    const QString& Name() const { return m_name; }
    const QString& ProgId() const { return m_progId; }
    // The name, or the ProgID when the name is empty.
    QString Label() const;

    // Whether the class is registered in the plug-in category: only such a class is ever created.
    bool IsRegisteredPlugin() const;
    // The plug-in's colour profile after loading its stored settings; empty when it cannot be
    // created or has no settings interface.
    QString GetIcmProfile() const;
    // Changes the profile in the plug-in's stored settings at once; dropped when it cannot be
    // created.
    void SetIcmProfile(const QString& profile) const;

private:
    bool m_valid = false;
    CLSID m_clsid{};
    QString m_name;
    QString m_progId;
};

// Creates the plug-in of a class registered in the plug-in category: CoCreateInstance, OleRun,
// then IRastrel; null when any step fails or the class is not in the category, with the failing
// step's code in result.
ComPtr<IRastrel> CreateRastrelPlugin(REFCLSID clsid, HRESULT* result = nullptr);
// The plug-in's settings interface; null for E_NOINTERFACE, any other failure raised.
ComPtr<IRastrelSettings> QueryDriverSettings(IRastrel* plugin);
// Loads (save false) or saves the object's property bag under section\{its class id}; false when
// the object has no bag persistence, no class id, no key (loading) or the call fails.
bool PersistObjectInRegistry(const QString& section, IUnknown* object, bool save);
bool LoadDriverSettings(const QString& section, IUnknown* object);
bool SaveDriverSettings(const QString& section, IUnknown* object);

// Every class registered in the plug-in category; the chosen plug-in keeps its descriptor. The
// message "Can't create Component Categories Manager" and an empty list when the category
// cannot be read.
std::vector<RastrelPluginInfo> DiscoverRastrelPlugins(const RastrelPluginInfo& chosen);
