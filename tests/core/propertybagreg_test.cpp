// The registry property bag through the test's own registry file.
#include "core/propertybagreg.h"

#include <gtest/gtest.h>

namespace {

const QString kKey = QStringLiteral("Software\\Quorbis\\Talbrix\\Print\\Rastrel\\{0E5B1C2A-0000-4000-8000-00000000BA61}");

std::u16string Name(const char* text)
{
    return QString::fromLatin1(text).toStdU16String();
}

class PropertyBagRegTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeleteRegistryTree(HKEY_CURRENT_USER, kKey);
        bag = MakeCom<Zor::PropertyBagReg>();
        ASSERT_EQ(bag->Open(HKEY_CURRENT_USER, kKey, Zor::KeySetValue), S_OK);
    }

    HRESULT Write(const char* name, VARIANT v) { return bag->Write(Name(name).c_str(), &v); }
    HRESULT Read(const char* name, Variant& v) { return bag->Read(Name(name).c_str(), &v, nullptr); }
    // What the store holds, read independently of the bag.
    DWORD StoredType(const char* name, QByteArray* data = nullptr)
    {
        RegistryKey key(HKEY_CURRENT_USER, kKey);
        DWORD type = 0;
        QByteArray bytes;
        if (RegQueryValueEx(key.handle(), QString::fromLatin1(name), &type, &bytes) != ERROR_SUCCESS)
            return DWORD(-1);
        if (data)
            *data = bytes;
        return type;
    }

    ComPtr<Zor::PropertyBagReg> bag;
};

VARIANT Make(VARTYPE vt, LONGLONG bits)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = vt;
    v.llVal = bits;
    return v;
}

TEST_F(PropertyBagRegTest, WritesEachTypeAsItsRegistryValue)
{
    struct Case {
        const char* name;
        VARIANT value;
        DWORD type;
        QByteArray bytes;
    } cases[] = {
        {"bool true", Make(VT_BOOL, VARIANT_TRUE), REG_DWORD, QByteArray("\1\0\0\0", 4)},
        {"bool false", Make(VT_BOOL, VARIANT_FALSE), REG_DWORD, QByteArray(4, '\0')},
        {"i1", Make(VT_I1, 100), REG_DWORD, QByteArray("\x64\0\0\0", 4)},
        {"i2 negative", Make(VT_I2, 0xFFF6), REG_SZ, RegStringBytes("-10")},
        {"i4", Make(VT_I4, 70000), REG_DWORD, QByteArray("\x70\x11\x01\0", 4)},
        {"i4 negative", Make(VT_I4, 0xFFFFFFFB), REG_SZ, RegStringBytes("-5")},
        {"int negative", Make(VT_INT, 0x80000000), REG_SZ, RegStringBytes("-2147483648")},
        {"i1 negative", Make(VT_I1, 0x80), REG_SZ, RegStringBytes("-128")},
        {"ui1", Make(VT_UI1, 200), REG_DWORD, QByteArray("\xc8\0\0\0", 4)},
        {"ui2", Make(VT_UI2, 65535), REG_DWORD, QByteArray("\xff\xff\0\0", 4)},
        {"ui4", Make(VT_UI4, 4000000000u), REG_DWORD, QByteArray("\0\x28\x6b\xee", 4)},
        {"uint", Make(VT_UINT, 7), REG_DWORD, QByteArray("\7\0\0\0", 4)},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Write(c.name, c.value), S_OK);
        QByteArray data;
        EXPECT_EQ(StoredType(c.name, &data), c.type);
        EXPECT_EQ(data, c.bytes);
    }
    Variant text(QStringLiteral("Gr\u00fc\u00dfe"));
    EXPECT_EQ(bag->Write(Name("text").c_str(), &text), S_OK);
    QByteArray data;
    EXPECT_EQ(StoredType("text", &data), REG_SZ);
    EXPECT_EQ(data, RegStringBytes(QStringLiteral("Gr\u00fc\u00dfe")));
    VARIANT nullText = Make(VT_BSTR, 0);
    EXPECT_EQ(Write("null text", nullText), S_OK);
    EXPECT_EQ(StoredType("null text", &data), REG_SZ);
    EXPECT_EQ(data, QByteArray(2, '\0'));
}

TEST_F(PropertyBagRegTest, RefusesOtherTypes)
{
    for (VARTYPE vt : {VT_R4, VT_R8, VT_CY, VT_DATE, VT_ERROR, VT_I8, VT_UI8, VT_DECIMAL}) {
        SCOPED_TRACE(vt);
        EXPECT_EQ(Write("other", Make(vt, 1)), E_FAIL);
        EXPECT_EQ(StoredType("other"), DWORD(-1));
    }
    VARIANT byRef = Make(VT_I4 | VT_BYREF, 0);
    EXPECT_EQ(bag->Write(Name("byref").c_str(), &byRef), E_FAIL);
    EXPECT_EQ(byRef.vt, VT_EMPTY);
}

TEST_F(PropertyBagRegTest, ReadsBackByTheStoredType)
{
    ASSERT_EQ(Write("neg", Make(VT_I4, 0xFFFFFFFB)), S_OK);
    ASSERT_EQ(Write("big", Make(VT_UI4, 4000000000u)), S_OK);
    ASSERT_EQ(Write("small", Make(VT_I2, 12)), S_OK);
    ASSERT_EQ(Write("flag", Make(VT_BOOL, VARIANT_TRUE)), S_OK);
    const QString longText = QString(100, QChar('x')) + QStringLiteral("\u00e9nd");
    Variant text(longText);
    ASSERT_EQ(bag->Write(Name("long").c_str(), &text), S_OK);

    // Reads go through a bag opened for reading only.
    auto reader = MakeCom<Zor::PropertyBagReg>();
    ASSERT_EQ(reader->Open(HKEY_CURRENT_USER, kKey, Zor::KeyQueryValue), S_OK);
    auto read = [&](const char* name, Variant& v) { return reader->Read(Name(name).c_str(), &v, nullptr); };

    Variant v;
    EXPECT_EQ(read("neg", v), S_OK);
    EXPECT_EQ(v.vt, VT_BSTR);
    EXPECT_EQ(BstrToQString(v.bstrVal), "-5");
    Variant asInt(LONG(0));
    EXPECT_EQ(read("neg", asInt), S_OK);
    EXPECT_EQ(asInt.vt, VT_I4);
    EXPECT_EQ(asInt.lVal, -5);

    Variant big;
    EXPECT_EQ(read("big", big), S_OK);
    EXPECT_EQ(big.vt, VT_UI4);
    EXPECT_EQ(big.ulVal, 4000000000u);
    Variant bigAsI4(LONG(0));
    EXPECT_EQ(read("big", bigAsI4), DISP_E_OVERFLOW);

    Variant small(LONG(0));
    EXPECT_EQ(read("small", small), S_OK);
    EXPECT_EQ(small.vt, VT_I4);
    EXPECT_EQ(small.lVal, 12);
    Variant flag(false);
    EXPECT_EQ(read("flag", flag), S_OK);
    EXPECT_EQ(flag.vt, VT_BOOL);
    EXPECT_NE(flag.boolVal, 0);
    Variant flagAsText(QString("x"));
    EXPECT_EQ(read("flag", flagAsText), S_OK);
    EXPECT_EQ(BstrToQString(flagAsText.bstrVal), "1");

    Variant whole;
    EXPECT_EQ(read("long", whole), S_OK);
    EXPECT_EQ(BstrToQString(whole.bstrVal), longText);

    Variant missing(LONG(3));
    EXPECT_EQ(read("missing", missing), E_INVALIDARG);
    EXPECT_EQ(missing.vt, VT_EMPTY);
}

TEST_F(PropertyBagRegTest, EmptyDeletesTheValue)
{
    ASSERT_EQ(Write("gone", Make(VT_UI4, 1)), S_OK);
    ASSERT_EQ(StoredType("gone"), REG_DWORD);
    EXPECT_EQ(Write("gone", Make(VT_EMPTY, 0)), S_OK);
    EXPECT_EQ(StoredType("gone"), DWORD(-1));
    EXPECT_EQ(Write("gone", Make(VT_EMPTY, 0)), S_OK);
    EXPECT_EQ(Write("gone", Make(VT_NULL, 0)), S_OK);
}

TEST_F(PropertyBagRegTest, UnreadTypesAndErrors)
{
    RegistryKey key(HKEY_CURRENT_USER, kKey);
    RegSetValueEx(key.handle(), "binary", REG_BINARY, QByteArray("\1\2", 2));
    RegSetValueEx(key.handle(), "expand", REG_EXPAND_SZ, RegStringBytes("%HOME%"));
    RegSetValueEx(key.handle(), "none", REG_NONE, QByteArray());
    RegSetValueEx(key.handle(), "qword", REG_QWORD, QByteArray(8, '\1'));
    RegSetValueEx(key.handle(), "short dword", REG_DWORD, QByteArray(2, '\1'));

    Variant v(LONG(9));
    EXPECT_EQ(Read("binary", v), E_FAIL);
    EXPECT_EQ(v.vt, VT_I4); // untouched
    EXPECT_EQ(Read("expand", v), E_FAIL);
    EXPECT_EQ(Read("none", v), E_INVALIDARG);
    EXPECT_EQ(v.vt, VT_EMPTY);
    Variant q(LONG(9));
    EXPECT_EQ(Read("qword", q), Zor::E_INVALID_DATATYPE);
    EXPECT_EQ(q.vt, VT_EMPTY);
    Variant s;
    EXPECT_EQ(Read("short dword", s), HRESULT_FROM_WIN32(ERROR_INVALID_DATA));

    EXPECT_EQ(bag->Open(HKEY_CURRENT_USER, kKey, Zor::KeyQueryValue), E_UNEXPECTED);
    auto closed = MakeCom<Zor::PropertyBagReg>();
    Variant c(LONG(1));
    EXPECT_EQ(closed->Read(Name("x").c_str(), &c, nullptr), E_INVALIDARG);
    EXPECT_EQ(c.vt, VT_EMPTY);
    VARIANT w = Make(VT_I4, 1);
    EXPECT_EQ(closed->Write(Name("x").c_str(), &w), E_FAIL);
    EXPECT_EQ(closed->Open(HKEY_CURRENT_USER, kKey + "\\missing", Zor::KeyQueryValue),
              HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(closed->Open(HKEY_CURRENT_USER, kKey + "\\made", Zor::KeyRead), S_OK); // KEY_READ has 0x20000

    ComPtr<IPropertyBag> asBag;
    EXPECT_EQ(ComPtr<IUnknown>(static_cast<IPropertyBag*>(bag.Get())).QueryInterface(asBag), S_OK);
    ComPtr<IErrorLog> log;
    EXPECT_EQ(ComPtr<IUnknown>(static_cast<IPropertyBag*>(bag.Get())).QueryInterface(log), E_NOINTERFACE);
}

TEST(DeleteRegistryTree, RemovesNestedKeysDepthFirst)
{
    const QString root = QStringLiteral("Software\\Quorbis\\TreeTest");
    for (const char* path : {"\\a\\b\\c", "\\a\\d", "\\e"}) {
        RegistryKey k(HKEY_CURRENT_USER, root + path, RegistryKey::Mode::Create);
        ASSERT_TRUE(k.isValid());
        k.writeDword("v", 1);
    }
    EXPECT_EQ(DeleteRegistryTree(HKEY_CURRENT_USER, root), ERROR_SUCCESS);
    HKEY gone = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, root, &gone), LONG(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(RegistryKey(HKEY_CURRENT_USER, "Software\\Quorbis", RegistryKey::Mode::Open).isValid());
    EXPECT_EQ(DeleteRegistryTree(HKEY_CURRENT_USER, root), LONG(ERROR_FILE_NOT_FOUND));
}

} // namespace
