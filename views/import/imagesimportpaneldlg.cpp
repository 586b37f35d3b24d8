// The images import options panel: the shared pause, follow and placement options of imports.
#include "views/import/imagesimportpaneldlg.h"

#include "document/documentevents.h"
#include "document/imageimport.h"
#include "document/thedocument.h"
#include "platform/ui/stringtable.h"
#include "views/images/imagesviewevents.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Keeps a small tool window in step with the shared ImagesImportState and lets the user change it.
// Create() copies the state into the controls and subscribes to the document; from then on the
// click handlers write the state, and OnEvent() refreshes the controls when the document reports a
// change. Enabling is decided in UpdateControls(), which learns the selection by firing a request
// event through the document. The destructor ends the subscription.
const StringTableRegistration kImagesimportpaneldlgStrings{{532, "Images Import Options Panel"}};

} // namespace

// Only builds and connects the controls; their checks mean nothing until Create() has copied the
// shared state in. The object names are "ctl" plus the control id, so the "To end" button is found
// as ctl1808.
CImagesImportPanelDlg::CImagesImportPanelDlg(const DocumentPtr& document, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_document(document)
{
    setObjectName(QStringLiteral("CImagesImportPanelDlg"));
    setWindowTitle(LoadString(532));
    auto* layout = new QVBoxLayout(this);
    m_pause = new QCheckBox(QStringLiteral("&Pause importing"), this);
    m_follow = new QCheckBox(QStringLiteral("&Follow imported images"), this);
    m_group = new QGroupBox(QStringLiteral("Incoming images (for files with sequentially numbered images)"), this);
    auto* inner = new QVBoxLayout(m_group);
    const char* texts[3] = {"To &end", "&Insert", "&Replace"};
    const int ids[3] = {IDC_TO_END, IDC_INSERT, IDC_REPLACE};
    for (int i = 0; i < 3; ++i) {
        // The program sets the checks itself: the buttons are not grouped automatically.
        m_placement[i] = new QRadioButton(QString::fromLatin1(texts[i]), m_group);
        m_placement[i]->setAutoExclusive(false);
        m_placement[i]->setObjectName(QStringLiteral("ctl%1").arg(ids[i]));
        inner->addWidget(m_placement[i]);
        // Without automatic exclusion a click on the checked button would uncheck it, so the loop
        // checks it again and clears the other two. setChecked() does not emit clicked, so the
        // loop does not call itself.
        connect(m_placement[i], &QRadioButton::clicked, this, [this, i] {
            for (int j = 0; j < 3; ++j)
                m_placement[j]->setChecked(j == i);
            OnPlacementChanged();
        });
    }
    m_reverse = new QCheckBox(QStringLiteral("Re&verse order"), m_group);
    inner->addWidget(m_reverse);
    m_pause->setObjectName(QStringLiteral("ctl%1").arg(IDC_PAUSE));
    m_follow->setObjectName(QStringLiteral("ctl%1").arg(IDC_FOLLOW));
    m_reverse->setObjectName(QStringLiteral("ctl%1").arg(IDC_REVERSE));
    m_group->setObjectName(QStringLiteral("ctl%1").arg(IDC_GROUP));
    layout->addWidget(m_pause);
    layout->addWidget(m_follow);
    layout->addWidget(m_group);
    // The connections use clicked, not toggled, so setChecked() calls in Create() and OnEvent() do
    // not run the handlers. OnPauseImporting() flips the state and would otherwise undo the very
    // change being shown.
    connect(m_pause, &QCheckBox::clicked, this, &CImagesImportPanelDlg::OnPauseImporting);
    connect(m_follow, &QCheckBox::clicked, this, &CImagesImportPanelDlg::OnFollowImages);
    connect(m_reverse, &QCheckBox::clicked, this, &CImagesImportPanelDlg::OnPlacementChanged);
}

CImagesImportPanelDlg::~CImagesImportPanelDlg()
{
    // Only a panel whose Create() subscribed has something to undo here.
    if (m_advised && m_document)
        m_document->Unadvise(this);
}

bool CImagesImportPanelDlg::Create()
{
    const ImagesImportState& state = GetImagesImportState();
    m_pause->setChecked(!state.importing);
    m_follow->setChecked(state.followImages);
    m_reverse->setChecked(state.reverse);
    // A mode other than 1 or 2 is shown as "To end", so a stored 5 checks button 0.
    const int placement = state.mode == 1 || state.mode == 2 ? state.mode : 0;
    for (int i = 0; i < 3; ++i)
        m_placement[i]->setChecked(i == placement);
    UpdateControls();
    // The flag keeps a second Create() call from subscribing twice.
    if (m_document && !m_advised) {
        m_document->Advise(this);
        m_advised = true;
    }
    return true;
}

QAbstractButton* CImagesImportPanelDlg::Control(int id) const
{
    switch (id) {
    case IDC_PAUSE: return m_pause;
    case IDC_FOLLOW: return m_follow;
    case IDC_TO_END: return m_placement[0];
    case IDC_INSERT: return m_placement[1];
    case IDC_REPLACE: return m_placement[2];
    case IDC_REVERSE: return m_reverse;
    default: return nullptr;
    }
}

int CImagesImportPanelDlg::Placement() const
{
    for (int i = 0; i < 3; ++i)
        if (m_placement[i]->isChecked())
            return i;
    return -1;
}

int CImagesImportPanelDlg::AskSelection(CObjectID* image) const
{
    if (!m_document)
        return 0;
    ImageSelectionRequestEvent request;
    m_document->FireEvent(request);
    // The image is copied out even when nobody answered the request, so callers use it only after
    // a result of 1.
    if (image)
        *image = request.GetImage();
    return request.IsAnswered() ? request.GetKind() : 0;
}

void CImagesImportPanelDlg::UpdateControls()
{
    const bool sequential = m_document && m_document->IsOpen() && !m_document->IsReadOnly() &&
                            !m_document->IsImageTypeIndexed(ImageTypeIndividual);
    const bool paused = !GetImagesImportState().importing;
    // The tests run left to right, so the selection request is fired only when paused with a
    // usable job. Insert and Replace need exactly one selected image as their position.
    const bool single = paused && sequential && AskSelection(nullptr) == 1;
    m_group->setEnabled(paused && sequential);
    m_reverse->setEnabled(paused && sequential);
    m_placement[0]->setEnabled(paused && sequential);
    m_placement[1]->setEnabled(single);
    m_placement[2]->setEnabled(single);
    m_pause->setEnabled(true);
    m_follow->setEnabled(true);
}

void CImagesImportPanelDlg::OnPauseImporting()
{
    ImagesImportState& state = GetImagesImportState();
    // The flag is flipped rather than read from the check box, so this must run once for each
    // click.
    state.importing = !state.importing;
    state.reverse = m_reverse->isChecked();
    const int placement = Placement();
    state.mode = placement >= 0 && placement <= 2 ? placement : 0;
    if (placement > 0) {
        CObjectID image;
        // A result of 1 also proves that m_document is set, as AskSelection() returns 0 without
        // one. The counter is set one below the selected image's index: index 5 gives 4.
        if (AskSelection(&image) == 1)
            state.counter = m_document->GetImageIndex(image) - 1;
    }
    UpdateControls();
    // Fired last, because OnEvent() answers this event by reading the importing flag back from the
    // shared state.
    if (m_document) {
        ImageImportGoEvent go(m_pause->isChecked());
        m_document->FireEvent(go);
    }
}

void CImagesImportPanelDlg::OnFollowImages()
{
    GetImagesImportState().followImages = m_follow->isChecked();
    UpdateControls();
}

void CImagesImportPanelDlg::OnPlacementChanged()
{
    ImagesImportState& state = GetImagesImportState();
    state.reverse = m_reverse->isChecked();
    const int placement = Placement();
    // Placement() gives -1 when no button is checked; that is stored as 0, "To end".
    state.mode = placement >= 0 && placement <= 2 ? placement : 0;
    UpdateControls();
}

void CImagesImportPanelDlg::OnEvent(EventSource*, Event* event)
{
    if (dynamic_cast<FileNewEvent*>(event) || dynamic_cast<FileOpenEvent*>(event) || dynamic_cast<FileCloseEvent*>(event) ||
        dynamic_cast<PropertiesChangeEvent*>(event)) {
        UpdateControls();
    } else if (dynamic_cast<ImageSelectionChangeEvent*>(event)) {
        // While imports run the placement controls are disabled whatever is selected, so the
        // selection matters only when paused.
        if (!GetImagesImportState().importing)
            UpdateControls();
    } else if (dynamic_cast<ImageImportGoEvent*>(event)) {
        m_pause->setChecked(!GetImagesImportState().importing);
        UpdateControls();
    }
}
