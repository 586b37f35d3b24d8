// Every forwarder of the document reaches the storage operation of its name with its arguments
// and answers its result.
#include "tests/document/forwardingcases.h"

#include "document/thedocument.h"

#include <gtest/gtest.h>

// Supplies one entry per document method that merely passes a call on to its storage. Each entry's
// lambda makes up arguments, calls the method on the document and returns the arguments as texts,
// to be held against what the storage operation received. Where a result is checked, it is first
// placed in the recording back end under the operation's name, and the call must answer that same
// value. The entries are independent of each other and keep no state; within one, the result has
// to be set before the call and the arguments are described after it.
const std::vector<ForwardingCase>& ForwardingCases()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid. In an entry that checks a result, the operation's name also appears in
    // SetResult and in the failure message, and all of them have to agree.
    static const std::vector<ForwardingCase> cases = {
    {"GetDateTimeInfo", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Numbers in the arguments are a base for the case plus the argument's position: with base
        // 0 here, a0 is text0 and a2 is 2. A swapped or dropped number or text therefore shows up
        // in the returned list.
        QString a0 = QStringLiteral("text0");
        // A null pointer is enough, since the argument is only handed on and this case reads
        // nothing through it.
        VARIANT* a1 = nullptr;
        int a2 = 2;
        (void)back;
        // Only the arguments matter in this case: no result is set in the back end, and none is
        // compared.
        doc.GetDateTimeInfo(a0, a1, a2);
        return QStringList{Describe(a0), Describe(a1), Describe(a2)};
     }},
    {"GetJobInfo", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Takes the same argument types as GetDateTimeInfo above, so only the name under which the
        // call arrives tells a mix-up of the two from a right call; the base moves on to 10.
        QString a0 = QStringLiteral("text10");
        VARIANT* a1 = nullptr;
        int a2 = 12;
        (void)back;
        doc.GetJobInfo(a0, a1, a2);
        return QStringList{Describe(a0), Describe(a1), Describe(a2)};
     }},
    {"GetJobNumberInfo", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Third of three methods of the same shape. A copied forwarder that still called
        // GetJobInfo would pass equal arguments, so the operation name is the telling part.
        QString a0 = QStringLiteral("text20");
        VARIANT* a1 = nullptr;
        int a2 = 22;
        (void)back;
        doc.GetJobNumberInfo(a0, a1, a2);
        return QStringList{Describe(a0), Describe(a1), Describe(a2)};
     }},
    {"NewDocument", [](CTheDocument& doc, RecordingBackEnd& back) {
        QString a0 = QStringLiteral("text30");
        // DWORD arguments put a 7 before the position number, so argument 31 becomes 731 and
        // cannot be taken for an int argument of the same position.
        DWORD a1 = DWORD(731);
        // Value-initialised, so every attribute has its default. The case shows that a
        // JobAttributes is passed on, not that each attribute survives.
        JobAttributes a2{};
        bool a3 = true;
        // Has to come before the call, because the document asks for the result during it. The
        // type is spelled out so that the stored value has exactly the type the operation answers.
        back.SetResult("NewDocument", bool(true));
        // The check does not stop the lambda, which must still return a list; an ASSERT could not
        // be used here because it returns without a value. The message names the operation, as the
        // failed condition alone would only print false.
        EXPECT_TRUE(doc.NewDocument(a0, a1, a2, a3) == bool(true)) << "result of NewDocument";
        // The arguments are described after the call, in the order of the parameters. An argument
        // changed through a reference would appear here with its new value.
        return QStringList{Describe(a0), Describe(a1), Describe(a2), Describe(a3)};
     }},
    {"OpenJob", [](CTheDocument& doc, RecordingBackEnd& back) {
        // A job is opened by a QVariant id. The number 440 is a 4 put before position 40, in the
        // way DWORD values carry a 7.
        QVariant a0 = QVariant(440);
        bool a1 = true;
        // True is the telling value for a bool result: a forwarder that dropped the answer and
        // returned false would fail the next line.
        back.SetResult("OpenJob", bool(true));
        EXPECT_TRUE(doc.OpenJob(a0, a1) == bool(true)) << "result of OpenJob";
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"OpenDocument", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Text and DWORD come in the same order as in NewDocument, which has two more arguments.
        // The numbers 50 and 51 mark these as belonging to OpenDocument.
        QString a0 = QStringLiteral("text50");
        DWORD a1 = DWORD(751);
        back.SetResult("OpenDocument", bool(true));
        EXPECT_TRUE(doc.OpenDocument(a0, a1) == bool(true)) << "result of OpenDocument";
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"ReopenDocument", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The only argument is a DWORD, at position 0 of base 60, hence 760.
        DWORD a0 = DWORD(760);
        back.SetResult("ReopenDocument", bool(true));
        EXPECT_TRUE(doc.ReopenDocument(a0) == bool(true)) << "result of ReopenDocument";
        return QStringList{Describe(a0)};
     }},
    {"SaveDocument", [](CTheDocument& doc, RecordingBackEnd& back) {
        (void)back;
        // With no arguments and no result to compare, the case rests wholly on the name of the
        // operation that the call reaches.
        doc.SaveDocument();
        // The empty list is a statement too: the operation is expected to receive no argument.
        return QStringList{};
     }},
    {"SaveDocumentAs", [](CTheDocument& doc, RecordingBackEnd& back) {
        (void)back;
        // Same shape as SaveDocument, so a forwarder pointing to the wrong one of the two can be
        // told only by the operation's name.
        doc.SaveDocumentAs();
        return QStringList{};
     }},
    {"CloseDocument", [](CTheDocument& doc, RecordingBackEnd& back) {
        (void)back;
        // CloseDocument, CompactDocument and DeleteDocument below also take nothing, so their
        // cases cannot be told apart by arguments, only by name.
        doc.CloseDocument();
        return QStringList{};
     }},
    {"CompactDocument", [](CTheDocument& doc, RecordingBackEnd& back) {
        (void)back;
        doc.CompactDocument();
        return QStringList{};
     }},
    {"DeleteDocument", [](CTheDocument& doc, RecordingBackEnd& back) {
        (void)back;
        doc.DeleteDocument();
        return QStringList{};
     }},
    {"SaveCopyAs", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Unlike SaveDocumentAs, this method does take a text, which has to arrive unchanged at
        // the storage.
        QString a0 = QStringLiteral("text120");
        (void)back;
        doc.SaveCopyAs(a0);
        return QStringList{Describe(a0)};
     }},
    {"SetActive", [](CTheDocument& doc, RecordingBackEnd& back) {
        // True is passed rather than false, so a forwarder that ignored its argument and handed on
        // a plain false would be noticed.
        bool a0 = true;
        (void)back;
        doc.SetActive(a0);
        return QStringList{Describe(a0)};
     }},
    {"RefreshDocument", [](CTheDocument& doc, RecordingBackEnd& back) {
        (void)back;
        doc.RefreshDocument();
        return QStringList{};
     }},
    {"SaveModified", [](CTheDocument& doc, RecordingBackEnd& back) {
        // SaveModified answers a bool although SaveDocument has no checked result; the two must
        // not be routed to one operation.
        back.SetResult("SaveModified", bool(true));
        EXPECT_TRUE(doc.SaveModified() == bool(true)) << "result of SaveModified";
        return QStringList{};
     }},
    {"IsOpen", [](CTheDocument& doc, RecordingBackEnd& back) {
        // IsOpen is the first of several state questions with no arguments and a bool answer. All
        // are given true, so the equality alone does not tell them apart and each result is stored
        // under its own name.
        back.SetResult("IsOpen", bool(true));
        EXPECT_TRUE(doc.IsOpen() == bool(true)) << "result of IsOpen";
        return QStringList{};
     }},
    {"IsUntitled", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The name in SetResult has to match the operation and not just the method text in the
        // message; otherwise the prepared answer would not be the one the call gets.
        back.SetResult("IsUntitled", bool(true));
        EXPECT_TRUE(doc.IsUntitled() == bool(true)) << "result of IsUntitled";
        return QStringList{};
     }},
    {"IsReadOnly", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Only the answer for IsReadOnly is set in this case. A forwarder wired to IsUntitled
        // would ask for a different name.
        back.SetResult("IsReadOnly", bool(true));
        EXPECT_TRUE(doc.IsReadOnly() == bool(true)) << "result of IsReadOnly";
        return QStringList{};
     }},
    {"WasConverted", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Adds no argument of its own, so the list returned below is empty while the answer is
        // still checked.
        back.SetResult("WasConverted", bool(true));
        EXPECT_TRUE(doc.WasConverted() == bool(true)) << "result of WasConverted";
        return QStringList{};
     }},
    {"IsBusy", [](CTheDocument& doc, RecordingBackEnd& back) {
        // IsBusy and IsModified follow the same pattern; the answer comes from the recording back
        // end, so neither needs a document in that state.
        back.SetResult("IsBusy", bool(true));
        EXPECT_TRUE(doc.IsBusy() == bool(true)) << "result of IsBusy";
        return QStringList{};
     }},
    {"IsModified", [](CTheDocument& doc, RecordingBackEnd& back) {
        back.SetResult("IsModified", bool(true));
        EXPECT_TRUE(doc.IsModified() == bool(true)) << "result of IsModified";
        return QStringList{};
     }},
    {"EnsureJobKey", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The fixed text result is used for text answers throughout. It does not resemble the
        // arguments, which have the form text plus a number, so a forwarder that returned its
        // input would fail.
        back.SetResult("EnsureJobKey", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.EnsureJobKey() == QString(QStringLiteral("result"))) << "result of EnsureJobKey";
        return QStringList{};
     }},
    {"RenewJobKey", [](CTheDocument& doc, RecordingBackEnd& back) {
        // EnsureJobKey, RenewJobKey and GetJobKey take nothing and answer a text. They all get the
        // same answer here, so a mix-up among them shows only in the operation's name.
        back.SetResult("RenewJobKey", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.RenewJobKey() == QString(QStringLiteral("result"))) << "result of RenewJobKey";
        return QStringList{};
     }},
    {"GetJobKey", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The plain reader must reach GetJobKey itself, not one of the two key methods before it,
        // which have the same signature.
        back.SetResult("GetJobKey", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetJobKey() == QString(QStringLiteral("result"))) << "result of GetJobKey";
        return QStringList{};
     }},
    {"GetJobGID", [](CTheDocument& doc, RecordingBackEnd& back) {
        // GetJobGID answers a QString, unlike the GID methods for images and folders further down,
        // which answer a QByteArray.
        back.SetResult("GetJobGID", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetJobGID() == QString(QStringLiteral("result"))) << "result of GetJobGID";
        return QStringList{};
     }},
    {"GetMonitorMismatched", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Reader of a pair: the answer is set in the back end directly, so this case does not
        // depend on SetMonitorMismatched having been called.
        back.SetResult("GetMonitorMismatched", bool(true));
        EXPECT_TRUE(doc.GetMonitorMismatched() == bool(true)) << "result of GetMonitorMismatched";
        return QStringList{};
     }},
    {"SetMonitorMismatched", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Writer of the pair. It checks that the flag arrives and does not read it back; that the
        // two agree is not the concern of forwarding.
        bool a0 = true;
        (void)back;
        doc.SetMonitorMismatched(a0);
        return QStringList{Describe(a0)};
     }},
    {"GetJobID", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The job id travels as a QVariant in the answer as it does in the argument of OpenJob.
        // The value 99 is unlike the 440 used there.
        back.SetResult("GetJobID", QVariant(QVariant(99)));
        EXPECT_TRUE(doc.GetJobID() == QVariant(QVariant(99))) << "result of GetJobID";
        return QStringList{};
     }},
    {"GetPreviousJobsInCollection", [](CTheDocument& doc, RecordingBackEnd& back) {
        // What the call returns is left unchecked; the case shows that the number 290 reaches the
        // storage.
        int a0 = 290;
        (void)back;
        doc.GetPreviousJobsInCollection(a0);
        return QStringList{Describe(a0)};
     }},
    {"IsImageTypeIndexed", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The image type is any int to the forwarder: 300 need not be a real type, because the
        // recording back end does not look it up.
        int a0 = 300;
        back.SetResult("IsImageTypeIndexed", bool(true));
        EXPECT_TRUE(doc.IsImageTypeIndexed(a0) == bool(true)) << "result of IsImageTypeIndexed";
        return QStringList{Describe(a0)};
     }},
    {"IsPrimaryImageFirst", [](CTheDocument& doc, RecordingBackEnd& back) {
        // There is also a GetPrimaryImageFirst below with the same empty argument list and bool
        // answer; the two names have to lead to two different operations.
        back.SetResult("IsPrimaryImageFirst", bool(true));
        EXPECT_TRUE(doc.IsPrimaryImageFirst() == bool(true)) << "result of IsPrimaryImageFirst";
        return QStringList{};
     }},
    {"GetPathName", [](CTheDocument& doc, RecordingBackEnd& back) {
        // GetPathName, GetTitle and GetFileName have the same signature, so a copy-and-paste slip
        // among the three would show only in the recorded name.
        back.SetResult("GetPathName", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetPathName() == QString(QStringLiteral("result"))) << "result of GetPathName";
        return QStringList{};
     }},
    {"GetTitle", [](CTheDocument& doc, RecordingBackEnd& back) {
        // All three text questions are given the same answer, so a right text here is not by
        // itself proof of the right operation.
        back.SetResult("GetTitle", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetTitle() == QString(QStringLiteral("result"))) << "result of GetTitle";
        return QStringList{};
     }},
    {"GetFileName", [](CTheDocument& doc, RecordingBackEnd& back) {
        back.SetResult("GetFileName", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetFileName() == QString(QStringLiteral("result"))) << "result of GetFileName";
        return QStringList{};
     }},
    {"GetJobCollectionYearSequence", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Both variables start out empty and zero and are handed over as they are. They are
        // described after the call, so the list holds whatever the call left in them.
        QString a0{};
        int a1{};
        (void)back;
        doc.GetJobCollectionYearSequence(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"IsDatabase", [](CTheDocument& doc, RecordingBackEnd& back) {
        (void)back;
        // Though it asks a question, no answer is set or compared; the call is made only to see
        // which operation it reaches.
        doc.IsDatabase();
        return QStringList{};
     }},
    {"SupportsOrderSets", [](CTheDocument& doc, RecordingBackEnd& back) {
        (void)back;
        // Treated like IsDatabase: the return value is dropped, so a change in what it answers
        // would not fail this case.
        doc.SupportsOrderSets();
        return QStringList{};
     }},
    {"GetDraftSize", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The argument 430 and the answer 41 differ, so a forwarder that returned its own argument
        // would be caught.
        int a0 = 430;
        back.SetResult("GetDraftSize", int(41));
        EXPECT_TRUE(doc.GetDraftSize(a0) == int(41)) << "result of GetDraftSize";
        return QStringList{Describe(a0)};
     }},
    {"GetPrimaryImageFirst", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Same answer and same empty argument list as IsPrimaryImageFirst, kept apart by the Get
        // in the name stored with the result.
        back.SetResult("GetPrimaryImageFirst", bool(true));
        EXPECT_TRUE(doc.GetPrimaryImageFirst() == bool(true)) << "result of GetPrimaryImageFirst";
        return QStringList{};
     }},
    {"GetImageCount", [](CTheDocument& doc, RecordingBackEnd& back) {
        // 450 is a marker for the argument, not a plausible count or type; the forwarder has to
        // pass it on unexamined.
        int a0 = 450;
        back.SetResult("GetImageCount", int(41));
        EXPECT_TRUE(doc.GetImageCount(a0) == int(41)) << "result of GetImageCount";
        return QStringList{Describe(a0)};
     }},
    {"GetImageRecord", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Object ids are written as id plus the position number. The record that comes back is not
        // compared; only the id's arrival is.
        CObjectID a0 = CObjectID(QStringLiteral("id460"));
        (void)back;
        doc.GetImageRecord(a0);
        return QStringList{Describe(a0)};
     }},
    {"GetImageGIDString", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id470"));
        // A GID answer is a QByteArray, so the prepared value is one as well; the bytes rb are
        // merely different from any argument in this list.
        back.SetResult("GetImageGIDString", QByteArray(QByteArray("rb")));
        EXPECT_TRUE(doc.GetImageGIDString(a0) == QByteArray(QByteArray("rb"))) << "result of GetImageGIDString";
        return QStringList{Describe(a0)};
     }},
    {"FindImageByGID", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The reverse of GetImageGIDString: bytes go in and an object id comes out. GID arguments
        // are written as g plus the position number.
        QByteArray a0 = QByteArray("g480");
        // Id answers are always the text rid where a single id is returned, which does not look
        // like an argument id such as id470.
        back.SetResult("FindImageByGID", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.FindImageByGID(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of FindImageByGID";
        return QStringList{Describe(a0)};
     }},
    {"EnsureImageKey", [](CTheDocument& doc, RecordingBackEnd& back) {
        // EnsureImageKey and GetImageKey below both turn an id into a text, so the operation name
        // is what keeps them apart.
        CObjectID a0 = CObjectID(QStringLiteral("id490"));
        back.SetResult("EnsureImageKey", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.EnsureImageKey(a0) == QString(QStringLiteral("result"))) << "result of EnsureImageKey";
        return QStringList{Describe(a0)};
     }},
    {"SetImageKey", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The id and the key carry the neighbouring numbers 500 and 501, which ties each to its
        // place in the call.
        CObjectID a0 = CObjectID(QStringLiteral("id500"));
        QString a1 = QStringLiteral("text501");
        (void)back;
        doc.SetImageKey(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetImageKey", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id510"));
        back.SetResult("GetImageKey", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetImageKey(a0) == QString(QStringLiteral("result"))) << "result of GetImageKey";
        return QStringList{Describe(a0)};
     }},
    {"FindImageByKey", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Takes a text and answers an id, the opposite direction of GetImageKey. The answer rid
        // cannot be the argument text in another guise.
        QString a0 = QStringLiteral("text520");
        back.SetResult("FindImageByKey", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.FindImageByKey(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of FindImageByKey";
        return QStringList{Describe(a0)};
     }},
    {"UpdateImageFile", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Same argument types as SetImageKey, an id and a text; the base 570 and the operation's
        // name distinguish the two calls.
        CObjectID a0 = CObjectID(QStringLiteral("id570"));
        QString a1 = QStringLiteral("text571");
        (void)back;
        doc.UpdateImageFile(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"SetImageAlpha", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id580"));
        // The bitmap may be null because the document only passes the pointer on. The position
        // number 581 is simply not used, and a2 keeps 582.
        zorImage::IBitmap* a1 = nullptr;
        QString a2 = QStringLiteral("text582");
        (void)back;
        doc.SetImageAlpha(a0, a1, a2);
        return QStringList{Describe(a0), Describe(a1), Describe(a2)};
     }},
    {"CopyImageFrom", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The source document is null as well: this case checks the hand-over, and no image is
        // really copied.
        CTheDocumentImpl* a0 = nullptr;
        CObjectID a1 = CObjectID(QStringLiteral("id591"));
        // Two ints stand side by side, so a swap would compile without complaint; 592 and 593 make
        // it visible.
        int a2 = 592;
        int a3 = 593;
        back.SetResult("CopyImageFrom", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.CopyImageFrom(a0, a1, a2, a3) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of CopyImageFrom";
        return QStringList{Describe(a0), Describe(a1), Describe(a2), Describe(a3)};
     }},
    {"DeleteImages", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Lists hold two ids, marked l and m, so a forwarder that passed an empty list or only the
        // first element would not match.
        CObjectIDList a0 = CObjectIDList{CObjectID(QStringLiteral("l600")), CObjectID(QStringLiteral("m600"))};
        (void)back;
        doc.DeleteImages(a0);
        return QStringList{Describe(a0)};
     }},
    {"DeleteImage", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The single-image variant takes one id, not a list, and must reach DeleteImage rather
        // than be turned into a call of DeleteImages.
        CObjectID a0 = CObjectID(QStringLiteral("id610"));
        (void)back;
        doc.DeleteImage(a0);
        return QStringList{Describe(a0)};
     }},
    {"DuplicateImage", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The answer is an id other than the argument, id620, so returning the id of the image to
        // be duplicated would fail.
        CObjectID a0 = CObjectID(QStringLiteral("id620"));
        back.SetResult("DuplicateImage", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.DuplicateImage(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of DuplicateImage";
        return QStringList{Describe(a0)};
     }},
    {"IsImageDuplicate", [](CTheDocument& doc, RecordingBackEnd& back) {
        // IsImageDuplicate only asks, while DuplicateImage above answers an id; the names are
        // close but the answer types differ.
        CObjectID a0 = CObjectID(QStringLiteral("id630"));
        back.SetResult("IsImageDuplicate", bool(true));
        EXPECT_TRUE(doc.IsImageDuplicate(a0) == bool(true)) << "result of IsImageDuplicate";
        return QStringList{Describe(a0)};
     }},
    {"GetAllImages", [](CTheDocument& doc, RecordingBackEnd& back) {
        // List answers consist of r1 and r2. Two entries show that the whole list comes back, and
        // the letters differ from the l and m used in list arguments.
        back.SetResult("GetAllImages", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetAllImages() == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetAllImages";
        return QStringList{};
     }},
    {"GetImages", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Like GetAllImages but with an int to choose by; a forwarder that fell back to the method
        // without an argument would lose the 650.
        int a0 = 650;
        back.SetResult("GetImages", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetImages(a0) == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetImages";
        return QStringList{Describe(a0)};
     }},
    {"ImageExists", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The id id660 belongs to no image anywhere; the true that comes back is the back end's
        // prepared answer.
        CObjectID a0 = CObjectID(QStringLiteral("id660"));
        back.SetResult("ImageExists", bool(true));
        EXPECT_TRUE(doc.ImageExists(a0) == bool(true)) << "result of ImageExists";
        return QStringList{Describe(a0)};
     }},
    {"IsValidImageIndex", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Two ints with the same type, 670 and 671. Their order is the only thing a forwarder
        // could get wrong without the compiler noticing.
        int a0 = 670;
        int a1 = 671;
        back.SetResult("IsValidImageIndex", bool(true));
        EXPECT_TRUE(doc.IsValidImageIndex(a0, a1) == bool(true)) << "result of IsValidImageIndex";
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"SetChromaKeyMode", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The mode is passed as a plain int. The value 680 shows that the forwarder hands it on
        // without limiting it to a range.
        int a0 = 680;
        (void)back;
        doc.SetChromaKeyMode(a0);
        return QStringList{Describe(a0)};
     }},
    {"GetImageBitmap", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The id is followed by two ints that can be swapped silently, 691 and 692. The bitmap
        // that comes back is not compared.
        CObjectID a0 = CObjectID(QStringLiteral("id690"));
        int a1 = 691;
        int a2 = 692;
        (void)back;
        doc.GetImageBitmap(a0, a1, a2);
        return QStringList{Describe(a0), Describe(a1), Describe(a2)};
     }},
    {"GetExternalImage", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Takes one id, as do GetImageOriginal and others in this group; which image is asked for
        // is decided by the operation reached, not by an argument.
        CObjectID a0 = CObjectID(QStringLiteral("id700"));
        (void)back;
        doc.GetExternalImage(a0);
        return QStringList{Describe(a0)};
     }},
    {"GetImageOriginal", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id710"));
        (void)back;
        doc.GetImageOriginal(a0);
        return QStringList{Describe(a0)};
     }},
    {"GetImageOriginalScaled", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The scaled variant has an int in addition to the id, which is how its call differs from
        // GetImageOriginal's.
        CObjectID a0 = CObjectID(QStringLiteral("id720"));
        int a1 = 721;
        (void)back;
        doc.GetImageOriginalScaled(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetImageFaces", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id730"));
        (void)back;
        doc.GetImageFaces(a0);
        return QStringList{Describe(a0)};
     }},
    {"SetImageFaces", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id740"));
        // The faces are default ones. The case makes sure that the object is handed over in second
        // place; its contents say nothing special.
        ImageFaces a1{};
        (void)back;
        doc.SetImageFaces(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"ClearImageFaces", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Shares its single id argument with GetImageFaces, so clearing and reading differ here
        // only in the operation's name.
        CObjectID a0 = CObjectID(QStringLiteral("id750"));
        (void)back;
        doc.ClearImageFaces(a0);
        return QStringList{Describe(a0)};
     }},
    {"GetImageKnockoutState", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id760"));
        // This text starts empty and is passed next to the id; it is described only after the
        // call, so the list shows its state at that point.
        QString a1{};
        back.SetResult("GetImageKnockoutState", int(41));
        // The state comes back as the return value, 41, and must not be confused with the text
        // argument passed alongside.
        EXPECT_TRUE(doc.GetImageKnockoutState(a0, a1) == int(41)) << "result of GetImageKnockoutState";
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"HasImageAlphaData", [](CTheDocument& doc, RecordingBackEnd& back) {
        // HasImageAlphaData and HasImageAlpha have the same signature and nearly the same name, so
        // each has its own case with the result stored under its exact name.
        CObjectID a0 = CObjectID(QStringLiteral("id770"));
        back.SetResult("HasImageAlphaData", bool(true));
        EXPECT_TRUE(doc.HasImageAlphaData(a0) == bool(true)) << "result of HasImageAlphaData";
        return QStringList{Describe(a0)};
     }},
    {"HasImageAlpha", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The prepared true belongs to HasImageAlpha. A forwarder that took the longer name would
        // record the wrong operation although id and answer look right.
        CObjectID a0 = CObjectID(QStringLiteral("id780"));
        back.SetResult("HasImageAlpha", bool(true));
        EXPECT_TRUE(doc.HasImageAlpha(a0) == bool(true)) << "result of HasImageAlpha";
        return QStringList{Describe(a0)};
     }},
    {"GetImageDefaultKind", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The default kind is read with an id alone, whereas GetImageKind further down needs an
        // int as well.
        CObjectID a0 = CObjectID(QStringLiteral("id790"));
        back.SetResult("GetImageDefaultKind", int(41));
        EXPECT_TRUE(doc.GetImageDefaultKind(a0) == int(41)) << "result of GetImageDefaultKind";
        return QStringList{Describe(a0)};
     }},
    {"SetImageDefaultKind", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id800"));
        // The writer takes the kind as its second argument; 801 is an arbitrary number that the
        // forwarder must not judge.
        int a1 = 801;
        (void)back;
        doc.SetImageDefaultKind(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetImageKind", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id810"));
        // The argument 811 and the answer 41 are both ints, and their different values show that
        // the answer was not just the argument sent back.
        int a1 = 811;
        back.SetResult("GetImageKind", int(41));
        EXPECT_TRUE(doc.GetImageKind(a0, a1) == int(41)) << "result of GetImageKind";
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetImageObject", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id820"));
        // GetImageObject has the same argument list as GetImageBitmap and GetImageDefaultBitmap:
        // an id and two ints. The numbers 821 and 822 fix the order of the ints.
        int a1 = 821;
        int a2 = 822;
        (void)back;
        doc.GetImageObject(a0, a1, a2);
        return QStringList{Describe(a0), Describe(a1), Describe(a2)};
     }},
    {"GetImageDefaultBitmap", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Differs from GetImageBitmap only by Default in the name, so the recorded operation is
        // what proves the right one was called.
        CObjectID a0 = CObjectID(QStringLiteral("id830"));
        int a1 = 831;
        int a2 = 832;
        (void)back;
        doc.GetImageDefaultBitmap(a0, a1, a2);
        return QStringList{Describe(a0), Describe(a1), Describe(a2)};
     }},
    {"GetImageFullObject", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The base is 835 here instead of a multiple of ten. What counts is that the two arguments
        // differ and follow each other, 835 and 836.
        CObjectID a0 = CObjectID(QStringLiteral("id835"));
        int a1 = 836;
        (void)back;
        doc.GetImageFullObject(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"CheckImageFile", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id840"));
        // The literal is an unsigned int in C++, so the cast is needed to store an HRESULT. With
        // the top bit set the value is a failure code, which shows that a failure is answered and
        // not turned into an exception or into S_OK.
        back.SetResult("CheckImageFile", HRESULT(HRESULT(0x80040202)));
        EXPECT_TRUE(doc.CheckImageFile(a0) == HRESULT(HRESULT(0x80040202))) << "result of CheckImageFile";
        return QStringList{Describe(a0)};
     }},
    {"GetImageKeyedObject", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Same types as GetImageFullObject before it, an id and an int, and again no comparison of
        // the object that comes back.
        CObjectID a0 = CObjectID(QStringLiteral("id850"));
        int a1 = 851;
        (void)back;
        doc.GetImageKeyedObject(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetOriginalImage", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Mind the word order: GetOriginalImage and GetImageOriginal are two methods with the same
        // argument, each with its own operation.
        CObjectID a0 = CObjectID(QStringLiteral("id860"));
        (void)back;
        doc.GetOriginalImage(a0);
        return QStringList{Describe(a0)};
     }},
    {"GetAlphaImage", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id870"));
        (void)back;
        doc.GetAlphaImage(a0);
        return QStringList{Describe(a0)};
     }},
    {"GetImageType", [](CTheDocument& doc, RecordingBackEnd& back) {
        // A type is answered as an int; 41 is not zero, so a default answer would be noticed.
        CObjectID a0 = CObjectID(QStringLiteral("id880"));
        back.SetResult("GetImageType", int(41));
        EXPECT_TRUE(doc.GetImageType(a0) == int(41)) << "result of GetImageType";
        return QStringList{Describe(a0)};
     }},
    {"GetImageSize", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id890"));
        int a1 = 891;
        // The two sides differ, so a size that came back with width and height exchanged would not
        // be equal.
        back.SetResult("GetImageSize", QSize(QSize(3, 4)));
        EXPECT_TRUE(doc.GetImageSize(a0, a1) == QSize(QSize(3, 4))) << "result of GetImageSize";
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"IsImageWithoutThumbnail", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Asks about an id alone; IsImageThumbnailMissing further down has an int in addition and
        // is a separate operation.
        CObjectID a0 = CObjectID(QStringLiteral("id900"));
        back.SetResult("IsImageWithoutThumbnail", bool(true));
        EXPECT_TRUE(doc.IsImageWithoutThumbnail(a0) == bool(true)) << "result of IsImageWithoutThumbnail";
        return QStringList{Describe(a0)};
     }},
    {"IsImageSpecial", [](CTheDocument& doc, RecordingBackEnd& back) {
        // One of many bool questions about an image. The id carries the base 910, which is used by
        // no other case.
        CObjectID a0 = CObjectID(QStringLiteral("id910"));
        back.SetResult("IsImageSpecial", bool(true));
        EXPECT_TRUE(doc.IsImageSpecial(a0) == bool(true)) << "result of IsImageSpecial";
        return QStringList{Describe(a0)};
     }},
    {"SetImageMask", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id920"));
        QString a1 = QStringLiteral("text921");
        // The method takes this last text by pointer, so it has to be a variable whose address can
        // be passed.
        QString a2 = QStringLiteral("text922");
        back.SetResult("SetImageMask", bool(true));
        EXPECT_TRUE(doc.SetImageMask(a0, a1, &a2) == bool(true)) << "result of SetImageMask";
        // The text itself is described, not its address; an address would differ from run to run
        // and say nothing about the content.
        return QStringList{Describe(a0), Describe(a1), Describe(a2)};
     }},
    {"GetImagePaths", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id930"));
        int a1 = 931;
        // The answer is a list of texts with one entry, which is enough to differ from an empty
        // list.
        back.SetResult("GetImagePaths", QStringList(QStringList{QStringLiteral("rs")}));
        EXPECT_TRUE(doc.GetImagePaths(a0, a1) == QStringList(QStringList{QStringLiteral("rs")})) << "result of GetImagePaths";
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"FindImageByName", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Same shape as FindImageByKey: a text in, an id out. The operation's name decides whether
        // a name or a key is looked up.
        QString a0 = QStringLiteral("text940");
        back.SetResult("FindImageByName", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.FindImageByName(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of FindImageByName";
        return QStringList{Describe(a0)};
     }},
    {"GetImageIndex", [](CTheDocument& doc, RecordingBackEnd& back) {
        // From an id to a position; GetImageAt below goes the other way and needs two ints for it.
        CObjectID a0 = CObjectID(QStringLiteral("id950"));
        back.SetResult("GetImageIndex", int(41));
        EXPECT_TRUE(doc.GetImageIndex(a0) == int(41)) << "result of GetImageIndex";
        return QStringList{Describe(a0)};
     }},
    {"GetImageAt", [](CTheDocument& doc, RecordingBackEnd& back) {
        // 960 and 961 have the same type, so an exchange would go unnoticed by the compiler but
        // not in the list of arguments.
        int a0 = 960;
        int a1 = 961;
        back.SetResult("GetImageAt", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.GetImageAt(a0, a1) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of GetImageAt";
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetImageViewSets", [](CTheDocument& doc, RecordingBackEnd& back) {
        (void)back;
        // Only the call itself is checked here; what it returns is dropped.
        doc.GetImageViewSets();
        return QStringList{};
     }},
    {"AddImageViewSet", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The new view set is answered as an id. The text argument and the id differ in type as
        // well as in value.
        QString a0 = QStringLiteral("text980");
        back.SetResult("AddImageViewSet", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.AddImageViewSet(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of AddImageViewSet";
        return QStringList{Describe(a0)};
     }},
    {"SetImageViewSetCode", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The code goes to the view set named by the id, so the id comes first; the same order is
        // used by the other methods here that set a text.
        CObjectID a0 = CObjectID(QStringLiteral("id990"));
        QString a1 = QStringLiteral("text991");
        (void)back;
        doc.SetImageViewSetCode(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"DeleteImageViewSet", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id1000"));
        (void)back;
        doc.DeleteImageViewSet(a0);
        return QStringList{Describe(a0)};
     }},
    {"GetImageViewCombined", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Two ids of the same type, image and view set, can be exchanged without any warning. The
        // numbers 1010 and 1011 would give it away.
        CObjectID a0 = CObjectID(QStringLiteral("id1010"));
        CObjectID a1 = CObjectID(QStringLiteral("id1011"));
        (void)back;
        doc.GetImageViewCombined(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetImageView", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Same two id arguments as GetImageViewCombined, so a forwarder sent to the combined
        // operation would differ only in the recorded name.
        CObjectID a0 = CObjectID(QStringLiteral("id1020"));
        CObjectID a1 = CObjectID(QStringLiteral("id1021"));
        (void)back;
        doc.GetImageView(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetImageColorCorrection", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The correction that comes back is not compared; the operation and the id are what this
        // case pins down.
        CObjectID a0 = CObjectID(QStringLiteral("id1030"));
        (void)back;
        doc.GetImageColorCorrection(a0);
        return QStringList{Describe(a0)};
     }},
    {"GetImageChromaKey", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id1050"));
        (void)back;
        doc.GetImageChromaKey(a0);
        return QStringList{Describe(a0)};
     }},
    {"GetImageRotate", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The rotation is the one checked answer among the neighbouring readers of picture
        // settings, as it is a plain int.
        CObjectID a0 = CObjectID(QStringLiteral("id1060"));
        back.SetResult("GetImageRotate", int(41));
        EXPECT_TRUE(doc.GetImageRotate(a0) == int(41)) << "result of GetImageRotate";
        return QStringList{Describe(a0)};
     }},
    {"GetImageMarks", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Needs just the id, like GetImageChromaKey; the marks returned are not looked at.
        CObjectID a0 = CObjectID(QStringLiteral("id1070"));
        (void)back;
        doc.GetImageMarks(a0);
        return QStringList{Describe(a0)};
     }},
    {"SetImageCrop", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id1080"));
        // A default CropScale goes along with the id. Whether a crop is sensible is no business of
        // a forwarder, so the default will do.
        CropScale a1{};
        (void)back;
        doc.SetImageCrop(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"SetImagesCrop", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The plural form takes a list of ids. It must be passed on as one call with both ids, not
        // as one SetImageCrop per image.
        CObjectIDList a0 = CObjectIDList{CObjectID(QStringLiteral("l1090")), CObjectID(QStringLiteral("m1090"))};
        CropScale a1{};
        (void)back;
        doc.SetImagesCrop(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"SetImageView", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id1100"));
        // Between the image and the crop stands the view set's id, 1101, of the same type as the
        // image's id, 1100.
        CObjectID a1 = CObjectID(QStringLiteral("id1101"));
        CropScale a2{};
        (void)back;
        doc.SetImageView(a0, a1, a2);
        return QStringList{Describe(a0), Describe(a1), Describe(a2)};
     }},
    {"SetImagesView", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Combines the list of SetImagesCrop with the view id of SetImageView; the letters l and m
        // mark the two images and the prefix id marks the view.
        CObjectIDList a0 = CObjectIDList{CObjectID(QStringLiteral("l1110")), CObjectID(QStringLiteral("m1110"))};
        CObjectID a1 = CObjectID(QStringLiteral("id1111"));
        CropScale a2{};
        (void)back;
        doc.SetImagesView(a0, a1, a2);
        return QStringList{Describe(a0), Describe(a1), Describe(a2)};
     }},
    {"SetImageColorCorrection", [](CTheDocument& doc, RecordingBackEnd& back) {
        // One image and one correction; the list variant below takes the same ColorCorrection, so
        // the first argument is what separates the two.
        CObjectID a0 = CObjectID(QStringLiteral("id1120"));
        ColorCorrection a1{};
        (void)back;
        doc.SetImageColorCorrection(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"SetImagesColorCorrection", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The list stays whole: l1130 and m1130 must arrive together in one argument.
        CObjectIDList a0 = CObjectIDList{CObjectID(QStringLiteral("l1130")), CObjectID(QStringLiteral("m1130"))};
        ColorCorrection a1{};
        (void)back;
        doc.SetImagesColorCorrection(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"SetImageChromaKey", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id1140"));
        // CChromaKey is passed with its defaults, so this shows that the object is handed on and
        // not how its parts are treated.
        CChromaKey a1{};
        (void)back;
        doc.SetImageChromaKey(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"SetImagesChromaKey", [](CTheDocument& doc, RecordingBackEnd& back) {
        // As in the other plural setters, two ids make it visible if only one image were passed
        // on.
        CObjectIDList a0 = CObjectIDList{CObjectID(QStringLiteral("l1150")), CObjectID(QStringLiteral("m1150"))};
        CChromaKey a1{};
        (void)back;
        doc.SetImagesChromaKey(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"SetImageRotate", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id1160"));
        // The rotation 1161 is no valid angle or step count; it has to pass through untouched,
        // with no rounding or wrapping.
        int a1 = 1161;
        (void)back;
        doc.SetImageRotate(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"SetImagesRotate", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The one int applies to the whole list, so it appears once in the returned texts, after
        // the list.
        CObjectIDList a0 = CObjectIDList{CObjectID(QStringLiteral("l1170")), CObjectID(QStringLiteral("m1170"))};
        int a1 = 1171;
        (void)back;
        doc.SetImagesRotate(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"SetImageMarks", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id1180"));
        // Default marks are enough to see that the second argument is passed on; GetImageMarks
        // above covers the other direction.
        ImageMarks a1{};
        (void)back;
        doc.SetImageMarks(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"IsImageOff", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Reader of the on/off flag. The prepared true means off here, so the sense must not be
        // inverted on the way.
        CObjectID a0 = CObjectID(QStringLiteral("id1190"));
        back.SetResult("IsImageOff", bool(true));
        EXPECT_TRUE(doc.IsImageOff(a0) == bool(true)) << "result of IsImageOff";
        return QStringList{Describe(a0)};
     }},
    {"SetImageOff", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id1200"));
        // Passing true checks that the flag is handed on as given; a forwarder that negated it
        // would record false.
        bool a1 = true;
        (void)back;
        doc.SetImageOff(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"IsImageTagged", [](CTheDocument& doc, RecordingBackEnd& back) {
        // IsImageOff, IsImageTagged and IsImageInLab have identical signatures and prepared
        // answers, so the operation's name carries the whole distinction.
        CObjectID a0 = CObjectID(QStringLiteral("id1210"));
        back.SetResult("IsImageTagged", bool(true));
        EXPECT_TRUE(doc.IsImageTagged(a0) == bool(true)) << "result of IsImageTagged";
        return QStringList{Describe(a0)};
     }},
    {"SetImageTagged", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id1220"));
        // The three flag setters differ only in name and base number, 1200, 1220 and 1240, and
        // each is expected to set its own flag.
        bool a1 = true;
        (void)back;
        doc.SetImageTagged(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"IsImageInLab", [](CTheDocument& doc, RecordingBackEnd& back) {
        // As with the other flags, the question is answered by the back end and not by an earlier
        // SetImageInLab call.
        CObjectID a0 = CObjectID(QStringLiteral("id1230"));
        back.SetResult("IsImageInLab", bool(true));
        EXPECT_TRUE(doc.IsImageInLab(a0) == bool(true)) << "result of IsImageInLab";
        return QStringList{Describe(a0)};
     }},
    {"SetImageInLab", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id1240"));
        bool a1 = true;
        (void)back;
        doc.SetImageInLab(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"IsImagePreference0", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The four preference questions are separate operations with the digit in the name, not
        // one operation with the digit as an argument. The returned list therefore holds the id
        // alone.
        CObjectID a0 = CObjectID(QStringLiteral("id1250"));
        back.SetResult("IsImagePreference0", bool(true));
        EXPECT_TRUE(doc.IsImagePreference0(a0) == bool(true)) << "result of IsImagePreference0";
        return QStringList{Describe(a0)};
     }},
    {"SetImagePreference0", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Setting a preference takes no bool and no number, only the image; which preference is
        // meant is part of the name.
        CObjectID a0 = CObjectID(QStringLiteral("id1260"));
        (void)back;
        doc.SetImagePreference0(a0);
        return QStringList{Describe(a0)};
     }},
    {"IsImagePreference1", [](CTheDocument& doc, RecordingBackEnd& back) {
        // A copied forwarder that kept the digit 0 would answer the same true for the same id, and
        // only the recorded name would reveal it.
        CObjectID a0 = CObjectID(QStringLiteral("id1270"));
        back.SetResult("IsImagePreference1", bool(true));
        EXPECT_TRUE(doc.IsImagePreference1(a0) == bool(true)) << "result of IsImagePreference1";
        return QStringList{Describe(a0)};
     }},
    {"SetImagePreference1", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The digit has to agree in the case's name and in the method called, as nothing in the
        // arguments repeats it.
        CObjectID a0 = CObjectID(QStringLiteral("id1280"));
        (void)back;
        doc.SetImagePreference1(a0);
        return QStringList{Describe(a0)};
     }},
    {"IsImagePreference2", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Shares signature and answer with its three siblings; the base 1290 at least makes the id
        // in a failure traceable to this case.
        CObjectID a0 = CObjectID(QStringLiteral("id1290"));
        back.SetResult("IsImagePreference2", bool(true));
        EXPECT_TRUE(doc.IsImagePreference2(a0) == bool(true)) << "result of IsImagePreference2";
        return QStringList{Describe(a0)};
     }},
    {"SetImagePreference2", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id1300"));
        (void)back;
        doc.SetImagePreference2(a0);
        return QStringList{Describe(a0)};
     }},
    {"IsImagePreference3", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Last of the four questions; together with the setters they make eight methods that
        // differ by verb and digit alone.
        CObjectID a0 = CObjectID(QStringLiteral("id1310"));
        back.SetResult("IsImagePreference3", bool(true));
        EXPECT_TRUE(doc.IsImagePreference3(a0) == bool(true)) << "result of IsImagePreference3";
        return QStringList{Describe(a0)};
     }},
    {"SetImagePreference3", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id1320"));
        (void)back;
        doc.SetImagePreference3(a0);
        return QStringList{Describe(a0)};
     }},
    {"IsImageThumbnailMissing", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id1330"));
        // The int comes second, 1331, and is needed in addition to the id, unlike in
        // IsImageWithoutThumbnail.
        int a1 = 1331;
        back.SetResult("IsImageThumbnailMissing", bool(true));
        EXPECT_TRUE(doc.IsImageThumbnailMissing(a0, a1) == bool(true)) << "result of IsImageThumbnailMissing";
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetImageFile", [](CTheDocument& doc, RecordingBackEnd& back) {
        // GetImageFile takes the id alone, while GetImageFullPath below also takes an int, so the
        // lists they return differ in length.
        CObjectID a0 = CObjectID(QStringLiteral("id1340"));
        back.SetResult("GetImageFile", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetImageFile(a0) == QString(QStringLiteral("result"))) << "result of GetImageFile";
        return QStringList{Describe(a0)};
     }},
    {"GetImageFullPath", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id1350"));
        // 1351 is passed as it is; what numbers make sense is left to the storage.
        int a1 = 1351;
        back.SetResult("GetImageFullPath", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetImageFullPath(a0, a1) == QString(QStringLiteral("result"))) << "result of GetImageFullPath";
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"CreateImageThumbnails", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The list is given as a list even though nothing is created in this case; the recording
        // back end only notes the call.
        CObjectIDList a0 = CObjectIDList{CObjectID(QStringLiteral("l1360")), CObjectID(QStringLiteral("m1360"))};
        (void)back;
        doc.CreateImageThumbnails(a0);
        return QStringList{Describe(a0)};
     }},
    {"RewriteImageFile", [](CTheDocument& doc, RecordingBackEnd& back) {
        // No file is rewritten through this call either; the id is all that has to arrive.
        CObjectID a0 = CObjectID(QStringLiteral("id1370"));
        (void)back;
        doc.RewriteImageFile(a0);
        return QStringList{Describe(a0)};
     }},
    {"GetKnockoutUnavailableReason", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The reason is answered as a text and takes no argument. It must come back word for word,
        // since a changed or emptied text would fail.
        back.SetResult("GetKnockoutUnavailableReason", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetKnockoutUnavailableReason() == QString(QStringLiteral("result"))) << "result of GetKnockoutUnavailableReason";
        return QStringList{};
     }},
    {"GetKnockoutProvider", [](CTheDocument& doc, RecordingBackEnd& back) {
        (void)back;
        // The provider that comes back is not compared, in contrast to the reason text above.
        doc.GetKnockoutProvider();
        return QStringList{};
     }},
    {"SetImageOrientation", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id1400"));
        // A value-initialised orientation, passed behind the image's id; it may be zero and still
        // counts as an argument in the list.
        ImageOrientation a1{};
        (void)back;
        doc.SetImageOrientation(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetSubjectPoses", [](CTheDocument& doc, RecordingBackEnd& back) {
        // A TextSet with one entry is the standard answer for methods that return a set of texts.
        // It is not empty, so a forwarder returning a default set fails.
        back.SetResult("GetSubjectPoses", TextSet(TextSet{QStringLiteral("rt")}));
        EXPECT_TRUE(doc.GetSubjectPoses() == TextSet(TextSet{QStringLiteral("rt")})) << "result of GetSubjectPoses";
        return QStringList{};
     }},
    {"GetFamilyPoses", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Subject, family and folder poses come from three operations with equal signatures and,
        // here, equal answers; only the names differ.
        back.SetResult("GetFamilyPoses", TextSet(TextSet{QStringLiteral("rt")}));
        EXPECT_TRUE(doc.GetFamilyPoses() == TextSet(TextSet{QStringLiteral("rt")})) << "result of GetFamilyPoses";
        return QStringList{};
     }},
    {"GetFolderPoses", [](CTheDocument& doc, RecordingBackEnd& back) {
        back.SetResult("GetFolderPoses", TextSet(TextSet{QStringLiteral("rt")}));
        EXPECT_TRUE(doc.GetFolderPoses() == TextSet(TextSet{QStringLiteral("rt")})) << "result of GetFolderPoses";
        return QStringList{};
     }},
    {"GetImagePose", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id1440"));
        // A set comes back although the method's name is in the singular, so the prepared answer
        // has to be a TextSet and not a single text.
        back.SetResult("GetImagePose", TextSet(TextSet{QStringLiteral("rt")}));
        EXPECT_TRUE(doc.GetImagePose(a0) == TextSet(TextSet{QStringLiteral("rt")})) << "result of GetImagePose";
        return QStringList{Describe(a0)};
     }},
    {"SetImagePose", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id1450"));
        // Setting takes one text, while GetImagePose answers a set; the types of the pair are not
        // mirror images.
        QString a1 = QStringLiteral("text1451");
        (void)back;
        doc.SetImagePose(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"ClearImagePose", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Clearing has its own operation and is not to be forwarded as SetImagePose with an empty
        // text, which would give a second argument.
        CObjectID a0 = CObjectID(QStringLiteral("id1460"));
        (void)back;
        doc.ClearImagePose(a0);
        return QStringList{Describe(a0)};
     }},
    {"SetImagePrimary", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Takes no flag, unlike SetMatchPrimary further down, so there is just the id to describe.
        CObjectID a0 = CObjectID(QStringLiteral("id1470"));
        (void)back;
        doc.SetImagePrimary(a0);
        return QStringList{Describe(a0)};
     }},
    {"IsImageMaskOn", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Mask on/off and mask id are separate operations; this one asks for the flag only.
        CObjectID a0 = CObjectID(QStringLiteral("id1480"));
        back.SetResult("IsImageMaskOn", bool(true));
        EXPECT_TRUE(doc.IsImageMaskOn(a0) == bool(true)) << "result of IsImageMaskOn";
        return QStringList{Describe(a0)};
     }},
    {"SetImageMaskOn", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id1490"));
        // The flag follows the id. Nothing is said here about which mask is used, which is the
        // task of SetImageMaskID.
        bool a1 = true;
        (void)back;
        doc.SetImageMaskOn(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"SetImageMaskID", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Image and mask are both given as CObjectID, so 1500 before 1501 is the only evidence of
        // the right order.
        CObjectID a0 = CObjectID(QStringLiteral("id1500"));
        CObjectID a1 = CObjectID(QStringLiteral("id1501"));
        (void)back;
        doc.SetImageMaskID(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetImageMaskID", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The answer rid stands for the mask; returning the image's own id, id1510, would fail the
        // comparison.
        CObjectID a0 = CObjectID(QStringLiteral("id1510"));
        back.SetResult("GetImageMaskID", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.GetImageMaskID(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of GetImageMaskID";
        return QStringList{Describe(a0)};
     }},
    {"ClearImageMask", [](CTheDocument& doc, RecordingBackEnd& back) {
        // ClearImageMask is an operation of its own, so it must not arrive as SetImageMaskOn with
        // false or as SetImageMaskID with an empty id.
        CObjectID a0 = CObjectID(QStringLiteral("id1520"));
        (void)back;
        doc.ClearImageMask(a0);
        return QStringList{Describe(a0)};
     }},
    {"GetImageMaskBitmap", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id1530"));
        // An int accompanies the id; the bitmap that is returned is dropped.
        int a1 = 1531;
        (void)back;
        doc.GetImageMaskBitmap(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"IsImageBackgroundOn", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The background methods repeat the mask methods one for one, which makes a leftover Mask
        // in a copied forwarder the likely slip. The recorded name shows it.
        CObjectID a0 = CObjectID(QStringLiteral("id1540"));
        back.SetResult("IsImageBackgroundOn", bool(true));
        EXPECT_TRUE(doc.IsImageBackgroundOn(a0) == bool(true)) << "result of IsImageBackgroundOn";
        return QStringList{Describe(a0)};
     }},
    {"SetImageBackgroundOn", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id1550"));
        // The same id-and-flag form as SetImageMaskOn, with 1550 as its own base.
        bool a1 = true;
        (void)back;
        doc.SetImageBackgroundOn(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"SetImageBackgroundID", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The image comes first and the background second, in line with SetImageMaskID.
        CObjectID a0 = CObjectID(QStringLiteral("id1560"));
        CObjectID a1 = CObjectID(QStringLiteral("id1561"));
        (void)back;
        doc.SetImageBackgroundID(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetImageBackgroundID", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id1570"));
        // The stored result belongs to the background; GetImageMaskID has the same types and the
        // same answer, so the name has to be exact.
        back.SetResult("GetImageBackgroundID", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.GetImageBackgroundID(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of GetImageBackgroundID";
        return QStringList{Describe(a0)};
     }},
    {"ClearImageBackground", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Like ClearImageMask it takes only the image, and must stay distinct from it.
        CObjectID a0 = CObjectID(QStringLiteral("id1580"));
        (void)back;
        doc.ClearImageBackground(a0);
        return QStringList{Describe(a0)};
     }},
    {"AddImageRetouch", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id1590"));
        // The retouch is described by a text. AddImageRetouch has no checked answer, so the two
        // arguments are all there is to see.
        QString a1 = QStringLiteral("text1591");
        (void)back;
        doc.AddImageRetouch(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"IsImageRetouched", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Asks whether there is a retouch and gets the prepared true; no retouch has to be added
        // first.
        CObjectID a0 = CObjectID(QStringLiteral("id1600"));
        back.SetResult("IsImageRetouched", bool(true));
        EXPECT_TRUE(doc.IsImageRetouched(a0) == bool(true)) << "result of IsImageRetouched";
        return QStringList{Describe(a0)};
     }},
    {"GetDetailFields", [](CTheDocument& doc, RecordingBackEnd& back) {
        (void)back;
        // One reader takes no argument and its answer is not compared, while the field lists are
        // set through five separate methods below.
        doc.GetDetailFields();
        return QStringList{};
     }},
    {"SetFileDetailFields", [](CTheDocument& doc, RecordingBackEnd& back) {
        // An empty field list is passed on. The five setters for file, folder, item, family and
        // image fields share this signature, so the name decides which list is replaced.
        CDetailsFields a0{};
        (void)back;
        doc.SetFileDetailFields(a0);
        return QStringList{Describe(a0)};
     }},
    {"SetFolderDetailFields", [](CTheDocument& doc, RecordingBackEnd& back) {
        // With equal empty lists, a call sent to SetFileDetailFields by mistake would look the
        // same except for the operation's name.
        CDetailsFields a0{};
        (void)back;
        doc.SetFolderDetailFields(a0);
        return QStringList{Describe(a0)};
     }},
    {"SetItemDetailFields", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Item is the word used in this name, where many other methods speak of subjects; the
        // operation is recorded under the method's own name.
        CDetailsFields a0{};
        (void)back;
        doc.SetItemDetailFields(a0);
        return QStringList{Describe(a0)};
     }},
    {"SetFamilyDetailFields", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The list has no entries, so the case says nothing about the order or number of fields,
        // only that the argument is handed over.
        CDetailsFields a0{};
        (void)back;
        doc.SetFamilyDetailFields(a0);
        return QStringList{Describe(a0)};
     }},
    {"SetImageDetailFields", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Last of the five field setters; like the rest it is checked through its name and its one
        // argument.
        CDetailsFields a0{};
        (void)back;
        doc.SetImageDetailFields(a0);
        return QStringList{Describe(a0)};
     }},
    {"SetFolderAsTags", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The tag setters take a CDetailsTags instead of a field list and come for folder, item,
        // family and image, with no file variant beside them here.
        CDetailsTags a0{};
        (void)back;
        doc.SetFolderAsTags(a0);
        return QStringList{Describe(a0)};
     }},
    {"SetItemAsTags", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Same default argument as SetFolderAsTags, so again the name alone shows which setting is
        // changed.
        CDetailsTags a0{};
        (void)back;
        doc.SetItemAsTags(a0);
        return QStringList{Describe(a0)};
     }},
    {"SetFamilyAsTags", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Kept apart from SetFamilyDetailFields by the argument type as well as by the name.
        CDetailsTags a0{};
        (void)back;
        doc.SetFamilyAsTags(a0);
        return QStringList{Describe(a0)};
     }},
    {"SetImageAsTags", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The fourth and last of these setters; the default object is enough, since the forwarder
        // does not look into it.
        CDetailsTags a0{};
        (void)back;
        doc.SetImageAsTags(a0);
        return QStringList{Describe(a0)};
     }},
    {"GetSubjectIdentityField", [](CTheDocument& doc, RecordingBackEnd& back) {
        (void)back;
        // The three identity readers are called without comparing what they answer; their setters
        // below check the text that goes in.
        doc.GetSubjectIdentityField();
        return QStringList{};
     }},
    {"GetFamilyIdentityField", [](CTheDocument& doc, RecordingBackEnd& back) {
        (void)back;
        doc.GetFamilyIdentityField();
        return QStringList{};
     }},
    {"GetFolderIdentityField", [](CTheDocument& doc, RecordingBackEnd& back) {
        (void)back;
        doc.GetFolderIdentityField();
        return QStringList{};
     }},
    {"SetSubjectIdentityField", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The identity field is passed as a plain text, text1740, and the forwarder need not know
        // whether such a field exists.
        QString a0 = QStringLiteral("text1740");
        (void)back;
        doc.SetSubjectIdentityField(a0);
        return QStringList{Describe(a0)};
     }},
    {"SetFamilyIdentityField", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Subject, family and folder each have their own setter with the same signature; the bases
        // 1740, 1750 and 1760 also keep the texts apart.
        QString a0 = QStringLiteral("text1750");
        (void)back;
        doc.SetFamilyIdentityField(a0);
        return QStringList{Describe(a0)};
     }},
    {"SetFolderIdentityField", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Unlike SetFolderIdentifier further down, this one has no folder id: it concerns the job
        // as a whole, so only one text is listed.
        QString a0 = QStringLiteral("text1760");
        (void)back;
        doc.SetFolderIdentityField(a0);
        return QStringList{Describe(a0)};
     }},
    {"EditDetailFields", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The widget is null, so no window is needed to run the case; the pointer is only passed
        // on.
        QWidget* a0 = nullptr;
        // The true is the back end's prepared answer, not that of a dialog someone closed.
        back.SetResult("EditDetailFields", bool(true));
        EXPECT_TRUE(doc.EditDetailFields(a0) == bool(true)) << "result of EditDetailFields";
        return QStringList{Describe(a0)};
     }},
    {"GetImageDetails", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The plural reader takes only the image and its answer is not compared; GetImageDetail
        // below adds the id of one field.
        CObjectID a0 = CObjectID(QStringLiteral("id1780"));
        (void)back;
        doc.GetImageDetails(a0);
        return QStringList{Describe(a0)};
     }},
    {"GetImageDetail", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id1790"));
        // The second id names the detail and has the same type as the image's id, so 1790 and 1791
        // are there to reveal an exchange.
        CObjectID a1 = CObjectID(QStringLiteral("id1791"));
        (void)back;
        doc.GetImageDetail(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"SetImageDetails", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id1800"));
        // An empty value set. A forwarder that skipped the call because there is nothing to store
        // would fail to reach the operation.
        CDetailsValues a1{};
        (void)back;
        doc.SetImageDetails(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"SetImageDetail", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id1810"));
        CObjectID a1 = CObjectID(QStringLiteral("id1811"));
        // A VARIANT argument is a LONG with a 5 before the position number, here 51812. The helper
        // class Variant is used for setting it up, while the declared type is the plain VARIANT.
        VARIANT a2 = Variant(LONG(51812));
        (void)back;
        doc.SetImageDetail(a0, a1, a2);
        // All three arguments are listed, including the value, so a forwarder that mixed up the
        // two ids or lost the value would be seen.
        return QStringList{Describe(a0), Describe(a1), Describe(a2)};
     }},
    {"SetImageExtra", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id1820"));
        // An extra is given with a whole field, CDetailsField, where SetImageDetail takes the
        // field's id. That is the difference between the two calls.
        CDetailsField a1{};
        VARIANT a2 = Variant(LONG(51822));
        (void)back;
        doc.SetImageExtra(a0, a1, a2);
        return QStringList{Describe(a0), Describe(a1), Describe(a2)};
     }},
    {"GetImageExtras", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Reads all extras of an image; the answer is not compared, so nothing is prepared in the
        // back end.
        CObjectID a0 = CObjectID(QStringLiteral("id1830"));
        (void)back;
        doc.GetImageExtras(a0);
        return QStringList{Describe(a0)};
     }},
    {"SetImageFolder", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Image first, folder second. SetFolderImage further down takes its two ids the other way
        // round, so copying one from the other would be a mistake.
        CObjectID a0 = CObjectID(QStringLiteral("id1840"));
        CObjectID a1 = CObjectID(QStringLiteral("id1841"));
        (void)back;
        doc.SetImageFolder(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"HasImageFolder", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Answers yes or no, where GetImageFolder answers the folder's id; the two have the same
        // single argument.
        CObjectID a0 = CObjectID(QStringLiteral("id1850"));
        back.SetResult("HasImageFolder", bool(true));
        EXPECT_TRUE(doc.HasImageFolder(a0) == bool(true)) << "result of HasImageFolder";
        return QStringList{Describe(a0)};
     }},
    {"GetImageFolder", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id1860"));
        // The answer is a folder id, rid, different from the image's id that went in.
        back.SetResult("GetImageFolder", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.GetImageFolder(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of GetImageFolder";
        return QStringList{Describe(a0)};
     }},
    {"GetImagesOfFolder", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id1870"));
        // From a folder to its images: a list comes back, so two ids are prepared.
        back.SetResult("GetImagesOfFolder", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetImagesOfFolder(a0) == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetImagesOfFolder";
        return QStringList{Describe(a0)};
     }},
    {"SetFolderImage", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Here the folder is a0 and the image a1, as the name suggests, in contrast to
        // SetImageFolder.
        CObjectID a0 = CObjectID(QStringLiteral("id1880"));
        CObjectID a1 = CObjectID(QStringLiteral("id1881"));
        (void)back;
        doc.SetFolderImage(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"HasFolderImage", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The id belongs to a folder here, although it is a CObjectID like an image's; the
        // forwarder cannot tell the kinds apart and passes it on as it is.
        CObjectID a0 = CObjectID(QStringLiteral("id1890"));
        back.SetResult("HasFolderImage", bool(true));
        EXPECT_TRUE(doc.HasFolderImage(a0) == bool(true)) << "result of HasFolderImage";
        return QStringList{Describe(a0)};
     }},
    {"GetFolderImage", [](CTheDocument& doc, RecordingBackEnd& back) {
        // GetFolderImage and GetImageFolder differ only in the order of two words and have the
        // same types, so the recorded name is decisive.
        CObjectID a0 = CObjectID(QStringLiteral("id1900"));
        back.SetResult("GetFolderImage", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.GetFolderImage(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of GetFolderImage";
        return QStringList{Describe(a0)};
     }},
    {"IsImageFolderImage", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Starts from an image and answers a bool; GetFolderOfFolderImage below starts from the
        // same kind of id and answers the folder.
        CObjectID a0 = CObjectID(QStringLiteral("id1910"));
        back.SetResult("IsImageFolderImage", bool(true));
        EXPECT_TRUE(doc.IsImageFolderImage(a0) == bool(true)) << "result of IsImageFolderImage";
        return QStringList{Describe(a0)};
     }},
    {"GetFolderOfFolderImage", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id1920"));
        // The operation's long name has to be repeated exactly when the result is stored, or the
        // prepared id would belong to another operation.
        back.SetResult("GetFolderOfFolderImage", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.GetFolderOfFolderImage(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of GetFolderOfFolderImage";
        return QStringList{Describe(a0)};
     }},
    {"GetJobDetails", [](CTheDocument& doc, RecordingBackEnd& back) {
        (void)back;
        // The job's own details need no object id, so the returned list is empty.
        doc.GetJobDetails();
        return QStringList{};
     }},
    {"SetJobDetails", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The job variant of the details setters: the value set is the first and only argument,
        // since there is no object to name.
        CDetailsValues a0{};
        (void)back;
        doc.SetJobDetails(a0);
        return QStringList{Describe(a0)};
     }},
    {"SetJobDetail", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id1950"));
        // Without an object id the value moves up to the second place, which gives 51951, a 5
        // before position 1951.
        VARIANT a1 = Variant(LONG(51951));
        (void)back;
        doc.SetJobDetail(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetJobTags", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The answer is a set of texts. No argument is needed, as there is only one job in a
        // document.
        back.SetResult("GetJobTags", TextSet(TextSet{QStringLiteral("rt")}));
        EXPECT_TRUE(doc.GetJobTags() == TextSet(TextSet{QStringLiteral("rt")})) << "result of GetJobTags";
        return QStringList{};
     }},
    {"SetJobTags", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Sets in arguments have two entries, marked a and b, so losing one of them would show.
        TextSet a0 = TextSet{QStringLiteral("a1970"), QStringLiteral("b1970")};
        (void)back;
        doc.SetJobTags(a0);
        return QStringList{Describe(a0)};
     }},
    {"CreateFolder", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id1980"));
        // Four arguments of three types, of which the name, text1981, and the key, text1983, are
        // both texts. Their numbers make an exchange visible.
        QString a1 = QStringLiteral("text1981");
        // The values in the middle are empty but still count as position 2, which is why the last
        // text ends in 3.
        CDetailsValues a2{};
        QString a3 = QStringLiteral("text1983");
        // The id of the new folder is prepared in advance and has to come back; it is not the id
        // in a0.
        back.SetResult("CreateFolder", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.CreateFolder(a0, a1, a2, a3) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of CreateFolder";
        return QStringList{Describe(a0), Describe(a1), Describe(a2), Describe(a3)};
     }},
    {"DeleteFolder", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Only the folder's id is passed. What happens to subfolders is up to the storage and is
        // not touched by this case.
        CObjectID a0 = CObjectID(QStringLiteral("id1990"));
        (void)back;
        doc.DeleteFolder(a0);
        return QStringList{Describe(a0)};
     }},
    {"SetFolderParent", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Folder and new parent have the same type; exchanged, they would turn the tree upside
        // down, and 2000 before 2001 guards against that.
        CObjectID a0 = CObjectID(QStringLiteral("id2000"));
        CObjectID a1 = CObjectID(QStringLiteral("id2001"));
        (void)back;
        doc.SetFolderParent(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"IsFolderChangeAllowed", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Asks about a single folder, without saying what the change would be, so one id is all
        // that is listed.
        CObjectID a0 = CObjectID(QStringLiteral("id2010"));
        back.SetResult("IsFolderChangeAllowed", bool(true));
        EXPECT_TRUE(doc.IsFolderChangeAllowed(a0) == bool(true)) << "result of IsFolderChangeAllowed";
        return QStringList{Describe(a0)};
     }},
    {"IsSubfolderOf", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The order of the two ids carries the meaning of the question, and a bool answer of true
        // would not reveal an exchange; the argument texts do.
        CObjectID a0 = CObjectID(QStringLiteral("id2020"));
        CObjectID a1 = CObjectID(QStringLiteral("id2021"));
        back.SetResult("IsSubfolderOf", bool(true));
        EXPECT_TRUE(doc.IsSubfolderOf(a0, a1) == bool(true)) << "result of IsSubfolderOf";
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetFolders", [](CTheDocument& doc, RecordingBackEnd& back) {
        // GetFolders and GetTopFolders below both take nothing and get the same prepared list, so
        // the name has to tell them apart.
        back.SetResult("GetFolders", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetFolders() == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetFolders";
        return QStringList{};
     }},
    {"FolderExists", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The true is prepared, so no folder needs to exist in the document under test.
        CObjectID a0 = CObjectID(QStringLiteral("id2040"));
        back.SetResult("FolderExists", bool(true));
        EXPECT_TRUE(doc.FolderExists(a0) == bool(true)) << "result of FolderExists";
        return QStringList{Describe(a0)};
     }},
    {"GetChildFolders", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id2050"));
        // The answer contains two ids that differ from the parent's, so returning the argument in
        // a list would not pass.
        back.SetResult("GetChildFolders", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetChildFolders(a0) == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetChildFolders";
        return QStringList{Describe(a0)};
     }},
    {"GetFolderParent", [](CTheDocument& doc, RecordingBackEnd& back) {
        // One step up in the tree: an id in and an id out. Different texts make sure that the
        // folder does not come back as its own parent.
        CObjectID a0 = CObjectID(QStringLiteral("id2060"));
        back.SetResult("GetFolderParent", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.GetFolderParent(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of GetFolderParent";
        return QStringList{Describe(a0)};
     }},
    {"GetTopFolders", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Answers the same r1 and r2 as GetFolders; a forwarder that returned all folders would be
        // betrayed by the recorded name only.
        back.SetResult("GetTopFolders", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetTopFolders() == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetTopFolders";
        return QStringList{};
     }},
    {"GetFolder", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The whole record is fetched but not compared, in contrast to the single properties
        // below, where each answer is checked.
        CObjectID a0 = CObjectID(QStringLiteral("id2080"));
        (void)back;
        doc.GetFolder(a0);
        return QStringList{Describe(a0)};
     }},
    {"GetFolderGIDString", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id2090"));
        // The GID comes back as bytes. The same rb serves for images, folders, subjects and
        // families.
        back.SetResult("GetFolderGIDString", QByteArray(QByteArray("rb")));
        EXPECT_TRUE(doc.GetFolderGIDString(a0) == QByteArray(QByteArray("rb"))) << "result of GetFolderGIDString";
        return QStringList{Describe(a0)};
     }},
    {"FindFolderByGID", [](CTheDocument& doc, RecordingBackEnd& back) {
        // GID methods exist for several kinds of object with the same types, so a slip from Folder
        // to Image would show in the name alone.
        QByteArray a0 = QByteArray("g2100");
        back.SetResult("FindFolderByGID", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.FindFolderByGID(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of FindFolderByGID";
        return QStringList{Describe(a0)};
     }},
    {"GetFolderIdentifier", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Identifier and key are two different texts of a folder with their own operations; both
        // are answered with result in these cases.
        CObjectID a0 = CObjectID(QStringLiteral("id2110"));
        back.SetResult("GetFolderIdentifier", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetFolderIdentifier(a0) == QString(QStringLiteral("result"))) << "result of GetFolderIdentifier";
        return QStringList{Describe(a0)};
     }},
    {"SetFolderIdentifier", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The id is followed by the new identifier, text2121; SetFolderKey takes the same types
        // and is told apart by name.
        CObjectID a0 = CObjectID(QStringLiteral("id2120"));
        QString a1 = QStringLiteral("text2121");
        (void)back;
        doc.SetFolderIdentifier(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"EnsureFolderKey", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Ensuring a key answers a text, just as reading it does, so this must be seen to reach
        // EnsureFolderKey and not GetFolderKey.
        CObjectID a0 = CObjectID(QStringLiteral("id2130"));
        back.SetResult("EnsureFolderKey", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.EnsureFolderKey(a0) == QString(QStringLiteral("result"))) << "result of EnsureFolderKey";
        return QStringList{Describe(a0)};
     }},
    {"SetFolderKey", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The key is handed on as given; there is no check in this case for keys already in use.
        CObjectID a0 = CObjectID(QStringLiteral("id2140"));
        QString a1 = QStringLiteral("text2141");
        (void)back;
        doc.SetFolderKey(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetFolderKey", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The third of the folder key methods, a mere reader, with its own base 2150.
        CObjectID a0 = CObjectID(QStringLiteral("id2150"));
        back.SetResult("GetFolderKey", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetFolderKey(a0) == QString(QStringLiteral("result"))) << "result of GetFolderKey";
        return QStringList{Describe(a0)};
     }},
    {"FindFolderByKey", [](CTheDocument& doc, RecordingBackEnd& back) {
        // A text goes in and an id comes out. FindFolderByIdentifier below has the same types but
        // looks for another property.
        QString a0 = QStringLiteral("text2160");
        back.SetResult("FindFolderByKey", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.FindFolderByKey(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of FindFolderByKey";
        return QStringList{Describe(a0)};
     }},
    {"FindFolderByIdentifier", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Had the forwarder been copied from FindFolderByKey, text2170 and rid would still look
        // right; only the operation would not.
        QString a0 = QStringLiteral("text2170");
        back.SetResult("FindFolderByIdentifier", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.FindFolderByIdentifier(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of FindFolderByIdentifier";
        return QStringList{Describe(a0)};
     }},
    {"GetFolderName", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The name is read with the id alone, and the answer has to come back unaltered, without
        // trimming or a change of case.
        CObjectID a0 = CObjectID(QStringLiteral("id2180"));
        back.SetResult("GetFolderName", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetFolderName(a0) == QString(QStringLiteral("result"))) << "result of GetFolderName";
        return QStringList{Describe(a0)};
     }},
    {"GetFolderDetails", [](CTheDocument& doc, RecordingBackEnd& back) {
        // All details of a folder are read at once; the value set that comes back is not compared.
        CObjectID a0 = CObjectID(QStringLiteral("id2190"));
        (void)back;
        doc.GetFolderDetails(a0);
        return QStringList{Describe(a0)};
     }},
    {"GetFolderDetail", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id2200"));
        // The field's id comes after the folder's. Both are CObjectID, so the numbers 2200 and
        // 2201 stand in for the types in keeping the order.
        CObjectID a1 = CObjectID(QStringLiteral("id2201"));
        (void)back;
        doc.GetFolderDetail(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"SetFolderName", [](CTheDocument& doc, RecordingBackEnd& back) {
        // SetFolderName and SetFolderLabel take the same id and text, so they are separate
        // operations that a test of values could not tell apart.
        CObjectID a0 = CObjectID(QStringLiteral("id2210"));
        QString a1 = QStringLiteral("text2211");
        (void)back;
        doc.SetFolderName(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"SetFolderLabel", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The label goes to its own operation and must not end up as the folder's name.
        CObjectID a0 = CObjectID(QStringLiteral("id2220"));
        QString a1 = QStringLiteral("text2221");
        (void)back;
        doc.SetFolderLabel(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"SetFolderDetails", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id2230"));
        // Empty values are passed behind the folder's id; whether they clear or keep details is
        // not decided by the forwarder.
        CDetailsValues a1{};
        (void)back;
        doc.SetFolderDetails(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"SetFolderDetail", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id2240"));
        CObjectID a1 = CObjectID(QStringLiteral("id2241"));
        // The value is again a LONG with a 5 in front, 52242, and follows the folder's and the
        // field's id.
        VARIANT a2 = Variant(LONG(52242));
        (void)back;
        doc.SetFolderDetail(a0, a1, a2);
        return QStringList{Describe(a0), Describe(a1), Describe(a2)};
     }},
    {"GetFolderTags", [](CTheDocument& doc, RecordingBackEnd& back) {
        // A folder's tags are answered as a set with one entry; GetFolderImagePoses below has the
        // same types and the same answer.
        CObjectID a0 = CObjectID(QStringLiteral("id2250"));
        back.SetResult("GetFolderTags", TextSet(TextSet{QStringLiteral("rt")}));
        EXPECT_TRUE(doc.GetFolderTags(a0) == TextSet(TextSet{QStringLiteral("rt")})) << "result of GetFolderTags";
        return QStringList{Describe(a0)};
     }},
    {"SetFolderTags", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id2260"));
        // Two tags are passed so that a set cut down to one entry would be noticed.
        TextSet a1 = TextSet{QStringLiteral("a2261"), QStringLiteral("b2261")};
        (void)back;
        doc.SetFolderTags(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"SetFolderExcludeOnline", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id2270"));
        // The online flags are DWORDs, not bools. 72271 is the 7 of a DWORD before position 2271,
        // and a conversion to bool on the way would turn it into 1.
        DWORD a1 = DWORD(72271);
        (void)back;
        doc.SetFolderExcludeOnline(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetFolderExcludeOnline", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id2280"));
        // The literal 77 is an int, so the cast makes it the DWORD that the operation answers. A
        // forwarder that reduced it to true would return 1 and fail.
        back.SetResult("GetFolderExcludeOnline", DWORD(DWORD(77)));
        EXPECT_TRUE(doc.GetFolderExcludeOnline(a0) == DWORD(DWORD(77))) << "result of GetFolderExcludeOnline";
        return QStringList{Describe(a0)};
     }},
    {"SetFolderPresentOnline", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Exclude and present are two separate values with the same signature; the number 72291
        // and the name mark this one.
        CObjectID a0 = CObjectID(QStringLiteral("id2290"));
        DWORD a1 = DWORD(72291);
        (void)back;
        doc.SetFolderPresentOnline(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetFolderPresentOnline", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Gets the same prepared 77 as GetFolderExcludeOnline, so the stored name must say which
        // of the two values is read.
        CObjectID a0 = CObjectID(QStringLiteral("id2300"));
        back.SetResult("GetFolderPresentOnline", DWORD(DWORD(77)));
        EXPECT_TRUE(doc.GetFolderPresentOnline(a0) == DWORD(DWORD(77))) << "result of GetFolderPresentOnline";
        return QStringList{Describe(a0)};
     }},
    {"FolderHasMatchedImages", [](CTheDocument& doc, RecordingBackEnd& back) {
        // This question exists for folders, subjects and families alike, each with its own
        // operation and a single id.
        CObjectID a0 = CObjectID(QStringLiteral("id2310"));
        back.SetResult("FolderHasMatchedImages", bool(true));
        EXPECT_TRUE(doc.FolderHasMatchedImages(a0) == bool(true)) << "result of FolderHasMatchedImages";
        return QStringList{Describe(a0)};
     }},
    {"GetFolderImageStatus", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The status is not compared; it is enough that the folder's id reaches the operation.
        CObjectID a0 = CObjectID(QStringLiteral("id2320"));
        (void)back;
        doc.GetFolderImageStatus(a0);
        return QStringList{Describe(a0)};
     }},
    {"GetFolderPrimaryImage", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Answers one image, where GetFolderImages below answers a list for the same argument.
        CObjectID a0 = CObjectID(QStringLiteral("id2330"));
        back.SetResult("GetFolderPrimaryImage", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.GetFolderPrimaryImage(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of GetFolderPrimaryImage";
        return QStringList{Describe(a0)};
     }},
    {"GetFolderImages", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The prepared list has two images, so answering only the primary one would not be equal.
        CObjectID a0 = CObjectID(QStringLiteral("id2340"));
        back.SetResult("GetFolderImages", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetFolderImages(a0) == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetFolderImages";
        return QStringList{Describe(a0)};
     }},
    {"ClearFolderPrimary", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Clears by folder, so it is the folder's id that is passed and not that of the image
        // which was primary.
        CObjectID a0 = CObjectID(QStringLiteral("id2350"));
        (void)back;
        doc.ClearFolderPrimary(a0);
        return QStringList{Describe(a0)};
     }},
    {"GetFolderImagePoses", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Here the poses are those of one folder's images; GetFolderPoses above takes no id at
        // all.
        CObjectID a0 = CObjectID(QStringLiteral("id2360"));
        back.SetResult("GetFolderImagePoses", TextSet(TextSet{QStringLiteral("rt")}));
        EXPECT_TRUE(doc.GetFolderImagePoses(a0) == TextSet(TextSet{QStringLiteral("rt")})) << "result of GetFolderImagePoses";
        return QStringList{Describe(a0)};
     }},
    {"GetFolderImageByPose", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id2370"));
        // The pose is given as text behind the folder's id, and the answer is the id of a single
        // image.
        QString a1 = QStringLiteral("text2371");
        back.SetResult("GetFolderImageByPose", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.GetFolderImageByPose(a0, a1) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of GetFolderImageByPose";
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"CreateSubjectDefault", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Needs only one id; CreateSubject below makes one with name, values and key. The id that
        // comes back is prepared in both.
        CObjectID a0 = CObjectID(QStringLiteral("id2380"));
        back.SetResult("CreateSubjectDefault", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.CreateSubjectDefault(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of CreateSubjectDefault";
        return QStringList{Describe(a0)};
     }},
    {"AddSubjectWithId", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The caller chooses the subject's id here, so two ids are passed, 2390 and 2391, and
        // their order matters.
        CObjectID a0 = CObjectID(QStringLiteral("id2390"));
        CObjectID a1 = CObjectID(QStringLiteral("id2391"));
        QString a2 = QStringLiteral("text2392");
        // The empty value set takes up position 3, so the last text is text2394. Five arguments
        // make this one of the longest lists in these cases.
        CDetailsValues a3{};
        QString a4 = QStringLiteral("text2394");
        (void)back;
        // No id is compared afterwards, in contrast to CreateSubject, whose answer is the new id.
        doc.AddSubjectWithId(a0, a1, a2, a3, a4);
        return QStringList{Describe(a0), Describe(a1), Describe(a2), Describe(a3), Describe(a4)};
     }},
    {"CreateSubject", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The argument list matches that of CreateFolder type for type, so a mix-up would show in
        // the operation's name and the base 2400.
        CObjectID a0 = CObjectID(QStringLiteral("id2400"));
        QString a1 = QStringLiteral("text2401");
        CDetailsValues a2{};
        QString a3 = QStringLiteral("text2403");
        back.SetResult("CreateSubject", CObjectID(CObjectID(QStringLiteral("rid"))));
        // The new subject's id comes from the storage; the document has to hand it back and not
        // make one up.
        EXPECT_TRUE(doc.CreateSubject(a0, a1, a2, a3) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of CreateSubject";
        return QStringList{Describe(a0), Describe(a1), Describe(a2), Describe(a3)};
     }},
    {"AddSubjectToFolder", [](CTheDocument& doc, RecordingBackEnd& back) {
        // AddSubjectToFolder, IsSubjectInFolder and RemoveSubjectFromFolder take the same pair of
        // ids, so each has to keep the same order as well as its own name.
        CObjectID a0 = CObjectID(QStringLiteral("id2410"));
        CObjectID a1 = CObjectID(QStringLiteral("id2411"));
        (void)back;
        doc.AddSubjectToFolder(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"IsSubjectInFolder", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id2420"));
        CObjectID a1 = CObjectID(QStringLiteral("id2421"));
        // Only the question of the three has an answer to compare; the other two are checked by
        // their arguments.
        back.SetResult("IsSubjectInFolder", bool(true));
        EXPECT_TRUE(doc.IsSubjectInFolder(a0, a1) == bool(true)) << "result of IsSubjectInFolder";
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"RemoveSubjectFromFolder", [](CTheDocument& doc, RecordingBackEnd& back) {
        // An exchange of the two ids here would remove the wrong thing without any error from the
        // compiler; 2430 has to come before 2431.
        CObjectID a0 = CObjectID(QStringLiteral("id2430"));
        CObjectID a1 = CObjectID(QStringLiteral("id2431"));
        (void)back;
        doc.RemoveSubjectFromFolder(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetSubjectFolders", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The prepared folders must come back as a list. GetSubjectAllFolders further down has the
        // same types and is a separate operation.
        CObjectID a0 = CObjectID(QStringLiteral("id2440"));
        back.SetResult("GetSubjectFolders", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetSubjectFolders(a0) == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetSubjectFolders";
        return QStringList{Describe(a0)};
     }},
    {"AddSubjectRelationship", [](CTheDocument& doc, RecordingBackEnd& back) {
        // A relationship is a pair of ids with a text. Adding and setting share all three types,
        // so they differ in the recorded name only.
        CObjectID a0 = CObjectID(QStringLiteral("id2450"));
        CObjectID a1 = CObjectID(QStringLiteral("id2451"));
        QString a2 = QStringLiteral("text2452");
        (void)back;
        doc.AddSubjectRelationship(a0, a1, a2);
        return QStringList{Describe(a0), Describe(a1), Describe(a2)};
     }},
    {"SetSubjectRelationship", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The text follows the two ids as in AddSubjectRelationship, and has to reach the
        // operation that sets rather than the one that adds.
        CObjectID a0 = CObjectID(QStringLiteral("id2460"));
        CObjectID a1 = CObjectID(QStringLiteral("id2461"));
        QString a2 = QStringLiteral("text2462");
        (void)back;
        doc.SetSubjectRelationship(a0, a1, a2);
        return QStringList{Describe(a0), Describe(a1), Describe(a2)};
     }},
    {"HasSubjectRelationship", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The same pair as in the setters, without the text, answered by a bool.
        CObjectID a0 = CObjectID(QStringLiteral("id2470"));
        CObjectID a1 = CObjectID(QStringLiteral("id2471"));
        back.SetResult("HasSubjectRelationship", bool(true));
        EXPECT_TRUE(doc.HasSubjectRelationship(a0, a1) == bool(true)) << "result of HasSubjectRelationship";
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetSubjectRelationship", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id2480"));
        CObjectID a1 = CObjectID(QStringLiteral("id2481"));
        // Reads the text that belongs to the pair of ids; the answer differs from any
        // text2452-like argument.
        back.SetResult("GetSubjectRelationship", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetSubjectRelationship(a0, a1) == QString(QStringLiteral("result"))) << "result of GetSubjectRelationship";
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"RemoveSubjectRelationship", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Removes one relationship and so needs both ids, while ClearSubjectRelationships below
        // needs just the first.
        CObjectID a0 = CObjectID(QStringLiteral("id2490"));
        CObjectID a1 = CObjectID(QStringLiteral("id2491"));
        (void)back;
        doc.RemoveSubjectRelationship(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"ClearSubjectRelationships", [](CTheDocument& doc, RecordingBackEnd& back) {
        // One id in the list shows that no second one is made up on the way.
        CObjectID a0 = CObjectID(QStringLiteral("id2500"));
        (void)back;
        doc.ClearSubjectRelationships(a0);
        return QStringList{Describe(a0)};
     }},
    {"GetSubjectRelationshipFolders", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id2510"));
        // Ends in Folders, unlike GetSubjectRelationships further down. Types and prepared answers
        // are equal, so the full name is needed.
        back.SetResult("GetSubjectRelationshipFolders", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetSubjectRelationshipFolders(a0) == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetSubjectRelationshipFolders";
        return QStringList{Describe(a0)};
     }},
    {"DeleteSubject", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Deleting takes the id only and gives no answer to compare.
        CObjectID a0 = CObjectID(QStringLiteral("id2520"));
        (void)back;
        doc.DeleteSubject(a0);
        return QStringList{Describe(a0)};
     }},
    {"GetSubjects", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Takes no argument and lists all subjects; the restricted lists below pass a folder's id.
        back.SetResult("GetSubjects", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetSubjects() == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetSubjects";
        return QStringList{};
     }},
    {"GetFolderSubjects", [](CTheDocument& doc, RecordingBackEnd& back) {
        // GetFolderSubjects and GetSubjectsInFolder mean different operations despite their
        // similar names, and both take a folder's id and answer a list.
        CObjectID a0 = CObjectID(QStringLiteral("id2540"));
        back.SetResult("GetFolderSubjects", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetFolderSubjects(a0) == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetFolderSubjects";
        return QStringList{Describe(a0)};
     }},
    {"GetSubjectsInFolder", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The partner of GetFolderSubjects: a forwarder that treated the two as one would still
        // return r1 and r2 here, but under the wrong name.
        CObjectID a0 = CObjectID(QStringLiteral("id2550"));
        back.SetResult("GetSubjectsInFolder", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetSubjectsInFolder(a0) == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetSubjectsInFolder";
        return QStringList{Describe(a0)};
     }},
    {"GetFolderRelationships", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Also a list for one folder. The base 2560 lets a failure be traced to this case and not
        // to its two neighbours.
        CObjectID a0 = CObjectID(QStringLiteral("id2560"));
        back.SetResult("GetFolderRelationships", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetFolderRelationships(a0) == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetFolderRelationships";
        return QStringList{Describe(a0)};
     }},
    {"GetSubjectsWithoutFolder", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Takes no id, since the absence of a folder is what is asked for.
        back.SetResult("GetSubjectsWithoutFolder", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetSubjectsWithoutFolder() == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetSubjectsWithoutFolder";
        return QStringList{};
     }},
    {"SubjectExists", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The prepared answer is true although id2580 has never been created; existence is for the
        // storage to judge.
        CObjectID a0 = CObjectID(QStringLiteral("id2580"));
        back.SetResult("SubjectExists", bool(true));
        EXPECT_TRUE(doc.SubjectExists(a0) == bool(true)) << "result of SubjectExists";
        return QStringList{Describe(a0)};
     }},
    {"SetSubjectFlag", [](CTheDocument& doc, RecordingBackEnd& back) {
        // A bool per subject, set to true so that a lost argument would not look like a default.
        CObjectID a0 = CObjectID(QStringLiteral("id2590"));
        bool a1 = true;
        (void)back;
        doc.SetSubjectFlag(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetSubjectFlag", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The reader of the same flag; it has an id and no second argument.
        CObjectID a0 = CObjectID(QStringLiteral("id2600"));
        back.SetResult("GetSubjectFlag", bool(true));
        EXPECT_TRUE(doc.GetSubjectFlag(a0) == bool(true)) << "result of GetSubjectFlag";
        return QStringList{Describe(a0)};
     }},
    {"GetSubject", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The subject's whole record is fetched and dropped, as is done for folders.
        CObjectID a0 = CObjectID(QStringLiteral("id2610"));
        (void)back;
        doc.GetSubject(a0);
        return QStringList{Describe(a0)};
     }},
    {"GetSubjectGIDString", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id2620"));
        // A QByteArray is prepared and not a QString, since == has to compare values of the type
        // the method returns.
        back.SetResult("GetSubjectGIDString", QByteArray(QByteArray("rb")));
        EXPECT_TRUE(doc.GetSubjectGIDString(a0) == QByteArray(QByteArray("rb"))) << "result of GetSubjectGIDString";
        return QStringList{Describe(a0)};
     }},
    {"FindSubjectByGID", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Bytes marked g2630 go in. The found id, rid, cannot be produced from them, so it must
        // come from the back end.
        QByteArray a0 = QByteArray("g2630");
        back.SetResult("FindSubjectByGID", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.FindSubjectByGID(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of FindSubjectByGID";
        return QStringList{Describe(a0)};
     }},
    {"GetSubjectIdentifier", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Identifier, key and name of a subject are all read with one id and answered with the
        // same text; the operation's name makes the difference.
        CObjectID a0 = CObjectID(QStringLiteral("id2640"));
        back.SetResult("GetSubjectIdentifier", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetSubjectIdentifier(a0) == QString(QStringLiteral("result"))) << "result of GetSubjectIdentifier";
        return QStringList{Describe(a0)};
     }},
    {"SetSubjectIdentifier", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Sets the identifier and nothing else; the key has its own setter with the same two
        // types.
        CObjectID a0 = CObjectID(QStringLiteral("id2650"));
        QString a1 = QStringLiteral("text2651");
        (void)back;
        doc.SetSubjectIdentifier(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"SetSubjectKey", [](CTheDocument& doc, RecordingBackEnd& back) {
        // A key is passed as text behind the subject's id, 2660 and 2661.
        CObjectID a0 = CObjectID(QStringLiteral("id2660"));
        QString a1 = QStringLiteral("text2661");
        (void)back;
        doc.SetSubjectKey(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetSubjectKey", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Key reader for subjects, parallel to GetFolderKey and GetImageKey.
        CObjectID a0 = CObjectID(QStringLiteral("id2670"));
        back.SetResult("GetSubjectKey", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetSubjectKey(a0) == QString(QStringLiteral("result"))) << "result of GetSubjectKey";
        return QStringList{Describe(a0)};
     }},
    {"FindSubjectByKey", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The text is a key here and an identifier in the next case, which is something neither
        // the type nor the value can show.
        QString a0 = QStringLiteral("text2680");
        back.SetResult("FindSubjectByKey", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.FindSubjectByKey(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of FindSubjectByKey";
        return QStringList{Describe(a0)};
     }},
    {"FindSubjectByIdentifier", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The second of two text searches that answer a single id; FindSubjectsByLabel below
        // answers a list instead.
        QString a0 = QStringLiteral("text2690");
        back.SetResult("FindSubjectByIdentifier", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.FindSubjectByIdentifier(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of FindSubjectByIdentifier";
        return QStringList{Describe(a0)};
     }},
    {"GetSubjectName", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The name comes from the back end as is, so no subject with a name is needed.
        CObjectID a0 = CObjectID(QStringLiteral("id2700"));
        back.SetResult("GetSubjectName", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetSubjectName(a0) == QString(QStringLiteral("result"))) << "result of GetSubjectName";
        return QStringList{Describe(a0)};
     }},
    {"FindSubjectsByLabelInFolder", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The label comes first and the folder second, even though most two-argument methods here
        // begin with an id.
        QString a0 = QStringLiteral("text2710");
        CObjectID a1 = CObjectID(QStringLiteral("id2711"));
        back.SetResult("FindSubjectsByLabelInFolder", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.FindSubjectsByLabelInFolder(a0, a1) == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of FindSubjectsByLabelInFolder";
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"FindSubjectsByLabel", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The search without a folder passes the label alone; it has to reach its own operation
        // and not the folder variant with an empty id.
        QString a0 = QStringLiteral("text2720");
        back.SetResult("FindSubjectsByLabel", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.FindSubjectsByLabel(a0) == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of FindSubjectsByLabel";
        return QStringList{Describe(a0)};
     }},
    {"GetSubjectDetails", [](CTheDocument& doc, RecordingBackEnd& back) {
        // All values of one subject, not compared. GetSubjectDetail below asks for a single one by
        // the field's id.
        CObjectID a0 = CObjectID(QStringLiteral("id2730"));
        (void)back;
        doc.GetSubjectDetails(a0);
        return QStringList{Describe(a0)};
     }},
    {"GetSubjectDetail", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id2740"));
        // The field's id has the number 2741 and follows the subject's.
        CObjectID a1 = CObjectID(QStringLiteral("id2741"));
        (void)back;
        doc.GetSubjectDetail(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"SetSubjectLabel", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Singular and plural are two operations: SetSubjectLabel here and SetSubjectLabels next,
        // both with an id and a text.
        CObjectID a0 = CObjectID(QStringLiteral("id2750"));
        QString a1 = QStringLiteral("text2751");
        (void)back;
        doc.SetSubjectLabel(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"SetSubjectLabels", [](CTheDocument& doc, RecordingBackEnd& back) {
        // One letter separates this from the previous method, and the arguments have the same
        // types, so the name recorded is the only witness.
        CObjectID a0 = CObjectID(QStringLiteral("id2760"));
        QString a1 = QStringLiteral("text2761");
        (void)back;
        doc.SetSubjectLabels(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"SetSubjectDetails", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id2770"));
        // The values are empty but passed all the same, as the second argument.
        CDetailsValues a1{};
        (void)back;
        doc.SetSubjectDetails(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"SetSubjectDetail", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id2780"));
        CObjectID a1 = CObjectID(QStringLiteral("id2781"));
        // A value that is not empty, 52782, is used so that passing on an empty VARIANT would be
        // noticed.
        VARIANT a2 = Variant(LONG(52782));
        (void)back;
        doc.SetSubjectDetail(a0, a1, a2);
        return QStringList{Describe(a0), Describe(a1), Describe(a2)};
     }},
    {"GetSubjectLastName", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Last, first and middle name have three operations with the same signature. The same
        // answer is prepared for all, so mixing them up shows only in the name.
        CObjectID a0 = CObjectID(QStringLiteral("id2790"));
        back.SetResult("GetSubjectLastName", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetSubjectLastName(a0) == QString(QStringLiteral("result"))) << "result of GetSubjectLastName";
        return QStringList{Describe(a0)};
     }},
    {"GetSubjectFirstName", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Asks the storage for the first name; the document is not expected to cut it out of the
        // full name itself.
        CObjectID a0 = CObjectID(QStringLiteral("id2800"));
        back.SetResult("GetSubjectFirstName", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetSubjectFirstName(a0) == QString(QStringLiteral("result"))) << "result of GetSubjectFirstName";
        return QStringList{Describe(a0)};
     }},
    {"GetSubjectMiddleName", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The middle name completes the three; like the others it gives back the prepared text
        // unchanged.
        CObjectID a0 = CObjectID(QStringLiteral("id2810"));
        back.SetResult("GetSubjectMiddleName", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetSubjectMiddleName(a0) == QString(QStringLiteral("result"))) << "result of GetSubjectMiddleName";
        return QStringList{Describe(a0)};
     }},
    {"GetSubjectNameKey", [](CTheDocument& doc, RecordingBackEnd& back) {
        // A text for one subject again, yet neither the name nor the key read above, but an
        // operation of its own.
        CObjectID a0 = CObjectID(QStringLiteral("id2820"));
        back.SetResult("GetSubjectNameKey", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetSubjectNameKey(a0) == QString(QStringLiteral("result"))) << "result of GetSubjectNameKey";
        return QStringList{Describe(a0)};
     }},
    {"GetSubjectAllFolders", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Differs from GetSubjectFolders by All. Both get the same two ids, so the forwarder's
        // target is seen in the name.
        CObjectID a0 = CObjectID(QStringLiteral("id2830"));
        back.SetResult("GetSubjectAllFolders", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetSubjectAllFolders(a0) == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetSubjectAllFolders";
        return QStringList{Describe(a0)};
     }},
    {"GetSubjectRelationships", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Lists the related subjects for one id; the pairwise question is answered by
        // GetSubjectRelationship in the singular.
        CObjectID a0 = CObjectID(QStringLiteral("id2840"));
        back.SetResult("GetSubjectRelationships", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetSubjectRelationships(a0) == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetSubjectRelationships";
        return QStringList{Describe(a0)};
     }},
    {"SetSubjectHomeFolder", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The subject comes first and its folder second, both as CObjectID, so the numbers 2850
        // and 2851 fix the order.
        CObjectID a0 = CObjectID(QStringLiteral("id2850"));
        CObjectID a1 = CObjectID(QStringLiteral("id2851"));
        (void)back;
        doc.SetSubjectHomeFolder(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetSubjectHomeFolder", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id2860"));
        // The folder's id comes back as rid, which is neither id2860 nor empty.
        back.SetResult("GetSubjectHomeFolder", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.GetSubjectHomeFolder(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of GetSubjectHomeFolder";
        return QStringList{Describe(a0)};
     }},
    {"HasSubjectHomeFolder", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The bool question beside GetSubjectHomeFolder. It has an operation of its own and is not
        // worked out from an empty id.
        CObjectID a0 = CObjectID(QStringLiteral("id2870"));
        back.SetResult("HasSubjectHomeFolder", bool(true));
        EXPECT_TRUE(doc.HasSubjectHomeFolder(a0) == bool(true)) << "result of HasSubjectHomeFolder";
        return QStringList{Describe(a0)};
     }},
    {"SubjectHasMatchedImages", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The subject's counterpart of FolderHasMatchedImages, with the same types.
        CObjectID a0 = CObjectID(QStringLiteral("id2880"));
        back.SetResult("SubjectHasMatchedImages", bool(true));
        EXPECT_TRUE(doc.SubjectHasMatchedImages(a0) == bool(true)) << "result of SubjectHasMatchedImages";
        return QStringList{Describe(a0)};
     }},
    {"GetSubjectImageStatus", [](CTheDocument& doc, RecordingBackEnd& back) {
        // As with the folder's status, the answer is not compared.
        CObjectID a0 = CObjectID(QStringLiteral("id2890"));
        (void)back;
        doc.GetSubjectImageStatus(a0);
        return QStringList{Describe(a0)};
     }},
    {"GetSubjectPrimaryImage", [](CTheDocument& doc, RecordingBackEnd& back) {
        // One id for one subject; the plural list follows in GetSubjectImages.
        CObjectID a0 = CObjectID(QStringLiteral("id2900"));
        back.SetResult("GetSubjectPrimaryImage", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.GetSubjectPrimaryImage(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of GetSubjectPrimaryImage";
        return QStringList{Describe(a0)};
     }},
    {"GetSubjectImages", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Also close in name to GetSubjectMatchImages further down, which has the same argument
        // and answer types.
        CObjectID a0 = CObjectID(QStringLiteral("id2910"));
        back.SetResult("GetSubjectImages", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetSubjectImages(a0) == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetSubjectImages";
        return QStringList{Describe(a0)};
     }},
    {"ClearSubjectPrimary", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Passes the subject and no image, like ClearFolderPrimary does with the folder.
        CObjectID a0 = CObjectID(QStringLiteral("id2920"));
        (void)back;
        doc.ClearSubjectPrimary(a0);
        return QStringList{Describe(a0)};
     }},
    {"FindSubjectsByIdValue", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The value searched for is a text and not an object id, in spite of Id in the method's
        // name.
        QString a0 = QStringLiteral("text2930");
        back.SetResult("FindSubjectsByIdValue", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.FindSubjectsByIdValue(a0) == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of FindSubjectsByIdValue";
        return QStringList{Describe(a0)};
     }},
    {"FindSubjectsByLists", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Four lists of the same type follow each other. Each has two texts with its own number,
        // from 2940 to 2943, so any exchange among the lists shows.
        QStringList a0 = QStringList{QStringLiteral("s2940"), QStringLiteral("u2940")};
        QStringList a1 = QStringList{QStringLiteral("s2941"), QStringLiteral("u2941")};
        QStringList a2 = QStringList{QStringLiteral("s2942"), QStringLiteral("u2942")};
        QStringList a3 = QStringList{QStringLiteral("s2943"), QStringLiteral("u2943")};
        back.SetResult("FindSubjectsByLists", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        // All four lists go into one call, and one list of ids comes back.
        EXPECT_TRUE(doc.FindSubjectsByLists(a0, a1, a2, a3) == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of FindSubjectsByLists";
        return QStringList{Describe(a0), Describe(a1), Describe(a2), Describe(a3)};
     }},
    {"GetSubjectImagePoses", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The poses found among one subject's images; GetSubjectPoses without an argument is a
        // different operation.
        CObjectID a0 = CObjectID(QStringLiteral("id2950"));
        back.SetResult("GetSubjectImagePoses", TextSet(TextSet{QStringLiteral("rt")}));
        EXPECT_TRUE(doc.GetSubjectImagePoses(a0) == TextSet(TextSet{QStringLiteral("rt")})) << "result of GetSubjectImagePoses";
        return QStringList{Describe(a0)};
     }},
    {"GetSubjectImageByPose", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id2960"));
        // The pose is a text at second place, as for folders and families.
        QString a1 = QStringLiteral("text2961");
        back.SetResult("GetSubjectImageByPose", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.GetSubjectImageByPose(a0, a1) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of GetSubjectImageByPose";
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetIndicatorSettings", [](CTheDocument& doc, RecordingBackEnd& back) {
        (void)back;
        // The settings are fetched without a comparison; the setter below shows that such an
        // object can be passed in.
        doc.GetIndicatorSettings();
        return QStringList{};
     }},
    {"SetIndicatorSettings", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Default settings are passed, which is enough to see the argument arrive.
        IndicatorSettings a0{};
        (void)back;
        doc.SetIndicatorSettings(a0);
        return QStringList{Describe(a0)};
     }},
    {"SetSubjectHeight", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id2990"));
        // The height is a text and not a number, so text2991 is as good as any; the forwarder does
        // not parse it.
        QString a1 = QStringLiteral("text2991");
        (void)back;
        doc.SetSubjectHeight(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetSubjectHeight", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The height is answered as text too, and so must not be converted on the way back.
        CObjectID a0 = CObjectID(QStringLiteral("id3000"));
        back.SetResult("GetSubjectHeight", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetSubjectHeight(a0) == QString(QStringLiteral("result"))) << "result of GetSubjectHeight";
        return QStringList{Describe(a0)};
     }},
    {"GetFamilySets", [](CTheDocument& doc, RecordingBackEnd& back) {
        // A family set is a container of families with its own ids; here all sets are listed
        // without an argument.
        back.SetResult("GetFamilySets", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetFamilySets() == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetFamilySets";
        return QStringList{};
     }},
    {"CreateFamilySet", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Two texts stand side by side, and only their numbers 3030 and 3031 show which is which.
        QString a0 = QStringLiteral("text3030");
        QString a1 = QStringLiteral("text3031");
        back.SetResult("CreateFamilySet", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.CreateFamilySet(a0, a1) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of CreateFamilySet";
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"DeleteFamilySet", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Deletes a set of families, not a family; DeleteFamily has the same type of argument.
        CObjectID a0 = CObjectID(QStringLiteral("id3040"));
        (void)back;
        doc.DeleteFamilySet(a0);
        return QStringList{Describe(a0)};
     }},
    {"SetFamilySetName", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Set, name: the id comes before the text, as for the other names.
        CObjectID a0 = CObjectID(QStringLiteral("id3050"));
        QString a1 = QStringLiteral("text3051");
        (void)back;
        doc.SetFamilySetName(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetFamilySetName", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Reads the name of the set; GetFamilyName further down reads that of a family.
        CObjectID a0 = CObjectID(QStringLiteral("id3060"));
        back.SetResult("GetFamilySetName", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetFamilySetName(a0) == QString(QStringLiteral("result"))) << "result of GetFamilySetName";
        return QStringList{Describe(a0)};
     }},
    {"GetFamilySet", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Do not confuse it with SetFamilySet below, where Set is also the verb and two ids are
        // passed.
        CObjectID a0 = CObjectID(QStringLiteral("id3070"));
        (void)back;
        doc.GetFamilySet(a0);
        return QStringList{Describe(a0)};
     }},
    {"SetFamilySetKey", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Here Set is both the verb and part of the noun; the operation sets the key of a family
        // set.
        CObjectID a0 = CObjectID(QStringLiteral("id3080"));
        QString a1 = QStringLiteral("text3081");
        (void)back;
        doc.SetFamilySetKey(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetFamilySetKey", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Family sets have a key of their own, read by an operation separate from GetFamilyKey.
        CObjectID a0 = CObjectID(QStringLiteral("id3090"));
        back.SetResult("GetFamilySetKey", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetFamilySetKey(a0) == QString(QStringLiteral("result"))) << "result of GetFamilySetKey";
        return QStringList{Describe(a0)};
     }},
    {"FindFamilySetByKey", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Finds a set by key; FindFamilyByKey has the same types and searches the families
        // instead.
        QString a0 = QStringLiteral("text3100");
        back.SetResult("FindFamilySetByKey", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.FindFamilySetByKey(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of FindFamilySetByKey";
        return QStringList{Describe(a0)};
     }},
    {"CreateFamily", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The first id is followed by name, values and key, the same order as for folders and
        // subjects.
        CObjectID a0 = CObjectID(QStringLiteral("id3110"));
        QString a1 = QStringLiteral("text3111");
        CDetailsValues a2{};
        QString a3 = QStringLiteral("text3113");
        // The new family's id is prepared and has to be passed back to the caller.
        back.SetResult("CreateFamily", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.CreateFamily(a0, a1, a2, a3) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of CreateFamily";
        return QStringList{Describe(a0), Describe(a1), Describe(a2), Describe(a3)};
     }},
    {"DeleteFamily", [](CTheDocument& doc, RecordingBackEnd& back) {
        // One id and no answer; the shorter name must not be taken for DeleteFamilySet.
        CObjectID a0 = CObjectID(QStringLiteral("id3120"));
        (void)back;
        doc.DeleteFamily(a0);
        return QStringList{Describe(a0)};
     }},
    {"SetFamilySet", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Puts a family into a set, so it takes the family's id and then the set's, 3130 and 3131.
        CObjectID a0 = CObjectID(QStringLiteral("id3130"));
        CObjectID a1 = CObjectID(QStringLiteral("id3131"));
        (void)back;
        doc.SetFamilySet(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"IsFamilyChangeAllowed", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Family and family set have separate permissions to change, asked with one id each.
        CObjectID a0 = CObjectID(QStringLiteral("id3140"));
        back.SetResult("IsFamilyChangeAllowed", bool(true));
        EXPECT_TRUE(doc.IsFamilyChangeAllowed(a0) == bool(true)) << "result of IsFamilyChangeAllowed";
        return QStringList{Describe(a0)};
     }},
    {"IsFamilySetChangeAllowed", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The longer of the two names. Both get the same true, so the answer does not show which
        // permission was asked for.
        CObjectID a0 = CObjectID(QStringLiteral("id3150"));
        back.SetResult("IsFamilySetChangeAllowed", bool(true));
        EXPECT_TRUE(doc.IsFamilySetChangeAllowed(a0) == bool(true)) << "result of IsFamilySetChangeAllowed";
        return QStringList{Describe(a0)};
     }},
    {"AddFamilyToFolder", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The family's counterpart of AddSubjectToFolder; with equal types for both, the word
        // Family in the recorded name is essential.
        CObjectID a0 = CObjectID(QStringLiteral("id3160"));
        CObjectID a1 = CObjectID(QStringLiteral("id3161"));
        (void)back;
        doc.AddFamilyToFolder(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"IsFamilyInFolder", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The pair is given in the same order as when it is added, family before folder.
        CObjectID a0 = CObjectID(QStringLiteral("id3170"));
        CObjectID a1 = CObjectID(QStringLiteral("id3171"));
        back.SetResult("IsFamilyInFolder", bool(true));
        EXPECT_TRUE(doc.IsFamilyInFolder(a0, a1) == bool(true)) << "result of IsFamilyInFolder";
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"RemoveFamilyFromFolder", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Completes the trio for families and folders; the two ids are its only evidence.
        CObjectID a0 = CObjectID(QStringLiteral("id3180"));
        CObjectID a1 = CObjectID(QStringLiteral("id3181"));
        (void)back;
        doc.RemoveFamilyFromFolder(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetFamilyFolders", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The plural answers a list of folders, whereas GetFamilyFolder further down answers a
        // single id.
        CObjectID a0 = CObjectID(QStringLiteral("id3190"));
        back.SetResult("GetFamilyFolders", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetFamilyFolders(a0) == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetFamilyFolders";
        return QStringList{Describe(a0)};
     }},
    {"GetFamilies", [](CTheDocument& doc, RecordingBackEnd& back) {
        // All families of the job, without an argument.
        back.SetResult("GetFamilies", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetFamilies() == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetFamilies";
        return QStringList{};
     }},
    {"GetFamiliesInSet", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The id is that of a set here and that of a folder in GetFamiliesInFolder; since both are
        // CObjectID, the name must be right.
        CObjectID a0 = CObjectID(QStringLiteral("id3210"));
        back.SetResult("GetFamiliesInSet", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetFamiliesInSet(a0) == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetFamiliesInSet";
        return QStringList{Describe(a0)};
     }},
    {"GetFamiliesInFolder", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The same list type as for the set, but another operation; 3220 is its own base.
        CObjectID a0 = CObjectID(QStringLiteral("id3220"));
        back.SetResult("GetFamiliesInFolder", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetFamiliesInFolder(a0) == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetFamiliesInFolder";
        return QStringList{Describe(a0)};
     }},
    {"GetFamiliesWithoutFolder", [](CTheDocument& doc, RecordingBackEnd& back) {
        // No id is passed, in the same way as for GetSubjectsWithoutFolder.
        back.SetResult("GetFamiliesWithoutFolder", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetFamiliesWithoutFolder() == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetFamiliesWithoutFolder";
        return QStringList{};
     }},
    {"FamilyExists", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The answer is prepared, so the family need not exist.
        CObjectID a0 = CObjectID(QStringLiteral("id3240"));
        back.SetResult("FamilyExists", bool(true));
        EXPECT_TRUE(doc.FamilyExists(a0) == bool(true)) << "result of FamilyExists";
        return QStringList{Describe(a0)};
     }},
    {"GetFamilySetOfFamily", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Reads back what SetFamilySet writes, under a name that avoids clashing with
        // GetFamilySet, which fetches the set's record.
        CObjectID a0 = CObjectID(QStringLiteral("id3250"));
        back.SetResult("GetFamilySetOfFamily", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.GetFamilySetOfFamily(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of GetFamilySetOfFamily";
        return QStringList{Describe(a0)};
     }},
    {"GetFamily", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The record itself is not compared, only the id is checked on its way in.
        CObjectID a0 = CObjectID(QStringLiteral("id3260"));
        (void)back;
        doc.GetFamily(a0);
        return QStringList{Describe(a0)};
     }},
    {"GetFamilyGIDString", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id3270"));
        // Bytes once more, as for every GID answered by an object in these cases.
        back.SetResult("GetFamilyGIDString", QByteArray(QByteArray("rb")));
        EXPECT_TRUE(doc.GetFamilyGIDString(a0) == QByteArray(QByteArray("rb"))) << "result of GetFamilyGIDString";
        return QStringList{Describe(a0)};
     }},
    {"FindFamilyByGID", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Turns a GID back into a family's id; g3280 marks the bytes as this case's argument.
        QByteArray a0 = QByteArray("g3280");
        back.SetResult("FindFamilyByGID", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.FindFamilyByGID(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of FindFamilyByGID";
        return QStringList{Describe(a0)};
     }},
    {"GetFamilyIdentifier", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The identifier is read separately from the key and the label, all of them texts of one
        // family.
        CObjectID a0 = CObjectID(QStringLiteral("id3290"));
        back.SetResult("GetFamilyIdentifier", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetFamilyIdentifier(a0) == QString(QStringLiteral("result"))) << "result of GetFamilyIdentifier";
        return QStringList{Describe(a0)};
     }},
    {"SetFamilyIdentifier", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The identifier goes behind the id. SetFamilyKey, SetFamilyName and SetFamilyLabel take
        // the same types.
        CObjectID a0 = CObjectID(QStringLiteral("id3300"));
        QString a1 = QStringLiteral("text3301");
        (void)back;
        doc.SetFamilyIdentifier(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"EnsureFamilyKey", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Answers the key as a text, so its result needs comparing just as a plain reader's does.
        CObjectID a0 = CObjectID(QStringLiteral("id3310"));
        back.SetResult("EnsureFamilyKey", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.EnsureFamilyKey(a0) == QString(QStringLiteral("result"))) << "result of EnsureFamilyKey";
        return QStringList{Describe(a0)};
     }},
    {"SetFamilyKey", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The key is written without an answer, so id and text are what there is to check.
        CObjectID a0 = CObjectID(QStringLiteral("id3320"));
        QString a1 = QStringLiteral("text3321");
        (void)back;
        doc.SetFamilyKey(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetFamilyKey", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Reading must not be forwarded to EnsureFamilyKey, which takes the same id and answers
        // the same type.
        CObjectID a0 = CObjectID(QStringLiteral("id3330"));
        back.SetResult("GetFamilyKey", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetFamilyKey(a0) == QString(QStringLiteral("result"))) << "result of GetFamilyKey";
        return QStringList{Describe(a0)};
     }},
    {"FindFamilyByKey", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Finds one family, so the answer is an id and not a list.
        QString a0 = QStringLiteral("text3340");
        back.SetResult("FindFamilyByKey", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.FindFamilyByKey(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of FindFamilyByKey";
        return QStringList{Describe(a0)};
     }},
    {"FindFamilyByIdentifier", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Same types as FindFamilyByKey; the word after By is the whole difference.
        QString a0 = QStringLiteral("text3350");
        back.SetResult("FindFamilyByIdentifier", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.FindFamilyByIdentifier(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of FindFamilyByIdentifier";
        return QStringList{Describe(a0)};
     }},
    {"GetFamilyLabel", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The label has a reader here that is separate from GetFamilyName, with which it shares
        // all types.
        CObjectID a0 = CObjectID(QStringLiteral("id3360"));
        back.SetResult("GetFamilyLabel", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetFamilyLabel(a0) == QString(QStringLiteral("result"))) << "result of GetFamilyLabel";
        return QStringList{Describe(a0)};
     }},
    {"FindFamiliesByLabelInFolder", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Label first, folder second, in the order of FindSubjectsByLabelInFolder.
        QString a0 = QStringLiteral("text3370");
        CObjectID a1 = CObjectID(QStringLiteral("id3371"));
        back.SetResult("FindFamiliesByLabelInFolder", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.FindFamiliesByLabelInFolder(a0, a1) == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of FindFamiliesByLabelInFolder";
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"FindFamiliesByLabel", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Leaves the folder out; the list in the answer shows that several families may share a
        // label.
        QString a0 = QStringLiteral("text3380");
        back.SetResult("FindFamiliesByLabel", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.FindFamiliesByLabel(a0) == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of FindFamiliesByLabel";
        return QStringList{Describe(a0)};
     }},
    {"GetFamilyName", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The name's own operation is reached even though the label would give the same prepared
        // text.
        CObjectID a0 = CObjectID(QStringLiteral("id3390"));
        back.SetResult("GetFamilyName", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetFamilyName(a0) == QString(QStringLiteral("result"))) << "result of GetFamilyName";
        return QStringList{Describe(a0)};
     }},
    {"GetFamilyDetails", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The details of a family are read whole, with nothing compared.
        CObjectID a0 = CObjectID(QStringLiteral("id3400"));
        (void)back;
        doc.GetFamilyDetails(a0);
        return QStringList{Describe(a0)};
     }},
    {"GetFamilyDetail", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id3410"));
        // Family before field, 3410 before 3411, as for the details of the other objects.
        CObjectID a1 = CObjectID(QStringLiteral("id3411"));
        (void)back;
        doc.GetFamilyDetail(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"SetFamilyName", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Writes the name. The three writers that follow for label, labels and details all start
        // with the family's id, too.
        CObjectID a0 = CObjectID(QStringLiteral("id3420"));
        QString a1 = QStringLiteral("text3421");
        (void)back;
        doc.SetFamilyName(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"SetFamilyLabel", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Singular form; the next case has the plural with the same types.
        CObjectID a0 = CObjectID(QStringLiteral("id3430"));
        QString a1 = QStringLiteral("text3431");
        (void)back;
        doc.SetFamilyLabel(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"SetFamilyLabels", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The plural also takes one text and not a list of texts, so the argument gives no hint
        // that it is another operation.
        CObjectID a0 = CObjectID(QStringLiteral("id3440"));
        QString a1 = QStringLiteral("text3441");
        (void)back;
        doc.SetFamilyLabels(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"SetFamilyDetails", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id3450"));
        // A default value set in second place, as for folders and subjects.
        CDetailsValues a1{};
        (void)back;
        doc.SetFamilyDetails(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"SetFamilyDetail", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id3460"));
        CObjectID a1 = CObjectID(QStringLiteral("id3461"));
        // The LONG 53462 is a 5 before position 3462; it marks the value as the third argument.
        VARIANT a2 = Variant(LONG(53462));
        (void)back;
        doc.SetFamilyDetail(a0, a1, a2);
        return QStringList{Describe(a0), Describe(a1), Describe(a2)};
     }},
    {"GetFamilyTags", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Families have tags like folders do, and they are answered as a set.
        CObjectID a0 = CObjectID(QStringLiteral("id3470"));
        back.SetResult("GetFamilyTags", TextSet(TextSet{QStringLiteral("rt")}));
        EXPECT_TRUE(doc.GetFamilyTags(a0) == TextSet(TextSet{QStringLiteral("rt")})) << "result of GetFamilyTags";
        return QStringList{Describe(a0)};
     }},
    {"SetFamilyTags", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id3480"));
        // The two tags a3481 and b3481 have to arrive in one set.
        TextSet a1 = TextSet{QStringLiteral("a3481"), QStringLiteral("b3481")};
        (void)back;
        doc.SetFamilyTags(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetFamilyMembers", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The members are fetched by the family's id. What comes back is not compared, while
        // GetFamilyMember below is.
        CObjectID a0 = CObjectID(QStringLiteral("id3490"));
        (void)back;
        doc.GetFamilyMembers(a0);
        return QStringList{Describe(a0)};
     }},
    {"AddFamilyMember", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Family, subject and a text: the first two have the same type, so their numbers 3500 and
        // 3501 make an exchange visible.
        CObjectID a0 = CObjectID(QStringLiteral("id3500"));
        CObjectID a1 = CObjectID(QStringLiteral("id3501"));
        QString a2 = QStringLiteral("text3502");
        (void)back;
        doc.AddFamilyMember(a0, a1, a2);
        return QStringList{Describe(a0), Describe(a1), Describe(a2)};
     }},
    {"RemoveFamilyMember", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Removing needs the pair but no text.
        CObjectID a0 = CObjectID(QStringLiteral("id3510"));
        CObjectID a1 = CObjectID(QStringLiteral("id3511"));
        (void)back;
        doc.RemoveFamilyMember(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetFamilyMember", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id3520"));
        CObjectID a1 = CObjectID(QStringLiteral("id3521"));
        // The answer for one member is a text, not a record or an id.
        back.SetResult("GetFamilyMember", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetFamilyMember(a0, a1) == QString(QStringLiteral("result"))) << "result of GetFamilyMember";
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"SetFamilyMemberOrder", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id3530"));
        CObjectID a1 = CObjectID(QStringLiteral("id3531"));
        // The order is passed as a text and not as an int, so it must go through without being
        // parsed.
        QString a2 = QStringLiteral("text3532");
        (void)back;
        doc.SetFamilyMemberOrder(a0, a1, a2);
        return QStringList{Describe(a0), Describe(a1), Describe(a2)};
     }},
    {"GetSubjectFamilies", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The subject's view of membership: one subject's id gives a list of families.
        CObjectID a0 = CObjectID(QStringLiteral("id3540"));
        back.SetResult("GetSubjectFamilies", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetSubjectFamilies(a0) == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetSubjectFamilies";
        return QStringList{Describe(a0)};
     }},
    {"GetSubjectFamiliesInSet", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id3550"));
        // Restricts the question to one set. The set's id comes second, and both ids are of the
        // same type.
        CObjectID a1 = CObjectID(QStringLiteral("id3551"));
        back.SetResult("GetSubjectFamiliesInSet", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetSubjectFamiliesInSet(a0, a1) == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetSubjectFamiliesInSet";
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetSubjectFamily", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id3560"));
        // A single family is answered, against the lists of the two cases before.
        back.SetResult("GetSubjectFamily", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.GetSubjectFamily(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of GetSubjectFamily";
        return QStringList{Describe(a0)};
     }},
    {"HasSubjectFamily", [](CTheDocument& doc, RecordingBackEnd& back) {
        // A plain yes or no with an operation of its own, next to GetSubjectFamily.
        CObjectID a0 = CObjectID(QStringLiteral("id3570"));
        back.SetResult("HasSubjectFamily", bool(true));
        EXPECT_TRUE(doc.HasSubjectFamily(a0) == bool(true)) << "result of HasSubjectFamily";
        return QStringList{Describe(a0)};
     }},
    {"SetFamilyFolder", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Family and folder ids in the same order as in AddFamilyToFolder, but a different
        // operation: it sets the one folder.
        CObjectID a0 = CObjectID(QStringLiteral("id3580"));
        CObjectID a1 = CObjectID(QStringLiteral("id3581"));
        (void)back;
        doc.SetFamilyFolder(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetFamilyFolder", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id3590"));
        // Singular, so one id is prepared; GetFamilyFolders has a list.
        back.SetResult("GetFamilyFolder", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.GetFamilyFolder(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of GetFamilyFolder";
        return QStringList{Describe(a0)};
     }},
    {"HasFamilyFolder", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Asks for the presence of that one folder by a bool.
        CObjectID a0 = CObjectID(QStringLiteral("id3600"));
        back.SetResult("HasFamilyFolder", bool(true));
        EXPECT_TRUE(doc.HasFamilyFolder(a0) == bool(true)) << "result of HasFamilyFolder";
        return QStringList{Describe(a0)};
     }},
    {"FamilyHasMatchedImages", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The third object kind with this question, after folder and subject.
        CObjectID a0 = CObjectID(QStringLiteral("id3610"));
        back.SetResult("FamilyHasMatchedImages", bool(true));
        EXPECT_TRUE(doc.FamilyHasMatchedImages(a0) == bool(true)) << "result of FamilyHasMatchedImages";
        return QStringList{Describe(a0)};
     }},
    {"GetFamilyImageStatus", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The status is again only requested, not compared.
        CObjectID a0 = CObjectID(QStringLiteral("id3620"));
        (void)back;
        doc.GetFamilyImageStatus(a0);
        return QStringList{Describe(a0)};
     }},
    {"GetFamilyPrimaryImage", [](CTheDocument& doc, RecordingBackEnd& back) {
        // One image id for one family, prepared as rid.
        CObjectID a0 = CObjectID(QStringLiteral("id3630"));
        back.SetResult("GetFamilyPrimaryImage", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.GetFamilyPrimaryImage(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of GetFamilyPrimaryImage";
        return QStringList{Describe(a0)};
     }},
    {"GetFamilyImages", [](CTheDocument& doc, RecordingBackEnd& back) {
        // All images of the family as a list; two ids tell it from the primary image alone.
        CObjectID a0 = CObjectID(QStringLiteral("id3640"));
        back.SetResult("GetFamilyImages", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetFamilyImages(a0) == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetFamilyImages";
        return QStringList{Describe(a0)};
     }},
    {"ClearFamilyPrimary", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The family is named, not the image that loses its place.
        CObjectID a0 = CObjectID(QStringLiteral("id3650"));
        (void)back;
        doc.ClearFamilyPrimary(a0);
        return QStringList{Describe(a0)};
     }},
    {"FindFamiliesByIdValue", [](CTheDocument& doc, RecordingBackEnd& back) {
        // A text goes in and a list comes out, in line with FindSubjectsByIdValue.
        QString a0 = QStringLiteral("text3660");
        back.SetResult("FindFamiliesByIdValue", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.FindFamiliesByIdValue(a0) == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of FindFamiliesByIdValue";
        return QStringList{Describe(a0)};
     }},
    {"GetFamilyImagePoses", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The argument is a family's id; GetFamilyPoses, with the same answer type, has none.
        CObjectID a0 = CObjectID(QStringLiteral("id3670"));
        back.SetResult("GetFamilyImagePoses", TextSet(TextSet{QStringLiteral("rt")}));
        EXPECT_TRUE(doc.GetFamilyImagePoses(a0) == TextSet(TextSet{QStringLiteral("rt")})) << "result of GetFamilyImagePoses";
        return QStringList{Describe(a0)};
     }},
    {"GetFamilyImageByPose", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id3680"));
        // The pose text stands behind the family's id, and a single image id comes back.
        QString a1 = QStringLiteral("text3681");
        back.SetResult("GetFamilyImageByPose", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.GetFamilyImageByPose(a0, a1) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of GetFamilyImageByPose";
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetPreOrderSets", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Pre-order sets are listed without an argument and are different objects from family
        // sets.
        back.SetResult("GetPreOrderSets", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetPreOrderSets() == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetPreOrderSets";
        return QStringList{};
     }},
    {"AddPreOrderSet", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The name goes in as text and the new set's id comes out.
        QString a0 = QStringLiteral("text3700");
        back.SetResult("AddPreOrderSet", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.AddPreOrderSet(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of AddPreOrderSet";
        return QStringList{Describe(a0)};
     }},
    {"MovePreOrdersToSet", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Source and target sets are both given by id, so an exchange would move orders the wrong
        // way; 3710 has to precede 3711.
        CObjectID a0 = CObjectID(QStringLiteral("id3710"));
        CObjectID a1 = CObjectID(QStringLiteral("id3711"));
        (void)back;
        doc.MovePreOrdersToSet(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"DeletePreOrderSet", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id3720"));
        // Deleting a pre-order set answers a bool, unlike the other delete calls so far, so the
        // answer has to be handed back to the caller.
        back.SetResult("DeletePreOrderSet", bool(true));
        EXPECT_TRUE(doc.DeletePreOrderSet(a0) == bool(true)) << "result of DeletePreOrderSet";
        return QStringList{Describe(a0)};
     }},
    {"SetPreOrderSetName", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Id and text, as for every other renaming in this list.
        CObjectID a0 = CObjectID(QStringLiteral("id3730"));
        QString a1 = QStringLiteral("text3731");
        (void)back;
        doc.SetPreOrderSetName(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetPreOrderSetName", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Reads the name under its own operation, with the set's id as the only argument.
        CObjectID a0 = CObjectID(QStringLiteral("id3740"));
        back.SetResult("GetPreOrderSetName", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetPreOrderSetName(a0) == QString(QStringLiteral("result"))) << "result of GetPreOrderSetName";
        return QStringList{Describe(a0)};
     }},
    {"GetOrders", [](CTheDocument& doc, RecordingBackEnd& back) {
        // All orders, listed without an argument.
        back.SetResult("GetOrders", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetOrders() == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetOrders";
        return QStringList{};
     }},
    {"GetOrderKeys", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The int narrows the list down; the answer is a list of ids although the name speaks of
        // keys.
        int a0 = 3760;
        back.SetResult("GetOrderKeys", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetOrderKeys(a0) == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetOrderKeys";
        return QStringList{Describe(a0)};
     }},
    {"GetOrderKeyOfItem", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id3780"));
        // Answers an id. GetOrderKey and GetOrderItemKey below answer texts, so the word key
        // stands for different types in these methods.
        back.SetResult("GetOrderKeyOfItem", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.GetOrderKeyOfItem(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of GetOrderKeyOfItem";
        return QStringList{Describe(a0)};
     }},
    {"DeleteOrder", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Only the order's id is needed, and there is no answer to compare.
        CObjectID a0 = CObjectID(QStringLiteral("id3800"));
        (void)back;
        doc.DeleteOrder(a0);
        return QStringList{Describe(a0)};
     }},
    {"GetOrderKey", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id3810"));
        // Here the key is a text, so a QString is prepared.
        back.SetResult("GetOrderKey", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetOrderKey(a0) == QString(QStringLiteral("result"))) << "result of GetOrderKey";
        return QStringList{Describe(a0)};
     }},
    {"GetOrderItemKey", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Takes the id of an order item and not that of an order, though the types cannot tell the
        // two apart.
        CObjectID a0 = CObjectID(QStringLiteral("id3820"));
        back.SetResult("GetOrderItemKey", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetOrderItemKey(a0) == QString(QStringLiteral("result"))) << "result of GetOrderItemKey";
        return QStringList{Describe(a0)};
     }},
    {"GetOrderID", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The reverse of GetOrderKey: a key as text in, an id out.
        QString a0 = QStringLiteral("text3830");
        back.SetResult("GetOrderID", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.GetOrderID(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of GetOrderID";
        return QStringList{Describe(a0)};
     }},
    {"GetOrderItemID", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The same for items. Both searches have the same types and answer, so the word Item in
        // the name matters.
        QString a0 = QStringLiteral("text3840");
        back.SetResult("GetOrderItemID", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.GetOrderItemID(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of GetOrderItemID";
        return QStringList{Describe(a0)};
     }},
    {"SetOrderItemText", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id3850"));
        // Two texts follow the item's id, and their numbers 3851 and 3852 keep them in order.
        QString a1 = QStringLiteral("text3851");
        QString a2 = QStringLiteral("text3852");
        (void)back;
        doc.SetOrderItemText(a0, a1, a2);
        return QStringList{Describe(a0), Describe(a1), Describe(a2)};
     }},
    {"AddIdentifiedLookup", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id3860"));
        // Typed ids join a kind to an id. OT_FAMILY is used for arguments and t marks the id,
        // while typed answers use OT_SUBJECT, so the one cannot pass for the other.
        CTypedObjectID a1 = CTypedObjectID(OT_FAMILY, CObjectID(QStringLiteral("t3861")));
        (void)back;
        doc.AddIdentifiedLookup(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetIdentifiedLookups", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id3870"));
        // An empty list of typed ids, passed as a variable and described after the call together
        // with the id.
        CTypedObjectIDList a1{};
        (void)back;
        doc.GetIdentifiedLookups(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"SetOrderItemIdentifyStatus", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id3880"));
        // The status is handed on as a number without being checked against known states.
        int a1 = 3881;
        (void)back;
        doc.SetOrderItemIdentifyStatus(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetOrderItemsOfObject", [](CTheDocument& doc, RecordingBackEnd& back) {
        CTypedObjectID a0 = CTypedObjectID(OT_FAMILY, CObjectID(QStringLiteral("t3890")));
        // Both int lists start out empty, so their descriptions are alike; the typed id and the
        // answer are what stand out in this case.
        IntList a1{};
        IntList a2{};
        back.SetResult("GetOrderItemsOfObject", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        // The item ids are the return value, separate from the two lists passed as arguments.
        EXPECT_TRUE(doc.GetOrderItemsOfObject(a0, a1, a2) == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetOrderItemsOfObject";
        return QStringList{Describe(a0), Describe(a1), Describe(a2)};
     }},
    {"GetObjectOrderItems", [](CTheDocument& doc, RecordingBackEnd& back) {
        CTypedObjectID a0 = CTypedObjectID(OT_FAMILY, CObjectID(QStringLiteral("t3900")));
        // An ordinary id follows the typed one, which names a different thing: 3900 is the object
        // and 3901 the second argument.
        CObjectID a1 = CObjectID(QStringLiteral("id3901"));
        back.SetResult("GetObjectOrderItems", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetObjectOrderItems(a0, a1) == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetObjectOrderItems";
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"MakeObjectOrderItems", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The same arguments as GetObjectOrderItems, but without a compared answer; making and
        // getting are two operations.
        CTypedObjectID a0 = CTypedObjectID(OT_FAMILY, CObjectID(QStringLiteral("t3910")));
        CObjectID a1 = CObjectID(QStringLiteral("id3911"));
        (void)back;
        doc.MakeObjectOrderItems(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetPreOrderObjects", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id3970"));
        // Starts as an empty list and is handed over next to the id, as in GetIdentifiedLookups.
        CTypedObjectIDList a1{};
        (void)back;
        doc.GetPreOrderObjects(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"DeletePreOrder", [](CTheDocument& doc, RecordingBackEnd& back) {
        // A pre-order is named by its object and a further id, not by an id of its own.
        // HasPreOrder takes the same pair.
        CTypedObjectID a0 = CTypedObjectID(OT_FAMILY, CObjectID(QStringLiteral("t3980")));
        CObjectID a1 = CObjectID(QStringLiteral("id3981"));
        (void)back;
        doc.DeletePreOrder(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"HasPreOrder", [](CTheDocument& doc, RecordingBackEnd& back) {
        CTypedObjectID a0 = CTypedObjectID(OT_FAMILY, CObjectID(QStringLiteral("t3990")));
        CObjectID a1 = CObjectID(QStringLiteral("id3991"));
        // Only the question has an answer to prepare; its arguments have the order used by
        // DeletePreOrder.
        back.SetResult("HasPreOrder", bool(true));
        EXPECT_TRUE(doc.HasPreOrder(a0, a1) == bool(true)) << "result of HasPreOrder";
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"SetObjectOrderItems", [](CTheDocument& doc, RecordingBackEnd& back) {
        CTypedObjectID a0 = CTypedObjectID(OT_FAMILY, CObjectID(QStringLiteral("t4000")));
        // The list holds plain ids behind the typed one; both have to arrive in this single call.
        CObjectIDList a1 = CObjectIDList{CObjectID(QStringLiteral("l4001")), CObjectID(QStringLiteral("m4001"))};
        (void)back;
        doc.SetObjectOrderItems(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"CreateRetouches", [](CTheDocument& doc, RecordingBackEnd& back) {
        (void)back;
        // Concerns the whole job, so there is no argument to list and no answer compared.
        doc.CreateRetouches();
        return QStringList{};
     }},
    {"CountUnprocessedPreOrders", [](CTheDocument& doc, RecordingBackEnd& back) {
        (void)back;
        // A count is returned but ignored here; the check is that the counting is done by the
        // storage.
        doc.CountUnprocessedPreOrders();
        return QStringList{};
     }},
    {"BuildOrdersFromPreOrders", [](CTheDocument& doc, RecordingBackEnd& back) {
        (void)back;
        // Building orders and undoing it are two operations; this one takes no argument, while
        // UnprocessPreOrders takes an id.
        doc.BuildOrdersFromPreOrders();
        return QStringList{};
     }},
    {"UnprocessPreOrders", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The id limits what is undone, so it must not get lost on the way.
        CObjectID a0 = CObjectID(QStringLiteral("id4040"));
        (void)back;
        doc.UnprocessPreOrders(a0);
        return QStringList{Describe(a0)};
     }},
    {"GetRetouches", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Lists the retouches of the job; locking and releasing below take one of their ids.
        back.SetResult("GetRetouches", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetRetouches() == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetRetouches";
        return QStringList{};
     }},
    {"LockRetouch", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id4060"));
        // Locking can be refused, so its bool answer has to reach the caller; releasing has no
        // answer to check.
        back.SetResult("LockRetouch", bool(true));
        EXPECT_TRUE(doc.LockRetouch(a0) == bool(true)) << "result of LockRetouch";
        return QStringList{Describe(a0)};
     }},
    {"ReleaseRetouch", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Has to name the same retouch that was locked; in this case, though, no lock is taken
        // first.
        CObjectID a0 = CObjectID(QStringLiteral("id4070"));
        (void)back;
        doc.ReleaseRetouch(a0);
        return QStringList{Describe(a0)};
     }},
    {"GetOfferDescription", [](CTheDocument& doc, RecordingBackEnd& back) {
        (void)back;
        // The description of the offer is fetched and dropped, without an argument.
        doc.GetOfferDescription();
        return QStringList{};
     }},
    {"GetPackageCode", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Packages are named by a text here and not by a CObjectID, so the argument has the form
        // text4090.
        QString a0 = QStringLiteral("text4090");
        back.SetResult("GetPackageCode", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetPackageCode(a0) == QString(QStringLiteral("result"))) << "result of GetPackageCode";
        return QStringList{Describe(a0)};
     }},
    {"GetPackageName", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Code, name and description of a package are three texts, asked for with the same
        // argument type and given the same answer.
        QString a0 = QStringLiteral("text4100");
        back.SetResult("GetPackageName", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetPackageName(a0) == QString(QStringLiteral("result"))) << "result of GetPackageName";
        return QStringList{Describe(a0)};
     }},
    {"GetPackageDescription", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The third of the package texts; only the recorded name shows that it is the description
        // that was asked for.
        QString a0 = QStringLiteral("text4110");
        back.SetResult("GetPackageDescription", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetPackageDescription(a0) == QString(QStringLiteral("result"))) << "result of GetPackageDescription";
        return QStringList{Describe(a0)};
     }},
    {"GetPackageSequence", [](CTheDocument& doc, RecordingBackEnd& back) {
        QString a0 = QStringLiteral("text4120");
        // The sequence is the package reader with an int answer, compared with 41 and not with a
        // text.
        back.SetResult("GetPackageSequence", int(41));
        EXPECT_TRUE(doc.GetPackageSequence(a0) == int(41)) << "result of GetPackageSequence";
        return QStringList{Describe(a0)};
     }},
    {"GetPackagePrice", [](CTheDocument& doc, RecordingBackEnd& back) {
        QString a0 = QStringLiteral("text4130");
        // An int follows the package's text. The price itself is not compared here, unlike that of
        // a pre-order below.
        int a1 = 4131;
        (void)back;
        doc.GetPackagePrice(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetPackageProducts", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Several packages go in as one list, with two texts s4140 and u4140 to show that it is
        // complete.
        QStringList a0 = QStringList{QStringLiteral("s4140"), QStringLiteral("u4140")};
        (void)back;
        doc.GetPackageProducts(a0);
        return QStringList{Describe(a0)};
     }},
    {"GetPreOrderPrice", [](CTheDocument& doc, RecordingBackEnd& back) {
        CTypedObjectID a0 = CTypedObjectID(OT_FAMILY, CObjectID(QStringLiteral("t4170")));
        CObjectID a1 = CObjectID(QStringLiteral("id4171"));
        // The amount is made from 12345 alone; it is not a round number, so a price that was lost
        // or rebuilt from a rounded one would not be equal.
        back.SetResult("GetPreOrderPrice", COleCurrency(COleCurrency(12345)));
        EXPECT_TRUE(doc.GetPreOrderPrice(a0, a1) == COleCurrency(COleCurrency(12345))) << "result of GetPreOrderPrice";
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"SetPrePaid", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Set for the job as a whole, so it has a bool but no object.
        bool a0 = true;
        (void)back;
        doc.SetPrePaid(a0);
        return QStringList{Describe(a0)};
     }},
    {"IsPrePaid", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Reads the same setting without an argument; SetPreOrderPaid below works on a single
        // object instead.
        back.SetResult("IsPrePaid", bool(true));
        EXPECT_TRUE(doc.IsPrePaid() == bool(true)) << "result of IsPrePaid";
        return QStringList{};
     }},
    {"SetPreOrderPaid", [](CTheDocument& doc, RecordingBackEnd& back) {
        CTypedObjectID a0 = CTypedObjectID(OT_FAMILY, CObjectID(QStringLiteral("t4200")));
        // The bool stands between the typed id and the plain one, so the last id has the number
        // 4202.
        bool a1 = true;
        CObjectID a2 = CObjectID(QStringLiteral("id4202"));
        (void)back;
        doc.SetPreOrderPaid(a0, a1, a2);
        return QStringList{Describe(a0), Describe(a1), Describe(a2)};
     }},
    {"HasPreOrderPaid", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Takes the same object and id as SetPreOrderPaid without the bool, so the id moves up to
        // position 1.
        CTypedObjectID a0 = CTypedObjectID(OT_FAMILY, CObjectID(QStringLiteral("t4210")));
        CObjectID a1 = CObjectID(QStringLiteral("id4211"));
        back.SetResult("HasPreOrderPaid", bool(true));
        EXPECT_TRUE(doc.HasPreOrderPaid(a0, a1) == bool(true)) << "result of HasPreOrderPaid";
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"SetPreOrderComment", [](CTheDocument& doc, RecordingBackEnd& back) {
        CTypedObjectID a0 = CTypedObjectID(OT_FAMILY, CObjectID(QStringLiteral("t4220")));
        // The comment takes the middle place, just as the bool does in SetPreOrderPaid.
        QString a1 = QStringLiteral("text4221");
        CObjectID a2 = CObjectID(QStringLiteral("id4222"));
        (void)back;
        doc.SetPreOrderComment(a0, a1, a2);
        return QStringList{Describe(a0), Describe(a1), Describe(a2)};
     }},
    {"GetPreOrderComment", [](CTheDocument& doc, RecordingBackEnd& back) {
        CTypedObjectID a0 = CTypedObjectID(OT_FAMILY, CObjectID(QStringLiteral("t4230")));
        CObjectID a1 = CObjectID(QStringLiteral("id4231"));
        // Returned as text and compared, so an empty default would fail.
        back.SetResult("GetPreOrderComment", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetPreOrderComment(a0, a1) == QString(QStringLiteral("result"))) << "result of GetPreOrderComment";
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"SetRetouchPending", [](CTheDocument& doc, RecordingBackEnd& back) {
        CTypedObjectID a0 = CTypedObjectID(OT_FAMILY, CObjectID(QStringLiteral("t4240")));
        bool a1 = true;
        // The int comes last, behind the bool. Both types convert into each other in C++, so an
        // exchange would compile; 4242 would then arrive as true.
        int a2 = 4242;
        (void)back;
        doc.SetRetouchPending(a0, a1, a2);
        return QStringList{Describe(a0), Describe(a1), Describe(a2)};
     }},
    {"IsRetouchPending", [](CTheDocument& doc, RecordingBackEnd& back) {
        CTypedObjectID a0 = CTypedObjectID(OT_FAMILY, CObjectID(QStringLiteral("t4250")));
        // The question takes only the typed id and leaves out the int that the setter needs.
        back.SetResult("IsRetouchPending", bool(true));
        EXPECT_TRUE(doc.IsRetouchPending(a0) == bool(true)) << "result of IsRetouchPending";
        return QStringList{Describe(a0)};
     }},
    {"CustomerExists", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Customers have plain ids like other objects; the true is prepared and no customer is
        // stored.
        CObjectID a0 = CObjectID(QStringLiteral("id4270"));
        back.SetResult("CustomerExists", bool(true));
        EXPECT_TRUE(doc.CustomerExists(a0) == bool(true)) << "result of CustomerExists";
        return QStringList{Describe(a0)};
     }},
    {"FindCustomerByKey", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Customers are found by key or by user name through two operations with equal types, both
        // answering one id.
        QString a0 = QStringLiteral("text4280");
        back.SetResult("FindCustomerByKey", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.FindCustomerByKey(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of FindCustomerByKey";
        return QStringList{Describe(a0)};
     }},
    {"FindCustomerByUsername", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The text is a user name here. As with the key, text4290 itself cannot show that, so the
        // operation's name must.
        QString a0 = QStringLiteral("text4290");
        back.SetResult("FindCustomerByUsername", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.FindCustomerByUsername(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of FindCustomerByUsername";
        return QStringList{Describe(a0)};
     }},
    {"SearchCustomers", [](CTheDocument& doc, RecordingBackEnd& back) {
        // A search may match several customers, so a list is prepared in place of one id.
        QString a0 = QStringLiteral("text4300");
        back.SetResult("SearchCustomers", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.SearchCustomers(a0) == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of SearchCustomers";
        return QStringList{Describe(a0)};
     }},
    {"AddCustomer", [](CTheDocument& doc, RecordingBackEnd& back) {
        // A default customer, with nothing filled in, is passed on; no rule about required entries
        // is applied before the call.
        CCustomer a0{};
        back.SetResult("AddCustomer", CObjectID(CObjectID(QStringLiteral("rid"))));
        // The id of the new customer comes from the storage and is handed back.
        EXPECT_TRUE(doc.AddCustomer(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of AddCustomer";
        return QStringList{Describe(a0)};
     }},
    {"GetCustomer", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The customer that is fetched is not compared.
        CObjectID a0 = CObjectID(QStringLiteral("id4320"));
        (void)back;
        doc.GetCustomer(a0);
        return QStringList{Describe(a0)};
     }},
    {"UpdateCustomer", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id4330"));
        // Behind the id comes the complete customer, in the same type that AddCustomer takes.
        CCustomer a1{};
        (void)back;
        doc.UpdateCustomer(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"DeleteCustomer", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Deletes by id, without an answer.
        CObjectID a0 = CObjectID(QStringLiteral("id4340"));
        (void)back;
        doc.DeleteCustomer(a0);
        return QStringList{Describe(a0)};
     }},
    {"GetCustomers", [](CTheDocument& doc, RecordingBackEnd& back) {
        // All customers, without a search text.
        back.SetResult("GetCustomers", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetCustomers() == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetCustomers";
        return QStringList{};
     }},
    {"EnsureObjectCustomer", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Starts from a typed object and answers a customer's plain id, so the type changes
        // between argument and result.
        CTypedObjectID a0 = CTypedObjectID(OT_FAMILY, CObjectID(QStringLiteral("t4360")));
        back.SetResult("EnsureObjectCustomer", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.EnsureObjectCustomer(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of EnsureObjectCustomer";
        return QStringList{Describe(a0)};
     }},
    {"GetJobNotes", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The notes belong to the job and need no id.
        back.SetResult("GetJobNotes", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetJobNotes() == QString(QStringLiteral("result"))) << "result of GetJobNotes";
        return QStringList{};
     }},
    {"SetJobNotes", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The text is replaced as a whole; the forwarder does not add to earlier notes.
        QString a0 = QStringLiteral("text4380");
        (void)back;
        doc.SetJobNotes(a0);
        return QStringList{Describe(a0)};
     }},
    {"AddGraphic", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Two texts next to each other, 4390 and 4391, can be exchanged without the compiler
        // noticing.
        QString a0 = QStringLiteral("text4390");
        QString a1 = QStringLiteral("text4391");
        back.SetResult("AddGraphic", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.AddGraphic(a0, a1) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of AddGraphic";
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetGraphic", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id4400"));
        // An int is passed along with the id; the graphic returned is not compared.
        int a1 = 4401;
        (void)back;
        doc.GetGraphic(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"DeleteGraphic", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The id of a graphic, with nothing to compare afterwards.
        CObjectID a0 = CObjectID(QStringLiteral("id4410"));
        (void)back;
        doc.DeleteGraphic(a0);
        return QStringList{Describe(a0)};
     }},
    {"GetGraphicName", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Name, full path and file path of a graphic are three text readers with the same argument
        // and the same prepared answer.
        CObjectID a0 = CObjectID(QStringLiteral("id4420"));
        back.SetResult("GetGraphicName", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetGraphicName(a0) == QString(QStringLiteral("result"))) << "result of GetGraphicName";
        return QStringList{Describe(a0)};
     }},
    {"GetGraphicFullPath", [](CTheDocument& doc, RecordingBackEnd& back) {
        // FullPath and FilePath are different operations, though both names suggest a path and
        // both answer result here.
        CObjectID a0 = CObjectID(QStringLiteral("id4430"));
        back.SetResult("GetGraphicFullPath", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetGraphicFullPath(a0) == QString(QStringLiteral("result"))) << "result of GetGraphicFullPath";
        return QStringList{Describe(a0)};
     }},
    {"GetGraphics", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Lists the graphics' ids, which the other graphic methods take one at a time.
        back.SetResult("GetGraphics", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetGraphics() == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetGraphics";
        return QStringList{};
     }},
    {"GetGraphicFilePath", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The second path reader; being equal in types to GetGraphicFullPath, it is told apart by
        // its recorded name.
        CObjectID a0 = CObjectID(QStringLiteral("id4450"));
        back.SetResult("GetGraphicFilePath", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetGraphicFilePath(a0) == QString(QStringLiteral("result"))) << "result of GetGraphicFilePath";
        return QStringList{Describe(a0)};
     }},
    {"AddMask", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The id is an empty one here, unlike the numbered ids elsewhere. It is described after
        // the call, as any argument is.
        CObjectID a0{};
        // A null bitmap is passed on as it is, so no mask picture has to be made for the case.
        zorImage::IBitmap* a1 = nullptr;
        QString a2 = QStringLiteral("text4462");
        back.SetResult("AddMask", CObjectID(CObjectID(QStringLiteral("rid"))));
        // The return value rid is compared on its own, separately from the id passed in a0.
        EXPECT_TRUE(doc.AddMask(a0, a1, a2) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of AddMask";
        return QStringList{Describe(a0), Describe(a1), Describe(a2)};
     }},
    {"GetExternalMaskImage", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Reads by the mask's id; the picture is not compared.
        CObjectID a0 = CObjectID(QStringLiteral("id4470"));
        (void)back;
        doc.GetExternalMaskImage(a0);
        return QStringList{Describe(a0)};
     }},
    {"DeleteMask", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Removes a mask from the job, which is a different matter from ClearImageMask, where an
        // image's id is passed.
        CObjectID a0 = CObjectID(QStringLiteral("id4480"));
        (void)back;
        doc.DeleteMask(a0);
        return QStringList{Describe(a0)};
     }},
    {"GetMaskName", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The mask's name is looked up by its id and given back unchanged.
        CObjectID a0 = CObjectID(QStringLiteral("id4490"));
        back.SetResult("GetMaskName", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetMaskName(a0) == QString(QStringLiteral("result"))) << "result of GetMaskName";
        return QStringList{Describe(a0)};
     }},
    {"GetMasks", [](CTheDocument& doc, RecordingBackEnd& back) {
        // All masks as a list of ids, without an argument.
        back.SetResult("GetMasks", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetMasks() == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetMasks";
        return QStringList{};
     }},
    {"AddBackground", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Three texts in a row are followed by bytes; the numbers 4510 to 4512 are what keeps the
        // texts in order.
        QString a0 = QStringLiteral("text4510");
        QString a1 = QStringLiteral("text4511");
        QString a2 = QStringLiteral("text4512");
        // The last argument is a GID-like byte array, marked g, and so differs in type from the
        // three texts before it.
        QByteArray a3 = QByteArray("g4513");
        back.SetResult("AddBackground", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.AddBackground(a0, a1, a2, a3) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of AddBackground";
        return QStringList{Describe(a0), Describe(a1), Describe(a2), Describe(a3)};
     }},
    {"ImportBackground", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Importing starts from a bitmap, null here, where AddBackground starts from texts only.
        zorImage::IBitmap* a0 = nullptr;
        QString a1 = QStringLiteral("text4521");
        QString a2 = QStringLiteral("text4522");
        back.SetResult("ImportBackground", CObjectID(CObjectID(QStringLiteral("rid"))));
        // Both ways of adding a background answer the new id, so the recorded name shows which one
        // was taken.
        EXPECT_TRUE(doc.ImportBackground(a0, a1, a2) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of ImportBackground";
        return QStringList{Describe(a0), Describe(a1), Describe(a2)};
     }},
    {"GetBackgroundDefaultBitmap", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Takes just the background's id, without the two ints of GetImageDefaultBitmap.
        CObjectID a0 = CObjectID(QStringLiteral("id4530"));
        (void)back;
        doc.GetBackgroundDefaultBitmap(a0);
        return QStringList{Describe(a0)};
     }},
    {"DeleteBackground", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The background's own id is passed, not that of an image using it.
        CObjectID a0 = CObjectID(QStringLiteral("id4550"));
        (void)back;
        doc.DeleteBackground(a0);
        return QStringList{Describe(a0)};
     }},
    {"GetBackgroundName", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Name and key of a background are two readers with the same types and the same answer.
        CObjectID a0 = CObjectID(QStringLiteral("id4560"));
        back.SetResult("GetBackgroundName", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetBackgroundName(a0) == QString(QStringLiteral("result"))) << "result of GetBackgroundName";
        return QStringList{Describe(a0)};
     }},
    {"GetBackgroundKey", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The key is a text; GetBackgroundKeys below answers all of them as a list of texts.
        CObjectID a0 = CObjectID(QStringLiteral("id4570"));
        back.SetResult("GetBackgroundKey", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetBackgroundKey(a0) == QString(QStringLiteral("result"))) << "result of GetBackgroundKey";
        return QStringList{Describe(a0)};
     }},
    {"GetBackgrounds", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The ids of all backgrounds, as opposed to their keys.
        back.SetResult("GetBackgrounds", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetBackgrounds() == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetBackgrounds";
        return QStringList{};
     }},
    {"FindBackgroundByCode", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Code and key are two separate ways to find a background; in both cases a text is given
        // and an id answered.
        QString a0 = QStringLiteral("text4590");
        back.SetResult("FindBackgroundByCode", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.FindBackgroundByCode(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of FindBackgroundByCode";
        return QStringList{Describe(a0)};
     }},
    {"FindBackgroundByKey", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The same argument type and answer as the search by code, so the word after By has to be
        // right.
        QString a0 = QStringLiteral("text4600");
        back.SetResult("FindBackgroundByKey", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.FindBackgroundByKey(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of FindBackgroundByKey";
        return QStringList{Describe(a0)};
     }},
    {"GetBackgroundKeys", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The answer is a QStringList and not a list of ids, as keys are texts.
        back.SetResult("GetBackgroundKeys", QStringList(QStringList{QStringLiteral("rs")}));
        EXPECT_TRUE(doc.GetBackgroundKeys() == QStringList(QStringList{QStringLiteral("rs")})) << "result of GetBackgroundKeys";
        return QStringList{};
     }},
    {"GetEmptyObject", [](CTheDocument& doc, RecordingBackEnd& back) {
        (void)back;
        // Takes nothing, and the object that is returned is not compared.
        doc.GetEmptyObject();
        return QStringList{};
     }},
    {"IsMatchTableLocked", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The lock belongs to the whole match table. IsMatchLocked further down asks about a
        // single image.
        back.SetResult("IsMatchTableLocked", bool(true));
        EXPECT_TRUE(doc.IsMatchTableLocked() == bool(true)) << "result of IsMatchTableLocked";
        return QStringList{};
     }},
    {"SetMatchTableLocked", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Locks with true; without an image's id, in contrast to SetMatchLocked.
        bool a0 = true;
        (void)back;
        doc.SetMatchTableLocked(a0);
        return QStringList{Describe(a0)};
     }},
    {"GetMatchTableKeys", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The keys of the table's rows are object ids here, so the usual list of ids is prepared.
        back.SetResult("GetMatchTableKeys", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetMatchTableKeys() == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetMatchTableKeys";
        return QStringList{};
     }},
    {"MatchImageToNone", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The image is given by an int in this group of five methods, and by its id in the group
        // named MatchImagesTo below.
        int a0 = 4660;
        (void)back;
        doc.MatchImageToNone(a0);
        return QStringList{Describe(a0)};
     }},
    {"MatchImageToFolder", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The number picks the image and the id the folder. The name says folder, the type of the
        // argument does not.
        int a0 = 4670;
        CObjectID a1 = CObjectID(QStringLiteral("id4671"));
        (void)back;
        doc.MatchImageToFolder(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"MatchImageToSubject", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Folder, subject and family variants have the same types, so a wrong target would be seen
        // in the operation's name only.
        int a0 = 4680;
        CObjectID a1 = CObjectID(QStringLiteral("id4681"));
        (void)back;
        doc.MatchImageToSubject(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"MatchImageToFamily", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The family variant: same form, with the base 4690.
        int a0 = 4690;
        CObjectID a1 = CObjectID(QStringLiteral("id4691"));
        (void)back;
        doc.MatchImageToFamily(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"MatchImageToMiscellaneous", [](CTheDocument& doc, RecordingBackEnd& back) {
        int a0 = 4700;
        // Matching to miscellaneous takes a text instead of an object's id, since there is no
        // object to name.
        QString a1 = QStringLiteral("text4701");
        (void)back;
        doc.MatchImageToMiscellaneous(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"HasMatchData", [](CTheDocument& doc, RecordingBackEnd& back) {
        // HasMatchData and IsMatched below ask different questions with the same types and the
        // same prepared answer.
        CObjectID a0 = CObjectID(QStringLiteral("id4710"));
        back.SetResult("HasMatchData", bool(true));
        EXPECT_TRUE(doc.HasMatchData(a0) == bool(true)) << "result of HasMatchData";
        return QStringList{Describe(a0)};
     }},
    {"IsMatched", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The general question. The four that follow ask for a certain kind of match and have an
        // operation each.
        CObjectID a0 = CObjectID(QStringLiteral("id4720"));
        back.SetResult("IsMatched", bool(true));
        EXPECT_TRUE(doc.IsMatched(a0) == bool(true)) << "result of IsMatched";
        return QStringList{Describe(a0)};
     }},
    {"IsMatchedToFolder", [](CTheDocument& doc, RecordingBackEnd& back) {
        // A forwarder must not derive this from GetMatchFolder; the bool comes straight from the
        // operation of this name.
        CObjectID a0 = CObjectID(QStringLiteral("id4730"));
        back.SetResult("IsMatchedToFolder", bool(true));
        EXPECT_TRUE(doc.IsMatchedToFolder(a0) == bool(true)) << "result of IsMatchedToFolder";
        return QStringList{Describe(a0)};
     }},
    {"IsMatchedToSubject", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Same argument and answer as for the folder, so the kind is visible only in the name.
        CObjectID a0 = CObjectID(QStringLiteral("id4740"));
        back.SetResult("IsMatchedToSubject", bool(true));
        EXPECT_TRUE(doc.IsMatchedToSubject(a0) == bool(true)) << "result of IsMatchedToSubject";
        return QStringList{Describe(a0)};
     }},
    {"IsMatchedToFamily", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The family variant of the question; the id 4750 is that of an image, as in the others.
        CObjectID a0 = CObjectID(QStringLiteral("id4750"));
        back.SetResult("IsMatchedToFamily", bool(true));
        EXPECT_TRUE(doc.IsMatchedToFamily(a0) == bool(true)) << "result of IsMatchedToFamily";
        return QStringList{Describe(a0)};
     }},
    {"IsMatchedToMiscellaneous", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Has no matching object behind it, and yet is asked and answered in the same way.
        CObjectID a0 = CObjectID(QStringLiteral("id4760"));
        back.SetResult("IsMatchedToMiscellaneous", bool(true));
        EXPECT_TRUE(doc.IsMatchedToMiscellaneous(a0) == bool(true)) << "result of IsMatchedToMiscellaneous";
        return QStringList{Describe(a0)};
     }},
    {"IsMatchLocked", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The lock of one image's match, asked by the image's id.
        CObjectID a0 = CObjectID(QStringLiteral("id4770"));
        back.SetResult("IsMatchLocked", bool(true));
        EXPECT_TRUE(doc.IsMatchLocked(a0) == bool(true)) << "result of IsMatchLocked";
        return QStringList{Describe(a0)};
     }},
    {"IsMatchPrimary", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Also a bool per image, read independently of the lock.
        CObjectID a0 = CObjectID(QStringLiteral("id4780"));
        back.SetResult("IsMatchPrimary", bool(true));
        EXPECT_TRUE(doc.IsMatchPrimary(a0) == bool(true)) << "result of IsMatchPrimary";
        return QStringList{Describe(a0)};
     }},
    {"GetMatchNumber", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id4790"));
        // The number is an int, so 41 is prepared; zero would not tell a lost answer from a real
        // one.
        back.SetResult("GetMatchNumber", int(41));
        EXPECT_TRUE(doc.GetMatchNumber(a0) == int(41)) << "result of GetMatchNumber";
        return QStringList{Describe(a0)};
     }},
    {"GetMatchObjectKey", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id4800"));
        // The answer joins the kind OT_SUBJECT and an id, so both halves have to come back for the
        // comparison to hold.
        back.SetResult("GetMatchObjectKey", CTypedObjectID(CTypedObjectID(OT_SUBJECT, CObjectID(QStringLiteral("rt")))));
        EXPECT_TRUE(doc.GetMatchObjectKey(a0) == CTypedObjectID(CTypedObjectID(OT_SUBJECT, CObjectID(QStringLiteral("rt"))))) << "result of GetMatchObjectKey";
        return QStringList{Describe(a0)};
     }},
    {"GetMatchFolder", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Folder, subject and family of a match are asked one by one, each answering a plain id
        // without its kind.
        CObjectID a0 = CObjectID(QStringLiteral("id4810"));
        back.SetResult("GetMatchFolder", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.GetMatchFolder(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of GetMatchFolder";
        return QStringList{Describe(a0)};
     }},
    {"GetMatchSubject", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Answers the subject's id; it has the same rid as the other two, as the id's value does
        // not show its kind.
        CObjectID a0 = CObjectID(QStringLiteral("id4820"));
        back.SetResult("GetMatchSubject", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.GetMatchSubject(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of GetMatchSubject";
        return QStringList{Describe(a0)};
     }},
    {"GetMatchFamily", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The family's id for the same kind of argument, from a third operation.
        CObjectID a0 = CObjectID(QStringLiteral("id4830"));
        back.SetResult("GetMatchFamily", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.GetMatchFamily(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of GetMatchFamily";
        return QStringList{Describe(a0)};
     }},
    {"SetMatchMiscellaneous", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id4840"));
        // The text of a miscellaneous match is set by the image's id; MatchImageToMiscellaneous
        // above takes a number instead.
        QString a1 = QStringLiteral("text4841");
        (void)back;
        doc.SetMatchMiscellaneous(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetMatchMiscellaneous", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Reads that text back through its own operation, prepared here without a previous call of
        // the setter.
        CObjectID a0 = CObjectID(QStringLiteral("id4850"));
        back.SetResult("GetMatchMiscellaneous", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetMatchMiscellaneous(a0) == QString(QStringLiteral("result"))) << "result of GetMatchMiscellaneous";
        return QStringList{Describe(a0)};
     }},
    {"MatchImagesToFolder", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The plural names take two ids of the same type, so the order 4860, 4861 needs checking.
        CObjectID a0 = CObjectID(QStringLiteral("id4860"));
        CObjectID a1 = CObjectID(QStringLiteral("id4861"));
        (void)back;
        doc.MatchImagesToFolder(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"MatchImagesToSubject", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Subject variant of the same pair of ids; the forwarder differs from the folder's only in
        // the operation.
        CObjectID a0 = CObjectID(QStringLiteral("id4870"));
        CObjectID a1 = CObjectID(QStringLiteral("id4871"));
        (void)back;
        doc.MatchImagesToSubject(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"MatchImagesToFamily", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Family variant. The singular MatchImageToFamily passes an int first, which makes the two
        // differ in type as well.
        CObjectID a0 = CObjectID(QStringLiteral("id4880"));
        CObjectID a1 = CObjectID(QStringLiteral("id4881"));
        (void)back;
        doc.MatchImagesToFamily(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"MatchImagesToMiscellaneous", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id4890"));
        // A text takes the place of the second id, so an exchange of the arguments would be plain
        // to see.
        QString a1 = QStringLiteral("text4891");
        (void)back;
        doc.MatchImagesToMiscellaneous(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"ClearImageMatch", [](CTheDocument& doc, RecordingBackEnd& back) {
        // ClearImageMatch and UnmatchImage are two operations with one and the same argument type,
        // and are not to be merged into one.
        CObjectID a0 = CObjectID(QStringLiteral("id4900"));
        (void)back;
        doc.ClearImageMatch(a0);
        return QStringList{Describe(a0)};
     }},
    {"UnmatchImage", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The second of the pair; the base 4910 and the name set it apart from ClearImageMatch.
        CObjectID a0 = CObjectID(QStringLiteral("id4910"));
        (void)back;
        doc.UnmatchImage(a0);
        return QStringList{Describe(a0)};
     }},
    {"UnmatchAllImages", [](CTheDocument& doc, RecordingBackEnd& back) {
        (void)back;
        // Covers all images and so takes no id; it must not be forwarded as UnmatchImage with an
        // empty one.
        doc.UnmatchAllImages();
        return QStringList{};
     }},
    {"SetMatchLocked", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id4930"));
        // The bool is the new state of the lock; true makes a dropped argument visible.
        bool a1 = true;
        (void)back;
        doc.SetMatchLocked(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"SetMatchPrimary", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Here the primary state has a flag, unlike in SetImagePrimary, so two texts are returned.
        CObjectID a0 = CObjectID(QStringLiteral("id4940"));
        bool a1 = true;
        (void)back;
        doc.SetMatchPrimary(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"RemoveBlankMatches", [](CTheDocument& doc, RecordingBackEnd& back) {
        (void)back;
        // Works on the whole table: nothing goes in and nothing is compared.
        doc.RemoveBlankMatches();
        return QStringList{};
     }},
    {"DeleteImageIfUnmatched", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id4960"));
        // The condition in the name is judged by the storage. The bool tells the caller whether
        // the image was deleted, so it must be handed back.
        back.SetResult("DeleteImageIfUnmatched", bool(true));
        EXPECT_TRUE(doc.DeleteImageIfUnmatched(a0) == bool(true)) << "result of DeleteImageIfUnmatched";
        return QStringList{Describe(a0)};
     }},
    {"CanShiftMatchesBack", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Eight methods deal with shifting: can or do, back or forward, with or without skipping.
        // All take one id and answer a bool, so only their names differ.
        CObjectID a0 = CObjectID(QStringLiteral("id4970"));
        back.SetResult("CanShiftMatchesBack", bool(true));
        EXPECT_TRUE(doc.CanShiftMatchesBack(a0) == bool(true)) << "result of CanShiftMatchesBack";
        return QStringList{Describe(a0)};
     }},
    {"CanShiftMatchesBackSkipping", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The skipping variant is an operation of its own and passes no extra flag, so the list
        // holds just the id.
        CObjectID a0 = CObjectID(QStringLiteral("id4980"));
        back.SetResult("CanShiftMatchesBackSkipping", bool(true));
        EXPECT_TRUE(doc.CanShiftMatchesBackSkipping(a0) == bool(true)) << "result of CanShiftMatchesBackSkipping";
        return QStringList{Describe(a0)};
     }},
    {"CanShiftMatchesForward", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Forward in place of back; a copied forwarder with the old direction would give the same
        // answer for the same id.
        CObjectID a0 = CObjectID(QStringLiteral("id4990"));
        back.SetResult("CanShiftMatchesForward", bool(true));
        EXPECT_TRUE(doc.CanShiftMatchesForward(a0) == bool(true)) << "result of CanShiftMatchesForward";
        return QStringList{Describe(a0)};
     }},
    {"CanShiftMatchesForwardSkipping", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The long name has to be repeated exactly in SetResult, since the shorter one belongs to
        // another operation.
        CObjectID a0 = CObjectID(QStringLiteral("id5000"));
        back.SetResult("CanShiftMatchesForwardSkipping", bool(true));
        EXPECT_TRUE(doc.CanShiftMatchesForwardSkipping(a0) == bool(true)) << "result of CanShiftMatchesForwardSkipping";
        return QStringList{Describe(a0)};
     }},
    {"ShiftMatchesBack", [](CTheDocument& doc, RecordingBackEnd& back) {
        // This one does the shift instead of asking whether it is possible, and the answer looks
        // the same, so the recorded name has to lack the Can.
        CObjectID a0 = CObjectID(QStringLiteral("id5010"));
        back.SetResult("ShiftMatchesBack", bool(true));
        EXPECT_TRUE(doc.ShiftMatchesBack(a0) == bool(true)) << "result of ShiftMatchesBack";
        return QStringList{Describe(a0)};
     }},
    {"ShiftMatchesBackSkipping", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Does the shift while skipping. The document does not call the matching Can question
        // first as part of this case.
        CObjectID a0 = CObjectID(QStringLiteral("id5020"));
        back.SetResult("ShiftMatchesBackSkipping", bool(true));
        EXPECT_TRUE(doc.ShiftMatchesBackSkipping(a0) == bool(true)) << "result of ShiftMatchesBackSkipping";
        return QStringList{Describe(a0)};
     }},
    {"ShiftMatchesForward", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The bool of the shift itself is returned to the caller, just like that of the question.
        CObjectID a0 = CObjectID(QStringLiteral("id5030"));
        back.SetResult("ShiftMatchesForward", bool(true));
        EXPECT_TRUE(doc.ShiftMatchesForward(a0) == bool(true)) << "result of ShiftMatchesForward";
        return QStringList{Describe(a0)};
     }},
    {"ShiftMatchesForwardSkipping", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Last of the eight; the base 5040 traces a failure back to it.
        CObjectID a0 = CObjectID(QStringLiteral("id5040"));
        back.SetResult("ShiftMatchesForwardSkipping", bool(true));
        EXPECT_TRUE(doc.ShiftMatchesForwardSkipping(a0) == bool(true)) << "result of ShiftMatchesForwardSkipping";
        return QStringList{Describe(a0)};
     }},
    {"IsInMatchTable", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Whether an image has a row in the table is asked by id and answered by the back end.
        CObjectID a0 = CObjectID(QStringLiteral("id5050"));
        back.SetResult("IsInMatchTable", bool(true));
        EXPECT_TRUE(doc.IsInMatchTable(a0) == bool(true)) << "result of IsInMatchTable";
        return QStringList{Describe(a0)};
     }},
    {"GetMatchTableKey", [](CTheDocument& doc, RecordingBackEnd& back) {
        // One key for one image, answered as an id; GetMatchTableKeys without an argument answers
        // them all.
        CObjectID a0 = CObjectID(QStringLiteral("id5060"));
        back.SetResult("GetMatchTableKey", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.GetMatchTableKey(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of GetMatchTableKey";
        return QStringList{Describe(a0)};
     }},
    {"HasSubjectMatchImages", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The Has and Get methods for match images come in pairs for subject, family and folder.
        CObjectID a0 = CObjectID(QStringLiteral("id5070"));
        back.SetResult("HasSubjectMatchImages", bool(true));
        EXPECT_TRUE(doc.HasSubjectMatchImages(a0) == bool(true)) << "result of HasSubjectMatchImages";
        return QStringList{Describe(a0)};
     }},
    {"GetSubjectMatchImages", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The list for the subject. GetSubjectImages has equal types, so the word Match has to be
        // in the recorded name.
        CObjectID a0 = CObjectID(QStringLiteral("id5080"));
        back.SetResult("GetSubjectMatchImages", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetSubjectMatchImages(a0) == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetSubjectMatchImages";
        return QStringList{Describe(a0)};
     }},
    {"HasFamilyMatchImages", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The bool comes from its own operation and is not found by counting the list of
        // GetFamilyMatchImages.
        CObjectID a0 = CObjectID(QStringLiteral("id5090"));
        back.SetResult("HasFamilyMatchImages", bool(true));
        EXPECT_TRUE(doc.HasFamilyMatchImages(a0) == bool(true)) << "result of HasFamilyMatchImages";
        return QStringList{Describe(a0)};
     }},
    {"GetFamilyMatchImages", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The family's list of matched images, with the usual two ids as its answer.
        CObjectID a0 = CObjectID(QStringLiteral("id5100"));
        back.SetResult("GetFamilyMatchImages", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetFamilyMatchImages(a0) == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetFamilyMatchImages";
        return QStringList{Describe(a0)};
     }},
    {"HasFolderMatchImages", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The folder's question, with the id of a folder as its argument.
        CObjectID a0 = CObjectID(QStringLiteral("id5110"));
        back.SetResult("HasFolderMatchImages", bool(true));
        EXPECT_TRUE(doc.HasFolderMatchImages(a0) == bool(true)) << "result of HasFolderMatchImages";
        return QStringList{Describe(a0)};
     }},
    {"GetFolderMatchImages", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The third list of this kind; subject, family and folder variants differ in name and base
        // only.
        CObjectID a0 = CObjectID(QStringLiteral("id5120"));
        back.SetResult("GetFolderMatchImages", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetFolderMatchImages(a0) == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetFolderMatchImages";
        return QStringList{Describe(a0)};
     }},
    {"GetRegistrations", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Registrations are listed as ids without an argument; the methods below take one of them.
        back.SetResult("GetRegistrations", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetRegistrations() == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetRegistrations";
        return QStringList{};
     }},
    {"GetRegistrationObject", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The object is requested by the registration's id and dropped.
        CObjectID a0 = CObjectID(QStringLiteral("id5160"));
        (void)back;
        doc.GetRegistrationObject(a0);
        return QStringList{Describe(a0)};
     }},
    {"GetRegistrationFaces", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Corresponds to GetImageFaces but takes a registration's id, which has the same type as
        // an image's.
        CObjectID a0 = CObjectID(QStringLiteral("id5170"));
        (void)back;
        doc.GetRegistrationFaces(a0);
        return QStringList{Describe(a0)};
     }},
    {"SetRegistrationFaces", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id5180"));
        // The same ImageFaces type as for images, with its defaults, so a slip to SetImageFaces
        // would fit the types and show only in the name.
        ImageFaces a1{};
        (void)back;
        doc.SetRegistrationFaces(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetGroups", [](CTheDocument& doc, RecordingBackEnd& back) {
        // All groups of the job, as ids.
        back.SetResult("GetGroups", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetGroups() == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetGroups";
        return QStringList{};
     }},
    {"AddGroup", [](CTheDocument& doc, RecordingBackEnd& back) {
        // A group is made from an id and a text, and the new group's id, rid, comes back.
        CObjectID a0 = CObjectID(QStringLiteral("id5200"));
        QString a1 = QStringLiteral("text5201");
        back.SetResult("AddGroup", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.AddGroup(a0, a1) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of AddGroup";
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"DeleteGroup", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The id is the group's own, not the folder's that GetGroupFolder answers.
        CObjectID a0 = CObjectID(QStringLiteral("id5210"));
        (void)back;
        doc.DeleteGroup(a0);
        return QStringList{Describe(a0)};
     }},
    {"HasGroup", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Asks by one id and gets a bool; FindGroupOfFolder below answers an id for the same type
        // of argument.
        CObjectID a0 = CObjectID(QStringLiteral("id5220"));
        back.SetResult("HasGroup", bool(true));
        EXPECT_TRUE(doc.HasGroup(a0) == bool(true)) << "result of HasGroup";
        return QStringList{Describe(a0)};
     }},
    {"GetGroupFolder", [](CTheDocument& doc, RecordingBackEnd& back) {
        // From the group to its folder; FindGroupOfFolder goes the other way with the same types.
        CObjectID a0 = CObjectID(QStringLiteral("id5230"));
        back.SetResult("GetGroupFolder", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.GetGroupFolder(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of GetGroupFolder";
        return QStringList{Describe(a0)};
     }},
    {"FindGroupOfFolder", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Folder in, group out. Both are CObjectID, so taking GetGroupFolder for it would not be a
        // type error.
        CObjectID a0 = CObjectID(QStringLiteral("id5240"));
        back.SetResult("FindGroupOfFolder", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.FindGroupOfFolder(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of FindGroupOfFolder";
        return QStringList{Describe(a0)};
     }},
    {"EnsureGroupKey", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The group's key is made sure of and answered, following the same pattern as for images,
        // folders and families.
        CObjectID a0 = CObjectID(QStringLiteral("id5250"));
        back.SetResult("EnsureGroupKey", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.EnsureGroupKey(a0) == QString(QStringLiteral("result"))) << "result of EnsureGroupKey";
        return QStringList{Describe(a0)};
     }},
    {"SetGroupKey", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Writes the key that is given, with the group's id before it.
        CObjectID a0 = CObjectID(QStringLiteral("id5260"));
        QString a1 = QStringLiteral("text5261");
        (void)back;
        doc.SetGroupKey(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetGroupKey", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Only reads the key; it must not be sent to EnsureGroupKey.
        CObjectID a0 = CObjectID(QStringLiteral("id5270"));
        back.SetResult("GetGroupKey", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetGroupKey(a0) == QString(QStringLiteral("result"))) << "result of GetGroupKey";
        return QStringList{Describe(a0)};
     }},
    {"FindGroupByKey", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Finds the group from the key's text, answering an id.
        QString a0 = QStringLiteral("text5280");
        back.SetResult("FindGroupByKey", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.FindGroupByKey(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of FindGroupByKey";
        return QStringList{Describe(a0)};
     }},
    {"GetGroupImages", [](CTheDocument& doc, RecordingBackEnd& back) {
        // GetGroupImages and GetGroupImageIds further down both take a group's id and answer a
        // list of ids, but they are two operations.
        CObjectID a0 = CObjectID(QStringLiteral("id5310"));
        back.SetResult("GetGroupImages", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetGroupImages(a0) == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetGroupImages";
        return QStringList{Describe(a0)};
     }},
    {"SetGroupImages", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id5320"));
        // Two images are passed as one list; the group's id stands before it.
        CObjectIDList a1 = CObjectIDList{CObjectID(QStringLiteral("l5321")), CObjectID(QStringLiteral("m5321"))};
        (void)back;
        doc.SetGroupImages(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetGroupRows", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The rows are returned as an object that is not compared here; the setter below passes
        // one in.
        CObjectID a0 = CObjectID(QStringLiteral("id5330"));
        (void)back;
        doc.GetGroupRows(a0);
        return QStringList{Describe(a0)};
     }},
    {"SetGroupRows", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id5340"));
        // Rows are passed as a CGroupNames, empty in this case, behind the group's id.
        CGroupNames a1{};
        (void)back;
        doc.SetGroupRows(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetGroupCopies", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The number of copies comes back as an int. It is 41 and so differs from zero and one,
        // which are likely defaults.
        CObjectID a0 = CObjectID(QStringLiteral("id5350"));
        back.SetResult("GetGroupCopies", int(41));
        EXPECT_TRUE(doc.GetGroupCopies(a0) == int(41)) << "result of GetGroupCopies";
        return QStringList{Describe(a0)};
     }},
    {"SetGroupCopies", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id5360"));
        // 5361 is far from a usual number of copies and has to go through without being limited.
        int a1 = 5361;
        (void)back;
        doc.SetGroupCopies(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetGroup", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Fetches the whole group, which is not compared.
        CObjectID a0 = CObjectID(QStringLiteral("id5370"));
        (void)back;
        doc.GetGroup(a0);
        return QStringList{Describe(a0)};
     }},
    {"SetGroupVersions", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id5380"));
        // Versions are a list of texts, s5381 and u5381, both of which have to arrive.
        QStringList a1 = QStringList{QStringLiteral("s5381"), QStringLiteral("u5381")};
        (void)back;
        doc.SetGroupVersions(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetImageGroups", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Starts from an image and answers its groups, the other way round from GetGroupImages.
        CObjectID a0 = CObjectID(QStringLiteral("id5390"));
        back.SetResult("GetImageGroups", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetImageGroups(a0) == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetImageGroups";
        return QStringList{Describe(a0)};
     }},
    {"GetGroupImageIds", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The prepared answer equals that of GetGroupImages, so the Ids at the end of the name is
        // what tells them apart.
        CObjectID a0 = CObjectID(QStringLiteral("id5400"));
        back.SetResult("GetGroupImageIds", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetGroupImageIds(a0) == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetGroupImageIds";
        return QStringList{Describe(a0)};
     }},
    {"GetGroupName", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The group's name as a text, from its own operation.
        CObjectID a0 = CObjectID(QStringLiteral("id5410"));
        back.SetResult("GetGroupName", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetGroupName(a0) == QString(QStringLiteral("result"))) << "result of GetGroupName";
        return QStringList{Describe(a0)};
     }},
    {"GetGroupFolderPath", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Answers a path as one text, where GetGroupFolder answers the folder's id.
        CObjectID a0 = CObjectID(QStringLiteral("id5420"));
        back.SetResult("GetGroupFolderPath", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetGroupFolderPath(a0) == QString(QStringLiteral("result"))) << "result of GetGroupFolderPath";
        return QStringList{Describe(a0)};
     }},
    {"RemoveImageFromGroups", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Takes the image out of its groups by the image's id alone; no group is named.
        CObjectID a0 = CObjectID(QStringLiteral("id5430"));
        (void)back;
        doc.RemoveImageFromGroups(a0);
        return QStringList{Describe(a0)};
     }},
    {"GetSubjectGroupsOfSubType", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id5440"));
        // The subtype is an int behind the subject's id. GetSubjectGroups below asks without it.
        int a1 = 5441;
        back.SetResult("GetSubjectGroupsOfSubType", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetSubjectGroupsOfSubType(a0, a1) == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetSubjectGroupsOfSubType";
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetSubjectGroups", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Must stay a call of its own and not become the subtype variant with some default number.
        CObjectID a0 = CObjectID(QStringLiteral("id5450"));
        back.SetResult("GetSubjectGroups", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetSubjectGroups(a0) == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetSubjectGroups";
        return QStringList{Describe(a0)};
     }},
    {"GetComposites", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Composites are listed like groups, without an argument.
        back.SetResult("GetComposites", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetComposites() == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetComposites";
        return QStringList{};
     }},
    {"AddComposite", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The owner is a typed id, so it can be of more than one kind; the kind has to travel with
        // the id.
        CTypedObjectID a0 = CTypedObjectID(OT_FAMILY, CObjectID(QStringLiteral("t5470")));
        QString a1 = QStringLiteral("text5471");
        back.SetResult("AddComposite", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.AddComposite(a0, a1) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of AddComposite";
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"DeleteComposite", [](CTheDocument& doc, RecordingBackEnd& back) {
        // A composite has a plain id, and deleting needs nothing else.
        CObjectID a0 = CObjectID(QStringLiteral("id5480"));
        (void)back;
        doc.DeleteComposite(a0);
        return QStringList{Describe(a0)};
     }},
    {"EnsureCompositeKey", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The composite's key methods repeat those of the group, so a leftover Group in the
        // operation's name is what this case would show.
        CObjectID a0 = CObjectID(QStringLiteral("id5490"));
        back.SetResult("EnsureCompositeKey", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.EnsureCompositeKey(a0) == QString(QStringLiteral("result"))) << "result of EnsureCompositeKey";
        return QStringList{Describe(a0)};
     }},
    {"SetCompositeKey", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Id and key text, 5500 and 5501, without an answer.
        CObjectID a0 = CObjectID(QStringLiteral("id5500"));
        QString a1 = QStringLiteral("text5501");
        (void)back;
        doc.SetCompositeKey(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetCompositeKey", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Reads the key by id and returns the prepared text.
        CObjectID a0 = CObjectID(QStringLiteral("id5510"));
        back.SetResult("GetCompositeKey", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetCompositeKey(a0) == QString(QStringLiteral("result"))) << "result of GetCompositeKey";
        return QStringList{Describe(a0)};
     }},
    {"FindCompositeByKey", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The opposite direction, from the key's text to the composite's id.
        QString a0 = QStringLiteral("text5520");
        back.SetResult("FindCompositeByKey", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.FindCompositeByKey(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of FindCompositeByKey";
        return QStringList{Describe(a0)};
     }},
    {"GetCompositeObjects", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The objects of a composite are typed ids; the list is not compared when read.
        CObjectID a0 = CObjectID(QStringLiteral("id5550"));
        (void)back;
        doc.GetCompositeObjects(a0);
        return QStringList{Describe(a0)};
     }},
    {"SetCompositeObjects", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id5560"));
        // An empty list of typed ids is passed on all the same, as emptying a composite is a valid
        // request for a forwarder.
        CTypedObjectIDList a1{};
        (void)back;
        doc.SetCompositeObjects(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"SetCompositeVersions", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id5580"));
        // The two version texts have to arrive as one list behind the id.
        QStringList a1 = QStringList{QStringLiteral("s5581"), QStringLiteral("u5581")};
        (void)back;
        doc.SetCompositeVersions(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetCompositeSubjects", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Answers subjects only, so a list of plain ids is enough and no kinds are needed.
        CObjectID a0 = CObjectID(QStringLiteral("id5590"));
        back.SetResult("GetCompositeSubjects", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetCompositeSubjects(a0) == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetCompositeSubjects";
        return QStringList{Describe(a0)};
     }},
    {"SetCompositeVersionTweaks", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id5600"));
        QString a1 = QStringLiteral("text5601");
        // The tweaks are bytes, marked g5602, and follow the version's text. They are passed on
        // without being interpreted.
        QByteArray a2 = QByteArray("g5602");
        (void)back;
        doc.SetCompositeVersionTweaks(a0, a1, a2);
        return QStringList{Describe(a0), Describe(a1), Describe(a2)};
     }},
    {"SetCompositeImages", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id5610"));
        // The images are plain ids in a list, in contrast to the typed ids of SetCompositeObjects.
        CObjectIDList a1 = CObjectIDList{CObjectID(QStringLiteral("l5611")), CObjectID(QStringLiteral("m5611"))};
        (void)back;
        doc.SetCompositeImages(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"HasCompositeImages", [](CTheDocument& doc, RecordingBackEnd& back) {
        // A bool for one composite; the list itself is not needed for the answer.
        CObjectID a0 = CObjectID(QStringLiteral("id5620"));
        back.SetResult("HasCompositeImages", bool(true));
        EXPECT_TRUE(doc.HasCompositeImages(a0) == bool(true)) << "result of HasCompositeImages";
        return QStringList{Describe(a0)};
     }},
    {"DeleteCompositeVersionTweaks", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id5630"));
        // The version's text picks what is deleted, so losing it would widen or miss the target.
        QString a1 = QStringLiteral("text5631");
        (void)back;
        doc.DeleteCompositeVersionTweaks(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetCompositeArrangement", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id5640"));
        // The version is named by a text, too; the arrangement that comes back is not compared.
        QString a1 = QStringLiteral("text5641");
        (void)back;
        doc.GetCompositeArrangement(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"AddCompositeArrangement", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id5650"));
        QString a1 = QStringLiteral("text5651");
        // Two texts follow the id. Their numbers, 5651 and 5652, are the only thing that
        // distinguishes them.
        QString a2 = QStringLiteral("text5652");
        (void)back;
        doc.AddCompositeArrangement(a0, a1, a2);
        return QStringList{Describe(a0), Describe(a1), Describe(a2)};
     }},
    {"FindCompositesOfObjectWithSubType", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The typed id comes first and the subtype's int second; the search below leaves the
        // subtype out.
        CTypedObjectID a0 = CTypedObjectID(OT_FAMILY, CObjectID(QStringLiteral("t5660")));
        int a1 = 5661;
        back.SetResult("FindCompositesOfObjectWithSubType", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.FindCompositesOfObjectWithSubType(a0, a1) == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of FindCompositesOfObjectWithSubType";
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"FindCompositesOfObject", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Without a subtype there is a single argument, and the call has to reach the
        // shorter-named operation.
        CTypedObjectID a0 = CTypedObjectID(OT_FAMILY, CObjectID(QStringLiteral("t5670")));
        back.SetResult("FindCompositesOfObject", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.FindCompositesOfObject(a0) == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of FindCompositesOfObject";
        return QStringList{Describe(a0)};
     }},
    {"SavePackQueues", [](CTheDocument& doc, RecordingBackEnd& back) {
        (void)back;
        // Saves the queues of the job: no argument and nothing to compare.
        doc.SavePackQueues();
        return QStringList{};
     }},
    {"AddPackQueue", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Description and pack set, if the readers below are a guide, are both texts, so 5690 and
        // 5691 have to keep their order.
        QString a0 = QStringLiteral("text5690");
        QString a1 = QStringLiteral("text5691");
        back.SetResult("AddPackQueue", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.AddPackQueue(a0, a1) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of AddPackQueue";
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetPackQueues", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The ids of all queues, as a list.
        back.SetResult("GetPackQueues", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetPackQueues() == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetPackQueues";
        return QStringList{};
     }},
    {"GetPackQueueDescription", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Description and pack set of a queue are two texts read with the same type of argument
        // and given the same answer.
        CObjectID a0 = CObjectID(QStringLiteral("id5710"));
        back.SetResult("GetPackQueueDescription", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetPackQueueDescription(a0) == QString(QStringLiteral("result"))) << "result of GetPackQueueDescription";
        return QStringList{Describe(a0)};
     }},
    {"GetPackQueuePackSet", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The pack set is answered as a text, as packs are named by texts here.
        CObjectID a0 = CObjectID(QStringLiteral("id5720"));
        back.SetResult("GetPackQueuePackSet", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetPackQueuePackSet(a0) == QString(QStringLiteral("result"))) << "result of GetPackQueuePackSet";
        return QStringList{Describe(a0)};
     }},
    {"GetSelectedPackQueue", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The selected queue is a single id and needs no argument.
        back.SetResult("GetSelectedPackQueue", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.GetSelectedPackQueue() == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of GetSelectedPackQueue";
        return QStringList{};
     }},
    {"SelectPackQueue", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Selecting passes the queue's id; the case does not ask for the selection afterwards.
        CObjectID a0 = CObjectID(QStringLiteral("id5740"));
        (void)back;
        doc.SelectPackQueue(a0);
        return QStringList{Describe(a0)};
     }},
    {"SetPackPageLayout", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id5770"));
        QString a1 = QStringLiteral("text5771");
        // The layout is a text together with an int, in the order in which GetPackPageLayout gives
        // them back.
        int a2 = 5772;
        (void)back;
        doc.SetPackPageLayout(a0, a1, a2);
        return QStringList{Describe(a0), Describe(a1), Describe(a2)};
     }},
    {"SetPackPageCopies", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id5780"));
        // A number of copies per page; 5781 passes through unchecked.
        int a1 = 5781;
        (void)back;
        doc.SetPackPageCopies(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"ChangeInQueueObject", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Two typed ids of the same kind, old and new, differ only in their numbers 5790 and 5791,
        // so an exchange would be seen.
        CTypedObjectID a0 = CTypedObjectID(OT_FAMILY, CObjectID(QStringLiteral("t5790")));
        CTypedObjectID a1 = CTypedObjectID(OT_FAMILY, CObjectID(QStringLiteral("t5791")));
        (void)back;
        doc.ChangeInQueueObject(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"SetPackPageExtraObjects", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id5800"));
        // Extra objects and objects of a page are two lists of the same type, each with its own
        // setter.
        CTypedObjectIDList a1{};
        (void)back;
        doc.SetPackPageExtraObjects(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"SetPackPageObjects", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id5810"));
        // With both setters given an empty list, only the operation's name shows which of the
        // page's lists is replaced.
        CTypedObjectIDList a1{};
        (void)back;
        doc.SetPackPageObjects(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"ClearPackPageObjects", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Clearing is its own operation, so it must not arrive as SetPackPageObjects with an empty
        // list.
        CObjectID a0 = CObjectID(QStringLiteral("id5820"));
        (void)back;
        doc.ClearPackPageObjects(a0);
        return QStringList{Describe(a0)};
     }},
    {"DeletePackPage", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The page is removed by its id, without an answer.
        CObjectID a0 = CObjectID(QStringLiteral("id5830"));
        (void)back;
        doc.DeletePackPage(a0);
        return QStringList{Describe(a0)};
     }},
    {"GetAllQueuePages", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The pages of all queues, in contrast to GetQueuePages, which takes the id of one.
        back.SetResult("GetAllQueuePages", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetAllQueuePages() == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetAllQueuePages";
        return QStringList{};
     }},
    {"GetQueuePages", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id5850"));
        // The same two ids are prepared as for all pages, so the queue's id in the arguments has
        // to be there to show the restriction.
        back.SetResult("GetQueuePages", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetQueuePages(a0) == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetQueuePages";
        return QStringList{Describe(a0)};
     }},
    {"FindQueuePagesOfObject", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The list is the first argument and starts out empty; it is described after the call and
        // thus shows what the call left in it.
        CObjectIDList a0{};
        CObjectID a1 = CObjectID(QStringLiteral("id5861"));
        // The typed id stands between two plain ones, whose numbers 5861 and 5863 keep them apart.
        CTypedObjectID a2 = CTypedObjectID(OT_FAMILY, CObjectID(QStringLiteral("t5862")));
        CObjectID a3 = CObjectID(QStringLiteral("id5863"));
        (void)back;
        doc.FindQueuePagesOfObject(a0, a1, a2, a3);
        return QStringList{Describe(a0), Describe(a1), Describe(a2), Describe(a3)};
     }},
    {"FindPackPagesOfObject", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Answers the list as a return value, whereas FindQueuePagesOfObject has one among its
        // arguments.
        CTypedObjectID a0 = CTypedObjectID(OT_FAMILY, CObjectID(QStringLiteral("t5870")));
        back.SetResult("FindPackPagesOfObject", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.FindPackPagesOfObject(a0) == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of FindPackPagesOfObject";
        return QStringList{Describe(a0)};
     }},
    {"FindPackPagesOfOrder", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Order and customer variants take a plain id; only the object variant needs a kind.
        CObjectID a0 = CObjectID(QStringLiteral("id5880"));
        back.SetResult("FindPackPagesOfOrder", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.FindPackPagesOfOrder(a0) == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of FindPackPagesOfOrder";
        return QStringList{Describe(a0)};
     }},
    {"FindPackPagesOfCustomer", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Same types as the search by order, so the name is what shows whose pages were looked
        // for.
        CObjectID a0 = CObjectID(QStringLiteral("id5890"));
        back.SetResult("FindPackPagesOfCustomer", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.FindPackPagesOfCustomer(a0) == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of FindPackPagesOfCustomer";
        return QStringList{Describe(a0)};
     }},
    {"GetPackPageOwnerName", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The owner's name as text; GetPackPageOwner below answers the owner itself.
        CObjectID a0 = CObjectID(QStringLiteral("id5910"));
        back.SetResult("GetPackPageOwnerName", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetPackPageOwnerName(a0) == QString(QStringLiteral("result"))) << "result of GetPackPageOwnerName";
        return QStringList{Describe(a0)};
     }},
    {"GetPackPageOwner", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id5920"));
        // Typed answer with OT_SUBJECT: the kind has to come back together with the id, and it
        // differs from the OT_FAMILY used in arguments.
        back.SetResult("GetPackPageOwner", CTypedObjectID(CTypedObjectID(OT_SUBJECT, CObjectID(QStringLiteral("rt")))));
        EXPECT_TRUE(doc.GetPackPageOwner(a0) == CTypedObjectID(CTypedObjectID(OT_SUBJECT, CObjectID(QStringLiteral("rt"))))) << "result of GetPackPageOwner";
        return QStringList{Describe(a0)};
     }},
    {"GetPackPageLayout", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id5930"));
        // Text and int start empty and zero, are passed next to the page's id and described after
        // the call.
        QString a1{};
        int a2{};
        (void)back;
        doc.GetPackPageLayout(a0, a1, a2);
        return QStringList{Describe(a0), Describe(a1), Describe(a2)};
     }},
    {"CountPackPagesOfObject", [](CTheDocument& doc, RecordingBackEnd& back) {
        CTypedObjectID a0 = CTypedObjectID(OT_FAMILY, CObjectID(QStringLiteral("t5940")));
        // Only the number of pages is answered, as an int; FindPackPagesOfObject has the same
        // argument and answers the pages.
        back.SetResult("CountPackPagesOfObject", int(41));
        EXPECT_TRUE(doc.CountPackPagesOfObject(a0) == int(41)) << "result of CountPackPagesOfObject";
        return QStringList{Describe(a0)};
     }},
    {"SetQueueFlag", [](CTheDocument& doc, RecordingBackEnd& back) {
        // One flag for the queue as a whole, with no id.
        bool a0 = true;
        (void)back;
        doc.SetQueueFlag(a0);
        return QStringList{Describe(a0)};
     }},
    {"GetQueueFlag", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Its reader, which gets the prepared true without SetQueueFlag having been called.
        back.SetResult("GetQueueFlag", bool(true));
        EXPECT_TRUE(doc.GetQueueFlag() == bool(true)) << "result of GetQueueFlag";
        return QStringList{};
     }},
    {"IsPackPageHeld", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Held and printed are two states of a page with equal signatures.
        CObjectID a0 = CObjectID(QStringLiteral("id5970"));
        back.SetResult("IsPackPageHeld", bool(true));
        EXPECT_TRUE(doc.IsPackPageHeld(a0) == bool(true)) << "result of IsPackPageHeld";
        return QStringList{Describe(a0)};
     }},
    {"IsPackPagePrinted", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The second state; the true prepared for it must not be fetched by way of IsPackPageHeld.
        CObjectID a0 = CObjectID(QStringLiteral("id5980"));
        back.SetResult("IsPackPagePrinted", bool(true));
        EXPECT_TRUE(doc.IsPackPagePrinted(a0) == bool(true)) << "result of IsPackPagePrinted";
        return QStringList{Describe(a0)};
     }},
    {"SetPackPageHeld", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The page's id and the new state, true, so that a dropped flag shows.
        CObjectID a0 = CObjectID(QStringLiteral("id5990"));
        bool a1 = true;
        (void)back;
        doc.SetPackPageHeld(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"SetPackPagePrinted", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Identical in form to SetPackPageHeld; the operation's name and the base 6000 tell them
        // apart.
        CObjectID a0 = CObjectID(QStringLiteral("id6000"));
        bool a1 = true;
        (void)back;
        doc.SetPackPagePrinted(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"AssignDigitalPageCustomers", [](CTheDocument& doc, RecordingBackEnd& back) {
        (void)back;
        // Concerns all digital pages at once, so there is nothing to pass.
        doc.AssignDigitalPageCustomers();
        return QStringList{};
     }},
    {"QueueDigitalDelivery", [](CTheDocument& doc, RecordingBackEnd& back) {
        // One id is queued; the case expects no answer.
        CObjectID a0 = CObjectID(QStringLiteral("id6020"));
        (void)back;
        doc.QueueDigitalDelivery(a0);
        return QStringList{Describe(a0)};
     }},
    {"HasPackSet", [](CTheDocument& doc, RecordingBackEnd& back) {
        QString a0 = QStringLiteral("text6030");
        // HasPackSet answers the bool alone, while FindPackSet below has a second text among its
        // arguments.
        back.SetResult("HasPackSet", bool(true));
        EXPECT_TRUE(doc.HasPackSet(a0) == bool(true)) << "result of HasPackSet";
        return QStringList{Describe(a0)};
     }},
    {"FindPackSet", [](CTheDocument& doc, RecordingBackEnd& back) {
        QString a0 = QStringLiteral("text6040");
        // Starts empty and is passed as the second argument; described after the call, it shows
        // its final state.
        QString a1{};
        back.SetResult("FindPackSet", bool(true));
        EXPECT_TRUE(doc.FindPackSet(a0, a1) == bool(true)) << "result of FindPackSet";
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetSelectedPackSet", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The selected pack set is a text, in contrast to the selected queue, which is an id.
        back.SetResult("GetSelectedPackSet", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetSelectedPackSet() == QString(QStringLiteral("result"))) << "result of GetSelectedPackSet";
        return QStringList{};
     }},
    {"SelectPackSet", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Selects by that same kind of text, here text6060, and gives no answer.
        QString a0 = QStringLiteral("text6060");
        (void)back;
        doc.SelectPackSet(a0);
        return QStringList{Describe(a0)};
     }},
    {"GetItemSheets", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The ids of all item sheets, without an argument.
        back.SetResult("GetItemSheets", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.GetItemSheets() == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of GetItemSheets";
        return QStringList{};
     }},
    {"AddItemSheet", [](CTheDocument& doc, RecordingBackEnd& back) {
        // A sheet is made from one text and its new id is answered.
        QString a0 = QStringLiteral("text6100");
        back.SetResult("AddItemSheet", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.AddItemSheet(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of AddItemSheet";
        return QStringList{Describe(a0)};
     }},
    {"DeleteItemSheet", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Deletes the sheet with the given id.
        CObjectID a0 = CObjectID(QStringLiteral("id6110"));
        (void)back;
        doc.DeleteItemSheet(a0);
        return QStringList{Describe(a0)};
     }},
    {"GetItemSheetDescription", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Description and layout of a sheet are both texts, each with a reader and a writer.
        CObjectID a0 = CObjectID(QStringLiteral("id6120"));
        back.SetResult("GetItemSheetDescription", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetItemSheetDescription(a0) == QString(QStringLiteral("result"))) << "result of GetItemSheetDescription";
        return QStringList{Describe(a0)};
     }},
    {"SetItemSheetDescription", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Writes the description; SetItemSheetLayout takes the same types and has to stay a
        // separate call.
        CObjectID a0 = CObjectID(QStringLiteral("id6130"));
        QString a1 = QStringLiteral("text6131");
        (void)back;
        doc.SetItemSheetDescription(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetItemSheetObjects", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The objects of the sheet are requested but not compared.
        CObjectID a0 = CObjectID(QStringLiteral("id6140"));
        (void)back;
        doc.GetItemSheetObjects(a0);
        return QStringList{Describe(a0)};
     }},
    {"SetItemSheetObjects", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id6150"));
        // Passes an empty list of typed ids, as the setters for composites and pack pages do.
        CTypedObjectIDList a1{};
        (void)back;
        doc.SetItemSheetObjects(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetItemSheetLayout", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The layout is a single text here, without the int that a pack page's layout has.
        CObjectID a0 = CObjectID(QStringLiteral("id6180"));
        back.SetResult("GetItemSheetLayout", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetItemSheetLayout(a0) == QString(QStringLiteral("result"))) << "result of GetItemSheetLayout";
        return QStringList{Describe(a0)};
     }},
    {"SetItemSheetLayout", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Layout text behind the sheet's id, 6191 behind 6190.
        CObjectID a0 = CObjectID(QStringLiteral("id6190"));
        QString a1 = QStringLiteral("text6191");
        (void)back;
        doc.SetItemSheetLayout(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"FindItemSheetsOfObject", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Finds sheets by a typed object, so the kind goes along with the id.
        CTypedObjectID a0 = CTypedObjectID(OT_FAMILY, CObjectID(QStringLiteral("t6200")));
        back.SetResult("FindItemSheetsOfObject", CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))}));
        EXPECT_TRUE(doc.FindItemSheetsOfObject(a0) == CObjectIDList(CObjectIDList{CObjectID(QStringLiteral("r1")), CObjectID(QStringLiteral("r2"))})) << "result of FindItemSheetsOfObject";
        return QStringList{Describe(a0)};
     }},
    {"CanFindImageInDatabase", [](CTheDocument& doc, RecordingBackEnd& back) {
        (void)back;
        // The Can questions about the database are only called; their answers are neither prepared
        // nor compared.
        doc.CanFindImageInDatabase();
        return QStringList{};
     }},
    {"FindImageInDatabase", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The parent window is null, so the case needs no window and passes on a pointer only.
        QWidget* a0 = nullptr;
        (void)back;
        doc.FindImageInDatabase(a0);
        return QStringList{Describe(a0)};
     }},
    {"CanLookupInDatabase", [](CTheDocument& doc, RecordingBackEnd& back) {
        (void)back;
        // Covers the lookups of subject, family and folder below by one question, while images
        // have their own above.
        doc.CanLookupInDatabase();
        return QStringList{};
     }},
    {"FindSubjectInDatabase", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Subject, family and folder searches all take just a widget, null in each case, so the
        // operation's name is all that tells them apart.
        QWidget* a0 = nullptr;
        (void)back;
        doc.FindSubjectInDatabase(a0);
        return QStringList{Describe(a0)};
     }},
    {"FindFamilyInDatabase", [](CTheDocument& doc, RecordingBackEnd& back) {
        // With a null argument as in the subject's search, nothing but the name can reveal a
        // mix-up.
        QWidget* a0 = nullptr;
        (void)back;
        doc.FindFamilyInDatabase(a0);
        return QStringList{Describe(a0)};
     }},
    {"FindFolderInDatabase", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The last of the database searches; the found object is not compared.
        QWidget* a0 = nullptr;
        (void)back;
        doc.FindFolderInDatabase(a0);
        return QStringList{Describe(a0)};
     }},
    {"CanPreviewImages", [](CTheDocument& doc, RecordingBackEnd& back) {
        (void)back;
        // Asks whether previews are possible; the case goes no further than the call.
        doc.CanPreviewImages();
        return QStringList{};
     }},
    {"PreviewImage", [](CTheDocument& doc, RecordingBackEnd& back) {
        CObjectID a0 = CObjectID(QStringLiteral("id6280"));
        // The widget comes second here, behind the image's id, while in the methods that take only
        // a widget it is first.
        QWidget* a1 = nullptr;
        (void)back;
        doc.PreviewImage(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"SetTemplateFolder", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The folder for templates is a path or name given as text and has nothing to do with the
        // folders of the job, which have ids.
        QString a0 = QStringLiteral("text6290");
        (void)back;
        doc.SetTemplateFolder(a0);
        return QStringList{Describe(a0)};
     }},
    {"GetTemplateFolder", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Returned as the same kind of text, from a result prepared in the back end.
        back.SetResult("GetTemplateFolder", QString(QStringLiteral("result")));
        EXPECT_TRUE(doc.GetTemplateFolder() == QString(QStringLiteral("result"))) << "result of GetTemplateFolder";
        return QStringList{};
     }},
    {"EditProperties", [](CTheDocument& doc, RecordingBackEnd& back) {
        // These editing methods take a parent window only. It may be null because the call is
        // recorded and no dialog has to be shown.
        QWidget* a0 = nullptr;
        // The true tells the caller that something was edited or accepted, so it has to be handed
        // back and not dropped.
        back.SetResult("EditProperties", bool(true));
        EXPECT_TRUE(doc.EditProperties(a0) == bool(true)) << "result of EditProperties";
        return QStringList{Describe(a0)};
     }},
    {"EditJobCollection", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Unlike the other editing methods around it, this one has no answer that is compared.
        QWidget* a0 = nullptr;
        (void)back;
        doc.EditJobCollection(a0);
        return QStringList{Describe(a0)};
     }},
    {"ClearImagePaths", [](CTheDocument& doc, RecordingBackEnd& back) {
        (void)back;
        // No argument: all remembered paths are meant, not those of one image.
        doc.ClearImagePaths();
        return QStringList{};
     }},
    {"EditPackSets", [](CTheDocument& doc, RecordingBackEnd& back) {
        QWidget* a0 = nullptr;
        // EditPackSets, EditAspectRatios and EditPackages have the same form and the same true, so
        // each result is stored under its own name.
        back.SetResult("EditPackSets", bool(true));
        EXPECT_TRUE(doc.EditPackSets(a0) == bool(true)) << "result of EditPackSets";
        return QStringList{Describe(a0)};
     }},
    {"EditAspectRatios", [](CTheDocument& doc, RecordingBackEnd& back) {
        // A null widget and a true answer are also what the neighbouring cases use; the name is
        // the difference.
        QWidget* a0 = nullptr;
        back.SetResult("EditAspectRatios", bool(true));
        EXPECT_TRUE(doc.EditAspectRatios(a0) == bool(true)) << "result of EditAspectRatios";
        return QStringList{Describe(a0)};
     }},
    {"ResetPackages", [](CTheDocument& doc, RecordingBackEnd& back) {
        (void)back;
        // Stands between two editing calls but takes no window, and there is no answer to compare.
        doc.ResetPackages();
        return QStringList{};
     }},
    {"EditPackages", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The third editing method with a bool answer, again called with no parent window.
        QWidget* a0 = nullptr;
        back.SetResult("EditPackages", bool(true));
        EXPECT_TRUE(doc.EditPackages(a0) == bool(true)) << "result of EditPackages";
        return QStringList{Describe(a0)};
     }},
    {"GetColorProfileID", [](CTheDocument& doc, RecordingBackEnd& back) {
        // A profile is chosen by an int, 6420, and its id is answered as another int, 41.
        int a0 = 6420;
        back.SetResult("GetColorProfileID", int(41));
        EXPECT_TRUE(doc.GetColorProfileID(a0) == int(41)) << "result of GetColorProfileID";
        return QStringList{Describe(a0)};
     }},
    {"SetColorProfileID", [](CTheDocument& doc, RecordingBackEnd& back) {
        int a0 = 6430;
        // Both arguments are ints, so only 6430 before 6431 shows that they were not exchanged.
        int a1 = 6431;
        back.SetResult("SetColorProfileID", bool(true));
        EXPECT_TRUE(doc.SetColorProfileID(a0, a1) == bool(true)) << "result of SetColorProfileID";
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetColorProfileData", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The stream is null, as the recording back end writes nothing into it.
        IStream* a0 = nullptr;
        int a1 = 6441;
        // The bool says whether there was profile data, so the caller depends on it;
        // SetColorProfileData below has no answer to compare.
        back.SetResult("GetColorProfileData", bool(true));
        EXPECT_TRUE(doc.GetColorProfileData(a0, a1) == bool(true)) << "result of GetColorProfileData";
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"SetColorProfile", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The profile is given as bytes here and as a stream in SetColorProfileData; the int
        // follows in both.
        QByteArray a0 = QByteArray("g6450");
        int a1 = 6451;
        (void)back;
        doc.SetColorProfile(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"SetColorProfileData", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Same arguments as GetColorProfileData, with the data going the other way, so a mix-up
        // would turn a write into a read.
        IStream* a0 = nullptr;
        int a1 = 6461;
        (void)back;
        doc.SetColorProfileData(a0, a1);
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"ResetChromaKeyImages", [](CTheDocument& doc, RecordingBackEnd& back) {
        (void)back;
        // Affects all such images at once and therefore names none.
        doc.ResetChromaKeyImages();
        return QStringList{};
     }},
    {"ClearCaches", [](CTheDocument& doc, RecordingBackEnd& back) {
        (void)back;
        // Takes nothing and answers nothing that is checked; it is enough that the storage gets
        // the request.
        doc.ClearCaches();
        return QStringList{};
     }},
    {"InsertImageFrom", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Like CopyImageFrom it starts from another document, null here, but it has one int
        // instead of two.
        CTheDocumentImpl* a0 = nullptr;
        CObjectID a1 = CObjectID(QStringLiteral("id6491"));
        int a2 = 6492;
        // The inserted image gets an id in this document, which is answered, and it differs from
        // the source's id6491.
        back.SetResult("InsertImageFrom", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.InsertImageFrom(a0, a1, a2) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of InsertImageFrom";
        return QStringList{Describe(a0), Describe(a1), Describe(a2)};
     }},
    {"AddFolder", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The record is complete but has only default contents. AddFolder takes it as one
        // argument, where CreateFolder takes name, values and key one by one.
        CFolderRecord a0{};
        // The id comes after the record, so in this call the id is the second argument.
        CObjectID a1 = CObjectID(QStringLiteral("id6501"));
        back.SetResult("AddFolder", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.AddFolder(a0, a1) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of AddFolder";
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"AddSubject", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The subject variant of adding by record; the record's type differs, so it cannot be
        // exchanged with a folder's.
        CSubjectRecord a0{};
        CObjectID a1 = CObjectID(QStringLiteral("id6511"));
        back.SetResult("AddSubject", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.AddSubject(a0, a1) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of AddSubject";
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"AddFamilySet", [](CTheDocument& doc, RecordingBackEnd& back) {
        // A family set needs no further id, so the record is the only argument.
        CFamilySetRecord a0{};
        back.SetResult("AddFamilySet", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.AddFamilySet(a0) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of AddFamilySet";
        return QStringList{Describe(a0)};
     }},
    {"AddFamily", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The family variant again has an id behind the record, 6531.
        CFamilyRecord a0{};
        CObjectID a1 = CObjectID(QStringLiteral("id6531"));
        back.SetResult("AddFamily", CObjectID(CObjectID(QStringLiteral("rid"))));
        EXPECT_TRUE(doc.AddFamily(a0, a1) == CObjectID(CObjectID(QStringLiteral("rid")))) << "result of AddFamily";
        return QStringList{Describe(a0), Describe(a1)};
     }},
    {"GetHeaderCount", [](CTheDocument& doc, RecordingBackEnd& back) {
        (void)back;
        // From here on come readers without arguments whose answers are not compared; each shows
        // only that its own operation is reached.
        doc.GetHeaderCount();
        return QStringList{};
     }},
    {"GetCreationUsage", [](CTheDocument& doc, RecordingBackEnd& back) {
        (void)back;
        // Creation and last save have separate readers of the same form.
        doc.GetCreationUsage();
        return QStringList{};
     }},
    {"GetLastSaveUsage", [](CTheDocument& doc, RecordingBackEnd& back) {
        (void)back;
        // The second of the pair; with nothing passed and nothing compared, its name is the whole
        // check.
        doc.GetLastSaveUsage();
        return QStringList{};
     }},
    {"GetAttributeText1", [](CTheDocument& doc, RecordingBackEnd& back) {
        (void)back;
        // The four attribute texts have four operations with a digit in the name, and no index is
        // passed.
        doc.GetAttributeText1();
        return QStringList{};
     }},
    {"GetAttributeText2", [](CTheDocument& doc, RecordingBackEnd& back) {
        (void)back;
        // As no answer is compared, a wrong digit in the forwarder can be seen only in the
        // recorded name.
        doc.GetAttributeText2();
        return QStringList{};
     }},
    {"GetAttributeText3", [](CTheDocument& doc, RecordingBackEnd& back) {
        (void)back;
        // The digit has to match in the entry's name and in the call.
        doc.GetAttributeText3();
        return QStringList{};
     }},
    {"GetAttributeText4", [](CTheDocument& doc, RecordingBackEnd& back) {
        (void)back;
        // The last of the four texts.
        doc.GetAttributeText4();
        return QStringList{};
     }},
    {"Freeze", [](CTheDocument& doc, RecordingBackEnd& back) {
        // Freeze and Unfreeze take an int, here 6630, which has to be passed on by both.
        int a0 = 6630;
        (void)back;
        doc.Freeze(a0);
        return QStringList{Describe(a0)};
     }},
    {"Unfreeze", [](CTheDocument& doc, RecordingBackEnd& back) {
        // The counterpart is checked alone, without a Freeze before it, since the case is about
        // the hand-over and not about the pairing of the two calls.
        int a0 = 6640;
        (void)back;
        doc.Unfreeze(a0);
        return QStringList{Describe(a0)};
     }},
    };
    // Returned by reference, so callers share the one table and do not copy its entries.
    return cases;
}
