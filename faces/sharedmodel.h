// One loaded copy of a face model per process, and the setting that names where a model lies.
#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include <memory>
#include <mutex>
#include <utility>

// Reading a model takes a second or more: a service started again (or a test's) reuses the copy
// read from the same path while the file the path names is still there.
template <typename Model>
std::shared_ptr<const Model> SharedModel(const QString& path, const QString& fileThatMustExist)
{
    static std::mutex lock;
    static std::pair<QString, std::shared_ptr<const Model>> loaded;
    const std::lock_guard<std::mutex> guard(lock);
    if (loaded.second && loaded.first == path && QFileInfo(fileThatMustExist).isFile())
        return loaded.second;
    auto model = std::make_shared<const Model>(path);
    loaded = {path, model};
    return model;
}

// The path an environment variable names, or the installed one when it is unset.
inline QString ModelPathSetting(const char* variable, const char* installed)
{
    const QByteArray set = qgetenv(variable);
    return set.isEmpty() ? QString::fromLatin1(installed) : QString::fromLocal8Bit(set);
}
