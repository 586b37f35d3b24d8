// Test helper: the viewer's profile, a colour folder of the test's own and default settings.
#pragma once

#include "bmptool/viewersettings.h"
#include "core/colordirectory.h"
#include "platform/registry/profile.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <gtest/gtest.h>

class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProfileApplicationName(QStringLiteral("Diffel"));
        m_colorFolder = testenv::NewFolder("Color");
        WriteProfileString(kColorSettingsSection, kColorFolderEntry, m_colorFolder);
        // No profiles of the user's own.
        qputenv("XDG_DATA_HOME", testenv::NewFolder("data").toLocal8Bit());
        diffel::Settings() = diffel::ViewerSettings();
    }
    void TearDown() override { diffel::Settings() = diffel::ViewerSettings(); }

    QString ColorFolder() const { return m_colorFolder; }

private:
    QString m_colorFolder;
};
