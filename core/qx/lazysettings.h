// LazySettings: holds the user's settings object, made on first use only.
#pragma once

#include <memory>

class QSettings;

class LazySettings {
public:
    LazySettings();
    ~LazySettings();
    LazySettings(const LazySettings&) = delete;
    LazySettings& operator=(const LazySettings&) = delete;

    // User scope, the default format, the running application's organisation and name; the
    // same object on every call.
    QSettings* settings();
    bool IsMade() const { return m_settings != nullptr; }

private:
    std::unique_ptr<QSettings> m_settings;
};
