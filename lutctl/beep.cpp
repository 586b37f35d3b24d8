// The default beep.
#include "lutctl/beep.h"

#include <QApplication>

namespace gradix {

namespace {
// Sounds the application's beep, or calls the installed observer in its place; the observer lives
// in a function-local static, empty at first.
std::function<void()>& Observer()
{
    static std::function<void()> observer;
    return observer;
}
} // namespace

void Beep()
{
    if (Observer())
        Observer()();
    else
        QApplication::beep();
}

void SetBeepObserver(std::function<void()> observer) { Observer() = std::move(observer); }

} // namespace gradix
