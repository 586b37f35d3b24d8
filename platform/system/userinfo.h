// The user's login name and the computer's name.
#pragma once

#include <QString>

// The login name of the effective user; empty when it cannot be found.
QString SystemUserName();
// The host name without its domain part; empty when it cannot be found.
QString SystemComputerName();
