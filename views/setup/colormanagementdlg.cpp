// The colour-management sheet, its Basics page and the apply that stores everything once.
#include "views/setup/colormanagementdlg.h"

#include "document/colormanagement.h"
#include "document/thedocument.h"
#include "output/printing/print.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "views/setup/colormanagementpages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Gathers the program's colour settings, the document's bitmap profile and the printer profile on
// three tabs and stores them together on OK. Prepare loads the pages once before the sheet is
// shown. On OK, accept reads the Basics page back and lets each created list page apply. Those
// steps meet in Apply, which leaves the work to the last created page, checks that a printer
// profile is there if needed, stores the values and has the windows repainted.
const StringTableRegistration kColormanagementdlgStrings{
    {1600, "An error occured writing the color space information to the document."},
    {1602, "Color Management"},
    {1611, "A printer profile is required when color management is enabled."},
    {1808, "Default color space has been set in job."},
};

// The intent list's items in order, as ICC intents.
const int kIntentOfItem[4] = {0, 2, 1, 3};

// A reverse lookup: intent 2 is item 1, Saturation, and intent 1 is item 2. An unknown intent
// gives -1, which setCurrentIndex takes as no selection.
int ItemOfIntent(int intent)
{
    for (int i = 0; i < 4; ++i) {
        if (kIntentOfItem[i] == intent)
            return i;
    }
    return -1;
}

// The image type given to the bitmaps page and to the profile writes in Apply. It is not the -2
// that Apply compares with a profile code.
constexpr int kBitmapsImageType = -2;

} // namespace

CColorManagementBasicsPpg::CColorManagementBasicsPpg(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Basics"));
    auto* layout = new QVBoxLayout(this);
    m_enable = new QCheckBox(QStringLiteral("&Enable Color Management"), this);
    m_faithful = new QRadioButton(
        QStringLiteral("&View the most faithful image reproduction possible on the monitor, without regard to the printer"), this);
    m_proof = new QRadioButton(QStringLiteral("View images on the monitor as they will appear when printed ('soft &proofing')"), this);
    m_intent = new QComboBox(this);
    // The order must match kIntentOfItem, since only the index is read back.
    m_intent->addItems({QStringLiteral("Perceptual (recommended)"), QStringLiteral("Saturation"),
                        QStringLiteral("Relative Colorimetric"), QStringLiteral("Absolute Colorimetric")});
    layout->addWidget(m_enable);
    layout->addWidget(m_faithful);
    layout->addWidget(m_proof);
    auto* form = new QFormLayout;
    auto* label = new QLabel(QStringLiteral("Rendering &intent:"), this);
    label->setBuddy(m_intent);
    form->addRow(label, m_intent);
    layout->addLayout(form);
    layout->addStretch(1);
    connect(m_enable, &QCheckBox::clicked, this, &CColorManagementBasicsPpg::OnEnable);
}

void CColorManagementBasicsPpg::SetValues(bool enabled, bool softProofing, int intent)
{
    m_enabledValue = enabled;
    m_softProofingValue = softProofing;
    m_intentValue = intent;
}

void CColorManagementBasicsPpg::OnInitDialog()
{
    m_enable->setChecked(m_enabledValue);
    (m_softProofingValue ? m_proof : m_faithful)->setChecked(true);
    m_intent->setCurrentIndex(ItemOfIntent(m_intentValue));
    // setChecked does not send clicked, so the greying has to be brought up to date by hand.
    OnEnable();
}

void CColorManagementBasicsPpg::OnEnable()
{
    const bool on = m_enable->isChecked();
    m_faithful->setEnabled(on);
    m_proof->setEnabled(on);
    m_intent->setEnabled(on);
}

void CColorManagementBasicsPpg::ReadBack()
{
    m_enabledValue = m_enable->isChecked();
    m_softProofingValue = m_proof->isChecked();
    // With no item chosen the index is -1, and so is the stored intent.
    const int item = m_intent->currentIndex();
    m_intentValue = item >= 0 && item < 4 ? kIntentOfItem[item] : -1;
}

CColorManagementDlg::CColorManagementDlg(QWidget* parent, CTheDocument* document)
    : QDialog(parent), m_document(document)
{
    setWindowTitle(LoadString(1602));
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    // The pages are made without a parent; addTab hands them to the tab widget. The 1 and 2 given
    // to SetSheet are the tab positions that Apply and PageCreated use.
    m_basics = new CColorManagementBasicsPpg;
    m_bitmaps = new CColorManagementBitmapsPpg(kBitmapsImageType, QString());
    m_printer = new CColorManagementPrinterPpg;
    m_bitmaps->SetSheet(this, 1);
    m_printer->SetSheet(this, 2);
    m_tabs->addTab(m_basics, m_basics->windowTitle());
    m_tabs->addTab(m_bitmaps, m_bitmaps->windowTitle());
    m_tabs->addTab(m_printer, m_printer->windowTitle());
    layout->addWidget(m_tabs);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &CColorManagementDlg::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &CColorManagementDlg::reject);
}

CColorManagementDlg::~CColorManagementDlg() = default;

void CColorManagementDlg::Prepare()
{
    // A second run would overwrite what the user has changed on the pages.
    if (m_prepared)
        return;
    m_prepared = true;
    const ColorManagementSettings& settings = ColorManagement();
    m_basics->SetValues(settings.enabled, settings.softProofing, settings.intent);
    m_basics->OnInitDialog();
    m_bitmaps->LoadFromDocument(m_document);
    CPrint& print = GetPrintSettings();
    QString name;
    // Stays null, with the name empty, unless output goes to a printer; then it points into the
    // print settings and not to a copy.
    const QByteArray* devMode = nullptr;
    if (print.ToScript == PrintToPrinter) {
        name = print.Printer().Name();
        if (print.Printer().HasDevMode())
            devMode = &print.Printer().DevMode();
    }
    m_printer->SetTarget(print.ToScript, name, devMode, print.GetIcmProfile());
}

int CColorManagementDlg::DoModal()
{
    Prepare();
    return exec();
}

bool CColorManagementDlg::PageCreated(int position) const
{
    if (position == 0)
        return true;
    return position == 1 ? m_bitmaps->IsCreated() : m_printer->IsCreated();
}

void CColorManagementDlg::EndPage(CProfileListPage*)
{
    // The result is neither Accepted nor Rejected. It bypasses accept, so nothing is stored and
    // RunColorManagementDialog returns false.
    done(3);
}

void CColorManagementDlg::accept()
{
    // Each page that was shown applies in turn; the last of them does the work.
    m_basics->ReadBack();
    bool applied = true;
    // With neither list page created there is no OnApply to call, so the work is started directly.
    // A false result from any step keeps the sheet open.
    if (!m_bitmaps->IsCreated() && !m_printer->IsCreated())
        applied = Apply(0);
    if (applied && m_bitmaps->IsCreated())
        applied = m_bitmaps->OnApply();
    if (applied && m_printer->IsCreated())
        applied = m_printer->OnApply();
    if (applied)
        QDialog::accept();
}

bool CColorManagementDlg::Apply(int position)
{
    // Returns early while a later page exists, so the values are stored once. With both list pages
    // created, Apply(1) ends here, and Apply(2), whose loop is empty, does the work.
    for (int later = position + 1; later <= 2; ++later) {
        if (PageCreated(later))
            return true;
    }
    // Tested before the first store, so a refusal changes no setting.
    if (m_basics->Enabled() && m_printer->Profile().isEmpty()) {
        AfxMessageBox(1611, MB_ICONWARNING);
        return false;
    }
    ColorManagementSettings& settings = ColorManagement();
    settings.enabled = m_basics->Enabled();
    settings.softProofing = m_basics->SoftProofing();
    settings.intent = m_basics->Intent();
    GetPrintSettings().SetIcmProfile(m_printer->Profile());

    if (m_document) {
        try {
            bool written = true;
            bool wrote = false;
            // A changed choice with a code other than 0 is written, by path for -2 and by id
            // otherwise. Code 0 falls back to the default profile while management is enabled, and
            // success there is announced. An unchanged choice with another code writes nothing.
            const int code = m_bitmaps->SelectedCode();
            if (m_bitmaps->Changed() && code != 0) {
                wrote = true;
                written = code == -2 ? m_document->SetColorProfile(m_bitmaps->SelectedPath(), kBitmapsImageType)
                                     : m_document->SetColorProfileID(code, kBitmapsImageType);
            } else if (settings.enabled && code == 0) {
                wrote = true;
                written = settings.defaultProfileId == -2
                              ? m_document->SetColorProfile(settings.defaultProfilePath, kBitmapsImageType)
                              : m_document->SetColorProfileID(settings.defaultProfileId, kBitmapsImageType);
                if (written)
                    AfxMessageBox(1808, MB_ICONINFORMATION);
            }
            if (wrote && !written)
                AfxMessageBox(1600, MB_ICONERROR);
        } catch (...) {
            AfxMessageBox(1600, MB_ICONERROR);
        }
    }

    // Everything drawn colour-managed is drawn again.
    QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
    // With a parent only its window is repainted, without one the top-level windows are; update()
    // just schedules the painting.
    const QWidgetList windows = main ? QWidgetList{main} : QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window == this)
            continue;
        window->update();
        for (QWidget* child : window->findChildren<QWidget*>())
            child->update();
    }
    return true;
}

bool RunColorManagementDialog(CTheDocument* document, QWidget* parent)
{
    CColorManagementDlg sheet(parent, document);
    return sheet.DoModal() == QDialog::Accepted;
}
