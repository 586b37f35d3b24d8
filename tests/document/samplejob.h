// A small school job in the tests' memory back end, installed in a document without back end.
#pragma once

#include "document/thedocument.h"
#include "tests/document/memorybackend.h"

#include <memory>

namespace samplejob {

// Builds one small, fully known job: Fill writes the field definitions first and then folders, a
// family, subjects and images that refer to each other by id. Field, Text and Money make the
// definitions and values it stores. A Job creates the document, fills the back end made for it and
// then installs that back end, so the document has the sample data from the start. Some values are
// left out on purpose of contrast, so that records with and without them exist side by side.
inline CDetailsField Field(const char* id, const char* name, int type = DFT_TEXT, int role = DSR_NONE)
{
    CDetailsField f;
    f.id = CObjectID(id);
    f.name = QString::fromLatin1(name);
    f.type = type;
    f.special = role;
    return f;
}

inline Variant Text(const char* text)
{
    return Variant(QString::fromUtf8(text));
}

// VT_CY holds an integer scaled by 10,000, so the fee of 125000 below is 12.50; vt has to name the
// type for cyVal to be the member in use.
inline Variant Money(LONGLONG scaled)
{
    Variant v;
    v.vt = VT_CY;
    v.cyVal.int64 = scaled;
    return v;
}

inline void Fill(MemoryBackEnd& b)
{
    b.setup.itemFields.Add(Field("f1", "First Name", DFT_TEXT, DSR_FIRST_NAME));
    b.setup.itemFields.Add(Field("f2", "Last Name", DFT_TEXT, DSR_LAST_NAME));
    b.setup.itemFields.Add(Field("f3", "Grade"));
    b.setup.itemFields.Add(Field("f4", "Password", DFT_TEXT, DSR_PASSWORD));
    b.setup.itemFields.Add(Field("f5", "Paid", DFT_YESNO));
    b.setup.itemFields.Add(Field("f6", "Fee", DFT_CURRENCY));
    b.setup.itemFields.Add(Field("f7", "Nickname"));
    b.setup.folderFields.Add(Field("d1", "Teacher"));
    b.setup.folderFields.Add(Field("d2", "Room"));
    b.setup.folderFields.Add(Field("d3", "Motto"));
    b.setup.familyFields.Add(Field("m1", "Phone"));
    b.setup.familyFields.Add(Field("m2", "Note"));
    b.setup.fileFields.Add(Field("j1", "School"));
    b.setup.fileFields.Add(Field("j2", "Motto"));
    b.jobValues.SetValue(CObjectID("j1"), Text("Oak School"));
    b.jobValues.SetValue(CObjectID("j2"), Text("Learn"));

    // The index operator adds the record and gives a reference to it. Each record is filled before
    // the next one joins the same map, so no reference is used after a later insertion there.
    auto& top = b.folders[QStringLiteral("top")];
    top.name = QStringLiteral("Lower school");
    top.key = QStringLiteral("FTOP");
    top.values.SetValue(CObjectID("d1"), Text("Mr Top"));
    top.values.SetValue(CObjectID("d2"), Text("B12"));
    // Has a teacher of its own but no room, while its parent top has both; neither has a motto,
    // though the job itself does.
    auto& c5a = b.folders[QStringLiteral("c5a")];
    c5a.name = QStringLiteral("5A");
    c5a.key = QStringLiteral("F5A");
    c5a.identifier = QStringLiteral("class-5a");
    c5a.parent = CObjectID("top");
    c5a.values.SetValue(CObjectID("d1"), Text("Mrs Lee"));

    auto& fam = b.families[QStringLiteral("fam1")];
    fam.name = QStringLiteral("Smith (2)");
    fam.key = QStringLiteral("FAM1");
    fam.identifier = QStringLiteral("smith-id");
    fam.folder = CObjectID("c5a");
    fam.set = CObjectID("set1");
    fam.primaryImage = CObjectID("img7");
    fam.values.SetValue(CObjectID("m1"), Text("555"));
    b.familySetNames[QStringLiteral("set1")] = QStringLiteral("Siblings");

    auto& s1 = b.subjects[QStringLiteral("s1")];
    s1.key = QStringLiteral("SUBJ01");
    s1.identifier = QStringLiteral("anna-id");
    s1.height = QStringLiteral("172");
    s1.homeFolder = CObjectID("c5a");
    s1.family = CObjectID("fam1");
    s1.primaryImage = CObjectID("img7");
    s1.values.SetValue(CObjectID("f1"), Text("Anna"));
    s1.values.SetValue(CObjectID("f2"), Text("Smith"));
    s1.values.SetValue(CObjectID("f3"), Text("5"));
    s1.values.SetValue(CObjectID("f4"), Text("secret"));
    s1.values.SetValue(CObjectID("f5"), Variant(true));
    s1.values.SetValue(CObjectID("f6"), Money(125000));
    // The sparse subject: no first name, identifier, family or image, unlike s1.
    auto& s2 = b.subjects[QStringLiteral("s2")];
    s2.key = QStringLiteral("SUBJ02");
    s2.homeFolder = CObjectID("c5a");
    s2.values.SetValue(CObjectID("f2"), Text("Jones"));

    auto& img7 = b.images[QStringLiteral("img7")];
    img7.index = 7;
    img7.key = QStringLiteral("IMG7");
    // The second entry is empty but must stay, because the later paths keep their positions
    // through it.
    img7.paths = QStringList{QStringLiteral("/img/IMG_0007.jpg"), QString(), QStringLiteral("/orig/IMG_0007.jpg"), QStringLiteral("/alpha/IMG_0007.png")};
    img7.file = QStringLiteral("IMG_0007.jpg");
    img7.poses = {QStringLiteral("Head"), QStringLiteral("Full")};
    img7.folder = CObjectID("c5a");
    img7.correction.intensity = 5;
    img7.correction.red = -3;
    // The image has its own name fields, with the same roles as f1 and f2 but other ids and names;
    // Ben Ng can thus be told from the subject Anna Smith.
    img7.extras.fields.Add(Field("x1", "Given", DFT_TEXT, DSR_FIRST_NAME));
    img7.extras.fields.Add(Field("x2", "Surname", DFT_TEXT, DSR_LAST_NAME));
    img7.extras.values.SetValue(CObjectID("x1"), Text("Ben"));
    img7.extras.values.SetValue(CObjectID("x2"), Text("Ng"));
    auto& img8 = b.images[QStringLiteral("img8")];
    img8.index = 8;
    img8.key = QStringLiteral("IMG8");
    b.imageCount = 250;
}

// A document (no back end of its own) holding the sample job.
struct Job {
    // Members are initialised in the order of their declaration, so document must stay declared
    // before backEnd, whose constructor takes its pointer.
    Job() : document(std::make_unique<CTheDocument>(0)), backEnd(std::make_shared<MemoryBackEnd>(document.get()))
    {
        Fill(*backEnd);
        document->InstallBackEnd(backEnd);
    }
    std::unique_ptr<CTheDocument> document;
    std::shared_ptr<MemoryBackEnd> backEnd;
};

} // namespace samplejob
