// The job's colour spaces: the per-job cache, the source spaces of drawn objects, the stored
// profile's reader and the colour transform of a device.
#include "core/colorprofile.h"
#include "core/colorspace.h"
#include "core/myexception.h"
#include "document/corvelicmtransform.h"
#include "document/createdocument.h"
#include "document/documenticmcache.h"
#include "document/iccdocreader.h"
#include "document/icmsourcespace.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "model/icmbase.h"
#include "platform/com/stream.h"
#include "platform/gdi/gdi.h"
#include "tests/document/recordingbackend.h"
#include "tests/support/iccprofiles.h"
#include "tests/support/testenv.h"
#include "tests/zorimage/bitmaptestutil.h"
#include "tests/zorimage/taggedelement.h"

#include <QFile>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>
#include <lcms2.h>

namespace {

constexpr int kJobFileIcmcolor = 2;

// Counts over the whole log since the back end was made, so the numbers expected in a test add up
// from step to step.
int Calls(const RecordingBackEnd& backEnd, const std::string& name)
{
    int n = 0;
    for (const RecordingBackEnd::Call& call : backEnd.Calls())
        n += call.name == name;
    return n;
}

// A job file whose individual images carry a stored profile.
class JobColors : public testing::Test {
protected:
    // Builds a saved job in a folder named after the running test, so tests do not share files.
    // The globals are reset before FilesPath is set, or the reset could undo it. Individual images
    // (-2) then get a stored profile, and group images (-1) the standard space number 3.
    void SetUp() override
    {
        folder = testenv::NewFolder(QString::fromUtf8(testing::UnitTest::GetInstance()->current_test_info()->name()));
        testenv::ResetGlobals();
        GetJobFileOptions().FilesPath = folder + QLatin1Char('/');
        JobAttributes settings;
        settings.insert(QStringLiteral("FileKey"), QStringLiteral("ICM23456"));
        ASSERT_TRUE(doc.NewDocument(folder + QStringLiteral("/Colors.qwf"), 0, settings, false));
        ASSERT_TRUE(doc.SaveDocument());
        stored = testicc::StandardRgb();
        Store(stored);
        ASSERT_TRUE(doc.Impl()->SetColorProfileID(3, -1));
    }
    // A fatal failure in SetUp can leave the document closed, and TearDown still runs then, hence
    // the check.
    void TearDown() override
    {
        if (doc.IsOpen()) {
            EXPECT_TRUE(doc.SaveDocument());
            EXPECT_TRUE(doc.CloseDocument());
        }
    }
    // Hands the bytes to the back end as the individual images' profile. Each storing also makes
    // the document signal a colour change, which tests use to empty the cache.
    void Store(const QByteArray& bytes)
    {
        ComPtr<IStream> source;
        ASSERT_TRUE(SUCCEEDED(CreateMemoryStream(bytes, source.ReleaseAndGetAddressOf())));
        doc.Impl()->SetColorProfileData(source.Get(), -2);
    }

    QString folder;
    QByteArray stored;
    CTheDocument doc{kJobFileIcmcolor};
};

// The cache is a child object of the document, which therefore deletes it; callers must not.
// Asking again for the same document gives the same cache.
TEST_F(JobColors, OneCachePerDocument)
{
    DocumentIcmCache* cache = DocumentIcmCache::instance(&doc);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(DocumentIcmCache::instance(&doc), cache);
    EXPECT_EQ(cache->parent(), &doc);
    EXPECT_TRUE(doc.property("DocumentIcmCache").isValid());
}

TEST_F(JobColors, StoredProfileIsReadOnceUntilTheColoursChange)
{
    DocumentIcmCache* cache = DocumentIcmCache::instance(&doc);
    const std::shared_ptr<ColorSpace> first = cache->getDocumentSpace(-2);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->data().kind & ColorSpace::KindProfile);
    // The path is copied now, to be compared after the change with that of the new space.
    const QString file = first->data().profile->Path();
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(cache->getDocumentSpace(-2), first) << "cached";
    QFile held(file);
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    EXPECT_EQ(held.readAll(), stored) << "the stored bytes, whole";

    int changes = 0;
    QObject::connect(&doc, &TheDocumentSignals::icmChanged, [&] { ++changes; });
    // The bytes equal those stored in SetUp, yet this counts as a change: storing is what matters,
    // not a difference in content.
    Store(testicc::StandardRgb());
    EXPECT_EQ(changes, 1) << "a new stored profile is one change";
    EXPECT_EQ(cache->size(), 0u) << "the change emptied the cache";
    const std::shared_ptr<ColorSpace> second = cache->getDocumentSpace(-2);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first) << "read again after the change";
    // The new space needs a file of its own, because the old space is still held here and goes on
    // using the first one.
    EXPECT_NE(second->data().profile->Path(), file);
    EXPECT_TRUE(QFile::exists(file)) << "a space still held keeps its profile's file";
}

TEST_F(JobColors, StandardNumbersGiveTheStandardSpaces)
{
    DocumentIcmCache* cache = DocumentIcmCache::instance(&doc);
    // SetUp gave the group images number 3, so no stored profile is read for them.
    const std::shared_ptr<ColorSpace> group = cache->getDocumentSpace(-1);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->data().standardIndex, 3);
    EXPECT_TRUE(group->IsSame(*ColorSpace::FromStandard(3)));
}

// The tag on a drawn element chooses its space. A missing tag, zero or text that is no number
// falls back to sRGB; -2, as a number or as text, gives the job's space for individual images.
TEST_F(JobColors, ImageSourceSpaceFollowsTheElementsTag)
{
    ImageSourceSpace source(&doc);
    const std::shared_ptr<ColorSpace> standard = ColorSpace::sRGB();
    const std::shared_ptr<ColorSpace> job = DocumentIcmCache::instance(&doc)->getDocumentSpace(-2);
    struct Case {
        const char* name;
        VARTYPE vt;
        LONG number;
        const char16_t* text;
        bool jobSpace;
    } cases[] = {
        {"missing", VT_EMPTY, 0, nullptr, false},  {"zero", VT_I4, 0, nullptr, false},
        {"not a number", VT_BSTR, 0, u"abc", false}, {"individual", VT_I4, -2, nullptr, true},
        {"individual as text", VT_BSTR, 0, u"-2", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new element for each case, so that no tag is left over from the one before.
        ComPtr<zitest::TaggedElement> element = MakeCom<zitest::TaggedElement>();
        if (c.vt != VT_EMPTY) {
            VARIANT v;
            VariantInit(&v);
            v.vt = c.vt;
            if (c.vt == VT_I4)
                v.lVal = c.number;
            else
                v.bstrVal = SysAllocString(c.text);
            element->Tag(kIcmTransformTag, v);
            // Frees the string made by SysAllocString; for the number cases there is nothing to
            // free.
            VariantClear(&v);
        }
        const std::shared_ptr<ColorSpace> space = source.GetColorSpace(static_cast<zorImage::IImage2*>(element.Get()));
        ASSERT_TRUE(space);
        // The job's space must be the very object the cache holds, so pointers are compared. For
        // the standard space equal content is enough.
        if (c.jobSpace)
            EXPECT_EQ(space, job);
        else
            EXPECT_TRUE(space->IsSame(*standard));
    }
    EXPECT_TRUE(source.GetColorSpace(nullptr)->IsSame(*standard));
}

// An engine object whose every interface query answers the same failure.
class RefusingObject final : public IUnknown {
public:
    // Takes the failure code that each query will answer, so that one class serves both the
    // missing interface and the refused one.
    explicit RefusingObject(HRESULT answer) : m_answer(answer) {}
    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return m_answer;
    }
    // The counts are fixed because the object lives on the stack: a release must not delete it.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }

private:
    HRESULT m_answer;
};

// E_NOINTERFACE only says that the object can carry no tag, so it is drawn as sRGB. Another
// failure, here E_ACCESSDENIED, must not pass for that and is raised with its code unchanged.
TEST_F(JobColors, AFailedInterfaceQueryIsRaisedAndAMissingInterfaceIsStandard)
{
    ImageSourceSpace source(&doc);
    RefusingObject none(E_NOINTERFACE);
    EXPECT_TRUE(source.GetColorSpace(&none)->IsSame(*ColorSpace::sRGB()));
    RefusingObject refused(E_ACCESSDENIED);
    try {
        source.GetColorSpace(&refused);
        ADD_FAILURE() << "answered";
    } catch (const CMyException& e) {
        EXPECT_EQ(e.Error(), E_ACCESSDENIED);
    }
}

// A drawing may still have an earlier source space selected when it asks for the next one. The
// source space object therefore has to keep every space it handed out until it ends itself, even
// after the cache has dropped them.
TEST_F(JobColors, EverySpaceHandedOutLivesAsLongAsTheDrawing)
{
    ComPtr<zitest::TaggedElement> individual = MakeCom<zitest::TaggedElement>();
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = -2;
    individual->Tag(kIcmTransformTag, v);
    ComPtr<zitest::TaggedElement> plain = MakeCom<zitest::TaggedElement>();
    auto object = [](zitest::TaggedElement* e) { return static_cast<zorImage::IImage2*>(e); };

    // A weak pointer, so that the test does not keep the space alive itself and expired() tells
    // whether the drawing does.
    std::weak_ptr<ColorSpace> job = DocumentIcmCache::instance(&doc)->getDocumentSpace(-2);
    const QString file = job.lock()->data().profile->Path();
    {
        ImageSourceSpace source(&doc);
        ASSERT_NE(source.GetSourceHandle(object(individual.Get())), nullptr);
        // The job's colours change while the drawing goes on: the cache lets go of its space.
        Store(testicc::StandardRgb());
        // Two more handles follow the change: sRGB, then the job's new space. Were just the latest
        // space kept, the first would be gone by now.
        ASSERT_NE(source.GetSourceHandle(object(plain.Get())), nullptr);
        ASSERT_NE(source.GetSourceHandle(object(individual.Get())), nullptr);
        EXPECT_FALSE(job.expired()) << "the first space is still selected in the drawing";
        EXPECT_TRUE(QFile::exists(file)) << "and so is its profile's file";
    }
    EXPECT_TRUE(job.expired()) << "the drawing's end lets it go";
}

// With no document there is no job space to look up, so both kinds answer sRGB for a null object
// as well as for an untagged one.
TEST_F(JobColors, SourceSpacesWithoutAJobAreStandard)
{
    ImageSourceSpace image(nullptr);
    sRgbSourceSpace standard;
    const std::shared_ptr<ColorSpace> srgb = ColorSpace::sRGB();
    ComPtr<zitest::TaggedElement> element = MakeCom<zitest::TaggedElement>();
    // The casts give both addresses one type, which a braced list in a range loop needs.
    for (IcmSourceSpace* source : {static_cast<IcmSourceSpace*>(&image), static_cast<IcmSourceSpace*>(&standard)}) {
        EXPECT_TRUE(source->GetColorSpace(nullptr)->IsSame(*srgb));
        EXPECT_TRUE(source->GetColorSpace(static_cast<zorImage::IImage2*>(element.Get()))->IsSame(*srgb));
        EXPECT_TRUE(source->IsSameAs(nullptr, srgb.get()));
        EXPECT_NE(source->GetSourceHandle(nullptr), nullptr);
        // A missing space to compare with is an error, not merely "different".
        EXPECT_THROW(source->IsSameAs(nullptr, nullptr), CMyException);
    }
    // This kind does not need an object to decide: even for null it answers the cached space of
    // the individual images.
    DocSourceSpace job(&doc);
    EXPECT_EQ(job.GetColorSpace(nullptr), DocumentIcmCache::instance(&doc)->getDocumentSpace(-2));
}

// The reader works in two ways, chosen by the pointer it is given. A null one is pointed at the
// reader's own bytes, without a copy; any other is taken as a buffer to fill.
TEST_F(JobColors, StoredProfileReader)
{
    iccDocReader reader(&doc, -2);
    const QByteArray& bytes = stored;
    const std::uint8_t* lent = nullptr;
    // 128 bytes is the length of an ICC profile header.
    ASSERT_EQ(reader(0, lent, 128), Zor::iccOk);
    ASSERT_NE(lent, nullptr);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(lent), 128), bytes.left(128));
    std::uint8_t copy[4] = {};
    const std::uint8_t* into = copy;
    // Every ICC profile has the signature "acsp" at offset 36, so this shows that the offset is
    // applied.
    ASSERT_EQ(reader(36, into, 4), Zor::iccOk);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(copy), 4), QByteArray("acsp"));
    // Just two bytes remain at this offset and four are asked for: a short read is reported as the
    // end of the data.
    EXPECT_EQ(reader(std::uint32_t(bytes.size()) - 2, into, 4), Zor::iccEndOfData);
    iccDocReader none(&doc, -1);
    EXPECT_EQ(none(0, into, 4), Zor::iccReadError) << "the group images store no profile";
}

struct RecordingJob {
    // The document must stay declared above the back end. Members are built in that order, and the
    // back end is given the document's address.
    RecordingJob() : backEnd(std::make_shared<RecordingBackEnd>(&document)) { document.InstallBackEnd(backEnd); }
    CTheDocument document{BackEndNone};
    std::shared_ptr<RecordingBackEnd> backEnd;
};

// Two sets of numbers meet here: the argument of getDocumentSpace is an image type, while the
// result set for GetColorProfileID is the profile's number. The log shows when the cache answers
// by itself and when it asks the back end.
TEST(DocumentIcmCacheAnswers, UnmanagedTypesAreAskedEveryTimeAndUnknownOnesFail)
{
    RecordingJob job;
    DocumentIcmCache* cache = DocumentIcmCache::instance(&job.document);
    job.backEnd->SetResult("GetColorProfileID", -1);
    // Profile number -1 gives no space. That answer is not kept, so the second request asks again
    // and the count reaches 2.
    EXPECT_FALSE(cache->getDocumentSpace(-2));
    EXPECT_FALSE(cache->getDocumentSpace(-2));
    EXPECT_EQ(Calls(*job.backEnd, "GetColorProfileID"), 2);
    EXPECT_EQ(cache->size(), 0u);

    job.backEnd->SetResult("GetColorProfileID", 5);
    const std::shared_ptr<ColorSpace> space = cache->getDocumentSpace(-2);
    ASSERT_TRUE(space);
    // Answered from the cache: the number 5 was asked for once, which brings the count to 3, and
    // it stays there.
    cache->getDocumentSpace(-2);
    EXPECT_EQ(Calls(*job.backEnd, "GetColorProfileID"), 3);
    // Both signals empty the cache. After this one the next request asks a fourth time; closing
    // the file then clears it again, so that the failures below are not hidden by a kept space.
    job.backEnd->EmitIcmChanged();
    EXPECT_EQ(cache->size(), 0u);
    cache->getDocumentSpace(-2);
    EXPECT_EQ(Calls(*job.backEnd, "GetColorProfileID"), 4);
    job.backEnd->EmitFileClosed();
    EXPECT_EQ(cache->size(), 0u);

    // Zero is no valid profile number and raises E_UNEXPECTED instead of giving an empty space.
    job.backEnd->SetResult("GetColorProfileID", 0);
    try {
        cache->getDocumentSpace(-1);
        ADD_FAILURE();
    } catch (const CMyException& e) {
        EXPECT_EQ(e.Error(), E_UNEXPECTED);
    }
    // Number -2 stands for a stored profile. Its data cannot be read here, so the request fails
    // with E_FAIL.
    job.backEnd->SetResult("GetColorProfileID", -2);
    job.backEnd->SetResult("GetColorProfileData", false);
    try {
        cache->getDocumentSpace(-2);
        ADD_FAILURE();
    } catch (const CMyException& e) {
        EXPECT_EQ(e.Error(), E_FAIL);
    }
}

// A device of fixed profiles that counts the questions it is asked.
class CountingDevice : public IcmDevice {
public:
    // With skipsProof set it behaves as the printer in the test below, otherwise as the display.
    explicit CountingDevice(bool skipsProof) : m_skips(skipsProof) {}
    bool SkipsProof() const override { return m_skips; }
    std::shared_ptr<ColorSpace> DeviceSpace() override { return space; }
    QString GetProfileName() override
    {
        ++profileAsked;
        return QString::fromUtf16(kStandardRgbProfileName);
    }
    // A device that skips the proof throws when asked for its name, so a transform has to look at
    // SkipsProof first. The question is counted before the throw.
    QString GetProofProfileName() override
    {
        ++proofAsked;
        if (m_skips)
            throw CMyException(E_UNEXPECTED, "E_UNEXPECTED", "renderdevice", 190);
        return proofPath;
    }
    std::shared_ptr<ColorSpace> space;
    QString proofPath;
    int profileAsked = 0;
    int proofAsked = 0;

private:
    bool m_skips;
};

// Checks what a transform asks of its device and how often. The device name is kept after the
// first question. The proof's name is kept with the device, so a second transform on the same
// device finds it there.
TEST(CorvelIcmTransformAnswers, NamesAreAskedOnceAndSkippedProofsNotAtAll)
{
    sRgbSourceSpace source;
    CountingDevice printer(true);
    printer.space = ColorSpace::sRGB();
    CorvelIcmTransform transform(printer, source);
    EXPECT_TRUE(transform.IsProofOff());
    EXPECT_TRUE(transform.IsSourceSameAsDevice(nullptr)) << "the printer's own space needs no transform";
    EXPECT_EQ(transform.GetDeviceProfileName(), QString::fromUtf16(kStandardRgbProfileName));
    transform.GetDeviceProfileName();
    EXPECT_EQ(printer.profileAsked, 1);
    // An empty name and, below, a null handle are the answers for a skipped proof; the counter
    // shows that the device was not asked.
    EXPECT_EQ(transform.GetProofProfileName(), QString());
    EXPECT_EQ(printer.proofAsked, 0);
    EXPECT_EQ(transform.GetProofHandle(), nullptr);
    EXPECT_NE(transform.GetSourceHandle(nullptr), nullptr);

    // The proof needs a real profile on disk, since GetProofHandle has to open it. It is closed
    // before use, so that all bytes are written.
    const QString proof = testenv::NewFolder(QStringLiteral("CorvelProof")) + QStringLiteral("/proof.icc");
    QFile file(proof);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(testicc::StandardRgb());
    file.close();
    CountingDevice display(false);
    display.proofPath = proof;
    CorvelIcmTransform screen(display, source);
    EXPECT_FALSE(screen.IsProofOff());
    EXPECT_FALSE(screen.IsSourceSameAsDevice(nullptr)) << "only the printer compares";
    EXPECT_EQ(screen.GetProofProfileName(), proof);
    EXPECT_NE(screen.GetProofHandle(), nullptr);
    screen.GetProofHandle();
    EXPECT_EQ(display.proofAsked, 1);
    // Getting the handle left the opened proof space in the device itself, which is what the next
    // transform uses.
    ASSERT_TRUE(display.proofSpace);
    CorvelIcmTransform again(display, source);
    again.GetProofProfileName();
    EXPECT_EQ(display.proofAsked, 1) << "kept by the device";
}

// A display's names as the render devices give them: the monitor profile of its device context,
// and the print profile of the current target as the proof.
class MonitorDevice : public IcmDevice {
public:
    explicit MonitorDevice(HDC dc) : m_dc(dc) {}
    bool SkipsProof() const override { return false; }
    std::shared_ptr<ColorSpace> DeviceSpace() override { return nullptr; }
    QString GetProfileName() override { return MonitorProfileName(m_dc); }
    // Passes the name through the check for an empty one, so a device without a print profile
    // throws instead of proofing with nothing.
    QString GetProofProfileName() override { return RequirePrintProfile(printProfile); }
    QString printProfile;

private:
    HDC m_dc;
};

// A display device context made while the monitor has the given profile.
HDC DisplayWith(QPainter* painter, const QString& profile)
{
    // The context takes on the display profile in force when it is created, so it has to be made
    // between the two settings. Putting the old profile back keeps the global setting unchanged
    // for later code.
    const QString before = DisplayProfile();
    SetDisplayProfile(profile);
    HDC dc = CreatePainterDC(painter);
    SetDisplayProfile(before);
    return dc;
}

// Follows one failure through the layers: the device raises it, the transform and DrawBitmap let
// it pass, and DrawImage turns it into a result code.
TEST(CorvelIcmTransformAnswers, AMonitorWithoutProfileAndAnEmptyPrintProfileFail)
{
    // The macro puts 0x8007 before the Windows error number: 2016 is 0x7E0 and 2011 is 0x7DB.
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_PROFILE_NOT_FOUND), HRESULT(0x800707E0));
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_INVALID_PROFILE), HRESULT(0x800707DB));
    QImage screen(6, 6, QImage::Format_RGB32);
    screen.fill(Qt::white);
    QPainter painter(&screen);
    HDC dc = DisplayWith(&painter, QString());
    ASSERT_NE(dc, nullptr);
    MonitorDevice display(dc);
    sRgbSourceSpace source;
    CorvelIcmTransform transform(display, source);
    const struct {
        const char* name;
        // Wrapped in a function so that the question is asked inside the try block below, not
        // while the table is built.
        std::function<QString()> ask;
        HRESULT error;
        const char* message;
    } cases[] = {
        {"monitor profile", [&] { return transform.GetDeviceProfileName(); }, HRESULT(0x800707E0),
         "The specified color profile was not found. renderdevice(238)"},
        {"print profile as the proof", [&] { return transform.GetProofProfileName(); }, HRESULT(0x800707DB),
         "The specified color profile is invalid. renderdevice(40)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.ask();
            ADD_FAILURE() << "answered";
        } catch (const CMyException& e) {
            EXPECT_EQ(e.Error(), c.error);
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.message));
        }
    }

    {
        // A drawing lets the exception through; the engine's callback answers it as its result.
        IcmBase icm(dc, IcmBase::Proofing::Off, IcmBase::ColorManagement::On);
        ComPtr<zorImage::IBitmap4> bitmap = zitest::BitmapOf(zitest::Pattern(6, 6));
        const RECT r{0, 0, 6, 6};
        EXPECT_THROW(icm.DrawBitmap(transform, bitmap.Get(), r, r, SRCCOPY), CMyException);
        ComPtr<zitest::TaggedElement> element = MakeCom<zitest::TaggedElement>(bitmap.Get());
        // Starts as success, so the failure code expected below can only come from DrawImage.
        HRESULT hr = S_OK;
        EXPECT_NO_THROW(hr = icm.DrawImage(transform, element.Get(), nullptr, nullptr, nullptr, 0));
        EXPECT_EQ(hr, HRESULT(0x800707E0));
    }
    // The handle's value is used once more on purpose: a deleted context must be reported as an
    // invalid handle, not as a monitor without a profile.
    DeleteDC(dc);
    try {
        IcmDevice::MonitorProfileName(dc);
        ADD_FAILURE() << "a device context that is gone has no name to read";
    } catch (const CMyException& e) {
        EXPECT_EQ(e.Error(), HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE));
        EXPECT_TRUE(e.Message().endsWith(QLatin1String("renderdevice(232)")));
    }

    // No file is written at this path. Only the name is asked for, and it comes back as given
    // without the profile being opened.
    const QString monitor = testenv::NewFolder(QStringLiteral("Monitor")) + QStringLiteral("/monitor.icc");
    HDC named = DisplayWith(&painter, monitor);
    MonitorDevice withProfile(named);
    withProfile.printProfile = QStringLiteral("printer.icc");
    EXPECT_EQ(CorvelIcmTransform(withProfile, source).GetDeviceProfileName(), monitor);
    // A name that is not empty passes the check unchanged.
    EXPECT_EQ(IcmDevice::RequirePrintProfile(withProfile.printProfile), withProfile.printProfile);
    DeleteDC(named);
}

} // namespace

