// CompactCompoundFile: copy, commit, rename over.
#include "platform/storage/compactfile.h"

#include "platform/storage/storage.h"
#include "platform/system/fileops.h"
#include "platform/system/lasterror.h"

#include <QFileInfo>

QString CompactCopyPath(const QString& path)
{
    return path + QStringLiteral(".cmp");
}

HRESULT CompactCompoundFile(const QString& path)
{
    const QString copyPath = CompactCopyPath(path);
    ComPtr<IStorage> source;
    HRESULT hr = StgOpenStorage(path, nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, nullptr, 0, source.ReleaseAndGetAddressOf());
    if (hr == STG_E_LOCKVIOLATION || hr == STG_E_SHAREVIOLATION)
        return hr;
    // Holding the file alone, a copy beside it can only be one a killed run left.
    if (QFileInfo::exists(copyPath))
        DeleteFilePath(copyPath);
    if (SUCCEEDED(hr)) {
        ComPtr<IStorage> target;
        hr = StgCreateDocfile(copyPath, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, target.ReleaseAndGetAddressOf());
        if (SUCCEEDED(hr))
            hr = source->CopyTo(0, nullptr, nullptr, target.Get());
        if (SUCCEEDED(hr))
            hr = target->Commit(STGC_DEFAULT);
    }
    source = nullptr;
    if (SUCCEEDED(hr) && (!TakeOverFileMode(path, copyPath) || !MoveFileReplace(copyPath, path)))
        hr = GetLastHRESULT();
    if (FAILED(hr) && QFileInfo::exists(copyPath))
        DeleteFilePath(copyPath);
    return hr;
}
