// One loaded copy of a face model per process, and the setting that names where a model lies.
#pragma once

#include "core/programlayout.h"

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

// The folder of a model the package ships in the installed program's data folder, else the one
// setup fills; the environment variable names another either way.
inline QString ShippedModelFolder(const char* variable, const char* subfolder, const char* setupFolder)
{
    const ProgramLayout layout = GetProgramLayout();
    const QString shipped = layout.data + QLatin1Char('/') + QLatin1String(subfolder);
    if (layout.installed && QFileInfo(shipped).isDir())
        return ModelPathSetting(variable, shipped.toLocal8Bit().constData());
    return ModelPathSetting(variable, setupFolder);
}
