// The fixed lists of the subsystems' settings: loaded once at start-up in this order, saved at
// exit in the same order.
#pragma once

#include <vector>

struct SubsystemSettings {
    const char* name;
    void (*load)();
    void (*save)();
};

// The subsystems whose settings the program keeps, in the order they load and save.
const std::vector<SubsystemSettings>& SubsystemSettingsList();

void LoadSubsystemSettings();
void SaveSubsystemSettings();
