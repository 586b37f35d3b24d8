// The chroma-key panel of the images view.
#include "views/images/imageprimattedlg.h"

#include "core/errorreport.h"
#include "core/programevents.h"
#include "document/documentevents.h"
#include "document/imageselectevent.h"
#include "document/thedocument.h"
#include "model/chromakeysettings.h"
#include "platform/com/bstr.h"
#include "platform/ui/messagebox.h"
#include "views/images/primattekeyer.h"
#include "views/images/primattecolours.h"
#include "views/controls/sliderbutton.h"
#include "views/controls/sliderpopup.h"
#include "views/images/imagecommandids.h"
#include "views/images/imagesview.h"
#include "views/images/imagesviewevents.h"
#include "views/images/imageprimattefinetune.h"
#include "views/images/imageprimattespill.h"
#include "platform/com/variant.h"

#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <cmath>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Builds the chroma-key strip and keeps it in step with the shared PrimatteState, the image
// selection and the stored keys. Operation and view buttons hand command ids to the images view,
// while the value pages fire events on the program's event source, with a flag that tells an apply
// from a preview. OnEvent brings changes back and updates the pages. The selection is held as a
// mode: 0 for nothing usable, 1 for the image in m_imageId, 2 for the list in m_selection.
// ComputeSpillMode has to run before ShowState or SetSpillChecks, which show its result.
struct PanelButton {
    UINT id;
    const char* text;
    const char* tip;
};

// The operations in three rows of six, then the view modes: short enough to read at 1024 pixels.
const PanelButton kSampleOps[] = {
    {ImagesCmd::OpAutoCompute, "Auto", "Auto Compute"},
    {ImagesCmd::OpSelectBackground, "Background", "Select Background Color"},
    {ImagesCmd::OpCleanBackground, "Clean bg", "Clean Background"},
    {ImagesCmd::OpCleanForeground, "Clean fg", "Clean Foreground"},
    {ImagesCmd::OpFineTune, "Fine tune", "Fine Tune"},
    {ImagesCmd::OpPickSolidColor, "Pick color", "Pick solid color"},
};
const PanelButton kSpongeOps[] = {
    {ImagesCmd::OpSpillSponge, "Spill sponge", "Spill Sponge"},
    {ImagesCmd::OpMatteSponge, "Matte sponge", "Matte Sponge"},
    {ImagesCmd::OpSample7, "FG transparent", "Make FG Transparent"},
    {ImagesCmd::OpSample8, "Restore", "Restore Detail"},
    {ImagesCmd::OpOpaqueArea, "Protect", "Protect area"},
    {ImagesCmd::OpGarbageArea, "Garbage", "Garbage area"},
};
const PanelButton kAdjustOps[] = {
    {ImagesCmd::OpSpillPlus, "Spill +", "More Spill"},
    {ImagesCmd::OpSpillMinus, "Spill -", "Less Spill"},
    {ImagesCmd::OpMattePlus, "Matte +", "More Matte"},
    {ImagesCmd::OpMatteMinus, "Matte -", "Less Matte"},
    {ImagesCmd::OpDetailPlus, "Detail +", "More Detail"},
    {ImagesCmd::OpDetailMinus, "Detail -", "Less Detail"},
};
// ShowState finds a view mode as the distance of the id from ViewUnkeyed, so these ids must follow
// one another in the order of the view modes.
const PanelButton kViews[] = {
    {ImagesCmd::ViewUnkeyed, "Unkeyed", "View Unkeyed Image"},
    {ImagesCmd::ViewMatte, "Matte", "View Matte"},
    {ImagesCmd::ViewKeyed, "Keyed", "View Keyed Image"},
    {ImagesCmd::ViewOnBackground, "On background", "View Keyed Image on Background"},
};


// Without a program event source the event is dropped silently, so callers need no check of their
// own.
void FireOnProgram(Event& event)
{
    if (EventSource* program = GetProgramEventSource())
        program->FireEvent(&event);
}

} // namespace

CImagePrimatteDlg::CImagePrimatteDlg(CImagesView* view) : QWidget(view), m_view(view), m_document(view->GetDocument())
{
    setObjectName(QStringLiteral("ChromaKeyPanel"));
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(4, 2, 4, 2);
    rows->setSpacing(2);
    auto addRow = [this, rows](const PanelButton* first, const PanelButton* last, const QString& title) {
        auto* row = new QHBoxLayout;
        row->setSpacing(2);
        auto* label = new QLabel(title, this);
        // Every row label gets at least the width of "Sponge:" plus 6 pixels, so that the buttons
        // of the rows start in one column.
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("Sponge:")) + 6);
        row->addWidget(label);
        for (const PanelButton* b = first; b != last; ++b) {
            auto* button = new QToolButton(this);
            button->setText(QString::fromLatin1(b->text));
            button->setToolTip(QString::fromLatin1(b->tip));
            button->setCheckable(true);
            const UINT id = b->id;
            connect(button, &QToolButton::clicked, this, [this, id] {
                RunCommand([this, id] { m_view->OnCommand(id); });
                // A checkable button flips its own check when clicked, so clicking the current
                // operation would uncheck it. ShowState sets the checks again from the shared
                // state.
                ShowState();
            });
            m_buttons[id] = button;
            row->addWidget(button);
        }
        row->addStretch(1);
        rows->addLayout(row);
    };
    addRow(std::begin(kSampleOps), std::end(kSampleOps), QStringLiteral("Sample:"));
    addRow(std::begin(kSpongeOps), std::end(kSpongeOps), QStringLiteral("Sponge:"));
    addRow(std::begin(kAdjustOps), std::end(kAdjustOps), QStringLiteral("Adjust:"));
    addRow(std::begin(kViews), std::end(kViews), QStringLiteral("View:"));
    // The trial profile goes on the view row, the values on a row of their own.
    auto* viewRow = static_cast<QHBoxLayout*>(rows->itemAt(rows->count() - 1)->layout());

    // The pages of the operations that take values, one shown at a time beside a line.
    auto* values = new QHBoxLayout;
    values->setSpacing(4);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setProperty("controlId", 3394);
    m_pageLine = line;
    values->addWidget(line);

    auto* autoPage = new QWidget(this);
    autoPage->setObjectName(QStringLiteral("AutoComputePage"));
    auto* autoRow = new QHBoxLayout(autoPage);
    autoRow->setContentsMargins(0, 0, 0, 0);
    autoRow->setSpacing(4);
    // The order counts: SendAutoCompute sends index 0 as the first factor and index 1 as the
    // second.
    const std::pair<int, const char*> factors[] = {{3822, "FG factor"}, {3821, "BG factor"}};
    for (int i = 0; i < 2; ++i) {
        autoRow->addWidget(new QLabel(QString::fromLatin1(factors[i].second), autoPage));
        m_auto[i] = new wcUnitSliderButton(QStringLiteral("%"), autoPage);
        m_auto[i]->setProperty("controlId", factors[i].first);
        m_auto[i]->SetRange(-50, 50, wcSliderButton::EditRange::No);
        // The value is set before textChanged is connected, so filling in the starting 0 sends no
        // preview.
        m_auto[i]->SetValueText(0);
        connect(m_auto[i], &QLineEdit::textChanged, this, [this] { SendAutoCompute(false); });
        autoRow->addWidget(m_auto[i]);
    }
    m_applyAuto = new QPushButton(QStringLiteral("Apply"), autoPage);
    connect(m_applyAuto, &QPushButton::clicked, this, [this] { SendAutoCompute(true); });
    autoRow->addWidget(m_applyAuto);
    values->addWidget(autoPage);

    m_fineTune = new FineTune(this);
    values->addWidget(m_fineTune);

    m_spillPage = new SpillSuppressColor(this);
    m_spillPage->onColour = [this](COLORREF, bool apply) { SendSpillColor(apply); };
    // QRgb keeps red in the higher byte and COLORREF in the lowest, so the channels are packed
    // anew: red 255, green 128, blue 0 becomes 255 + 128 * 256 = 33023.
    m_spillPage->SetColour(COLORREF(qRed(PrimatteState::LastSolidColor())) | COLORREF(qGreen(PrimatteState::LastSolidColor())) << 8 |
                           COLORREF(qBlue(PrimatteState::LastSolidColor())) << 16);
    m_applySpill = m_spillPage->ApplyButton();
    values->addWidget(m_spillPage);
    // ShowState shows m_pages[m_page - 1], so this order must match its page numbers: 1 auto
    // compute, 2 fine tune, 3 spill colour.
    m_pages[0] = autoPage;
    m_pages[1] = m_fineTune;
    m_pages[2] = m_spillPage;
    values->addStretch(1);
    rows->addLayout(values);
    m_keyState = new QLabel(this);
    m_keyState->setObjectName(QStringLiteral("KeyState"));
    // One line, so that the panel keeps its height whatever it says.
    m_keyState->setWordWrap(false);
    rows->addWidget(m_keyState);
    // The view row ends in a stretch. Inserting at count() - 1 puts this gap and the buttons that
    // follow before it, so they stay beside the view buttons.
    viewRow->insertSpacing(viewRow->count() - 1, 8);

    // The spill replacement menu (the view carries its commands out) and the strip's own
    // chroma-key commands: reset, and copies to other and new images.
    auto* spill = new QToolButton(this);
    m_spillButton = spill;
    spill->setCheckable(true);
    spill->setText(QStringLiteral("Spill replace"));
    spill->setToolTip(QStringLiteral("Spill Replace"));
    spill->setProperty("controlId", 35335);
    m_spillMenu = new QMenu(spill);
    const std::pair<UINT, const char*> spillItems[] = {{ImagesCmd::OpPickSolidColor, "&Pick solid color ..."},
                                                       {ImagesCmd::SpillLastSolidColor, "&Last solid color"},
                                                       {0, nullptr},
                                                       {ImagesCmd::SpillSolidColor, "&Solid color"},
                                                       {ImagesCmd::SpillComplement, "&Complement"},
                                                       {ImagesCmd::SpillDefocus, "&Defocus"}};
    for (const auto& [id, text] : spillItems) {
        if (!text) {
            m_spillMenu->addSeparator();
            continue;
        }
        QAction* action = m_spillMenu->addAction(QString::fromUtf8(text));
        // SetSpillChecks recognises the items by this id.
        action->setData(id);
        // Only the three replacement modes carry a check; picking a colour and using the last one
        // are plain commands.
        action->setCheckable(id == ImagesCmd::SpillSolidColor || id == ImagesCmd::SpillComplement || id == ImagesCmd::SpillDefocus);
        const UINT command = id;
        connect(action, &QAction::triggered, this, [this, command] {
            RunCommand([this, command] { m_view->OnCommand(command); });
            // Triggering a checkable item flips its check, whether or not the command changed a
            // key. Reading the mode back from the stored keys makes the menu show what is really
            // in force.
            ComputeSpillMode();
            SetSpillChecks();
        });
    }
    spill->setMenu(m_spillMenu);
    // The button itself chooses operation 16; its arrow drops the menu down.
    spill->setPopupMode(QToolButton::MenuButtonPopup);
    connect(spill, &QToolButton::clicked, this, [this] {
        RunCommand([this] { m_view->OnCommand(ImagesCmd::OpPickSolidColor); });
        ShowState();
    });
    viewRow->insertWidget(viewRow->count() - 1, spill);
    auto* apply = new QToolButton(this);
    apply->setText(QStringLiteral("Chroma key"));
    apply->setProperty("controlId", 3618);
    m_applyMenu = new QMenu(apply);
    // The numbers are the kinds that OnApply takes. Kinds 0, 1 and 3 are passed on in a request
    // for the target images; 4 is dealt with apart, since it concerns images still to come.
    const std::pair<int, const char*> applyItems[] = {
        {3, "Apply to &next"}, {1, "Apply to &rest"}, {0, "Apply to &all"}, {4, "Apply to ne&w"}};
    for (const auto& [kind, text] : applyItems) {
        const int k = kind;
        connect(m_applyMenu->addAction(QString::fromUtf8(text)), &QAction::triggered, this,
                [this, k] { RunCommand([this, k] { OnApply(k); }); });
    }
    apply->setMenu(m_applyMenu);
    apply->setPopupMode(QToolButton::InstantPopup);
    viewRow->insertWidget(viewRow->count() - 1, apply);
    auto* reset = new QToolButton(this);
    reset->setText(QStringLiteral("Reset"));
    reset->setToolTip(QStringLiteral("Reset the chroma key"));
    reset->setProperty("controlId", 3619);
    connect(reset, &QToolButton::clicked, this, [this] { RunCommand([this] { OnReset(); }); });
    m_reset = reset;
    viewRow->insertWidget(viewRow->count() - 1, reset);

    if (EventSource* program = GetProgramEventSource())
        program->Advise(this);
    if (m_document)
        m_document->Advise(this);
    // Both calls use the pages, the spill menu and the state label, so they come after all the
    // controls have been made.
    ShowState();
    TakeSelection();
}

// Undoes the two Advise calls of the constructor, so that neither source goes on calling a panel
// that is gone.
CImagePrimatteDlg::~CImagePrimatteDlg()
{
    if (EventSource* program = GetProgramEventSource())
        program->Unadvise(this);
    if (m_document)
        m_document->Unadvise(this);
}

// Null for an id outside the four button tables, such as the commands found only in the spill
// menu.
QAbstractButton* CImagePrimatteDlg::Button(UINT id) const
{
    const auto found = m_buttons.find(id);
    return found == m_buttons.end() ? nullptr : found->second;
}

LONG CImagePrimatteDlg::SpillColor() const
{
    return LONG(m_spillPage->GetColour());
}

int CImagePrimatteDlg::SpillHue() const
{
    return m_spillPage->GetHue();
}

void CImagePrimatteDlg::SetSpillColour(COLORREF colour)
{
    m_spillPage->SetColour(colour);
}

void CImagePrimatteDlg::OnEvent(EventSource*, Event* event)
{
    if (dynamic_cast<PrimatteOpChange*>(event)) {
        // The event only tells that the operation changed; which one is current is read from the
        // shared state.
        const int op = PrimatteState::Get().op;
        if (op == 1) {
            // Auto compute starts from factors of 0.
            ResetAutoCompute();
        } else if (op == 9) {
            // -1 stands for no sample, so fine tuning starts without a colour from an earlier use.
            m_fineTune->SetSample(-1);
        } else if (op == 16) {
            // The spill colour page starts from the last colour applied.
            const QRgb last = PrimatteState::LastSolidColor();
            SetSpillColour(COLORREF(qRed(last)) | COLORREF(qGreen(last)) << 8 | COLORREF(qBlue(last)) << 16);
        }
        ShowState();
    } else if (dynamic_cast<PrimatteViewChange*>(event)) {
        ShowState();
    } else if (auto* sample = dynamic_cast<PrimatteSendSample*>(event)) {
        const int op = PrimatteState::Get().op;
        const LONG colour = PrimatteSampleColour(sample->sample);
        // Fine tune is given every result, -1 included. The spill page changes only for a real
        // colour, and then sends it out as a preview, not as an apply.
        if (op == 9) {
            m_fineTune->SetSample(colour);
        } else if (op == 16 && colour != -1) {
            SetSpillColour(COLORREF(colour));
            SendSpillColor(false);
        }
    } else if (dynamic_cast<PrimatteAutoComputeValues*>(event) || dynamic_cast<TmpPrimatte*>(event) ||
               dynamic_cast<PrimatteSpillSuppressColorValues*>(event)) {
        // The view takes the new preview values too; the state is told once it has.
        QTimer::singleShot(0, this, [this] { UpdateKeyState(); });
    } else if (dynamic_cast<ImageSelectionChangeEvent*>(event)) {
        TakeSelection();
    } else if (dynamic_cast<FileNewEvent*>(event) || dynamic_cast<FileOpenEvent*>(event) || dynamic_cast<FileCloseEvent*>(event)) {
        // The old selection belongs to another job or to none, so it is dropped before the
        // controls are worked out again. The spill mode then comes out as -1 and no menu item is
        // checked.
        m_mode = 0;
        m_imageId = CObjectID();
        m_selection.clear();
        ClearFineTune();
        ComputeSpillMode();
        ShowState();
    } else if (auto* image = dynamic_cast<ImageChangedEvent*>(event)) {
        // A background set, switched on or off changes what the picture prints on.
        if (m_mode != 0 && (image->GetImage() == m_imageId || m_selection.contains(image->GetImage())))
            UpdateKeyState();
    } else if (auto* changed = dynamic_cast<ImageChromaKeyChangeEvent*>(event)) {
        // OnReset and OnApply set this flag while they write keys to a whole set of images.
        // Without it each write would load profiles and redraw the state; both methods call
        // UpdateKeyState themselves after the writes.
        if (!m_updating) {
            if (m_mode == 1 && changed->GetImage() == m_imageId)
                LoadFineTune();
            ComputeSpillMode();
            ShowState();
        }
    }
}

// Fires a request at the document and reads the answer straight afterwards, so a sink must fill it
// in during FireEvent. No answer counts as kind 0. A single excluded image or an empty list also
// leaves mode 0. Excluded images within a longer list are kept, which is why ComputeSpillMode and
// OnReset skip them one by one.
void CImagePrimatteDlg::TakeSelection()
{
    m_mode = 0;
    m_imageId = CObjectID();
    m_selection.clear();
    if (m_document && m_document->IsOpen()) {
        ImageSelectionRequestEvent request;
        m_document->FireEvent(&request);
        const int kind = request.IsAnswered() ? request.GetKind() : 0;
        if (kind == 1 && !m_document->IsImageExcluded(request.GetImage())) {
            m_mode = 1;
            m_imageId = request.GetImage();
        } else if (kind == 2 && !request.GetImages().isEmpty()) {
            m_mode = 2;
            m_selection = request.GetImages();
        }
    }
    // The fine tune page and the spill mode are worked out from the mode and images just set, and
    // ShowState comes last because it displays the spill mode.
    LoadFineTune();
    ComputeSpillMode();
    ShowState();
}

namespace {

// The spill replacement of an image's key: its profile's when it is a profile key that is on.
int KeyedSpillMode(IPrimatte* keyer, const CChromaKey& key)
{
    // Only a profile key that is switched on has a spill mode to report; -1 means there is none
    // known.
    if (key.mode != 1 || !key.on)
        return -1;
    // The keyer reports on the profile it holds, so the image's profile must go in before the mode
    // is asked for. If it is refused, stopping here avoids reporting the mode of the image before.
    if (FAILED(keyer->PutProfile(BStr(QString::fromLatin1(key.profile)).Get())))
        return -1;
    LONG mode = -1;
    return SUCCEEDED(keyer->GetSpillMode(&mode)) ? int(mode) : -1;
}

} // namespace

// Finds the spill mode the menu should check: 0, 1 or 2, or -1 when it is unknown or the selected
// images differ. It reads the stored keys, so a preview does not count.
void CImagePrimatteDlg::ComputeSpillMode()
{
    m_spillMode = -1;
    if (m_mode == 0 || !m_document || !m_document->IsOpen())
        return;
    // One keyer serves the whole selection; each image's profile replaces the one before it.
    ComPtr<IPrimatte> keyer = CreatePrimatte();
    if (!keyer)
        return;
    if (m_mode == 1) {
        if (!m_document->IsImageExcluded(m_imageId))
            m_spillMode = KeyedSpillMode(keyer.Get(), m_document->GetImageChromaKey(m_imageId));
        return;
    }
    for (const CObjectID& image : m_selection) {
        if (m_document->IsImageExcluded(image))
            continue;
        const int mode = KeyedSpillMode(keyer.Get(), m_document->GetImageChromaKey(image));
        // The first known mode, until another image differs: then the modes are mixed.
        if (m_spillMode == -1) {
            m_spillMode = mode;
        } else if (mode != m_spillMode) {
            m_spillMode = -1;
            // Stopping here matters: with modes 0, 2, 2 the second image sets the result back to
            // -1, and going on would let the third pass for the first known mode and give 2.
            break;
        }
    }
}

void CImagePrimatteDlg::SetSpillChecks()
{
    for (QAction* action : m_spillMenu->actions()) {
        const UINT id = action->data().toUInt();
        if (!action->isCheckable())
            continue;
        // Mode 0 is the complement, 1 the solid colour and 2 defocus. At -1 no comparison holds,
        // so every check is cleared.
        action->setChecked((id == ImagesCmd::SpillComplement && m_spillMode == 0) ||
                           (id == ImagesCmd::SpillSolidColor && m_spillMode == 1) ||
                           (id == ImagesCmd::SpillDefocus && m_spillMode == 2));
    }
}

void CImagePrimatteDlg::OnReset()
{
    if (m_mode != 0 && m_document && !m_document->IsReadOnly()) {
        // Only a reset of several images asks first. When it is declined, no key is touched and
        // just the menu checks are refreshed.
        if (m_mode == 2 && AfxMessageBox(QStringLiteral("Are you sure you want to reset the chroma key for the selected images?"),
                                         MB_YESNO | MB_ICONQUESTION) != IDYES) {
            ComputeSpillMode();
            SetSpillChecks();
            return;
        }
        m_updating = true;
        // The destructor clears the flag on every way out of the block, an exception included; a
        // flag left set would make the panel ignore later key changes.
        struct Clear {
            bool& flag;
            ~Clear() { flag = false; }
        } clear{m_updating};
        // The loop walks its own list, so an event that replaces m_selection during the writes
        // cannot disturb it.
        const CObjectIDList images = m_mode == 1 ? CObjectIDList{m_imageId} : m_selection;
        for (const CObjectID& image : images)
            if (!m_document->IsImageExcluded(image))
                m_document->SetImageChromaKey(image, ChromaKeySettings());
        m_document->BeginChromaKeyChangeStep();
        // A pending preview would go on showing a key that was just reset.
        const int op = PrimatteState::Get().op;
        // These are the operations with a value page, whose values can be showing as a preview.
        if (op == 1 || op == 9 || op == 16)
            m_view->SetPrimatteOp(0);
    }
    ComputeSpillMode();
    SetSpillChecks();
    UpdateKeyState();
}

// Copies the key of the one selected image to others. Kind 4 only makes it the default for new
// images, so it needs no target set and also works in a read-only job. For the other kinds the
// document is asked which images are meant, and an unanswered request ends the method.
void CImagePrimatteDlg::OnApply(int kind)
{
    if (!m_document || !m_document->IsOpen())
        return;
    if (kind == 4) {
        if (m_mode == 1)
            GetNewImageDefaults().chromaKey = m_document->GetImageChromaKey(m_imageId);
        return;
    }
    ImageSetRequestEvent request(kind);
    m_document->FireEvent(&request);
    if (!request.IsAnswered())
        return;
    // With several images selected there is no single key to copy, so nothing is written; a kind 3
    // request still moves the view on.
    if (m_mode == 1 && !m_document->IsReadOnly()) {
        // The key is read once before the first write, so every target gets the same one.
        const CChromaKey key = m_document->GetImageChromaKey(m_imageId);
        m_updating = true;
        struct Clear {
            bool& flag;
            ~Clear() { flag = false; }
        } clear{m_updating};
        for (const CObjectID& image : request.GetImages())
            if (!m_document->IsImageExcluded(image))
                m_document->SetImageChromaKey(image, key);
        m_document->BeginChromaKeyChangeStep();
    }
    UpdateKeyState();
    if (kind == 0) {
        ComputeSpillMode();
        SetSpillChecks();
    } else if (kind == 3 && !request.GetImages().isEmpty()) {
        // The view moves on to the image the key went to.
        ImageSelectEvent select(0, request.GetImages().first(), CObjectIDList(), 2);
        m_document->FireEvent(&select);
        ComputeSpillMode();
        SetSpillChecks();
    }
}

void CImagePrimatteDlg::ShowState()
{
    const PrimatteState& state = PrimatteState::Get();
    for (const auto& [id, button] : m_buttons) {
        // A negative result marks a view button, which is compared with the view mode instead;
        // ViewUnkeyed gives 0.
        const int op = ImagesCmd::PrimatteOpOfCommand(id);
        const bool current = op >= 0 ? op == state.op : int(id - ImagesCmd::ViewUnkeyed) == state.viewMode;
        button->setChecked(current);
    }
    // The spill replacement button stands for operation 16 as well.
    if (m_spillButton)
        m_spillButton->setChecked(state.op == 16);
    // Operations without values give page 0, which hides all the pages and the line beside them.
    // Operation 9, for example, gives page 2 and so shows m_pages[1], the fine tune page.
    m_page = state.op == 1 ? 1 : state.op == 9 ? 2 : state.op == 16 ? 3 : 0;
    for (int page = 1; page <= 3; ++page)
        m_pages[page - 1]->setVisible(page == m_page);
    m_pageLine->setVisible(m_page != 0);
    // Fine tuning works on the profile of one image, so its page is disabled for no selection or
    // several images.
    m_fineTune->SetPageEnabled(m_mode == 1);
    SetSpillChecks();
    UpdateKeyState();
}

void CImagePrimatteDlg::UpdateKeyState()
{
    if (!m_keyState)
        return;
    QString text;
    bool marked = false;
    if (!m_document || !m_document->IsOpen() || m_mode == 0) {
        text = QStringLiteral("Select a picture to key it.");
    } else if (m_mode == 2) {
        // Counts the stored keys that apply: with three images selected and two such keys the text
        // says 2 of the 3.
        int keyed = 0;
        for (const CObjectID& image : m_selection)
            keyed += StoredKeyApplies(m_document->GetImageChromaKey(image)) ? 1 : 0;
        text = QStringLiteral("Key applied to %1 of the %2 selected pictures; the others print unkeyed.")
                   .arg(keyed)
                   .arg(m_selection.size());
    } else {
        const bool applied = StoredKeyApplies(m_document->GetImageChromaKey(m_imageId));
        // Auto compute, fine tune and the spill colour show the profile being tried out on the
        // selected picture, which only their Apply stores.
        bool pending = false;
        RunCommand([&] { pending = m_view->IsChromaPreviewPending(m_imageId); });
        // A background counts only when it is both switched on and set to an image; either alone
        // gives the text without one.
        const bool backdrop = m_document->IsImageBackgroundOn(m_imageId) && !m_document->GetImageBackgroundID(m_imageId).IsEmpty();
        if (pending)
            text = applied ? QStringLiteral("Preview only, not applied: Apply stores it; until then the picture prints with "
                                            "its earlier key.")
                           : QStringLiteral("Preview only, not applied: Apply keys the picture; until then it prints "
                                            "as taken.");
        else if (applied)
            text = backdrop ? QStringLiteral("Key applied: the picture prints, exports and goes on item sheets keyed, "
                                             "on its background.")
                            : QStringLiteral("Key applied: the picture prints keyed; Images > Background > Set ... "
                                             "gives it a background.");
        else
            text = QStringLiteral("Not keyed: the picture prints as taken. Auto, then Apply, keys it.");
        // Only an unapplied preview is coloured; the texts for stored keys and unkeyed pictures
        // stay plain.
        marked = pending;
    }
    m_keyState->setText(text);
    // A preview is told in the colour of the mark on its picture.
    m_keyState->setStyleSheet(marked ? QStringLiteral("background-color: rgb(255, 236, 160);") : QString());
}

void CImagePrimatteDlg::ResetAutoCompute()
{
    for (wcSliderButton* factor : m_auto) {
        // Each text change would send a preview through SendAutoCompute. Blocking the signals lets
        // both factors return to 0 without any going out.
        const QSignalBlocker quiet(factor);
        factor->SetPos(0);
        factor->SetValueText(0);
    }
}

void CImagePrimatteDlg::SendAutoCompute(bool apply)
{
    // An empty edit reads as 0; the factors go out as fractions.
    auto factor = [this](int i) { return m_auto[i]->text().trimmed().isEmpty() ? 0 : m_auto[i]->GetParsedValue(); };
    // The edits hold percentages: 25 goes out as 0.25 and -50 as -0.5. The apply flag is false for
    // each change of text and true for the Apply button.
    PrimatteAutoComputeValues event(float(factor(0)) / 100.0f, float(factor(1)) / 100.0f, apply);
    RunCommand([&] { FireOnProgram(event); });
}

void CImagePrimatteDlg::SendSpillColor(bool apply)
{
    // A stored solid colour is the one the Last solid color command uses from then on.
    if (apply)
    {
        // Unpacks the COLORREF from its lowest byte up, red first: 33023 gives red 255, green 128,
        // blue 0. A preview leaves the last solid colour alone.
        const LONG c = SpillColor();
        PrimatteState::SetLastSolidColor(qRgb(int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)));
    }
    PrimatteSpillSuppressColorValues event(SpillColor(), apply);
    RunCommand([&] { FireOnProgram(event); });
}

void CImagePrimatteDlg::LoadFineTune()
{
    // Outside mode 1 an empty key stands in, so the document is not asked about an image that is
    // not selected.
    const CChromaKey key = m_mode == 1 && m_document ? m_document->GetImageChromaKey(m_imageId) : CChromaKey();
    if (m_mode == 1 && key.mode == 1 && key.on)
        m_fineTune->SetProfile(QString::fromLatin1(key.profile));
    else
        ClearFineTune();
}

// Takes away the profile and the sample together, so that nothing from the image before stays on
// the page.
void CImagePrimatteDlg::ClearFineTune()
{
    m_fineTune->SetProfile(QString());
    m_fineTune->SetSample(-1);
}

// Switches only what stores a key. The auto compute factors and the spill colour stay usable, so a
// preview can still be tried when nothing may be written; the fine tune page is told and handles
// its own controls.
void CImagePrimatteDlg::EnableApply(bool writable)
{
    for (QAbstractButton* button : {m_applyAuto, m_applySpill})
        button->setEnabled(writable);
    m_fineTune->SetWritable(writable);
}
