// LazySettings: the settings object on first use.
#include "core/qx/lazysettings.h"

#include <QSettings>

LazySettings::LazySettings() = default;
LazySettings::~LazySettings() = default;

QSettings* LazySettings::settings()
{
    if (!m_settings)
        m_settings = std::make_unique<QSettings>();
    return m_settings.get();
}
