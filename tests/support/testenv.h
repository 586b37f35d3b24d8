// Test helpers: the private folders every test process runs in, and the fixture folder.
#pragma once

#include <QString>

#include <functional>
#include <string>

namespace testenv {
// The temporary root that HOME, XDG_CONFIG_HOME and ORVANTA_REGISTRY point into.
QString Root();
// A new empty folder under the root.
QString NewFolder(const QString& name);
// tests/data/<relative>.
QString DataPath(const QString& relative);
// Debian's python3, which sees python3-olefile.
QString Python();

// The program-wide settings a test may change are put back after every test, in one place:
// each test program registers, once, the resets of the settings its libraries hold.
void AddGlobalReset(std::function<void()> reset);
// Runs every registered reset (after each test; a fixture may call it in its set-up too).
void ResetGlobals();
// Registers a reset from a static object of a test program.
struct GlobalReset {
    explicit GlobalReset(std::function<void()> reset) { AddGlobalReset(std::move(reset)); }
};

// The C library's numbers in German (a decimal comma) for the scope; on a minimal system, which
// ships the locale sources only, the one locale is compiled privately (LOCPATH). Restore(), or the
// end of the scope, puts the former numbers back and unsets LOCPATH.
class ScopedDecimalComma {
public:
    enum State { Ready, NoLocaledef, Failed };
    ScopedDecimalComma();
    ~ScopedDecimalComma() { Restore(); }
    ScopedDecimalComma(const ScopedDecimalComma&) = delete;
    ScopedDecimalComma& operator=(const ScopedDecimalComma&) = delete;

    State GetState() const { return m_state; }
    // Why the locale could not be had (localedef's own words where it ran).
    const std::string& Error() const { return m_error; }
    void Restore();

private:
    std::string m_saved;
    bool m_restored = false;
    State m_state = Failed;
    std::string m_error;
};
} // namespace testenv
