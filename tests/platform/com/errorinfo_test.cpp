// The thread's error object and the COM error exception's messages.
#include "platform/com/errorinfo.h"

#include "platform/system/messagetext.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Follows an error object from its creation, through the slot each thread keeps for it, into the
// ComError exception. NewError builds the objects, SetErrorInfo installs one and GetErrorInfo
// takes it out again, leaving the slot empty. ThrowIfFailed uses the same slot to attach details
// to what it throws. The message tests cover the other half of ComError, the text it derives from
// the HRESULT alone.
const GUID kInterface = {0x12345678, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};

// Fills the object through its ICreateErrorInfo side and returns the IErrorInfo side of the same
// object. The help file is left unset, which ObjectAnswersBothInterfaces relies on to see a null
// BSTR.
ComPtr<IErrorInfo> NewError(const char16_t* source, const char16_t* description)
{
    ComPtr<ICreateErrorInfo> create;
    EXPECT_EQ(CreateErrorInfo(create.ReleaseAndGetAddressOf()), S_OK);
    create->SetGUID(kInterface);
    create->SetSource(source);
    create->SetDescription(description);
    create->SetHelpContext(17);
    return create.As<IErrorInfo>();
}

// An error object that reports its own destruction.
class ProbeErrorinfo : public ComObject<IErrorInfo> {
public:
    explicit ProbeErrorinfo(bool* destroyed) : m_destroyed(destroyed) {}
    ~ProbeErrorinfo() override { *m_destroyed = true; }
    HRESULT GetGUID(GUID* guid) override { *guid = GUID_NULL; return S_OK; }
    HRESULT GetSource(BSTR* text) override { *text = nullptr; return S_OK; }
    HRESULT GetDescription(BSTR* text) override { *text = nullptr; return S_OK; }
    HRESULT GetHelpFile(BSTR* text) override { *text = nullptr; return S_OK; }
    HRESULT GetHelpContext(DWORD* context) override { *context = 0; return S_OK; }

private:
    // Not owned: the destructor writes through it, so the flag must outlive the last reference to
    // the object.
    bool* m_destroyed;
};

TEST(ErrorInfo, ObjectAnswersBothInterfaces)
{
    ComPtr<IErrorInfo> info = NewError(u"Some.Source", u"It went wrong");
    ASSERT_TRUE(info);
    BStr text;
    ASSERT_EQ(info->GetSource(&text), S_OK);
    EXPECT_EQ(text.ToQString(), QStringLiteral("Some.Source"));
    ASSERT_EQ(info->GetDescription(&text), S_OK);
    EXPECT_EQ(text.ToQString(), QStringLiteral("It went wrong"));
    GUID guid{};
    ASSERT_EQ(info->GetGUID(&guid), S_OK);
    EXPECT_EQ(guid, kInterface);
    DWORD context = 0;
    ASSERT_EQ(info->GetHelpContext(&context), S_OK);
    EXPECT_EQ(context, 17u);
    ASSERT_EQ(info->GetHelpFile(&text), S_OK);
    EXPECT_EQ(text.Get(), nullptr) << "unset text is a null BSTR";
    EXPECT_TRUE(info.As<ICreateErrorInfo>());
    EXPECT_TRUE(info.As<IUnknown>());
}

TEST(ErrorInfo, GetHandsOverAndClears)
{
    ComPtr<IErrorInfo> info = NewError(u"src", u"desc");
    ASSERT_EQ(SetErrorInfo(0, info.Get()), S_OK);
    IErrorInfo* got = nullptr;
    ASSERT_EQ(GetErrorInfo(0, &got), S_OK);
    EXPECT_EQ(got, info.Get());
    // GetErrorInfo gives the caller a reference of its own to release; info still holds another,
    // so the object lives on.
    got->Release();
    // The first get emptied the slot. The second one succeeds with S_FALSE and also overwrites
    // got, which still held the old pointer.
    EXPECT_EQ(GetErrorInfo(0, &got), S_FALSE);
    EXPECT_EQ(got, nullptr);

    ASSERT_EQ(SetErrorInfo(0, info.Get()), S_OK);
    // Installing null is the way to clear the slot without fetching what is in it.
    ASSERT_EQ(SetErrorInfo(0, nullptr), S_OK);
    EXPECT_EQ(GetErrorInfo(0, &got), S_FALSE);
    EXPECT_EQ(SetErrorInfo(1, info.Get()), E_INVALIDARG);
    EXPECT_EQ(GetErrorInfo(0, nullptr), E_INVALIDARG);
}

TEST(ErrorInfo, EachThreadHasItsOwn)
{
    ComPtr<IErrorInfo> mine = NewError(u"main", u"main");
    // Installed before the worker starts, so an S_FALSE in the worker shows that it has a slot of
    // its own rather than a shared one.
    ASSERT_EQ(SetErrorInfo(0, mine.Get()), S_OK);
    bool destroyed = false;
    HRESULT seenByThread = E_FAIL;
    // The ComPtr that attaches the probe is a temporary and drops its reference at the end of its
    // statement, so the worker's slot then holds the only one left.
    std::thread worker([&] {
        IErrorInfo* got = nullptr;
        seenByThread = GetErrorInfo(0, &got);
        // Left installed: the thread's end releases it.
        SetErrorInfo(0, ComPtr<IErrorInfo>::Attach(new ProbeErrorinfo(&destroyed)).Get());
    });
    // The join has to precede the checks: it makes the worker's writes to both captured locals
    // visible, and the thread's own storage has been torn down by then.
    worker.join();
    EXPECT_EQ(seenByThread, S_FALSE);
    EXPECT_TRUE(destroyed);
    IErrorInfo* got = nullptr;
    ASSERT_EQ(GetErrorInfo(0, &got), S_OK);
    EXPECT_EQ(got, mine.Get());
    got->Release();
}

TEST(ComError, Messages)
{
    // Dispatch errors are numbered from the low word less 0x200: 0x80040201 gives 1, and
    // 0x80040A01 gives 0xA01 - 0x200 = 2561 - 512 = 2049. 0x80040200 itself would give 0 and falls
    // through to the hexadecimal form, which drops leading zeros, as 0x40200 shows.
    struct Case {
        const char* name;
        DWORD hr;
        QString expected;
    } cases[] = {
        {"first dispatch code", 0x80040201, QStringLiteral("IDispatch error #1")},
        {"interface code", 0x80040A01, QStringLiteral("IDispatch error #2049")},
        {"last dispatch code", 0x8004FFFF, QStringLiteral("IDispatch error #65023")},
        {"interface code 0x200", 0x80040200, QStringLiteral("Unknown error 0x80040200")},
        {"code without text", 0xA0DE0001, QStringLiteral("Unknown error 0xA0DE0001")},
        {"success code without text", 0x00040200, QStringLiteral("Unknown error 0x40200")},
        {"Win32 number", 0x00000005, QStringLiteral("Access is denied.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ComError(HRESULT(c.hr)).ErrorMessage(), c.expected);
    }
    for (HRESULT hr : {E_INVALIDARG, E_FAIL, E_OUTOFMEMORY, STG_E_FILENOTFOUND}) {
        SCOPED_TRACE(hr);
        const QString text = ComError(hr).ErrorMessage();
        const QString raw = SystemMessageTextRaw(hr);
        ASSERT_FALSE(raw.isEmpty());
        EXPECT_FALSE(text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')));
        // The raw system text may end in a line break; the message must be the same text with only
        // its tail cut off.
        EXPECT_TRUE(raw.startsWith(text));
        EXPECT_EQ(text, SystemMessageText(hr));
    }
    EXPECT_EQ(ComError(E_INVALIDARG).ErrorMessage(), QStringLiteral("The parameter is incorrect."));
}

TEST(ComError, CarriesTheErrorObject)
{
    ComPtr<IErrorInfo> info = NewError(u"Source.Name", u"Details");
    ComError error(E_FAIL, info.Get(), true);
    EXPECT_EQ(error.Error(), E_FAIL);
    EXPECT_EQ(error.Source(), QStringLiteral("Source.Name"));
    EXPECT_EQ(error.Description(), QStringLiteral("Details"));
    EXPECT_EQ(error.Guid(), kInterface);
    {
        ComError copy = error;
        // Starts without an error object, so the description seen below can only have come from
        // the assignment.
        ComError assigned(E_POINTER);
        assigned = copy;
        EXPECT_EQ(assigned.Description(), QStringLiteral("Details"));
        // ErrorInfo() returns a counted reference, so Attach takes it over without adding another.
        ComPtr<IErrorInfo> again = ComPtr<IErrorInfo>::Attach(assigned.ErrorInfo());
        EXPECT_EQ(again.Get(), info.Get());
    }
    ComError bare(E_FAIL);
    EXPECT_EQ(bare.ErrorInfo(), nullptr);
    EXPECT_TRUE(bare.Source().isNull());
    EXPECT_EQ(bare.Guid(), GUID_NULL);
}

TEST(ComError, ThrowIfFailedTakesTheThreadsErrorObject)
{
    EXPECT_NO_THROW(ThrowIfFailed(S_OK));
    // S_FALSE is a success code, so a test for anything other than S_OK would throw wrongly here.
    EXPECT_NO_THROW(ThrowIfFailed(S_FALSE));
    // The temporary ComPtr is gone after this statement; the slot's reference keeps the object
    // alive until the throw.
    SetErrorInfo(0, NewError(u"thrower", u"why").Get());
    try {
        ThrowIfFailed(E_ACCESSDENIED);
        FAIL() << "no throw";
    } catch (const ComError& e) {
        EXPECT_EQ(e.Error(), E_ACCESSDENIED);
        EXPECT_EQ(e.Description(), QStringLiteral("why"));
    }
    IErrorInfo* left = nullptr;
    // The throw must take the object out of the slot, or a later, unrelated failure could pick up
    // this description.
    EXPECT_EQ(GetErrorInfo(0, &left), S_FALSE);
}

} // namespace
