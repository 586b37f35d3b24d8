// The job of the order tests.
#include "tests/output/orders/orderjob.h"

#include "document/imageimport.h"
#include "document/jobfileoptions.h"
#include "model/customers.h"
#include "model/details.h"
#include "model/detailsfields.h"
#include "platform/com/bstr.h"
#include "tests/support/testenv.h"
#include "tests/output/compositionchild.h"

#include <QImage>
#include <gtest/gtest.h>

namespace orderjob {

using outputtest::TextField;

// Builds the data the order tests share: MakeJob creates a document holding a matched picture and
// a customer, OnlineOrder describes an order that points back into it by key, and Ask reads one
// text from an information source. OnlineOrder needs the finished job, because it takes the
// picture's key from it. The keys "S1", "F1" and "C1" are written out in both functions and must
// stay equal for the order to refer to the job's own records.
Job MakeJob(const QString& name)
{
    Job job;
    job.folder = testenv::NewFolder(name);
    // The options outlive this call, so the path stays set until another MakeJob replaces it.
    GetJobFileOptions().FilesPath = job.folder + QLatin1Char('/');
    job.doc = std::make_unique<CTheDocument>(2);
    CTheDocument& doc = *job.doc;
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value;
    // a failed step is reported and building goes on.
    EXPECT_TRUE(doc.NewDocument(job.folder + QStringLiteral("/Orders.qwf"), 0, JobAttributes(), false));
    CDetailsFields fields;
    fields.Add(TextField("L", "Last Name", DSR_LAST_NAME));
    fields.Add(TextField("F", "First Name", DSR_FIRST_NAME));
    doc.SetItemDetailFields(fields);
    job.room = doc.CreateFolder(CObjectID(), QStringLiteral("Room 4"), CDetailsValues(), QStringLiteral("R4"));
    CDetailsValues values;
    values.SetValue(CObjectID("L"), Variant(QStringLiteral("Smith")));
    values.SetValue(CObjectID("F"), Variant(QStringLiteral("Ann")));
    job.ann = doc.CreateSubject(job.room, QString(), values, QStringLiteral("S1"));
    const CObjectID set = doc.CreateFamilySet(QStringLiteral("Families"), QString());
    job.family = doc.CreateFamily(set, job.room, QStringLiteral("Smiths"), CDetailsValues(), QStringLiteral("F1"));

    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString path = job.folder + QStringLiteral("/ann.jpg");
    EXPECT_TRUE(image.save(path, "JPG", 95));
    job.picture = ImportImageFile(doc, path, true);
    EXPECT_FALSE(job.picture.IsEmpty());
    // Matching takes an index, not an id, so the imported id is converted here.
    doc.MatchImageToSubject(doc.GetImageIndex(job.picture), job.ann);
    job.pictureKey = doc.GetImageKey(job.picture);

    CCustomer customer;
    customer.CustomerKey = QStringLiteral("C1");
    customer.Firstname = QStringLiteral("Carla");
    customer.Lastname = QStringLiteral("Núñez");
    customer.Email = QStringLiteral("carla@example.org");
    customer.Phone = QStringLiteral("555-0100");
    customer.Address = QStringLiteral("1 Main St\nFlat 2");
    customer.Password = QStringLiteral("secret");
    job.customer = doc.AddCustomer(customer);
    return job;
}

COrderRecord OnlineOrder(const Job& job)
{
    // The order names its customer by key, while its own name, Zoë Ames, differs from Carla Núñez,
    // so a text shows which record it came from.
    COrderRecord order(OrderSourceOnline, 2, QDateTime(), QDate(2024, 3, 5), QStringLiteral("O1"), QStringLiteral("C1"),
                       CTypedObjectID());
    order.Firstname = QStringLiteral("Zoë");
    order.Lastname = QStringLiteral("Ames");
    order.Address = QStringLiteral("2 High St\nUpper Town");
    order.Postal = QStringLiteral("12345");
    order.DeliveryOptionCode = QStringLiteral("POST");
    order.Notes = QStringLiteral("Call first\nBack door");
    // With the postage this makes 12.5 + 2.25 = 14.75, the "cost" a header page is expected to
    // answer.
    order.ProductsCost = 12.5;
    order.PostageCost = 2.25;
    COrderItemRecord ann;
    ann.OrderItemKey = QStringLiteral("O1-1");
    ann.ObjectKind = OrderItemSubject;
    ann.ObjectKey = QStringLiteral("S1");
    ann.PackageCode = QStringLiteral("A");
    ann.PackageName = QStringLiteral("Basic");
    ann.Copies = 2;
    COrderComponentRecord print;
    print.ProductCode = QStringLiteral("P1");
    print.ProductDescription = QStringLiteral("Print");
    print.Images = {COrderComponentImage{1, job.pictureKey, QString()}};
    // Copied once Images is filled, so both products carry the same picture.
    COrderComponentRecord mug = print;
    mug.ProductCode = QStringLiteral("P2");
    mug.ProductDescription = QStringLiteral("Mug");
    ann.Components = {print, mug};
    COrderItemRecord family;
    family.OrderItemKey = QStringLiteral("O1-2");
    family.ObjectKind = OrderItemFamily;
    family.ObjectKey = QStringLiteral("F1");
    family.PackageCode = QStringLiteral("B");
    family.PackageName = QStringLiteral("Family");
    family.Copies = 1;
    order.Items = {ann, family};
    return order;
}

QString Ask(CInfoSource& source, const char* category, const char* name, int flags)
{
    // Kept in a local because FindField takes its address; a null category is still passed as
    // null, which keeps "no category" apart from an empty one.
    const QString c = QString::fromLatin1(category ? category : "");
    Variant value;
    if (!source.FindField(category ? &c : nullptr, QString::fromUtf8(name), flags, &value, IskText))
        return QStringLiteral("<none>");
    EXPECT_EQ(value.vt, VT_BSTR);
    // A value of another type fails the check above and gives a null string, since bstrVal is
    // valid just for VT_BSTR.
    return value.vt == VT_BSTR ? BstrToQString(value.bstrVal) : QString();
}

} // namespace orderjob
