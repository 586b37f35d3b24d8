// The document's order operations with logic of their own, over a back end that records what it
// is asked: the images of retouches, the product types of what an object ordered, the packages
// dialog of a job file and the end-of-print notice.
#include "document/documentevents.h"
#include "document/thedocument.h"
#include "tests/document/recordingbackend.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

// The tests script a result for each back end operation, call the document, and then check both
// what it returned and which arguments reached the back end. Since the recording back end answers
// with whatever was set, any difference between the scripted result and the document's answer is
// the document's own work. Recorded calls pile up until they are cleared, so tests that loop over
// cases clear them before each one.
CRetouchList Retouches(const QList<CTypedObjectID>& objects)
{
    CRetouchList list;
    for (const CTypedObjectID& object : objects) {
        CRetouchRecord record;
        record.Object = object;
        list.append(qMakePair(std::int32_t(0), record));
    }
    return list;
}

// Gives the arguments of the first call with that name. A call that was not made yields a marker
// text instead of an empty list, so it cannot be mistaken for a call without arguments.
QStringList ArgumentsOf(const RecordingBackEnd& backEnd, const std::string& name)
{
    for (const RecordingBackEnd::Call& call : backEnd.Calls())
        if (call.name == name)
            return call.arguments;
    return {QStringLiteral("not called")};
}

class DocumentOrders : public ::testing::Test {
protected:
    DocumentOrders() : backEnd(std::make_shared<RecordingBackEnd>(&document)) { document.InstallBackEnd(backEnd); }

    // Declared before backEnd because members are initialised in this order, and the back end is
    // given the document's address.
    CTheDocument document{0};
    std::shared_ptr<RecordingBackEnd> backEnd;
};

CObjectID Id(const char* text)
{
    return CObjectID(QString::fromUtf8(text));
}

} // namespace

TEST_F(DocumentOrders, RetouchImagesAreTheImagesOfEachRetouchedObject)
{
    backEnd->SetResult("GetSubjectImages", CObjectIDList{Id("I2"), Id("I3")});
    // I3 belongs to both the subject and the folder, so the combined case must return it once.
    backEnd->SetResult("GetFolderImages", CObjectIDList{Id("I3"), Id("I4")});
    backEnd->SetResult("GetFamilyImages", CObjectIDList{Id("I5")});
    struct {
        const char* name;
        QList<CTypedObjectID> objects;
        ObjectIDSet images;
    } cases[] = {
        {"none", {}, {}},
        {"an image retouch names its image", {CTypedObjectID(OT_IMAGE, Id("I1"))}, {Id("I1")}},
        {"objects give their images, each once",
         {CTypedObjectID(OT_IMAGE, Id("I1")), CTypedObjectID(OT_SUBJECT, Id("S")), CTypedObjectID(OT_FOLDER, Id("F"))},
         {Id("I1"), Id("I2"), Id("I3"), Id("I4")}},
        {"a family", {CTypedObjectID(OT_FAMILY, Id("M"))}, {Id("I5")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backEnd->SetResult("GetRetouches", Retouches(c.objects));
        backEnd->ClearCalls();
        // 0x81 is 0x80 plus 1, so the store is asked for status 1, recorded as "i:1".
        EXPECT_EQ(document.GetRetouchImages(0x81), c.images);
        // The status goes to the store without its bit 0x80.
        EXPECT_EQ(ArgumentsOf(*backEnd, "GetRetouches"), QStringList{QStringLiteral("i:1")});
    }
    // The kind 3 entry stands after a valid subject: one object of a kind that gives no images
    // makes the whole call throw, and the images already found are not returned.
    backEnd->SetResult("GetRetouches", Retouches({CTypedObjectID(OT_SUBJECT, Id("S")), CTypedObjectID(3, Id("T"))}));
    EXPECT_THROW(document.GetRetouchImages(1), std::invalid_argument);
}

TEST_F(DocumentOrders, OrderedProductsAskForTheirProductType)
{
    struct {
        const char* name;
        std::function<void(const CTypedObjectID&)> ask;
        const char* operation;
        const char* type;
    } cases[] = {
        {"portrait pack templates",
         [this](const CTypedObjectID& object) {
             COrderItemTemplates templates;
             document.GetOrderItemTemplates(object, templates);
         },
         "GetOrderItemTemplates", "i:1"},
        {"composite options",
         [this](const CTypedObjectID& object) {
             COrderItemProductOptions options;
             document.GetOrderedCompositeOptions(object, options);
         },
         "GetOrderItemProductOptions", "i:2"},
        {"group options",
         [this](const CTypedObjectID& object) {
             COrderItemProductOptions options;
             document.GetOrderedGroupOptions(object, options);
         },
         "GetOrderItemProductOptions", "i:3"},
    };
    const CTypedObjectID object(OT_SUBJECT, Id("S"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // ArgumentsOf returns the first match, and two of the cases call the same operation;
        // without clearing, the group case would see the composite case's "i:2".
        backEnd->ClearCalls();
        c.ask(object);
        const QStringList arguments = ArgumentsOf(*backEnd, c.operation);
        ASSERT_EQ(arguments.size(), 3);
        EXPECT_EQ(arguments[0], Describe(object));
        EXPECT_EQ(arguments[1], QString::fromUtf8(c.type));
    }
}

TEST_F(DocumentOrders, PackagesDialogOnlyForAJobFile)
{
    for (bool database : {false, true}) {
        SCOPED_TRACE(database ? "database" : "job file");
        backEnd->SetResult("IsDatabase", database);
        // The back end would answer true in both rounds, so the false for a database must come
        // from the document, which does not even pass the call on.
        backEnd->SetResult("EditPackages", true);
        backEnd->ClearCalls();
        EXPECT_EQ(document.EditPackages(nullptr), !database);
        EXPECT_EQ(ArgumentsOf(*backEnd, "EditPackages").value(0) == QStringLiteral("not called"), database);
    }
}

TEST_F(DocumentOrders, PropertiesCommandAndPostPrintNotice)
{
    backEnd->SetResult("EditProperties", true);
    document.OnFileProperties(nullptr);
    EXPECT_EQ(ArgumentsOf(*backEnd, "EditProperties"), QStringList{QStringLiteral("null")});

    struct Notices : EventSink {
        // The cast gives null for other event types, so the count rises by one for a post-print
        // notice and by nothing for the rest.
        void OnEvent(EventSource*, Event* event) override { count += dynamic_cast<PostPrintEvent*>(event) != nullptr; }
        int count = 0;
    } notices;
    document.Advise(&notices);
    document.FirePostPrintEvent();
    EXPECT_EQ(notices.count, 1);
    // The sink is a local object, so it is taken off the document's list before it goes out of
    // scope.
    document.Unadvise(&notices);
}
