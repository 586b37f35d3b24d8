// HotFolderSettings: the process-wide defaults and file-name fields of the hot-folder scan.
#pragma once

#include <QByteArray>
#include <cstdint>

struct HotFolderSettings {
    // The six parameters that come either from the default or from the image's file name.
    enum Parameter { Resolution, Copies, NotchGap, Cut, Notch, JobName, ParameterCount };

    std::int32_t defaultResolution = 200;
    std::int32_t defaultCopies = 1;
    float defaultNotchGap = 10.0f;
    std::int32_t cutAtEndOfFolder = 0;
    std::int32_t notchAtEndOfFolder = 0;
    QByteArray defaultJobName = "Job1";
    QByteArray fieldName[ParameterCount] = {"Res", "Copy", "Gap", "Cut", "Notch", "Job"};
    QByteArray separator = "~";
    bool autoResolution = false;
    bool autoNotch = false;
    bool autoJobName = false;
    std::int32_t backprintOption = 0;
    bool fromFileName[ParameterCount] = {};

    template <typename Set> void SetDefault(Parameter p, Set set)
    {
        set(*this);
        fromFileName[p] = false;
    }
    void SetCustom(Parameter p, const QByteArray& name)
    {
        fieldName[p] = name;
        fromFileName[p] = true;
    }
};

// The settings of this process, shared by every control.
HotFolderSettings& HotFolder();
