// The job-description writer's module: its one class and its registration.
#pragma once

#include "drivers/skeleton/drivermodule.h"

const DriverModule& QuendelModule();
HRESULT RegisterQuendel(const QString& modulePath);
HRESULT UnregisterQuendel();
