// The images identification over a job file and a database job (ids and keys differ in one of
// them): the identify dialog's states, signals and unique lookups, its found list across
// searches, the manager on real photographs against several jobs, and the collection
// identification that discards only the faces its run detected.
#include "tests/support/bothbackendstest.h"

#include "document/createdocument.h"
#include "document/documenttypes.h"
#include "document/imagebitmaps.h"
#include "document/imagesource.h"
#include "document/thedocument.h"
#include "faces/collectionidentifymanager.h"
#include "faces/facesaccess.h"
#include "faces/facesdetector.h"
#include "faces/subjectobjectwithfacesprovider.h"
#include "model/cropscale.h"
#include "model/detailsfields.h"
#include "model/detailsvalues.h"
#include "platform/com/variant.h"
#include "platform/ui/messagebox.h"
#include "tests/support/testenv.h"
#include "views/identify/identifyfromcollection.h"
#include "views/identify/imagesidentifydlg.h"
#include "views/identify/imagesidentifymanager.h"
#include "views/common/programinterface.h"
#include "views/common/programresources.h"
#include "views/jobs/sqljobcollectiondlg.h"
#include "platform/ui/userinterface.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QTableView>
#include <QTimer>
#include <QScreen>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <ostream>
#include <stdexcept>
#include <vector>

namespace {

QImage IdentifyPhoto(const char* name)
{
    QImage image(testenv::DataPath(QStringLiteral("faces/") + QLatin1String(name)));
    EXPECT_FALSE(image.isNull()) << name;
    return image.convertToFormat(QImage::Format_RGB32);
}

void PumpIdentify()
{
    for (int i = 0; i < 200; ++i)
        QApplication::processEvents();
}

// The real engine whose template indexes cannot be made: the run fails once detection is done.
class IndexlessFaces final : public Faces {
public:
    explicit IndexlessFaces(FacesPtr engine) : m_engine(std::move(engine)) {}
    QString engineName() const override { return m_engine->engineName(); }
    int templateType() const override { return m_engine->templateType(); }
    QRect detectFace(const QImage& image, const FaceSizeLimit& limit) override { return m_engine->detectFace(image, limit); }
    QList<QRect> detectFaceRects(const QImage& image, const FaceSizeLimit& limit) override
    {
        return m_engine->detectFaceRects(image, limit);
    }
    QList<ImageFace> detectFaces(const QImage& image, const FaceSizeLimit& limit) override { return m_engine->detectFaces(image, limit); }
    double verify(const QByteArray& a, const QByteArray& b) override { return m_engine->verify(a, b); }
    QSharedPointer<TemplateIndex> createTemplateIndex() override
    {
        throw std::runtime_error("Faces Error: Failed to create the index\n\nno memory");
    }
    FaceSearchResult search(TemplateIndex* index, const QByteArray& query, std::uint32_t rank) override
    {
        return m_engine->search(index, query, rank);
    }

private:
    FacesPtr m_engine;
};

// The progress window of a run: what it showed, and its Cancel pressed once the detection of a job
// of more than cancelTotal pictures has counted cancelAt of them.
class CancellingProgressUi final : public UserInterface {
public:
    CancellingProgressUi(int cancelTotal, int cancelAt) : m_cancelTotal(cancelTotal), m_cancelAt(cancelAt) {}
    std::unique_ptr<ProgressWindow> OpenProgressWindow(int) override { return std::make_unique<Window>(*this); }
    // The positions shown while the large job's faces were detected, in order.
    std::vector<int> positions;
    int largestTotal = 0;

private:
    class Window final : public ProgressWindow {
    public:
        explicit Window(CancellingProgressUi& ui) : m_ui(ui) {}
        void SetLabel(const QString& text) override { m_label = text; }
        void SetRange(int minimum, int maximum) override
        {
            m_minimum = minimum;
            m_maximum = maximum;
            m_ui.largestTotal = std::max(m_ui.largestTotal, maximum);
        }
        void SetValue(int value) override
        {
            m_value = value;
            if (Detecting() && (m_ui.positions.empty() || m_ui.positions.back() != value))
                m_ui.positions.push_back(value);
        }
        int Minimum() const override { return m_minimum; }
        int Maximum() const override { return m_maximum; }
        int Value() const override { return m_value; }
        bool WasCancelled() const override { return Detecting() && m_value >= m_ui.m_cancelAt; }

    private:
        bool Detecting() const { return m_label.contains(QLatin1String("detecting faces")) && m_maximum > m_ui.m_cancelTotal; }
        CancellingProgressUi& m_ui;
        QString m_label;
        int m_minimum = 0, m_maximum = 0, m_value = 0;
    };
    int m_cancelTotal, m_cancelAt;
};

class ImagesIdentifyBothBackEnds : public testenv::BothBackEndsTest {
protected:
    void SetUp() override
    {
        BothBackEndsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QSettings().remove(QStringLiteral("ImagesIdentify"));
    }
    void TearDown() override
    {
        for (DocumentPtr& document : m_documents)
            document->CloseDocument();
        m_documents.clear();
        ImagesIdentifyManager::Runner() = [](ImagesIdentifyDlg& dialog) { dialog.runModal(); };
        FacesAccess::SetFacesServiceCreator({});
        BothBackEndsTest::TearDown();
    }
    bool JobFile() const { return !Database(); }

    DocumentPtr NewJob(const char* name)
    {
        DocumentPtr document = BothBackEndsTest::NewJob(GetParam(), QLatin1String(name));
        CDetailsFields fields;
        const std::pair<const char*, std::int32_t> roles[] = {{"Last", DSR_LAST_NAME}, {"First", DSR_FIRST_NAME}};
        for (const auto& role : roles) {
            CDetailsField field;
            field.name = QString::fromLatin1(role.first);
            field.special = role.second;
            field.type = DFT_TEXT;
            field.scope = DSC_JOB;
            fields.Add(field);
        }
        document->SetItemDetailFields(fields);
        m_documents << document;
        return document;
    }
    CObjectID NewSubject(const DocumentPtr& document, const char* last, const char* first)
    {
        const CDetailsFields fields = document->GetItemDetailFields();
        CDetailsValues values;
        values.SetValue(fields.GetBySpecial(DSR_LAST_NAME).id, Variant(QString::fromLatin1(last)));
        values.SetValue(fields.GetBySpecial(DSR_FIRST_NAME).id, Variant(QString::fromLatin1(first)));
        return document->CreateSubject(CObjectID(), QString(), values, QString());
    }
    // The picture as the job's next individual image, matched to the subject when one is given.
    CObjectID AddPhoto(const DocumentPtr& document, const QImage& picture, const CObjectID& subject = CObjectID())
    {
        CImageSource data;
        data.bitmap = BitmapFromQImage(picture);
        const CObjectID image = document->InsertImage(ImageTypeIndividual, data, -1);
        if (!subject.IsEmpty())
            document->MatchImageToSubject(document->GetImages(ImageTypeIndividual).size(), subject);
        return image;
    }
    static void Select(ImagesIdentifyDlg& dialog, const QList<int>& rows)
    {
        QTableWidget* table = dialog.itemsTable();
        table->clearSelection();
        table->selectionModel()->setCurrentIndex(table->model()->index(rows.front(), 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
        for (int row : rows)
            table->selectionModel()->select(table->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        PumpIdentify();
    }
    static void updateStateNow(ImagesIdentifyDlg& dialog)
    {
        dialog.updateState();
        PumpIdentify();
    }
    static QList<CTypedObjectID> FoundObjects(ImagesIdentifyDlg& dialog)
    {
        QList<CTypedObjectID> objects;
        for (int row = 0; row < dialog.foundTable()->rowCount(); ++row)
            if (auto* cell = dynamic_cast<ImagesIdentifyDlg::FoundTableWidgetItem*>(dialog.foundTable()->item(row, 0)))
                objects << cell->object();
        return objects;
    }
    static QList<QTableWidgetItem*> FoundItems(ImagesIdentifyDlg& dialog)
    {
        QList<QTableWidgetItem*> cells;
        for (int row = 0; row < dialog.foundTable()->rowCount(); ++row)
            cells << dialog.foundTable()->item(row, 0);
        return cells;
    }

    QList<DocumentPtr> m_documents;
    QWidget m_caller;
};

TEST_P(ImagesIdentifyBothBackEnds, DialogSuggestsConfirmsUnidentifiesAcceptsAndCreatesThroughItsSignals)
{
    if (IsSkipped())
        return;
    DocumentPtr earlier = NewJob("IdentifyEarlier");
    DocumentPtr open = NewJob("IdentifyOpen");
    // The earlier job has Berg's names swapped and two Holms; the open job one Berg, two Holms.
    const CObjectID swapped = NewSubject(earlier, "Ann", "Berg");
    const CObjectID holmEarlier = NewSubject(earlier, "Holm", "Nils");
    const CObjectID berg = NewSubject(open, "Berg", "Ann");
    const CObjectID holm1 = NewSubject(open, "Holm", "Nils");
    const CObjectID holm2 = NewSubject(open, "Holm", "Nils");
    auto provider = std::make_shared<SubjectObjectWithFacesProvider>(earlier);
    QList<ImageIdentifyItem> items;
    items << ImageIdentifyItem(QStringLiteral("a.jpg"), {}, provider->Object(QVariant(earlier->GetSubjectKey(swapped))));
    items << ImageIdentifyItem(QStringLiteral("b.jpg"), {}, provider->Object(QVariant(earlier->GetSubjectKey(holmEarlier))));
    items << ImageIdentifyItem(QStringLiteral("c.jpg"), {}, nullptr);

    ImagesIdentifyDlg dialog(open, 0, &items, &m_caller);
    QSignalSpy identified(&dialog, &ImagesIdentifyDlg::identifiedObject);
    QSignalSpy unidentified(&dialog, &ImagesIdentifyDlg::unidentified);
    QSignalSpy created(&dialog, &ImagesIdentifyDlg::createdObject);
    dialog.loadItems();
    dialog.refilterItems();
    PumpIdentify();
    ASSERT_EQ(dialog.itemsTable()->rowCount(), 3);

    // Swapped names are still suggested; two equal subjects are not; no recognized object, no text.
    EXPECT_EQ(dialog.iconName(0), QStringLiteral("IdentifySuggested"));
    // The icons are the program's PNG resources of those names.
    const auto iconPicture = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32); };
    const QImage suggestedPicture = LoadPngResource(QStringLiteral("IdentifySuggested")).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(suggestedPicture.isNull());
    EXPECT_EQ(iconPicture(dialog.identifiedCell(0)->icon()), suggestedPicture);
    EXPECT_EQ(iconPicture(dialog.clearButton()->icon()),
              LoadPngResource(QStringLiteral("CrossSmall")).toImage().convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(dialog.identifiedCell(0)->object, CTypedObjectID(OT_SUBJECT, berg));
    EXPECT_EQ(dialog.identifiedCell(0)->text(), open->GetObjectDisplayName(CTypedObjectID(OT_SUBJECT, berg)));
    EXPECT_TRUE(dialog.iconName(1).isEmpty());
    EXPECT_FALSE(dialog.identifiedCell(1)->suggested);
    EXPECT_EQ(dialog.recognizedCell(0)->text(),
              QStringLiteral("%1 [%2]").arg(earlier->GetSubjectDisplayName(swapped), earlier->GetTitle()));
    EXPECT_NE(dialog.recognizedCell(0)->font().weight(), 75) << "another job's object is not bold";
    EXPECT_TRUE(dialog.recognizedCell(2)->text().isEmpty());
    EXPECT_EQ(dialog.lookupCell(2)->text(), QString());

    // Confirm: Identified, one signal with the item and the object; the selection moves on.
    Select(dialog, {0});
    EXPECT_TRUE(dialog.button(QStringLiteral("Confirm"))->isEnabled());
    dialog.confirm();
    ASSERT_EQ(identified.count(), 1);
    EXPECT_EQ(identified[0][0].value<ImageIdentifyItem>().text, QStringLiteral("a.jpg"));
    EXPECT_EQ(identified[0][1].value<CTypedObjectID>(), CTypedObjectID(OT_SUBJECT, berg));
    EXPECT_EQ(dialog.identifiedCell(0)->state, int(ImagesIdentifyDlg::Identified));
    EXPECT_EQ(dialog.iconName(0), QStringLiteral("IdentifyIdentified"));
    EXPECT_EQ(iconPicture(dialog.identifiedCell(0)->icon()),
              LoadPngResource(QStringLiteral("IdentifyIdentified")).toImage().convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(dialog.itemsTable()->currentRow(), 1) << "the next unidentified row";

    // Unidentify: the signal, then the row is at once suggested again.
    Select(dialog, {0});
    PumpIdentify();
    EXPECT_TRUE(dialog.button(QStringLiteral("Unidentify"))->isEnabled());
    dialog.unidentify();
    ASSERT_EQ(unidentified.count(), 1);
    EXPECT_EQ(unidentified[0][0].value<ImageIdentifyItem>().text, QStringLiteral("a.jpg"));
    EXPECT_EQ(dialog.identifiedCell(0)->state, int(ImagesIdentifyDlg::Unidentified));
    EXPECT_EQ(dialog.iconName(0), QStringLiteral("IdentifySuggested"));

    // Accept from the found list: the Holm row's form finds both Holms of the open job.
    Select(dialog, {1});
    PumpIdentify();
    EXPECT_EQ(dialog.findKind(), 1);
    EXPECT_EQ(dialog.findField(0)->text(), QStringLiteral("Holm"));
    ASSERT_EQ(dialog.foundTable()->rowCount(), 2);
    dialog.foundTable()->setCurrentCell(1, 0);
    PumpIdentify();
    EXPECT_TRUE(dialog.button(QStringLiteral("Accept"))->isEnabled());
    const auto* found = dynamic_cast<ImagesIdentifyDlg::FoundTableWidgetItem*>(dialog.foundTable()->item(1, 0));
    ASSERT_TRUE(found);
    const CTypedObjectID foundId = found->object();
    EXPECT_TRUE(foundId == CTypedObjectID(OT_SUBJECT, holm1) || foundId == CTypedObjectID(OT_SUBJECT, holm2));
    dialog.accept();
    ASSERT_EQ(identified.count(), 2);
    EXPECT_EQ(identified[1][1].value<CTypedObjectID>(), foundId);
    EXPECT_EQ(dialog.identifiedCell(1)->state, int(ImagesIdentifyDlg::Identified));

    // Enter on the suggested row while the found list shows another object: the message, no change.
    Select(dialog, {0});
    dialog.findField(0)->setText(QStringLiteral("Holm"));
    emit dialog.findField(0)->textEdited(QStringLiteral("Holm"));
    dialog.findBox(1)->setChecked(false);
    PumpIdentify();
    ASSERT_GE(dialog.foundTable()->rowCount(), 1);
    dialog.foundTable()->setCurrentCell(0, 0);
    QString told;
    {
        ScopedMessageBoxResponder answer([&](const QString&, const QString& text, UINT) {
            told = text;
            return IDOK;
        });
        QTest::keyClick(dialog.searchEdit(), Qt::Key_Return);
    }
    EXPECT_TRUE(told.startsWith(QStringLiteral("The entity you have found does not match what has been selected.")));
    EXPECT_EQ(identified.count(), 2);
    EXPECT_EQ(dialog.identifiedCell(0)->state, int(ImagesIdentifyDlg::Unidentified));

    // Create on a row without a recognized object emits nothing; on a recognized row a copy is
    // made in the open job and the row is identified with it.
    Select(dialog, {2});
    dialog.create();
    EXPECT_EQ(created.count(), 0);
    EXPECT_EQ(identified.count(), 2);
    const int subjectsBefore = open->GetSubjects().size();
    Select(dialog, {0});
    dialog.create();
    ASSERT_EQ(created.count(), 1);
    const CTypedObjectID copy = created[0][0].value<CTypedObjectID>();
    EXPECT_EQ(copy.type, OT_SUBJECT);
    EXPECT_EQ(open->GetSubjects().size(), subjectsBefore + 1);
    ASSERT_EQ(identified.count(), 3);
    EXPECT_EQ(identified[2][1].value<CTypedObjectID>(), copy);
}

TEST_P(ImagesIdentifyBothBackEnds, FoundListKeepsItsRowsAcrossARefreshAndDropsOnlyTheLostOnes)
{
    if (IsSkipped())
        return;
    DocumentPtr open = NewJob("IdentifyFound");
    NewSubject(open, "Holm", "Nils");
    NewSubject(open, "Holm", "Nils");
    const CObjectID eva = NewSubject(open, "Holm", "Eva");
    QList<ImageIdentifyItem> items;
    DocumentPtr earlier = NewJob("IdentifyFoundEarlier");
    const CObjectID holm = NewSubject(earlier, "Holm", "Nils");
    auto provider = std::make_shared<SubjectObjectWithFacesProvider>(earlier);
    items << ImageIdentifyItem(QStringLiteral("a.jpg"), {}, provider->Object(QVariant(earlier->GetSubjectKey(holm))));
    ImagesIdentifyDlg dialog(open, 0, &items, &m_caller);
    dialog.loadItems();
    PumpIdentify();
    Select(dialog, {0});
    ASSERT_EQ(dialog.foundTable()->rowCount(), 2);
    const QList<QTableWidgetItem*> first = FoundItems(dialog);
    const QList<CTypedObjectID> nils = FoundObjects(dialog);
    dialog.foundTable()->setCurrentCell(1, 0);

    // The same search again keeps the very rows and the current one.
    dialog.findChanged();
    PumpIdentify();
    EXPECT_EQ(FoundItems(dialog), first);
    EXPECT_EQ(dialog.foundTable()->currentRow(), 1);

    // Without the first name Eva joins; with it again exactly she goes.
    dialog.findBox(1)->click();
    PumpIdentify();
    EXPECT_FALSE(dialog.findBox(1)->isChecked());
    ASSERT_EQ(dialog.foundTable()->rowCount(), 3);
    // Sorted by description: Eva first, the two Nils in the order the search gave them.
    EXPECT_EQ(FoundObjects(dialog), (QList<CTypedObjectID>{CTypedObjectID(OT_SUBJECT, eva), nils[0], nils[1]}));
    // Typing into the field checks its box again and searches with it.
    QTest::keyClick(dialog.findField(1), Qt::Key_End);
    QTest::keyClicks(dialog.findField(1), QStringLiteral(" "));
    QTest::keyClick(dialog.findField(1), Qt::Key_Backspace);
    PumpIdentify();
    EXPECT_TRUE(dialog.findBox(1)->isChecked());
    EXPECT_EQ(FoundObjects(dialog), nils);
    // Once more the same: now the rows themselves stay.
    const QList<QTableWidgetItem*> again = FoundItems(dialog);
    dialog.findChanged();
    PumpIdentify();
    EXPECT_EQ(FoundItems(dialog), again);

    // A row without identify data shows the empty page and finds nothing.
    items << ImageIdentifyItem(QStringLiteral("b.jpg"), {}, nullptr);
    dialog.loadItems();
    PumpIdentify();
    Select(dialog, {1});
    EXPECT_EQ(dialog.findKind(), 0);
    EXPECT_EQ(dialog.foundTable()->rowCount(), 0);
    EXPECT_FALSE(dialog.isSearching());
}

TEST_P(ImagesIdentifyBothBackEnds, ManagerOnRealFacesTakesTheFirstJobThatKnowsAPersonAndPutsTheUnknownLast)
{
    if (IsSkipped())
        return;
    ASSERT_TRUE(FacesAccess::IsFacesServiceAvailable()) << "the engine's data files (opencv-data, libdlib-data) are installed";
    const QImage astronaut = IdentifyPhoto("astronaut.jpg"), messi = IdentifyPhoto("messi5.jpg").scaled(1096, 684);
    DocumentPtr first = NewJob("IdentifyFirstJob");
    DocumentPtr second = NewJob("IdentifySecondJob");
    DocumentPtr open = NewJob("IdentifyThisJob");
    const CObjectID collinsFirst = NewSubject(first, "Collins", "Eileen");
    AddPhoto(first, astronaut, collinsFirst);
    const CObjectID collinsSecond = NewSubject(second, "Collins", "E.");
    AddPhoto(second, astronaut, collinsSecond);
    const CObjectID messiSecond = NewSubject(second, "Messi", "Lionel");
    AddPhoto(second, messi, messiSecond);
    const CObjectID collinsOpen = NewSubject(open, "Collins", "Eileen");
    const CObjectID imgAstronaut = AddPhoto(open, astronaut);
    const CObjectID imgMessi = AddPhoto(open, messi);
    const CObjectID imgStranger = AddPhoto(open, IdentifyPhoto("basketball1.jpg").scaled(1280, 960));
    const CObjectID imgNoFace = AddPhoto(open, IdentifyPhoto("coffee.jpg"));

    // The images have been through detection, as the images view's Detect leaves them.
    FacesPtr engine = FacesAccess::CreateFacesService();
    ASSERT_TRUE(engine);
    FacesDetector detector(*engine);
    for (const DocumentPtr& job : {first, second, open})
        for (const CObjectID& image : job->GetImages(ImageTypeIndividual))
            ASSERT_TRUE(job->DetectFacesOnOriginal(&detector, image, CropScale()));
    ImagesIdentifyManager manager(open, &m_caller);
    for (const DocumentPtr& job : {first, second})
        manager.addJob({MakeSubjectObjectWithFacesProvider(job)}, job->GetTitle());
    QList<ImageIdentifyItem> items;
    ASSERT_TRUE(manager.recognize(CreateJobImagesWithFaces(open, {imgStranger, imgNoFace, imgMessi, imgAstronaut}), 0, items));
    ASSERT_EQ(items.size(), 3) << "the picture without a face is in no item";
    auto subjectOf = [](const ImageIdentifyItem& item) {
        auto* subject = dynamic_cast<SubjectObjectWithFacesProvider::SubjectObjectWithFaces*>(item.recognized.get());
        return subject ? std::make_pair(subject->Document().get(), subject->GetSubject()) : std::make_pair((CTheDocument*)nullptr, CObjectID());
    };
    // Recognised in the first job, then in the second, then the unknown one.
    EXPECT_EQ(subjectOf(items[0]), std::make_pair(first.get(), collinsFirst)) << "the first job settles the person";
    EXPECT_EQ(subjectOf(items[1]), std::make_pair(second.get(), messiSecond));
    EXPECT_FALSE(items[2].recognized);
    EXPECT_EQ(items[0].images.size(), 1);
    ASSERT_EQ(items[2].images.size(), 1);
    EXPECT_EQ(items[2].text, items[2].images[0]->Name());

    // The whole road: the dialog's confirmation matches the image to the open job's subject.
    ImagesIdentifyManager::Runner() = [&](ImagesIdentifyDlg& dialog) {
        dialog.loadItems();
        PumpIdentify();
        Select(dialog, {0});
        dialog.confirm();
        Select(dialog, {0});
        dialog.unidentify();
        dialog.confirm();
    };
    ImagesIdentifyManager road(open, &m_caller);
    road.addJob({MakeSubjectObjectWithFacesProvider(first)}, first->GetTitle());
    QSignalSpy identified(&road, &ImagesIdentifyManager::identifiedObject);
    QSignalSpy unidentified(&road, &ImagesIdentifyManager::unidentified);
    CTheDocument* own = open.get();
    QObject::connect(&road, &ImagesIdentifyManager::identifiedObject, &road,
                     [own](const ImageIdentifyItem& item, const CTypedObjectID& object) { MatchIdentifiedImages(*own, item, object); });
    QObject::connect(&road, &ImagesIdentifyManager::unidentified, &road,
                     [own](const ImageIdentifyItem& item) { UnmatchIdentifiedImages(*own, item); });
    QList<CTypedObjectID> afterEach;
    QObject::connect(&road, &ImagesIdentifyManager::identifiedObject, &road, [&](const ImageIdentifyItem&, const CTypedObjectID&) {
        afterEach << open->GetMatchObjectKey(open->GetMatchTableKey(imgAstronaut));
    });
    QObject::connect(&road, &ImagesIdentifyManager::unidentified, &road,
                     [&](const ImageIdentifyItem&) { afterEach << open->GetMatchObjectKey(open->GetMatchTableKey(imgAstronaut)); });
    road.identify(CreateJobImagesWithFaces(open, {imgAstronaut}), 0);
    EXPECT_EQ(identified.count(), 2);
    EXPECT_EQ(unidentified.count(), 1);
    ASSERT_EQ(afterEach.size(), 3);
    EXPECT_EQ(afterEach[0], CTypedObjectID(OT_SUBJECT, collinsOpen));
    EXPECT_TRUE(afterEach[1].IsEmpty()) << "unidentified: the match is cleared";
    EXPECT_EQ(open->GetMatchSubject(open->GetMatchTableKey(imgAstronaut)), collinsOpen);
}

// Pictures never through Detect faces: identification says what to do first and opens nothing.
// The dialog has its title and opens on the screen even when its caller sits at the screen's edge.
TEST_P(ImagesIdentifyBothBackEnds, WithoutDetectedFacesItSaysDetectFirstAndTheDialogOpensOnTheScreen)
{
    if (IsSkipped())
        return;
    DocumentPtr open = NewJob("IdentifyPlace");
    const CObjectID picture = AddPhoto(open, IdentifyPhoto("astronaut.jpg"));
    const ImagesIdentifyManager::DialogRunner saved = ImagesIdentifyManager::Runner();
    bool opened = false;
    ImagesIdentifyManager::Runner() = [&](ImagesIdentifyDlg&) { opened = true; };
    QString told;
    {
        ScopedMessageBoxResponder answer([&](const QString&, const QString& text, UINT) {
            told = text;
            return IDOK;
        });
        ImagesIdentifyManager manager(open, &m_caller);
        manager.identify(CreateJobImagesWithFaces(open, {picture}), 0);
    }
    ImagesIdentifyManager::Runner() = saved;
    EXPECT_FALSE(opened);
    EXPECT_EQ(told, NoFacesDetectedText());
    EXPECT_TRUE(told.contains(QStringLiteral("Detect faces first: Images > Detect faces"))) << told.toStdString();

    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        QRect caller;
        bool centred; // the dialog's centre is the caller's
    } cases[] = {
        {"caller in the middle", QRect(available.center() - QPoint(200, 150), QSize(400, 300)), true},
        {"caller at the bottom right", QRect(available.bottomRight() - QPoint(300, 200), QSize(280, 180)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_caller.setGeometry(c.caller);
        m_caller.show();
        QList<ImageIdentifyItem> items;
        ImagesIdentifyDlg dialog(open, 0, &items, &m_caller);
        QRect shown;
        QTimer::singleShot(0, &dialog, [&] {
            shown = dialog.frameGeometry();
            dialog.reject();
        });
        dialog.exec();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Identify from job collection"));
        // Inside the free area; a dialog whose least size is wider or taller than it starts at its
        // left or top edge.
        const auto where = [&] { return QStringLiteral("%1,%2 %3x%4").arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height()).toStdString(); };
        EXPECT_GE(shown.left(), available.left()) << where();
        EXPECT_GE(shown.top(), available.top()) << where();
        if (shown.width() <= available.width())
            EXPECT_LE(shown.right(), available.right()) << where();
        else
            EXPECT_EQ(shown.left(), available.left()) << where();
        if (shown.height() <= available.height())
            EXPECT_LE(shown.bottom(), available.bottom()) << where();
        else
            EXPECT_EQ(shown.top(), available.top()) << where();
        if (c.centred && available.contains(shown)) {
            EXPECT_LE((shown.center() - c.caller.center()).manhattanLength(), 4);
        }
    }
}

TEST_P(ImagesIdentifyBothBackEnds, CollectionIdentifyGroupsAcrossJobsAndDiscardsOnlyWhatItsRunDetected)
{
    if (IsSkipped())
        return;
    FacesPtr engine = FacesAccess::CreateFacesService();
    ASSERT_TRUE(engine) << "the engine's data files (opencv-data, libdlib-data) are installed";
    const QImage astronaut = IdentifyPhoto("astronaut.jpg"), messi = IdentifyPhoto("messi5.jpg");
    DocumentPtr earlier = NewJob("CollectionEarlier");
    DocumentPtr open = NewJob("CollectionOpen");
    const CObjectID collinsEarlier = NewSubject(earlier, "Collins", "Eileen");
    const CObjectID earlierImage = AddPhoto(earlier, astronaut, collinsEarlier);
    const CObjectID collinsOpen = NewSubject(open, "Collins", "E.");
    const CObjectID openAstronaut = AddPhoto(open, astronaut, collinsOpen);
    const CObjectID messiOpen = NewSubject(open, "Messi", "Lionel");
    const CObjectID openMessi = AddPhoto(open, messi, messiOpen);
    // Faces detected before the run stay.
    FacesDetector detector(*engine);
    ASSERT_TRUE(open->DetectFacesOnOriginal(&detector, openAstronaut, CropScale()));
    ASSERT_EQ(open->GetImageFaces(openAstronaut).size(), 1);
    ASSERT_FALSE(open->AreImageFacesDetected(openMessi));

    CollectionIdentifyManager manager(open, &m_caller);
    manager.addJobs({earlier});
    QList<QList<ObjectWithFacesPtr>> groups;
    QObject::connect(&manager, &CollectionIdentifyManager::identifiedGroup, &manager,
                     [&](const QList<ObjectWithFacesPtr>& objects) { groups << objects; });
    manager.Run(true, true);

    // The earlier Collins with the open job's, then Messi alone.
    ASSERT_EQ(groups.size(), 2);
    ASSERT_EQ(groups[0].size(), 2);
    EXPECT_EQ(groups[0][0]->Document(), earlier);
    EXPECT_EQ(groups[0][1]->Document(), open);
    ASSERT_EQ(groups[1].size(), 1);
    EXPECT_EQ(groups[1][0]->Key().toString(), open->GetSubjectKey(messiOpen));
    // Only the faces this run detected are gone.
    EXPECT_FALSE(earlier->AreImageFacesDetected(earlierImage));
    EXPECT_FALSE(open->AreImageFacesDetected(openMessi));
    EXPECT_TRUE(open->AreImageFacesDetected(openAstronaut));
    EXPECT_EQ(open->GetImageFaces(openAstronaut).size(), 1);

    // Kept face data stay after a run that retains them.
    CollectionIdentifyManager keeping(open, &m_caller);
    keeping.addJobs({earlier});
    keeping.Run(true, false);
    EXPECT_TRUE(earlier->AreImageFacesDetected(earlierImage));
    EXPECT_TRUE(open->AreImageFacesDetected(openMessi));

    // Identifiers are the database's (a job file keeps none): linking gives the group one new
    // identifier; a later link of a shared object wins.
    if (JobFile())
        return;
    LinkIdentifiedObjects(groups[0]);
    const QString linked = open->GetSubjectIdentifier(collinsOpen);
    EXPECT_EQ(linked.size(), 22);
    EXPECT_EQ(earlier->GetSubjectIdentifier(collinsEarlier), linked);
    LinkIdentifiedObjects({groups[0][1]});
    EXPECT_NE(open->GetSubjectIdentifier(collinsOpen), linked);
    EXPECT_EQ(earlier->GetSubjectIdentifier(collinsEarlier), linked);
}

TEST_P(ImagesIdentifyBothBackEnds, SettingsKeysFiltersAndTheCommandWithoutEarlierJobs)
{
    if (IsSkipped())
        return;
    DocumentPtr earlier = NewJob("IdentifyKeysEarlier");
    DocumentPtr open = NewJob("IdentifyKeys");
    const CObjectID berg = NewSubject(open, "Berg", "Ann");
    auto provider = std::make_shared<SubjectObjectWithFacesProvider>(earlier);
    QList<ImageIdentifyItem> items;
    items << ImageIdentifyItem(QStringLiteral("a.jpg"), {},
                               provider->Object(QVariant(earlier->GetSubjectKey(NewSubject(earlier, "Berg", "Ann")))));
    items << ImageIdentifyItem(QStringLiteral("b.jpg"), {}, nullptr);
    {
        ImagesIdentifyDlg dialog(open, 0, &items, &m_caller);
        QSignalSpy identified(&dialog, &ImagesIdentifyDlg::identifiedObject);
        dialog.loadItems();
        dialog.refilterItems();
        PumpIdentify();
        // F5 in the search box confirms the suggestion; F3 on the last unidentified row keeps it.
        Select(dialog, {0});
        QTest::keyClick(dialog.searchEdit(), Qt::Key_F5);
        ASSERT_EQ(identified.count(), 1);
        EXPECT_EQ(identified[0][1].value<CTypedObjectID>(), CTypedObjectID(OT_SUBJECT, berg));
        EXPECT_EQ(dialog.itemsTable()->currentRow(), 1);
        QTest::keyClick(dialog.searchEdit(), Qt::Key_F3);
        EXPECT_EQ(dialog.itemsTable()->currentRow(), 1);
        // Two rows selected: Confirm, Unidentify and Create on, Accept off.
        Select(dialog, {0, 1});
        EXPECT_TRUE(dialog.button(QStringLiteral("Confirm"))->isEnabled());
        EXPECT_TRUE(dialog.button(QStringLiteral("Unidentify"))->isEnabled());
        EXPECT_TRUE(dialog.button(QStringLiteral("Create"))->isEnabled());
        EXPECT_FALSE(dialog.button(QStringLiteral("Accept"))->isEnabled());
        // A search text hides the rows without it and disables the state boxes; the cross clears it.
        QTest::keyClicks(dialog.searchEdit(), QStringLiteral("B.JPG"));
        PumpIdentify();
        EXPECT_TRUE(dialog.itemsTable()->isRowHidden(0));
        EXPECT_FALSE(dialog.itemsTable()->isRowHidden(1));
        EXPECT_FALSE(dialog.showIdentified()->isEnabled());
        dialog.clearButton()->click();
        EXPECT_FALSE(dialog.itemsTable()->isRowHidden(0));
        EXPECT_TRUE(dialog.showIdentified()->isEnabled());
        // Identified rows hide with their box; the choice and a shown column are kept for the next run.
        dialog.showIdentified()->setChecked(false);
        EXPECT_TRUE(dialog.itemsTable()->isRowHidden(0));
        dialog.itemsTable()->setColumnHidden(ImagesIdentifyDlg::LookupColumn, false);
        dialog.findBox(2)->setChecked(false);
    }
    ImagesIdentifyDlg next(open, 0, &items, &m_caller);
    EXPECT_FALSE(next.showIdentified()->isChecked());
    EXPECT_TRUE(next.showUnidentified()->isChecked());
    EXPECT_FALSE(next.itemsTable()->isColumnHidden(ImagesIdentifyDlg::LookupColumn));
    EXPECT_TRUE(next.itemsTable()->isColumnHidden(ImagesIdentifyDlg::ImageColumn));
    EXPECT_FALSE(next.findBox(2)->isChecked());
    EXPECT_EQ(QSettings().value(QStringLiteral("ImagesIdentify/FindSubjectID")).toInt(), 0);
    EXPECT_TRUE(next.kindFilter(OT_SUBJECT)->isHidden() || !next.kindFilter(OT_SUBJECT)->isVisibleTo(&next));

    // Neither store's job here has earlier jobs in a collection: the command says so and stops.
    QString told;
    {
        ScopedMessageBoxResponder answer([&](const QString&, const QString& text, UINT) {
            told = text;
            return IDOK;
        });
        IdentifyFromJobCollection(open, {CObjectID()}, &m_caller);
    }
    // The reason first, then where a collection is made: a database job's command, or that a job
    // file has none.
    EXPECT_TRUE(told.startsWith(QStringLiteral("There are no associated jobs to compare with.\n\n"))) << told.toStdString();
    EXPECT_EQ(told, NoAssociatedJobsText(open->IsDatabase()));
    EXPECT_TRUE(told.contains(QStringLiteral("File > SQL job > Job collection ..."))) << told.toStdString();
    EXPECT_EQ(told.contains(QStringLiteral("A job file belongs to no job collection")), !open->IsDatabase());
}

TEST_P(ImagesIdentifyBothBackEnds, CollectionIdentifyDiscardsWhatItDetectedAlsoWhenAStepFails)
{
    if (IsSkipped())
        return;
    FacesPtr engine = FacesAccess::CreateFacesService();
    ASSERT_TRUE(engine) << "the engine's data files (opencv-data, libdlib-data) are installed";
    DocumentPtr earlier = NewJob("FailingEarlier");
    DocumentPtr open = NewJob("FailingOpen");
    const CObjectID earlierImage = AddPhoto(earlier, IdentifyPhoto("astronaut.jpg"), NewSubject(earlier, "Collins", "Eileen"));
    const CObjectID kept = AddPhoto(open, IdentifyPhoto("astronaut.jpg"), NewSubject(open, "Collins", "E."));
    FacesDetector detector(*engine);
    ASSERT_TRUE(open->DetectFacesOnOriginal(&detector, kept, CropScale()));
    FacesAccess::SetFacesServiceCreator([engine] { return FacesPtr(new IndexlessFaces(engine)); });

    CollectionIdentifyManager manager(open, &m_caller);
    manager.addJobs({earlier});
    int emitted = 0;
    QObject::connect(&manager, &CollectionIdentifyManager::identifiedGroup, &manager, [&](const QList<ObjectWithFacesPtr>&) { ++emitted; });
    try {
        manager.Run(true, true);
        ADD_FAILURE() << "the failure was swallowed";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Faces Error: Failed to create the index\n\nno memory");
    }
    EXPECT_EQ(emitted, 0);
    EXPECT_FALSE(earlier->AreImageFacesDetected(earlierImage)) << "detected by the run, discarded";
    EXPECT_EQ(open->GetImageFaces(kept).size(), 1) << "there before the run";
}

// A job of 1,000 one-face pictures: the run detects them on every worker (one a core), the progress
// counts the pictures, and Cancel part way stops it with no group: the pictures under way are stored,
// the rest left undetected; a run that discards what it detected leaves the earlier ones as they were.
TEST_P(ImagesIdentifyBothBackEnds, CollectionIdentifyOfAThousandPicturesCountsThemAndStopsAtCancel)
{
    if (IsSkipped())
        return;
    ASSERT_TRUE(FacesAccess::IsFacesServiceAvailable()) << "the engine's data files are installed";
    DocumentPtr earlier = NewJob("ThousandEarlier");
    DocumentPtr open = NewJob("ThousandOpen");
    AddPhoto(earlier, IdentifyPhoto("astronaut.jpg"), NewSubject(earlier, "Collins", "Eileen"));
    const QImage picture = IdentifyPhoto("astronaut.jpg");
    for (int i = 0; i < 1000; ++i)
        AddPhoto(open, picture);
    const CObjectIDList images = open->GetImages(ImageTypeIndividual);
    ASSERT_EQ(images.size(), 1000);

    // The workers read twice as many pictures ahead as there are of them; those under way when
    // Cancel comes are waited for and stored (at most one a worker), no more are read nor begun.
    constexpr int kCancelAt = 20;
    const int workers = std::max(1, QThread::idealThreadCount());
    int from = 0, kept = 0;
    for (const bool discard : {false, true}) {
        SCOPED_TRACE(discard ? "discarding" : "keeping");
        CancellingProgressUi ui(100, from + kCancelAt);
        ScopedUserInterface installed(&ui);
        CollectionIdentifyManager manager(open, &m_caller);
        manager.addJobs({earlier});
        int emitted = 0;
        QObject::connect(&manager, &CollectionIdentifyManager::identifiedGroup, &manager,
                         [&](const QList<ObjectWithFacesPtr>&) { ++emitted; });
        manager.Run(true, discard);
        EXPECT_EQ(emitted, 0) << "a cancelled run gives no group";
        ASSERT_FALSE(ui.positions.empty());
        const int stored = ui.positions.back() - from;
        EXPECT_GE(stored, kCancelAt);
        EXPECT_LE(stored, kCancelAt + workers) << "stored after Cancel: at most the pictures under way, one a worker";
        if (!discard)
            kept = stored;
        const int after = kept;
        EXPECT_EQ(ui.largestTotal, 1000) << "the progress counts the job's pictures";
        // The range set first shows the position the earlier job's detection left; then the
        // pictures detected before count as done, and each stored one moves it on by one.
        const auto start = std::find(ui.positions.begin(), ui.positions.end(), from);
        ASSERT_NE(start, ui.positions.end()) << "the pictures detected before count as done";
        EXPECT_EQ(std::vector<int>(start, ui.positions.end()).size(), size_t(stored + 1));
        for (auto at = start + 1; at != ui.positions.end(); ++at)
            EXPECT_EQ(*at, *(at - 1) + 1) << "one picture at a time";
        EXPECT_EQ(ui.positions.back(), from + stored);
        // What the run detected, in the images' order (a discarding run forgets it with the faces).
        const CObjectIDList detected = manager.detectedImages().value(open.get());
        EXPECT_EQ(detected, discard ? CObjectIDList() : images.mid(from, stored));
        int withFace = 0;
        for (int i = 0; i < images.size(); ++i) {
            const bool isKept = i < after;
            ASSERT_EQ(open->AreImageFacesDetected(images[i]), isKept) << i;
            withFace += isKept && open->GetImageFaces(images[i]).size() == 1;
        }
        EXPECT_EQ(withFace, after) << "one face each";
        from += stored;
    }
}

TEST_P(ImagesIdentifyBothBackEnds, HistoricalDocumentsAreTheEarlierJobsOfTheCollectionNewestFirst)
{
    if (IsSkipped())
        return;
    DocumentPtr older = NewJob("History2020");
    DocumentPtr newer = NewJob("History2021");
    DocumentPtr open = NewJob("History2022");
    if (JobFile()) {
        EXPECT_TRUE(open->GetHistoricalDocuments(16).isEmpty()) << "a job file is in no collection";
        return;
    }
    m_db->Query("INSERT INTO JobCollections (Name,Type) VALUES ('School',0)");
    const QByteArray collection = m_db->Query("SELECT LAST_INSERT_ID()")->GetSingleValue().ToQString().toLatin1();
    const std::pair<DocumentPtr, const char*> members[] = {{older, "2020"}, {newer, "2021"}, {open, "2022"}};
    int sequence = 0;
    for (const auto& m : members)
        m_db->Query("INSERT INTO JobCollectionMembers (JobCollectionID,Type,JobID,Year,Sequence) VALUES (" + collection + ",0," +
                    m.first->GetJobID().toString().toLatin1() + ",'" + m.second + "'," + QByteArray::number(sequence++) + ")");
    const QList<DocumentPtr> earlier = open->GetHistoricalDocuments(16);
    ASSERT_EQ(earlier.size(), 2);
    EXPECT_EQ(earlier[0]->GetJobID(), newer->GetJobID());
    EXPECT_EQ(earlier[1]->GetJobID(), older->GetJobID());
    EXPECT_EQ(earlier[0]->GetHistoricalIndex(), 1);
    EXPECT_EQ(earlier[1]->GetHistoricalIndex(), 2);
    EXPECT_EQ(open->GetPreviousJobDocuments(1).size(), 1) << "within one year";
}

TEST_P(ImagesIdentifyBothBackEnds, IdentifyAsTypesOnlyUnrecognizedRowsAndTheKindFiltersHoldOneAtATime)
{
    if (IsSkipped())
        return;
    DocumentPtr earlier = NewJob("KindsEarlier");
    DocumentPtr open = NewJob("Kinds");
    NewSubject(open, "Berg", "Ann");
    auto provider = std::make_shared<SubjectObjectWithFacesProvider>(earlier);
    QList<ImageIdentifyItem> items;
    items << ImageIdentifyItem(QStringLiteral("a.jpg"), {}, provider->Object(QVariant(earlier->GetSubjectKey(NewSubject(earlier, "Berg", "Ann")))));
    items << ImageIdentifyItem(QStringLiteral("b.jpg"), {}, nullptr);
    items << ImageIdentifyItem(QStringLiteral("c.jpg"), {}, nullptr);
    QSettings().setValue(QStringLiteral("ImagesIdentify/SubjectsOnly"), 0);
    QSettings().setValue(QStringLiteral("ImagesIdentify/FamiliesOnly"), 0);
    QSettings().setValue(QStringLiteral("ImagesIdentify/FoldersOnly"), 0);
    ImagesIdentifyDlg dialog(open, 2, &items, &m_caller);
    dialog.loadItems();
    dialog.refilterItems();
    PumpIdentify();
    EXPECT_FALSE(dialog.kindFilter(OT_SUBJECT)->isHidden());

    // "Family" on the recognized row and an unrecognized one: only the unrecognized row is typed.
    Select(dialog, {0, 1});
    updateStateNow(dialog);
    EXPECT_TRUE(dialog.identifyAsGroup()->isEnabled());
    EXPECT_EQ(dialog.identifyAsBox(OT_FAMILY)->checkState(), Qt::Unchecked);
    dialog.identifyAsBox(OT_FAMILY)->setCheckState(Qt::Checked);
    dialog.identifyAsFamily(true);
    EXPECT_EQ(dialog.lookupCell(1)->inUse()->GetType(), OT_FAMILY);
    EXPECT_EQ(dialog.recognizedCell(1)->text(), QStringLiteral("? Family"));
    EXPECT_EQ(dialog.lookupCell(0)->inUse()->GetType(), OT_SUBJECT) << "typed by recognition";
    EXPECT_NE(dialog.recognizedCell(0)->text(), QStringLiteral("? Family"));
    // Two unrecognized rows of different kinds make the boxes partly checked.
    Select(dialog, {1, 2});
    updateStateNow(dialog);
    EXPECT_EQ(dialog.identifyAsBox(OT_FAMILY)->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(dialog.identifyAsBox(OT_SUBJECT)->checkState(), Qt::Unchecked);

    // The kind filters: at most one, and only rows of its kind stay.
    dialog.kindFilter(OT_SUBJECT)->setChecked(true);
    EXPECT_FALSE(dialog.itemsTable()->isRowHidden(0));
    EXPECT_TRUE(dialog.itemsTable()->isRowHidden(1));
    dialog.kindFilter(OT_FAMILY)->setChecked(true);
    EXPECT_FALSE(dialog.kindFilter(OT_SUBJECT)->isChecked());
    EXPECT_TRUE(dialog.itemsTable()->isRowHidden(0));
    EXPECT_FALSE(dialog.itemsTable()->isRowHidden(1));
    EXPECT_TRUE(dialog.itemsTable()->isRowHidden(2));
}

// A school's third job, from the menus: File > SQL job > Job collection ... makes the collection
// in its dialogs (Select..., Create..., Add more with the two earlier jobs ticked, the years typed
// in), then Images > Identify from job collection finds the pupil of the earlier jobs in this
// job's picture, the user confirms, and the picture is matched to this job's pupil; the stranger
// is left matched to nobody. A job file has no collection, and its message says so.
TEST_P(ImagesIdentifyBothBackEnds, TheThirdJobOfASchoolIdentifiesItsPupilFromTheCollectionMadeInItsDialogs)
{
    if (IsSkipped())
        return;
    DocumentPtr first = NewJob("School 2023");
    DocumentPtr second = NewJob("School 2024");
    DocumentPtr open = NewJob("School 2025");
    const QImage astronaut = IdentifyPhoto("astronaut.jpg");
    AddPhoto(first, astronaut, NewSubject(first, "Collins", "Eileen"));
    AddPhoto(second, astronaut, NewSubject(second, "Collins", "Eileen"));
    AddPhoto(second, IdentifyPhoto("messi5.jpg").scaled(1096, 684), NewSubject(second, "Messi", "Lionel"));
    const CObjectID collins = NewSubject(open, "Collins", "Eileen");
    const CObjectID pupil = AddPhoto(open, astronaut);
    const CObjectID stranger = AddPhoto(open, IdentifyPhoto("basketball1.jpg").scaled(1280, 960));
    // The earlier jobs' pictures have been through Images > Detect faces.
    FacesPtr engine = FacesAccess::CreateFacesService();
    ASSERT_TRUE(engine) << "the engine's data files are installed";
    FacesDetector detector(*engine);
    for (const DocumentPtr& job : {first, second, open})
        for (const CObjectID& image : job->GetImages(ImageTypeIndividual))
            ASSERT_TRUE(job->DetectFacesOnOriginal(&detector, image, CropScale()));

    if (JobFile()) {
        QString told;
        ScopedMessageBoxResponder answer([&](const QString&, const QString& text, UINT) {
            told = text;
            return IDOK;
        });
        IdentifyFromJobCollection(open, {pupil, stranger}, &m_caller);
        EXPECT_EQ(told, NoAssociatedJobsText(false));
        return;
    }

    // Before the collection is made the command says how to make it.
    {
        QString told;
        ScopedMessageBoxResponder answer([&](const QString&, const QString& text, UINT) {
            told = text;
            return IDOK;
        });
        IdentifyFromJobCollection(open, {pupil, stranger}, &m_caller);
        EXPECT_EQ(told, NoAssociatedJobsText(true));
    }

    // File > SQL job > Job collection ..., answered through its dialogs one step at a time; each
    // button is pressed after the answer returns, as a user's click comes from the event loop.
    ProgramUserInterface program;
    ScopedUserInterface installed(&program);
    const auto press = [](QWidget* dialog, const QString& text) {
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == text) {
                QTimer::singleShot(0, button, &QPushButton::click);
                return true;
            }
        return false;
    };
    const QList<quint32> earlier{quint32(first->GetJobID().toUInt()), quint32(second->GetJobID().toUInt())};
    int step = 0, waited = 0;
    QStringList steps;
    QTimer answers;
    answers.setInterval(10);
    QObject::connect(&answers, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* main = qobject_cast<SqlJobCollectionDlg*>(modal)) {
            if (step == 0 && press(main, QStringLiteral("Select..."))) {
                step = 1;
            } else if (step == 2 && press(main, QStringLiteral("Add more"))) {
                step = 3;
            } else if (step == 4 && (main->table()->model()->rowCount() >= 3 || ++waited > 1000)) {
                // The years, typed into the members' Year cells once the added jobs are listed (a
                // loaded machine lists them a few ticks later; after ten seconds the check tells).
                QAbstractItemModel* members = main->table()->model();
                for (int row = 0; row < members->rowCount(); ++row) {
                    const QString name = members->index(row, 1).data().toString();
                    const int year = name.endsWith(QStringLiteral("2023")) ? 2023 : name.endsWith(QStringLiteral("2024")) ? 2024 : 2025;
                    members->setData(members->index(row, 0), year, Qt::EditRole);
                    steps << QStringLiteral("%1 %2").arg(name).arg(members->index(row, 0).data().toInt());
                }
                QTimer::singleShot(0, main->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), &QPushButton::click);
                step = 5;
            }
        } else if (auto* select = qobject_cast<SqlJobCollectionSelectDlg*>(modal)) {
            if (step == 1 && select->table()->model()->rowCount() == 0 && press(select, QStringLiteral("Create..."))) {
                step = 11;
            } else if (step == 12 && select->okButton()->isEnabled()) {
                QTimer::singleShot(0, select->okButton(), &QPushButton::click);
                step = 2;
            } else if (step == 12 && select->table()->model()->rowCount() == 1) {
                select->table()->setCurrentIndex(select->table()->model()->index(0, 0));
            }
        } else if (auto* name = qobject_cast<QInputDialog*>(modal)) {
            if (step == 11) {
                name->setTextValue(QStringLiteral("School"));
                QTimer::singleShot(0, name, &QInputDialog::accept);
                step = 12;
            }
        } else if (auto* multiple = qobject_cast<SqlJobCollectionMultipleDlg*>(modal)) {
            QAbstractItemModel* jobs = multiple->table()->model();
            if (step == 3 && jobs->rowCount() >= 3 && multiple->okButton()->isEnabled()) {
                int ticked = 0;
                for (int row = 0; row < jobs->rowCount(); ++row)
                    if (earlier.contains(jobs->index(row, 0).data().toUInt()))
                        ticked += jobs->setData(jobs->index(row, 1), Qt::Checked, Qt::CheckStateRole) ? 1 : 0;
                if (ticked == 2) {
                    QTimer::singleShot(0, multiple->okButton(), &QPushButton::click);
                    step = 4;
                }
            }
        }
    });
    answers.start();
    open->EditJobCollection(&m_caller);
    answers.stop();
    ASSERT_EQ(step, 5) << "every dialog of the collection was answered";
    EXPECT_EQ(steps.size(), 3) << steps.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(open->GetPreviousJobDocuments(2).size(), 2) << "the two earlier jobs are the collection's";

    // Images > Identify from job collection on both pictures; the found pupil is confirmed.
    QStringList items;
    ImagesIdentifyManager::Runner() = [&](ImagesIdentifyDlg& dialog) {
        dialog.loadItems();
        PumpIdentify();
        for (int row = 0; row < dialog.itemsTable()->rowCount(); ++row)
            items << dialog.itemsTable()->item(row, 0)->text();
        Select(dialog, {0});
        dialog.confirm();
        PumpIdentify();
    };
    {
        ScopedMessageBoxResponder answer([&](const QString&, const QString& text, UINT) {
            ADD_FAILURE() << text.toStdString();
            return IDOK;
        });
        IdentifyFromJobCollection(open, {pupil, stranger}, &m_caller);
    }
    EXPECT_EQ(items.size(), 2) << items.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(open->GetMatchSubject(open->GetMatchTableKey(pupil)), collins) << "the same pupil, in this job";
    EXPECT_TRUE(open->GetMatchObjectKey(open->GetMatchTableKey(stranger)).IsEmpty()) << "the stranger is nobody";
}

INSTANTIATE_TEST_SUITE_P(Stores, ImagesIdentifyBothBackEnds, testenv::BothBackEndsTest::BackEnds(testenv::BothBackEndsTest::Printed::Words),
                         testenv::BothBackEndsTest::Name);

} // namespace
