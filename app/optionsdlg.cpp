// The Options sheet: its pages, their OK steps, and COptions::Edit that runs it.
#include "app/optionsdlg.h"
#include "app/startercontent.h"

#include "core/errorreport.h"
#include "core/myexception.h"
#include "core/pathssettings.h"
#include "core/programevents.h"
#include "app/appevents.h"
#include "app/databasejobs.h"
#include "document/aspectratios.h"
#include "document/createdocument.h"
#include "document/detailsdefaults.h"
#include "document/documenttypes.h"
#include "document/packages.h"
#include "document/thedocument.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/userinterface.h"
#include "sql/connection.h"
#include "sql/databasesetup.h"
#include "sql/server.h"
#include "views/files/jobfiledialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

namespace {

// Texts that LoadString finds by number: 1394 titles the sheet, 849 and 578 serve the editor
// browse dialog, 850 to 852 title the import dialogs, and 1283 is the restart notice that
// COptions::Edit shows. A number changed here has to change at its LoadString or AfxMessageBox
// call too.
const StringTableRegistration kOptionsdlgStrings{
    {578, "Application Files"},
    {849, "Image Editing Application"},
    {850, "Import aspect ratios from"},
    {851, "Import packages from"},
    {852, "Import detail fields from"},
    {1283, "You must restart the application for this to take effect."},
    {1394, "Options"},
};

// The thirteen keypad actions in code order.
const char* const kKeypadActions[] = {"--", "+R", "-R", "+G", "-G", "+B", "-B", "+Int.", "-Int.", "+Con.", "-Con.", "+Sat.", "-Sat."};

// The numeric id is kept as the dynamic property "controlId" and the name as the Qt object name,
// so a control can be found by either. The text is read as UTF-8 and an & in it marks the shortcut
// letter. The parent owns the returned widget; MakeRadio, MakeEdit and MakeButton follow the same
// pattern.
QCheckBox* MakeCheck(QWidget* parent, int id, const char* text, const char* name)
{
    auto* box = new QCheckBox(QString::fromUtf8(text), parent);
    box->setProperty("controlId", id);
    box->setObjectName(QLatin1String(name));
    return box;
}

QRadioButton* MakeRadio(QWidget* parent, int id, const char* text, const char* name)
{
    auto* button = new QRadioButton(QString::fromUtf8(text), parent);
    button->setProperty("controlId", id);
    button->setObjectName(QLatin1String(name));
    return button;
}

QLineEdit* MakeEdit(QWidget* parent, int id, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setProperty("controlId", id);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

QPushButton* MakeButton(QWidget* parent, int id, const char* text, const char* name)
{
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setProperty("controlId", id);
    button->setObjectName(QLatin1String(name));
    // Qt makes push buttons in a dialog auto-default, so one of these could otherwise take the
    // Enter key in place of OK.
    button->setAutoDefault(false);
    return button;
}

// A group of an Edit and an Import from file button side by side.
QGroupBox* MakeEditImportGroup(QWidget* parent, const QString& title, int editId, const char* editName, int importId,
                               const char* importName, QPushButton** edit, QPushButton** import)
{
    // Both buttons come back through the out parameters, because the caller connects them itself;
    // the group box owns them. A literal ampersand in the title has to be written as &&.
    auto* group = new QGroupBox(title, parent);
    *edit = MakeButton(group, editId, "Edit", editName);
    *import = MakeButton(group, importId, "Import from file", importName);
    auto* layout = new QHBoxLayout(group);
    layout->addWidget(*edit);
    layout->addWidget(*import);
    return group;
}

} // namespace

// The sheet.

COptionsDlg::CMyPropertyPage::CMyPropertyPage(COptionsDlg* sheet, int selector, const QString& caption, int templateId)
    : QWidget(nullptr), m_sheet(sheet), m_selector(selector), m_caption(caption), m_templateId(templateId)
{
}

// The sheet works on m_copy, a copy of the instance part taken here; the caller takes it back
// after an accepted run. Static options are not part of that copy, so the pages read and write
// them directly.
COptionsDlg::COptionsDlg(COptions& options, int selector, QWidget* parent) : QDialog(parent), m_copy(options)
{
    setObjectName(QStringLiteral("COptionsDlg"));
    setWindowTitle(LoadString(1394));
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("optionsPages"));
    // Every page's tab in view, as a property sheet shows them.
    m_tabs->setUsesScrollButtons(false);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &COptionsDlg::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &COptionsDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_buttons);

    // Selector 0 lets every page number through; selector 3, for example, lets through page 3
    // alone.
    auto wanted = [selector](int page) { return selector == 0 || selector == page; };
    if (wanted(1))
        m_pages.push_back(new COptionsGeneralPpg(this));
    if (wanted(2))
        m_pages.push_back(new COptionsDefaultPpg(this));
    if (wanted(3))
        m_pages.push_back(new COptionsPathsPpg(this));
    if (wanted(4))
        m_pages.push_back(new COptionsImageCorrectPpg(this));
    if (wanted(5))
        m_pages.push_back(new COptionsHasOrdered(this));
    if (wanted(6))
        m_pages.push_back(new COptionsDocumentTypesPpg(this));
    // The portal page also needs a portal type other than 0. Selector 7 with type 0 therefore
    // builds a sheet without pages, which is why m_pages is tested for being empty further down.
    if (wanted(7) && COptions::s_PortalType != 0)
        m_pages.push_back(new COptionsPortalPpg(this));
    // Pages are created without a parent, and addTab gives them to the tab widget. Tabs are added
    // in m_pages order, so a tab index is also an index into m_pages; the currentChanged handler
    // relies on this.
    for (CMyPropertyPage* page : m_pages)
        m_tabs->addTab(page, page->Caption());
    // The tab widget made its first page current during addTab, before currentChanged was
    // connected, so the handler missed that page. Without this call accept would skip the page the
    // user sees first.
    if (!m_pages.empty())
        m_pages.front()->MarkShown();
    // Qt reports index -1 when no tab is current, hence the lower bound. A page once marked takes
    // part in accept, even if the user has moved on to another tab.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index >= 0 && index < int(m_pages.size()))
            m_pages[size_t(index)]->MarkShown();
    });
}

// The tab widget owns the pages and deletes them with the sheet.
COptionsDlg::~COptionsDlg() = default;

// Finds a page by its selector, not by its tab position: in a sheet opened for one page, page 5
// sits at tab 0. Gives null when the sheet was built without that page.
COptionsDlg::CMyPropertyPage* COptionsDlg::Page(int selector) const
{
    for (CMyPropertyPage* page : m_pages)
        if (page->Selector() == selector)
            return page;
    return nullptr;
}

void COptionsDlg::SetActivePage(CMyPropertyPage* page) { m_tabs->setCurrentWidget(page); }

QPushButton* COptionsDlg::OkButton() const { return m_buttons->button(QDialogButtonBox::Ok); }

QPushButton* COptionsDlg::CancelButton() const { return m_buttons->button(QDialogButtonBox::Cancel); }

// Runs OnOK on the pages the user has looked at; a page never opened keeps its options as they
// were. The first page to return false stops the loop and leaves the sheet open, since
// QDialog::accept is then not reached.
void COptionsDlg::accept()
{
    // A page that refuses (the General page's sizes) comes first, before any page changed
    // the class-wide options.
    for (CMyPropertyPage* page : m_pages)
        if (page->WasShown() && !page->OnOK())
            return;
    QDialog::accept();
}

// General.

QString COptionsGeneralPpg::SizeText(double inches, bool metric)
{
    // Whole millimetres, rounded by adding a half and cutting off: 8.5 inches is 215.9 mm, plus
    // 0.5 makes 216.4, shown as 216.
    if (metric)
        return QString::number(int(inches * 25.4 + 0.5));
    // One decimal, with a point in every locale, which matches the C locale ReadSize parses with:
    // 8.5 shows as "8.5".
    return QString::asprintf("%.1f", inches);
}

// Turns a field's text back into inches, the unit the options hold. The caller passes the unit the
// text is shown in, which need not be the radio button just clicked.
double COptionsGeneralPpg::ReadSize(const QString& text, bool metric)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    // Text that is not a number, an empty field included, counts as 0, which OnOK refuses as a
    // size.
    if (!ok)
        return 0;
    if (!metric)
        return value;
    // Millimetres become inches rounded to hundredths, which undoes the rounding to whole
    // millimetres: 216 / 25.4 * 100 is 850.39, plus 0.5 and cut off gives 850, so 8.5 inches
    // again.
    return double(int(value / 25.4 * 100 + 0.5)) / 100;
}

// m_shownMetric records the unit the two size fields are currently written in. It starts from the
// stored unit and is changed by OnUnits; every ReadSize call on these fields must use it.
COptionsGeneralPpg::COptionsGeneralPpg(COptionsDlg* sheet)
    : CMyPropertyPage(sheet, 1, QStringLiteral("General"), 190), m_shownMetric(sheet->m_copy.UseMetricUnits)
{
    setObjectName(QStringLiteral("COptionsGeneralPpg"));
    auto* units = new QGroupBox(QStringLiteral("Units"), this);
    m_imperial = MakeRadio(units, 1301, "&Imperial (inch)", "imperial");
    m_metric = MakeRadio(units, 1302, "&Metric (mm)", "metric");
    auto* unitsLayout = new QVBoxLayout(units);
    unitsLayout->addWidget(m_imperial);
    unitsLayout->addWidget(m_metric);

    auto* view = new QGroupBox(QStringLiteral("View size"), this);
    m_width = MakeEdit(view, 1307, "width");
    m_height = MakeEdit(view, 1306, "height");
    auto* viewLayout = new QGridLayout(view);
    viewLayout->addWidget(new QLabel(QStringLiteral("Size when viewing pages is"), view), 0, 0, 1, 4);
    auto* widthLabel = new QLabel(QStringLiteral("&width"), view);
    widthLabel->setBuddy(m_width);
    auto* heightLabel = new QLabel(QStringLiteral("&height"), view);
    heightLabel->setBuddy(m_height);
    viewLayout->addWidget(widthLabel, 1, 0);
    viewLayout->addWidget(m_width, 1, 1);
    viewLayout->addWidget(heightLabel, 1, 2);
    viewLayout->addWidget(m_height, 1, 3);

    auto* editorLabel = new QLabel(QStringLiteral("Image &editing application (EXE filename)"), this);
    m_exe = MakeEdit(this, 1303, "editImageExe");
    editorLabel->setBuddy(m_exe);
    m_browse = MakeButton(this, 1305, "...", "browseEditor");
    auto* editorRow = new QHBoxLayout;
    editorRow->addWidget(m_exe, 1);
    editorRow->addWidget(m_browse);

    auto* thumbs = new QGroupBox(QStringLiteral("When importing/refreshing image thumbnails"), this);
    m_resize = MakeRadio(thumbs, 1312, "&Resize (faster)", "resize");
    m_resample = MakeRadio(thumbs, 1313, "Re&sample (better quality)", "resample");
    auto* thumbsLayout = new QVBoxLayout(thumbs);
    thumbsLayout->addWidget(m_resize);
    thumbsLayout->addWidget(m_resample);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(units);
    top->addWidget(view, 1);
    layout->addLayout(top);
    layout->addWidget(editorLabel);
    layout->addLayout(editorRow);
    layout->addWidget(thumbs);
    layout->addStretch(1);

    const COptions& copy = sheet->m_copy;
    (copy.UseMetricUnits ? m_metric : m_imperial)->setChecked(true);
    m_width->setText(SizeText(double(copy.ViewSizeWidth), m_shownMetric));
    m_height->setText(SizeText(double(copy.ViewSizeHeight), m_shownMetric));
    m_exe->setText(copy.EditImageEXE);
    (COptions::s_ResizeDraftOnly ? m_resize : m_resample)->setChecked(true);
    // The clicked signal comes from the user and not from the setChecked calls above, so filling
    // the page converts nothing. Unlike toggled, it also fires once per click, not once for each
    // of the two buttons that change.
    connect(m_imperial, &QRadioButton::clicked, this, [this] { OnUnits(false); });
    connect(m_metric, &QRadioButton::clicked, this, [this] { OnUnits(true); });
    connect(m_browse, &QPushButton::clicked, this, &COptionsGeneralPpg::OnBrowse);
}

// Converts both size fields to the unit chosen. With 8.5 shown in inches, a click on Metric reads
// 8.5 and writes 216. Text that cannot be read turns into 0.
void COptionsGeneralPpg::OnUnits(bool metric)
{
    // Also for the unit already shown: the fields are read and shown again in it.
    const double width = ReadSize(m_width->text(), m_shownMetric);
    const double height = ReadSize(m_height->text(), m_shownMetric);
    // Both fields must have been read before this line: read after it, 8.5 inches would be taken
    // for 8.5 millimetres.
    m_shownMetric = metric;
    m_width->setText(SizeText(width, metric));
    m_height->setText(SizeText(height, metric));
}

void COptionsGeneralPpg::OnBrowse()
{
    FileChoice choice;
    choice.mode = FileChoiceMode::Open;
    choice.title = LoadString(849);
    // Programs here rarely end in .exe: every file can be chosen as well.
    choice.nameFilters << LoadString(578) + QStringLiteral(" (*.exe)") << QStringLiteral("All files (*)");
    // The dialog is handed the program already named in the field.
    choice.selectedFile = m_exe->text();
    choice.flags = FileChoiceReadOnly;
    const QStringList chosen = GetUserInterface().ChooseFiles(choice, this);
    // An empty list means nothing was chosen, and the field then keeps its text. A chosen path
    // goes into the field alone and reaches the options in OnOK.
    if (!chosen.isEmpty())
        m_exe->setText(chosen.first());
}

bool COptionsGeneralPpg::OnOK()
{
    COptions& copy = Sheet()->m_copy;
    // Set before the sizes are checked, which does no harm: it goes into the sheet's copy, and
    // that is taken over after an accepted sheet only.
    copy.UseMetricUnits = m_metric->isChecked();
    const double width = ReadSize(m_width->text(), m_shownMetric);
    const double height = ReadSize(m_height->text(), m_shownMetric);
    // The width is tested first, so with both fields wrong the user is sent to the width. The
    // negated comparison refuses zero, negative numbers and also a NaN, for which width <= 0 would
    // be false.
    QLineEdit* refused = !(width > 0) ? m_width : !(height > 0) ? m_height : nullptr;
    if (refused) {
        QApplication::beep();
        // OK may have been pressed from another tab, so this page comes to the front first; the
        // field then takes the focus where the user can see it.
        Sheet()->SetActivePage(this);
        refused->setFocus();
        refused->selectAll();
        return false;
    }
    copy.ViewSizeWidth = float(width);
    copy.ViewSizeHeight = float(height);
    copy.EditImageEXE = m_exe->text();
    // A static option, changed in place, so it is written after the last point where this page can
    // refuse.
    COptions::s_ResizeDraftOnly = m_resize->isChecked();
    return true;
}

// QWF Default.

COptionsDefaultPpg::COptionsDefaultPpg(COptionsDlg* sheet) : CMyPropertyPage(sheet, 2, QStringLiteral("QWF Default"), 189)
{
    // The three groups act on stored defaults the moment their buttons are used, while the two
    // check boxes wait for OnOK. Keep that difference in mind when adding a control here.
    setObjectName(QStringLiteral("COptionsDefaultPpg"));
    auto* text = new QLabel(QStringLiteral("These are the default values that are assigned to newly created QWF files (with no "
                                           "workspace). You may edit them or import them from an existing file."),
                            this);
    text->setWordWrap(true);
    QGroupBox* ratiosGroup = MakeEditImportGroup(this, QStringLiteral("Aspect ratio && head guides"), 1308, "editRatios",
                                                 1309, "importRatios", &m_editRatios, &m_importRatios);
    QGroupBox* fieldsGroup = MakeEditImportGroup(this, QStringLiteral("Details Fields"), 3060, "editFields", 3061,
                                                 "importFields", &m_editFields, &m_importFields);
    QGroupBox* packagesGroup = MakeEditImportGroup(this, QStringLiteral("Packages"), 3411, "editPackages", 3412,
                                                   "importPackages", &m_editPackages, &m_importPackages);
    m_locked = MakeCheck(this, 3817, "&Match table is locked by default", "matchTableLocked");
    m_primary = MakeCheck(this, 3818, "&Primary image is first", "primaryIsFirst");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(ratiosGroup);
    layout->addWidget(fieldsGroup);
    layout->addWidget(packagesGroup);
    layout->addWidget(m_locked);
    layout->addWidget(m_primary);
    layout->addStretch(1);

    m_locked->setChecked(COptions::s_MatchTableLocked);
    m_primary->setChecked(COptions::s_PrimaryIsFirst);
    // The editors and imports store at once; cancelling the sheet does not undo them.
    connect(m_editRatios, &QPushButton::clicked, this, [this] {
        // The dialog edits a local copy. SetDefaultAspectRatios runs when the dialog was
        // confirmed, so the message appears for a failed save and not for a cancelled edit.
        AspectRatios ratios = GetDefaultAspectRatios();
        if (RunAspectRatiosDialog(ratios, this) && !SetDefaultAspectRatios(ratios))
            AfxMessageBox(QStringLiteral("The default aspect ratios could not be saved."), MB_OK | MB_ICONEXCLAMATION);
    });
    connect(m_editFields, &QPushButton::clicked, this, [this] { EditDefaultDetailsSetup(this); });
    connect(m_editPackages, &QPushButton::clicked, this, [this] { RunCommand([this] { CTheDocument::EditDefaultPackages(this); }); });
    connect(m_importRatios, &QPushButton::clicked, this, [this] { OnImport(Import::Ratios); });
    connect(m_importFields, &QPushButton::clicked, this, [this] { OnImport(Import::Fields); });
    connect(m_importPackages, &QPushButton::clicked, this, [this] { OnImport(Import::Packages); });
}

// Asks for a job file and hands its path to the import that matches the button. Cancelling the
// file dialog changes nothing.
void COptionsDefaultPpg::OnImport(Import kind)
{
    // Indexed by the numeric value of Import, which is why 852 stands before 851. A change in the
    // order of Import needs the same change here.
    static const int titles[] = {850, 852, 851};
    QString path;
    // Made without a parent widget, so the unique_ptr is its one owner and frees it on every way
    // out of the function.
    std::unique_ptr<QFileDialog> dialog(CreateJobFileDialog(false));
    if (!DoJobFileDialog(this, LoadString(titles[int(kind)]), false, dialog.get(), path))
        return;
    switch (kind) {
    case Import::Ratios: ImportAspectRatios(path); break;
    case Import::Fields: ImportDetailFields(path); break;
    case Import::Packages: ImportDefaultPackages(path); break;
    }
}

namespace {

// Opens path read-only in a document of its own, beside the open job, and hands it to take.
template <typename Take>
bool ImportFromJobFile(const QString& path, Take take)
{
    // Declared outside the command so that the document can still be closed after the command has
    // failed part way. All three imports go through here and differ in take alone.
    DocumentPtr document;
    bool opened = false;
    const bool done = RunCommand([&] {
        document = CreateDocument(BackEndJobFile);
        if (!document)
            throw CMyException(E_FAIL, QStringLiteral("No job-file document could be made to read %1.").arg(path));
        // A job file that does not open has been reported by the open itself.
        opened = document->OpenDocument(path, OpenReadOnly | OpenSkipPostOpen);
        // A file that did not open leaves the command without an exception, so opened has to be
        // remembered apart from the command's own result.
        if (opened)
            take(*document);
    });
    // Null when CreateDocument made no document. Otherwise the close is tried whether or not the
    // open or take succeeded.
    if (document) {
        try {
            document->CloseDocument();
        } catch (...) {
            // The temporary document goes in every case.
        }
        document.reset();
    }
    // True when the file opened and take ran to its end. A take that cannot store its values must
    // therefore throw, as the three imports do; returning quietly would count as success.
    return done && opened;
}

// Answers the connection once with the settings given, without a dialog.
class SettingsConnectUi : public sql::ConnectUi {
public:
    // Keeps its own copy of the settings, so later changes to the caller's object do not alter the
    // answer it gives.
    explicit SettingsConnectUi(const sql::ConnectionSettings& settings) : m_settings(settings) {}
    bool EditSettings(sql::ConnectionSettings& settings) override
    {
        // Being asked a second time means the first answer did not settle the matter. Offering the
        // same settings again would repeat the attempt, so false is returned, the answer for a
        // cancelled dialog.
        if (m_asked)
            return false;
        m_asked = true;
        settings = m_settings;
        return true;
    }
    void ShowMessage(const QString& text, unsigned flags) override { AfxMessageBox(text, flags); }

private:
    sql::ConnectionSettings m_settings;
    bool m_asked = false;
};

// The set-up's dialogs and warnings as the set-up gives them; its closing word is kept, to be shown
// once the program has connected to the database it set up.
class SetUpJobDatabaseUi : public sql::ConnectUi {
public:
    explicit SetUpJobDatabaseUi(QWidget* parent) : m_parent(parent) {}
    bool EditSettings(sql::ConnectionSettings& settings) override
    {
        // The real settings dialog, opened over the window that started the set-up. Its result
        // goes back unchanged, so a cancel there reaches the set-up as false.
        return GetUserInterface().EditConnectionSettings(settings, m_parent);
    }
    void ShowMessage(const QString& text, unsigned flags) override
    {
        // Information messages are held back in done with their flags, and a later one replaces an
        // earlier one. Warnings and errors are shown straight away, while the set-up is still
        // running.
        if (flags & MB_ICONINFORMATION) {
            done = text;
            doneFlags = flags;
        } else {
            AfxMessageBox(text, flags);
        }
    }
    // Read by SetUpJobDatabase once the set-up has returned. It stays empty when no information
    // message came, and the flags then keep their default.
    QString done;
    unsigned doneFlags = MB_OK | MB_ICONINFORMATION;

private:
    QWidget* m_parent;
};

} // namespace

// The database set up here is the one the program uses from now on: the options take its
// settings (their save at exit would write the old ones back), and the shared connection opens on
// it when none is open, so that database jobs can be made at once; the closing word then says with
// which command.
bool SetUpJobDatabase(QWidget* parent, int chosenJobTypes)
{
    // The dialog opens on the options' connection values: what is stored, or what the user typed
    // into the connect dialog since (the start's connect keeps it there until the options are saved).
    sql::ConnectionSettings used = COptions::ConnectionSettings();
    SetUpJobDatabaseUi setUpUi(parent);
    // A negative result ends here, before the settings are saved or the options touched, so a
    // cancelled or failed set-up leaves the program on its former connection values. The set-up
    // works on used, which holds the settings that the lines below store.
    if (sql::SetUpDatabase(setUpUi, used, sql::ProgramSchemaFolder()) < 0)
        return false;
    // The settings go both to their store and into the options. Saving alone would not last,
    // because the options write their own connection values when they are saved later.
    used.Save();
    COptions::TakeConnectionSettings(used);
    // The shared server pointer can be null, so each use below tests it before asking whether it
    // is connected.
    const std::shared_ptr<sql::Server> server = sql::GetDatabaseServer();
    QString done = setUpUi.done;
    // A connection that is already open is left alone: no new connect, no starter content and no
    // added sentence, just the closing word of the set-up.
    if (!(server && server->IsConnected())) {
        SettingsConnectUi ui(used);
        // SettingsConnectUi answers with the settings just set up, so the user is not asked for
        // them again. The server is tested once more because a connect reported as done must also
        // show on the shared server before content is installed in it.
        if (sql::ConnectDatabase(ui, used) && server && server->IsConnected()) {
            RunCommand([&server] { InstallStarterContent(*server, StarterTemplatesFolder()); });
            // chosenJobTypes is what the user has selected at this moment, possibly not yet
            // stored; DocumentJobTypesOption gives the other side. An empty text adds nothing to
            // the closing word.
            const QString next = DatabaseJobsNowText(DocumentJobTypesOption(), chosenJobTypes);
            if (!next.isEmpty())
                done += QLatin1Char(' ') + next;
        }
    }
    // Shown this late so that one message can carry both the set-up's result and the sentence
    // about the next step.
    if (!done.isEmpty())
        AfxMessageBox(done, setUpUi.doneFlags);
    // Tells whether the shared connection is open now, not whether the set-up worked: a set-up
    // that succeeded gives false if the connect after it failed.
    return server && server->IsConnected();
}

bool COptionsDefaultPpg::ImportAspectRatios(const QString& path)
{
    // The ratios are copied out of the opened document and stored as the defaults for new files.
    // Throwing on a failed store makes ImportFromJobFile return false.
    return ImportFromJobFile(path, [](CTheDocument& document) {
        AspectRatios ratios;
        document.GetAspectRatios(-2, ratios);
        if (!SetDefaultAspectRatios(ratios))
            throw CMyException(E_FAIL, QStringLiteral("The default aspect ratios could not be saved."));
    });
}

bool COptionsDefaultPpg::ImportDetailFields(const QString& path)
{
    return ImportFromJobFile(path, [](CTheDocument& document) {
        if (!SetDefaultDetailsSetup(document.GetDetailFields()))
            throw CMyException(E_FAIL, QStringLiteral("The default detail fields could not be saved."));
    });
}

bool COptionsDefaultPpg::ImportDefaultPackages(const QString& path)
{
    return ImportFromJobFile(path, [](CTheDocument& document) {
        CPackages packages;
        document.GetPackages(packages);
        if (!CTheDocument::SetDefaultPackages(packages))
            throw CMyException(E_FAIL, QStringLiteral("The default packages could not be saved."));
    });
}

// The check boxes go straight into the static options, not into the sheet's copy. This page has
// nothing to refuse.
bool COptionsDefaultPpg::OnOK()
{
    COptions::s_MatchTableLocked = m_locked->isChecked();
    COptions::s_PrimaryIsFirst = m_primary->isChecked();
    return true;
}

// Image Faces/Correct.

COptionsImageCorrectPpg::COptionsImageCorrectPpg(COptionsDlg* sheet)
    : CMyPropertyPage(sheet, 4, QStringLiteral("Image Faces/Correct"), 746)
{
    setObjectName(QStringLiteral("COptionsImageCorrectPpg"));
    m_direction = MakeCheck(this, 3661, "&Arrow keys always select images", "directionKeys");
    m_spins = MakeCheck(this, 3686, "Show +/- &buttons", "spins");
    m_keyboard = MakeCheck(this, 3662, "Use numberic &keyboard to color correct", "useKeyboard");
    m_device = MakeCheck(this, 3708, "Use Kodak &Digital Input Module", "useDevice");
    m_faces = MakeCheck(this, 3729, "Show faces toolbar", "faceDetect");
    // Keypad order of the index: digits 0-9, then / * - + .
    const int ids[COptions::KeypadKeyCount] = {3665, 3666, 3667, 3668, 3669, 3670, 3671, 3672, 3673, 3674, 3663, 3664, 3675, 3676, 3677};
    const char* labels[COptions::KeypadKeyCount] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "/", "*", "-", "+", "."};
    // (row, column) on the keypad.
    const int places[COptions::KeypadKeyCount][2] = {{4, 0}, {3, 0}, {3, 1}, {3, 2}, {2, 0}, {2, 1}, {2, 2}, {1, 0},
                                                     {1, 1}, {1, 2}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {4, 2}};
    auto* keypad = new QGridLayout;
    const COptions& copy = sheet->m_copy;
    // One index ties together ids, labels, places, m_keys and ImagesCorrectKeys, so an entry moved
    // in one table must move in all. Index 14, for example, is the "." key with id 3677 in row 4,
    // column 2.
    for (int i = 0; i < COptions::KeypadKeyCount; ++i) {
        auto* list = new QComboBox(this);
        list->setProperty("controlId", ids[i]);
        // The object name is "key" plus the profile key, so index 0 gives "keyImagesCorrect0".
        list->setObjectName(QStringLiteral("key") + COptions::KeypadKeyName(i));
        for (const char* action : kKeypadActions)
            list->addItem(QString::fromLatin1(action));
        // An entry's position in the list is its action code: the built-in 8 for key 0 selects
        // "-Int.". A code outside 0 to 12 shows as "--", and OK on this page then stores 0 for it.
        // The 13 is the length of kKeypadActions and has to follow it.
        list->setCurrentIndex(copy.ImagesCorrectKeys[i] >= 0 && copy.ImagesCorrectKeys[i] < 13 ? copy.ImagesCorrectKeys[i] : 0);
        m_keys[i] = list;
        auto* cell = new QVBoxLayout;
        cell->addWidget(new QLabel(QString::fromLatin1(labels[i]), this), 0, Qt::AlignHCenter);
        cell->addWidget(list);
        keypad->addLayout(cell, places[i][0], places[i][1]);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_direction);
    layout->addWidget(m_spins);
    layout->addWidget(m_keyboard);
    layout->addLayout(keypad);
    layout->addWidget(m_device);
    layout->addWidget(m_faces);
    layout->addStretch(1);

    m_direction->setChecked(copy.ImagesCorrectDirectionKeys);
    m_spins->setChecked(copy.ImagesCorrectSpins);
    m_keyboard->setChecked(copy.ImagesCorrectUseKbd);
    m_device->setChecked(copy.ImagesCorrectUseDevice);
    m_faces->setChecked(copy.ImagesCorrectUseFaceDetect);
    connect(m_keyboard, &QCheckBox::toggled, this, &COptionsImageCorrectPpg::UpdateKeys);
    // The box was set before toggled was connected, so the first enabled state of the lists has to
    // be worked out by hand.
    UpdateKeys();
}

// Greys the key lists while keypad correction is off. Their selections stay, so switching it on
// again brings the same assignment back.
void COptionsImageCorrectPpg::UpdateKeys()
{
    for (QComboBox* list : m_keys)
        list->setEnabled(m_keyboard->isChecked());
}

bool COptionsImageCorrectPpg::OnOK()
{
    COptions& copy = Sheet()->m_copy;
    copy.ImagesCorrectDirectionKeys = m_direction->isChecked();
    copy.ImagesCorrectSpins = m_spins->isChecked();
    copy.ImagesCorrectUseKbd = m_keyboard->isChecked();
    copy.ImagesCorrectUseDevice = m_device->isChecked();
    copy.ImagesCorrectUseFaceDetect = m_faces->isChecked();
    // The list position is stored directly as the action code. Lists that are greyed out are
    // stored as well, so the assignment outlasts a period with the keypad switched off.
    for (int i = 0; i < COptions::KeypadKeyCount; ++i)
        copy.ImagesCorrectKeys[i] = m_keys[i]->currentIndex();
    return true;
}

// Has Ordered.

COptionsHasOrdered::COptionsHasOrdered(COptionsDlg* sheet) : CMyPropertyPage(sheet, 5, QStringLiteral("Has Ordered"), 772)
{
    setObjectName(QStringLiteral("COptionsHasOrdered"));
    auto* intro = new QLabel(QStringLiteral("A subject is deemed as 'having ordered' if, for that subject-"), this);
    m_checks[0] = MakeCheck(this, 3808, "There are pack(s) in the ridaz 'a rozer &queue(s)", "hasOrderedQueue");
    m_selected = MakeRadio(this, 3816, "in &selected queue only", "hasOrderedQueueSelected");
    m_any = MakeRadio(this, 3817, "in &any queue", "hasOrderedQueueAny");
    // The ids are the values of the option: 0 for the selected queue, 1 for any queue.
    // DoDataExchange compares checkedId with 1.
    m_queueGroup = new QButtonGroup(this);
    m_queueGroup->addButton(m_selected, 0);
    m_queueGroup->addButton(m_any, 1);
    m_checks[1] = MakeCheck(this, 3809, "An order has been scanned/entered for (QWF only):", "hasOrderedOrder");
    m_checks[2] = MakeCheck(this, 3810, "&Packs", "hasOrderedOrderPack");
    m_checks[3] = MakeCheck(this, 3811, "&Composite group photo", "hasOrderedOrderComposite");
    m_checks[4] = MakeCheck(this, 3812, "Traditional &group photo", "hasOrderedOrderGroup");
    m_ignoreLabel = new QLabel(QStringLiteral("&ignoring these codes:"), this);
    m_ignoreLabel->setProperty("controlId", 3814);
    m_ignore = MakeEdit(this, 3813, "hasOrderedOrderPackIgnore");
    m_ignoreLabel->setBuddy(m_ignore);
    m_ignoreHint = new QLabel(QStringLiteral("separate multiple codes with a semicolon ;"), this);
    m_ignoreHint->setProperty("controlId", 3815);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(m_checks[0]);
    auto* queues = new QHBoxLayout;
    queues->addSpacing(20);
    queues->addWidget(m_selected);
    queues->addWidget(m_any);
    queues->addStretch(1);
    layout->addLayout(queues);
    layout->addWidget(m_checks[1]);
    auto* parts = new QGridLayout;
    parts->setColumnMinimumWidth(0, 20);
    parts->addWidget(m_checks[2], 0, 1);
    auto* ignoreRow = new QHBoxLayout;
    ignoreRow->addWidget(m_ignoreLabel);
    ignoreRow->addWidget(m_ignore, 1);
    parts->addLayout(ignoreRow, 1, 2);
    parts->addWidget(m_ignoreHint, 2, 2);
    parts->addWidget(m_checks[3], 3, 1, 1, 2);
    parts->addWidget(m_checks[4], 4, 1, 1, 2);
    parts->setColumnMinimumWidth(1, 20);
    parts->setColumnStretch(2, 1);
    layout->addLayout(parts);
    layout->addStretch(1);

    // The page edits copies; only OnOK hands them back to the options.
    m_queue = COptions::s_HasOrderedQueue;
    m_queueAny = COptions::s_HasOrderedQueueAny ? 1 : 0;
    m_order = COptions::s_HasOrderedOrder;
    m_orderPack = COptions::s_HasOrderedOrderPack;
    m_orderComposite = COptions::s_HasOrderedOrderComposite;
    m_orderGroup = COptions::s_HasOrderedOrderGroup;
    m_packIgnore = COptions::s_HasOrderedOrderPackIgnore;
    // Same order as m_checks: queue, order, packs, composite, group. DoDataExchange reads the
    // boxes by the same positions.
    const int values[5] = {m_queue, m_order, m_orderPack, m_orderComposite, m_orderGroup};
    for (int i = 0; i < 5; ++i)
        m_checks[i]->setChecked(values[i] != 0);
    (m_queueAny ? m_any : m_selected)->setChecked(true);
    m_ignore->setText(m_packIgnore);
    // These two boxes decide which other controls are enabled, so they alone trigger an update;
    // the queue box and the radio buttons affect no other control.
    connect(m_checks[1], &QCheckBox::clicked, this, [this] { UpdateControls(); });
    connect(m_checks[2], &QCheckBox::clicked, this, [this] { UpdateControls(); });
    // Must come after all controls are filled. UpdateControls starts by reading them back into the
    // members, so an earlier call would overwrite the values just loaded with those of blank
    // controls.
    UpdateControls();
}

// Copies from the controls to the members, in that direction only; the constructor does the
// filling. With no radio button checked the group reports -1, which counts as the selected queue.
void COptionsHasOrdered::DoDataExchange()
{
    m_queue = m_checks[0]->isChecked() ? 1 : 0;
    m_order = m_checks[1]->isChecked() ? 1 : 0;
    m_orderPack = m_checks[2]->isChecked() ? 1 : 0;
    m_orderComposite = m_checks[3]->isChecked() ? 1 : 0;
    m_orderGroup = m_checks[4]->isChecked() ? 1 : 0;
    m_queueAny = m_queueGroup->checkedId() == 1 ? 1 : 0;
    m_packIgnore = m_ignore->text();
}

void COptionsHasOrdered::UpdateControls()
{
    DoDataExchange();
    const bool order = m_order != 0;
    for (int i = 2; i < 5; ++i)
        m_checks[i]->setEnabled(order);
    // The ignore list needs both boxes. With the order box on and packs off, the three parts can
    // be ticked but the code field is grey; with the order box off, all of them are grey and keep
    // their ticks and text.
    const bool ignore = order && m_orderPack != 0;
    m_ignore->setEnabled(ignore);
    m_ignoreLabel->setEnabled(ignore);
    m_ignoreHint->setEnabled(ignore);
}

bool COptionsHasOrdered::OnOK()
{
    // Read again here because typing codes, ticking the queue box or choosing a queue does not
    // call UpdateControls, so the members may be behind the controls. Greyed controls are stored
    // with what they hold.
    DoDataExchange();
    COptions::s_HasOrderedQueue = m_queue != 0;
    COptions::s_HasOrderedQueueAny = m_queueAny != 0;
    COptions::s_HasOrderedOrder = m_order != 0;
    COptions::s_HasOrderedOrderPack = m_orderPack != 0;
    COptions::s_HasOrderedOrderComposite = m_orderComposite != 0;
    COptions::s_HasOrderedOrderGroup = m_orderGroup != 0;
    COptions::s_HasOrderedOrderPackIgnore = m_packIgnore;
    return true;
}

// Job/file types.

COptionsDocumentTypesPpg::COptionsDocumentTypesPpg(COptionsDlg* sheet)
    : CMyPropertyPage(sheet, 6, QStringLiteral("Job/file types"), 812)
{
    setObjectName(QStringLiteral("COptionsDocumentTypesPpg"));
    auto* group = new QGroupBox(QStringLiteral("SQL jobs and QWF files"), this);
    m_types[0] = MakeRadio(group, 4060, "I use both but mainly SQL jobs", "jobTypes0");
    m_types[1] = MakeRadio(group, 4061, "I use both but mainly QWF files", "jobTypes1");
    m_types[2] = MakeRadio(group, 4063, "I only use SQL jobs", "jobTypes2");
    m_types[3] = MakeRadio(group, 4064, "I only use QWF files", "jobTypes3");
    m_group = new QButtonGroup(this);
    auto* inner = new QVBoxLayout(group);
    // The button id is the job type itself, so the order of m_types fixes the meaning of the
    // stored number: 0 mainly SQL jobs, 1 mainly QWF files, 2 SQL jobs only, 3 QWF files only.
    for (int i = 0; i < 4; ++i) {
        m_group->addButton(m_types[i], i);
        inner->addWidget(m_types[i]);
    }
    m_sent = MakeCheck(this, 4105, "I send my jobs to a lab &using SQL", "jobSentToSql");
    auto* database = new QGroupBox(QStringLiteral("Job database"), this);
    m_setUp = MakeButton(database, 4107, "&Create or upgrade the job database...", "setUpDatabase");
    auto* databaseLayout = new QHBoxLayout(database);
    databaseLayout->addWidget(m_setUp);
    databaseLayout->addStretch(1);
    // Runs at once: the schema is the server's, not one of the options OK or Cancel decide.
    connect(m_setUp, &QPushButton::clicked, this, [this] {
        // Passes the choice as it stands on the page, though OK has not stored it yet. With no
        // button checked, checkedId is -1 and the stored type is used.
        SetUpJobDatabase(this, m_group->checkedId() >= 0 ? m_group->checkedId() : COptions::s_JobTypes);
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(m_sent);
    layout->addWidget(database);
    layout->addStretch(1);
    // A stored type outside 0 to 3 checks no button. OnOK then finds -1 and leaves the stored
    // value alone unless the user picks one.
    if (COptions::s_JobTypes >= 0 && COptions::s_JobTypes < 4)
        m_types[COptions::s_JobTypes]->setChecked(true);
    m_sent->setChecked(COptions::s_JobSentToSQL);
}

bool COptionsDocumentTypesPpg::OnOK()
{
    if (m_group->checkedId() >= 0)
        COptions::s_JobTypes = m_group->checkedId();
    COptions::s_JobSentToSQL = m_sent->isChecked();
    return true;
}

// Portal.

COptionsPortalPpg::COptionsPortalPpg(COptionsDlg* sheet) : CMyPropertyPage(sheet, 7, QStringLiteral("Portal"), 810)
{
    setObjectName(QStringLiteral("COptionsPortalPpg"));
    m_server = MakeEdit(this, 4016, "portalServer");
    m_user = MakeEdit(this, 4017, "portalUsername");
    m_password = MakeEdit(this, 4018, "portalPassword");
    // Shown masked; stored protected for this user.
    m_password->setEchoMode(QLineEdit::Password);
    auto* form = new QGridLayout;
    // One table row makes one line of the form. Each label is the buddy of its field, so the
    // shortcut letters of the first two move the focus there.
    const struct {
        const char* label;
        QLineEdit* edit;
    } rows[] = {{"&Server:", m_server}, {"&Username:", m_user}, {"Password:", m_password}};
    int row = 0;
    for (const auto& r : rows) {
        auto* label = new QLabel(QString::fromUtf8(r.label), this);
        label->setBuddy(r.edit);
        form->addWidget(label, row, 0);
        form->addWidget(r.edit, row, 1);
        ++row;
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch(1);
    m_server->setText(COptions::s_SQLPortalHost);
    m_user->setText(COptions::s_SQLPortalUsername);
    m_password->setText(COptions::s_SQLPortalPassword);
}

// Takes the three texts as typed, without trimming or checks. The password goes into the static
// option in clear.
bool COptionsPortalPpg::OnOK()
{
    COptions::s_SQLPortalHost = m_server->text();
    COptions::s_SQLPortalUsername = m_user->text();
    COptions::s_SQLPortalPassword = m_password->text();
    return true;
}

// The Options command.

bool COptions::Edit(QWidget* parent, int selector)
{
    // Everything compared later is recorded before the sheet opens, because its pages change
    // static options and path lists in place; afterwards the old values could no longer be read.
    const QStringList templates = GetPathsList(PathsList::Designs);
    const bool spins = ImagesCorrectSpins;
    const int jobTypes = s_JobTypes;
    const SheetValues before = GetSheetValues();
    const QStringList paths[3] = {GetPathsList(PathsList::Images), GetPathsList(PathsList::Graphics), templates};

    COptionsDlg sheet(*this, selector, parent);
    // The instance part needs no undoing on Cancel, since the pages changed the sheet's copy of it
    // and that goes away with the sheet.
    if (sheet.exec() != QDialog::Accepted)
        return false;

    // The instance part comes back from the sheet's copy (the class-wide part is not copied).
    *this = sheet.m_copy;

    // What the user changed is kept at once, so a later failure loses none of it.
    WriteSheetValues(before);
    // Must list the same three kinds in the same order as paths above, because each is compared
    // with its old list by index. A list that did not change is not written.
    const PathsList lists[3] = {PathsList::Images, PathsList::Graphics, PathsList::Designs};
    for (int i = 0; i < 3; ++i)
        if (GetPathsList(lists[i]) != paths[i])
            SavePathList(lists[i]);

    // The template folders are scanned again only for a changed design list, and after the new
    // list has been saved.
    if (!ArePathListsEqual(templates, GetPathsList(PathsList::Designs)))
        RescanTemplateFolders();
    // These two options need a restart, so the notice depends on old and new value differing:
    // switching one on and off again before OK shows nothing.
    if (ImagesCorrectSpins != spins || s_JobTypes != jobTypes)
        AfxMessageBox(1283, MB_OK);
    OptionsChange changed;
    // Sent last, so whoever listens finds the new options in place and already written. The
    // program may have no event source, and the change is then simply not announced.
    if (EventSource* events = GetProgramEventSource())
        events->FireEvent(&changed);
    return true;
}
