// Runs a read that is given a named pipe without letting a reader that waits on it hang the suite.
#pragma once

#include <QFile>
#include <QString>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <unistd.h>

namespace testenv {

// Runs call on a thread of its own and answers whether it came back by itself within the bound.
// When it did not, the pipe is opened for writing and closed again until it comes back: that ends
// a reader's wait (its open finds a writer, its read the end of the data).
inline bool ReturnsWithoutAWriter(const QString& pipe, const std::function<void()>& call,
                                  std::chrono::seconds bound = std::chrono::seconds(30))
{
    std::future<void> done = std::async(std::launch::async, call);
    if (done.wait_for(bound) == std::future_status::ready) {
        done.get();
        return true;
    }
    const QByteArray name = QFile::encodeName(pipe);
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
    }
    done.get();
    return false;
}

} // namespace testenv
