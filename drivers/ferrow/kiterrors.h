// The failures inside the d-lab driver; each becomes an HRESULT at the COM boundary.
#pragma once

#include <QString>
#include <cstdint>
#include <stdexcept>

struct win32_error : std::runtime_error {
    explicit win32_error(std::uint32_t error) : std::runtime_error("win32"), code(error) {}
    std::uint32_t code;
};
struct kit_error : std::runtime_error {
    kit_error(const char* name, int result) : std::runtime_error("kit"), function(name), code(result) {}
    const char* function; // null when no kit function failed
    int code;
};
struct check_connection_error : kit_error {
    check_connection_error(const QString& h, const QString& p, int result)
        : kit_error("CheckConnection", result), host(h), port(p) {}
    QString host;
    QString port;
};
struct set_atty_error : kit_error {
    set_atty_error(const char* name, int atty, int result) : kit_error(name, result), attribute(atty) {}
    int attribute;
};
