// What the caller of a background raster decides when the background's file cannot be read.
#pragma once

#include <QString>

class BackgroundErrorHandler {
public:
    virtual ~BackgroundErrorHandler() = default;
    // Shown the message; true to try again (the user restored the file), false to go on without.
    virtual bool OnError(const QString& message) = 0;
};
