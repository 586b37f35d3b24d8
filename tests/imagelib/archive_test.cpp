// The image library's archive: count and string encodings, values, and its exceptions.
#include "tests/imagelib/imagelibtestutil.h"
#include "imagelib/archive.h"

#include "platform/com/bstr.h"
#include "platform/com/safearray.h"

#include <gtest/gtest.h>

namespace {

// Runs the given writes against an archive over an empty memory stream and returns what the stream
// then holds. The bytes are taken while the archive is still alive, so the tests expect every
// write to have reached the stream by itself, not on destruction.
QByteArray Written(const std::function<void(CZorArchive&)>& write)
{
    ComPtr<IStream> stream;
    CreateMemoryStream(QByteArray(), stream.ReleaseAndGetAddressOf());
    CZorArchiveStream archive(stream.Get());
    write(archive);
    return MemoryStreamBytes(stream.Get());
}

// Callers pass the pointer of the temporary this returns, and that temporary is released at the
// end of the declaration. The reads that follow therefore rely on the archive holding a reference
// of its own.
ComPtr<IStream> Over(const QByteArray& bytes)
{
    ComPtr<IStream> stream;
    CreateMemoryStream(bytes, stream.ReleaseAndGetAddressOf());
    return stream;
}

TEST(ImageArchive, CountsChangeFormAtTheirBoundaries)
{
    // A count up to 254 is one byte. FF announces a little-endian word, and the word FFFF
    // announces a long, so 65534 becomes FF, FF FF, FE FF 00 00. The word stops at 65533 because
    // FF FE FF is the mark of a wide string in the next test.
    struct Case {
        const char* name;
        ULONG count;
        // The literals carry an explicit length because some contain zero bytes, at which a plain
        // C string would end.
        QByteArray bytes;
    } cases[] = {
        {"254 in one byte", 254, QByteArray("\xFE", 1)},
        {"255 after a marker", 255, QByteArray("\xFF\xFF\x00", 3)},
        {"65533 still a word", 65533, QByteArray("\xFF\xFD\xFF", 3)},
        {"65534 as a long", 65534, QByteArray("\xFF\xFF\xFF\xFE\xFF\x00\x00", 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Written([&](CZorArchive& a) { a.WriteCount(c.count); }).toHex(), c.bytes.toHex());
        CZorArchiveStream back(Over(c.bytes).Get());
        EXPECT_EQ(back.ReadCount(), LONG(c.count));
    }
}

TEST(ImageArchive, StringsTravelInTheNarrowestForm)
{
    // The string's count uses the same three forms as above, followed by one byte per character. A
    // single character outside ASCII turns the whole text into UTF-16 behind the mark FF FE FF,
    // with the count in characters: four for the last case.
    struct Case {
        const char* name;
        QString text;
        QByteArray prefix;
    } cases[] = {
        {"empty", QString(), QByteArray("\x00", 1)},
        {"254 ASCII", QString(254, QLatin1Char('a')), QByteArray("\xFE", 1)},
        {"255 ASCII", QString(255, QLatin1Char('a')), QByteArray("\xFF\xFF\x00", 3)},
        {"65534 ASCII", QString(65534, QLatin1Char('a')), QByteArray("\xFF\xFF\xFF\xFE\xFF\x00\x00", 7)},
        {"one wide character", QStringLiteral("caf\u00E9"), QByteArray("\xFF\xFE\xFF\x04", 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = Written([&](CZorArchive& a) { a.WriteString(c.text); });
        EXPECT_EQ(bytes.left(c.prefix.size()).toHex(), c.prefix.toHex());
        const bool wide = c.prefix.startsWith(QByteArray("\xFF\xFE\xFF", 3));
        // Checks that nothing follows the text, such as a terminator: the wide case takes 4 + 4 *
        // 2 = 12 bytes and the empty one just its count byte.
        EXPECT_EQ(bytes.size(), c.prefix.size() + (c.text.isEmpty() ? 0 : c.text.size() * (wide ? 2 : 1)));
        CZorArchiveStream back(Over(bytes).Get());
        // A null QString equals an empty one, so this doesn't tell the two apart.
        EXPECT_EQ(back.ReadString(), c.text);
    }
}

TEST(ImageArchive, ValuesWriteTheirPayload)
{
    VARIANT yes;
    VariantInit(&yes);
    yes.vt = VT_BOOL;
    yes.boolVal = VARIANT_TRUE;
    // The type comes first as a little-endian word (VT_BOOL is 11, 0b00), then the payload in its
    // own width: VARIANT_TRUE is -1 in 16 bits, ffff.
    EXPECT_EQ(Written([&](CZorArchive& a) { a.WriteVariant(yes); }).toHex(), QByteArray("0b00ffff"));
    VARIANT byte;
    VariantInit(&byte);
    byte.vt = VT_UI1;
    byte.bVal = 7;
    EXPECT_EQ(Written([&](CZorArchive& a) { a.WriteVariant(byte); }).toHex(), QByteArray("110007"));
    VARIANT nullText;
    VariantInit(&nullText);
    nullText.vt = VT_BSTR;
    const QByteArray nullBytes = Written([&](CZorArchive& a) { a.WriteVariant(nullText); });
    // A null string is written as the type word and a four-byte length of zero, and it must come
    // back as null and not as an allocated empty string.
    EXPECT_EQ(nullBytes.toHex(), QByteArray("080000000000"));
    VARIANT back;
    VariantInit(&back);
    CZorArchiveStream reader(Over(nullBytes).Get());
    reader.ReadVariant(&back);
    EXPECT_EQ(back.vt, VT_BSTR);
    EXPECT_EQ(back.bstrVal, nullptr);
}

TEST(ImageArchive, ArrayValuesKeepTheirPayload)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, 3);
    for (LONG i = 0; i < 3; ++i) {
        LONG v = 10 * (i + 1);
        SafeArrayPutElement(array, &i, &v);
    }
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_ARRAY | VT_I4;
    value.parray = array;
    const QByteArray bytes = Written([&](CZorArchive& a) { a.WriteVariant(value); });
    VARIANT back;
    VariantInit(&back);
    CZorArchiveStream reader(Over(bytes).Get());
    reader.ReadVariant(&back);
    ASSERT_EQ(back.vt, VT_ARRAY | VT_I4);
    LONG index = 2, element = 0;
    // The last of 10, 20 and 30 is checked because it comes out right only if the elements before
    // it were read in their proper width.
    SafeArrayGetElement(back.parray, &index, &element);
    EXPECT_EQ(element, 30);
    // Clearing a variant of an array type destroys the array it holds, so neither array is
    // destroyed separately.
    VariantClear(&value);
    VariantClear(&back);
}

TEST(ImageArchive, EmptyAndNullArrayTagsSaveAndComeBack)
{
    struct Case {
        const char* name;
        VARTYPE vt;
        // Each bound is the element count followed by the lower bound: {0, 3} is a dimension
        // without elements that starts at 3.
        std::vector<SAFEARRAYBOUND> bounds; // none: a null array
    } cases[] = {
        {"null", VT_ARRAY | VT_I4, {}},
        {"empty vector", VT_ARRAY | VT_I4, {{0, 3}}},
        {"empty second dimension", VT_ARRAY | VT_R8, {{2, 0}, {0, 1}}},
        {"empty strings", VT_ARRAY | VT_BSTR, {{0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VARIANT value;
        VariantInit(&value);
        value.vt = c.vt;
        value.parray = c.bounds.empty() ? nullptr
                                        : SafeArrayCreate(VARTYPE(c.vt & ~VT_ARRAY), UINT(c.bounds.size()),
                                                          c.bounds.data());
        // Stops here if an array with an empty dimension could not be created, since the case
        // would otherwise run as a second null case.
        ASSERT_EQ(c.bounds.empty(), value.parray == nullptr);
        auto item = imagelibtest::NewArea();
        BSTR name = SysAllocQString(QStringLiteral("array"));
        ASSERT_EQ(item->put_Tag(name, value), S_OK);
        const QByteArray bytes = imagelibtest::Saved(item->AsUnknown());
        ASSERT_FALSE(bytes.isEmpty());
        auto loaded = imagelibtest::NewArea();
        ASSERT_EQ(imagelibtest::LoadInto(loaded->AsUnknown(), bytes), S_OK);
        VARIANT back;
        VariantInit(&back);
        ASSERT_EQ(loaded->get_Tag(name, &back), S_OK);
        SysFreeString(name);
        EXPECT_EQ(back.vt, c.vt);
        if (c.bounds.empty()) {
            EXPECT_EQ(back.parray, nullptr);
        } else {
            ASSERT_NE(back.parray, nullptr);
            ASSERT_EQ(SafeArrayGetDim(back.parray), UINT(c.bounds.size()));
            // The dimensions are numbered from one in the SAFEARRAY calls. An empty one has its
            // upper bound one below its lower: for {0, 3} that is 2, and 2 - 3 + 1 gives 0
            // elements.
            for (UINT d = 0; d < c.bounds.size(); ++d) {
                LONG lower = 0, upper = 0;
                SafeArrayGetLBound(back.parray, d + 1, &lower);
                SafeArrayGetUBound(back.parray, d + 1, &upper);
                EXPECT_EQ(lower, c.bounds[d].lLbound);
                EXPECT_EQ(LONGLONG(upper) - lower + 1, LONGLONG(c.bounds[d].cElements));
            }
        }
        // Saving the loaded item again must give the same bytes, so an empty array may not turn
        // into a null one on the way, nor lose its bounds.
        EXPECT_EQ(imagelibtest::Saved(loaded->AsUnknown()).toHex(), bytes.toHex());
        VariantClear(&value);
        VariantClear(&back);
    }
}

TEST(ImageArchive, ShortReadsAndDamagedLengthsEndInEndOfFile)
{
    CZorArchiveStream shortLong(Over(QByteArray("\x01\x02", 2)).Get());
    EXPECT_THROW(shortLong.ReadLong(), CZorArchive::Exception);
    // A text claiming two billion bytes in a stream of eight allocates no more than is there.
    CZorArchiveStream huge(Over(QByteArray("\x08\x00\xFF\xFF\xFF\x7F\x41\x42", 8)).Get());
    VARIANT value;
    VariantInit(&value);
    // Caught by hand because EXPECT_THROW checks just the type, while the kind and the HRESULT
    // matter here too. The data is the VT_BSTR type word, the length 7FFFFFFF and two bytes of
    // text.
    try {
        huge.ReadVariant(&value);
        ADD_FAILURE() << "read past the end";
    } catch (const CZorArchive::Exception& e) {
        EXPECT_EQ(e.Code(), CZorArchive::Exception::EndOfFile);
        EXPECT_EQ(e.GetHResult(), E_FAIL);
    }
}

TEST(ImageArchive, ExceptionsNameTheirKindAndFitTheBuffer)
{
    struct Case {
        // Kind 5 has no name of its own and stands for the kinds that fall back to the unknown
        // text.
        LONG kind;
        const char* message;
    } cases[] = {{0, "EndOfFile"}, {1, "BadSchema"}, {5, "<Unknown>"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(CZorArchive::Exception(__FILE__, 1, c.kind).Message(), QString::fromLatin1(c.message));
    }
    // Room for three characters and the terminator, so "EndOfFile" is cut to "End". The help value
    // starts at 9 to show that the call sets it to 0.
    OLECHAR buffer[4];
    UINT help = 9;
    EXPECT_TRUE(CZorArchive::Exception(__FILE__, 1, 0).GetErrorMessage(buffer, 4, &help));
    EXPECT_EQ(QString::fromUtf16(buffer), QStringLiteral("End"));
    EXPECT_EQ(help, 0u);
    EXPECT_EQ(CZorOleException(__FILE__, 1, E_INVALIDARG).GetHResult(), E_INVALIDARG);
}

TEST(ImageArchive, AnArchiveWithoutAStreamFails)
{
    // Constructing the archive over a null stream stands outside the try block: it must succeed,
    // and the failure comes with the first read, as an OLE exception and not as an archive
    // exception.
    CZorArchiveStream none(nullptr);
    try {
        none.ReadByte();
        ADD_FAILURE();
    } catch (const CZorOleException& e) {
        EXPECT_EQ(e.GetHResult(), E_NOINTERFACE);
    }
}

} // namespace
