// Helpers of the design tests: the engine registered, file choices answered, store contents.
#pragma once

#include "core/myexception.h"
#include "design/designengine.h"
#include "platform/storage/storage.h"
#include "platform/ui/userinterface.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"
#include "zorimage/records.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

namespace designtest {

using namespace zorImage;

inline void RegisterEngine() { ASSERT_EQ(zorImage::RegisterEngineClasses(), S_OK); }

// Answers every file choice with the next path of a list (Cancel when none is left) and keeps
// what was asked.
class ChoosingUi : public UserInterface {
public:
    QStringList answers;
    std::vector<FileChoice> asked;
    QStringList ChooseFiles(const FileChoice& choice, QWidget*) override
    {
        asked.push_back(choice);
        if (answers.isEmpty())
            return {};
        return {answers.takeFirst()};
    }
};

// The item names a design file's store holds, looked up one by one.
inline bool StoreHolds(const QString& path, const QString& name)
{
    ComPtr<IStorage> root;
    if (FAILED(StgOpenStorage(path, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, root.ReleaseAndGetAddressOf())))
        return false;
    if (!designengine::HasImagesStorage(root.Get()))
        return false;
    ComPtr<IImageStore> store = designengine::OpenImageStore(root.Get(), false);
    return designengine::StoreContains(store.Get(), name);
}

// The message of what f throws as a CMyException.
template <typename F> QString ThrownMessage(F&& f)
{
    try {
        f();
    } catch (const CMyException& e) {
        return e.Message();
    }
    return {};
}

} // namespace designtest
