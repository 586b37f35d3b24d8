// The engine's calling rules: creation by class id, optional interfaces and raised failures.
#include "output/pages/engineops.h"
#include "zorimage/engine.h"

#include <gtest/gtest.h>

namespace {

using namespace zorImage;

// An object whose every query answers the same code.
class Refusing final : public IUnknown {
public:
    explicit Refusing(HRESULT answer) : m_answer(answer) {}
    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return m_answer;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }

private:
    HRESULT m_answer;
};

TEST(EngineOperations, AMissingInterfaceIsNoErrorAndAnotherFailureIsRaisedWithItsInterface)
{
    Refusing none(E_NOINTERFACE);
    EXPECT_FALSE(engine::Query<IImage3>(&none));
    Refusing denied(E_ACCESSDENIED);
    try {
        engine::Query<IImage3>(&denied);
        ADD_FAILURE() << "answered";
    } catch (const ComError& e) {
        EXPECT_EQ(e.Error(), E_ACCESSDENIED);
        EXPECT_EQ(e.Guid(), IID_IImage3);
    }
}

TEST(EngineOperations, ObjectsAreMadeStartedAndAskedForTheirInterface)
{
    ASSERT_EQ(RegisterEngineClasses(), S_OK);
    ComPtr<IImage> composite = engine::Create<IImage>(CLSID_CompositeImage);
    ASSERT_TRUE(composite);
    EXPECT_FALSE(engine::Create<IStyledText>(CLSID_CompositeImage)) << "an interface it lacks";
    const GUID first = engine::GetId(composite.Get());
    GUID stamped = first;
    stamped.Data1 ^= 0xFFFFFFFFu;
    EXPECT_TRUE(engine::PutId(composite.Get(), stamped));
    EXPECT_EQ(engine::GetId(composite.Get()), stamped);
    Refusing plain(E_NOINTERFACE);
    EXPECT_FALSE(engine::PutId(&plain, stamped)) << "an element without IImage3 keeps its id";

    const GUID unknown{0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
    try {
        engine::CreateObject(unknown);
        ADD_FAILURE() << "made";
    } catch (const ComError& e) {
        EXPECT_EQ(e.Error(), REGDB_E_CLASSNOTREG);
    }
}

TEST(EngineOperations, AFailedCallKeepsTheErrorInformationItLeft)
{
    ASSERT_EQ(RegisterEngineClasses(), S_OK);
    ComPtr<IStyledText> text = engine::Create<IStyledText>(CLSID_TextImage);
    ASSERT_TRUE(text);
    try {
        engine::Check<IStyledText>(text->InsertText(nullptr, 3));
        ADD_FAILURE() << "inserted";
    } catch (const ComError& e) {
        EXPECT_EQ(e.Error(), E_INVALIDARG);
        EXPECT_EQ(e.Guid(), IID_IStyledText);
        EXPECT_FALSE(e.Description().isEmpty()) << "the engine's own description";
    }
}

TEST(EngineOperations, InformationLeftByAnEarlierCallIsNotTakenForTheFailingOnes)
{
    ICreateErrorInfo* create = nullptr;
    ASSERT_EQ(CreateErrorInfo(&create), S_OK);
    create->SetGUID(IID_IBitmap);
    const QString earlier = QStringLiteral("an earlier bitmap failure");
    create->SetDescription(reinterpret_cast<const OLECHAR*>(earlier.utf16()));
    ComPtr<IErrorInfo> stale;
    create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(stale.ReleaseAndGetAddressOf()));
    create->Release();
    ASSERT_EQ(SetErrorInfo(0, stale.Get()), S_OK);
    Refusing denied(E_ACCESSDENIED);
    try {
        engine::Query<IImage3>(&denied);
        ADD_FAILURE() << "answered";
    } catch (const ComError& e) {
        EXPECT_EQ(e.Error(), E_ACCESSDENIED);
        EXPECT_EQ(e.Guid(), IID_IImage3);
        EXPECT_NE(e.Description(), QStringLiteral("an earlier bitmap failure"));
    }
}

} // namespace
