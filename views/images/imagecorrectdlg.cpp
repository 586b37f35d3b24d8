// The image correction bar of the Images mode.
#include "views/images/imagecorrectdlg.h"
#include "views/images/correctionpictures.h"

#include "core/errorreport.h"
#include "document/documentevents.h"
#include "document/thedocument.h"
#include "model/chromakeysettings.h"
#include "model/generalcorrection.h"
#include "platform/system/messageinserts.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "views/common/busywindow.h"
#include "views/controls/sliderbutton.h"
#include "views/controls/sliderpopup.h"
#include "views/controls/updownctl.h"
#include "views/images/imagesoptions.h"
#include "views/images/imagesviewevents.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariant>
#include <algorithm>
#include <cmath>

namespace {

// OnReset picks 33017, 33027 or 33018 by group when several images are selected, and FillViewList
// uses 1418 as the text of the list's first entry.
const StringTableRegistration kImageCorrectDlgStrings{
    {1418, "[default]"},
    {33017, "Are you sure you want to reset the crop/scale for the selected images?"},
    {33027, "Are you sure you want to reset the rotation for the selected images?"},
    {33018, "Are you sure you want to reset the color corrections for the selected images?"},
};

// One row describes one value of the bar. The table is indexed directly by the Value enum, so its
// rows must stay in that enum's order.
struct CorrectValueRow {
    const char* tip;
    // The control ids are set on the edit and the spin as their "controlId" property.
    int edit;
    int spin;
    int minimum;
    int maximum;
    // A menu or toolbar command with this id moves the focus to the value's edit; see OnCommand.
    unsigned command;
    // Pressed without Ctrl or Alt, this key does the same through HandleKey.
    int key;
};

// In the bar's value order: W X Y Q I C U R G B.
const CorrectValueRow kCorrectRows[CImageCorrectDlg::ValueCount] = {
    {"Size", 1603, 1604, 15, 500, 32800, Qt::Key_W},
    {"X Offset", 1605, 1606, -150, 150, 32801, Qt::Key_X},
    {"Y Offset", 1607, 1608, -150, 150, 32802, Qt::Key_Y},
    {"Rotation", 1630, 1631, -179, 179, 32817, Qt::Key_Q},
    {"Intensity", 1609, 1610, -40, 40, 32803, Qt::Key_I},
    {"Contrast", 1611, 1612, -20, 20, 32804, Qt::Key_C},
    {"Saturation", 1626, 1627, -20, 40, 32816, Qt::Key_U},
    {"Red/Cyan", 1613, 1614, -40, 40, 32805, Qt::Key_R},
    {"Green/Magenta", 1615, 1616, -40, 40, 32807, Qt::Key_G},
    {"Blue/Yellow", 1617, 1618, -40, 40, 32806, Qt::Key_B},
};

// A bar value over 100 in single precision, to a multiple of 0.01.
double CorrectHundredths(int value, float sign)
{
    // Bar 115 with sign 1 becomes 1.15f, is scaled back and rounded to 115, and so ends as the
    // double nearest 1.15 without the float's error. Y passes sign -1, so bar 10 gives -0.10.
    const float fraction = float(value) / 100.0f * sign;
    return std::round(double(fraction * 100.0f)) / 100.0;
}

double RoundHundredths(double value)
{
    // A product of two scales can have more than two decimals: 1.15 * 1.15 = 1.3225 comes out as
    // 1.32.
    return std::round(value * 100.0) / 100.0;
}

// A document value times 100, truncated towards zero; the binary form of a hundredth (0.29 is
// 0.28999...) must not lose a unit.
int CorrectTruncated(double value)
{
    // 1.237 becomes 123.7 and shows as 123, and -0.155 becomes -15.5 and shows as -15. The 1e-7
    // lifts 28.999999... to 29 but is too small to raise a real fraction.
    const double scaled = value * 100.0;
    return int(scaled < 0 ? std::ceil(scaled - 1e-7) : std::floor(scaled + 1e-7));
}

// The limits themselves count as in range. WriteAbsolute refuses a crop that fails this test,
// while WriteCombined clamps it.
bool CropInRange(const CropScale& c)
{
    return c.scale >= CropScale::MinScale && c.scale <= CropScale::MaxScale && c.x >= CropScale::MinOffset &&
           c.x <= CropScale::MaxOffset && c.y >= CropScale::MinOffset && c.y <= CropScale::MaxOffset;
}

// These limits repeat the minimum and maximum columns of kCorrectRows and those in ClampColour, so
// a changed range has to be changed in all three places.
bool ColourInRange(const ColorCorrection& c)
{
    auto in = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
    return in(c.red, -40, 40) && in(c.green, -40, 40) && in(c.blue, -40, 40) && in(c.intensity, -40, 40) &&
           in(c.contrast, -20, 20) && in(c.saturation, -20, 40);
}

// Each channel is clamped on its own, so one that runs over does not alter the rest: red 55
// becomes 40 while green 10 stays 10.
ColorCorrection ClampColour(ColorCorrection c)
{
    c.red = qBound(-40, c.red, 40);
    c.green = qBound(-40, c.green, 40);
    c.blue = qBound(-40, c.blue, 40);
    c.intensity = qBound(-40, c.intensity, 40);
    c.contrast = qBound(-20, c.contrast, 20);
    c.saturation = qBound(-20, c.saturation, 40);
    return c;
}

// The crop the bar writes: no trim to an aspect ratio.
CropScale BarWrittenCrop(double x, double y, double scale)
{
    CropScale crop;
    crop.x = x;
    crop.y = y;
    crop.scale = scale;
    // Both WriteAbsolute and WriteCombined build their crop here, so a trim that an image had
    // before is not carried over into what they write.
    crop.trimOn = false;
    crop.trimX = 1;
    crop.trimY = 1;
    return crop;
}

} // namespace

// Returned by reference so that a caller can set it. One function serves all bars, and while it is
// set AskText calls it instead of opening a box.
CImageCorrectDlg::TextInput& CImageCorrectDlg::Input()
{
    static TextInput input;
    return input;
}

int CImageCorrectDlg::Minimum(Value value) { return kCorrectRows[value].minimum; }
int CImageCorrectDlg::Maximum(Value value) { return kCorrectRows[value].maximum; }

// W is also returned when nothing matches, so the result means something only if found was set to
// true.
CImageCorrectDlg::Value CImageCorrectDlg::ValueOfCommand(unsigned id, bool* found)
{
    for (int v = 0; v < ValueCount; ++v)
        if (kCorrectRows[v].command == id) {
            *found = true;
            return Value(v);
        }
    *found = false;
    return W;
}

// The controls are built first, because the events that arrive after Advise and the filling at the
// end use them. The bar then starts in the no-image state and takes up the document only if it is
// already open.
CImageCorrectDlg::CImageCorrectDlg(const DocumentPtr& document, QWidget* parent) : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("ImageCorrections"));
    setWindowTitle(QStringLiteral("Image Corrections"));
    setProperty("dialogResource", int(IDD));
    // Read once while the bar is built, so a later change of the option does not alter a bar that
    // exists.
    const bool spins = *ImagesOptions::Get().correctSpins;
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(4, 4, 4, 4);
    rows->setSpacing(2);
    auto makeButton = [this](int id, const QString& text, QWidget* owner) {
        auto* button = new QToolButton(owner);
        button->setText(text);
        button->setProperty("controlId", id);
        button->setAutoRaise(true);
        // EnableEdit and Button find the buttons again through this map, so a button made here
        // needs an id of its own.
        m_buttons[id] = button;
        return button;
    };
    auto dropMenu = [this](QToolButton* button, std::initializer_list<std::pair<const char*, std::function<void()>>> items) {
        auto* menu = new QMenu(button);
        for (const auto& item : items) {
            // The initializer list ends with the call, but the menu entry is triggered later, so
            // the connection holds its own copy of the function.
            auto action = item.second;
            connect(menu->addAction(QString::fromUtf8(item.first)), &QAction::triggered, this,
                    [action] { RunCommand([&] { action(); }); });
        }
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
        m_menus[button->property("controlId").toInt()] = menu;
    };

    auto* viewRow = new QHBoxLayout;
    viewRow->addWidget(new QLabel(QStringLiteral("View"), this));
    m_viewList = new QComboBox(this);
    m_viewList->setProperty("controlId", int(IDC_VIEW_LIST));
    viewRow->addWidget(m_viewList, 1);
    QToolButton* views = makeButton(IDC_IMAGE_VIEWS, QStringLiteral("\u25BE"), this);
    dropMenu(views, {{"&Add new ...", [this] { OnAddViewSet(); }},
                     {"&Remove", [this] { OnRemoveViewSet(); }},
                     {"Re&name", [this] { OnRenameViewSet(); }}});
    viewRow->addWidget(views);
    rows->addLayout(viewRow);
    // QComboBox emits activated for a choice by the user and not for changes made in code.
    // FillViewList therefore calls OnViewListChange itself when the choice has changed.
    connect(m_viewList, QOverload<int>::of(&QComboBox::activated), this, [this] { RunCommand([this] { OnViewListChange(); }); });

    struct CorrectGroupLayout {
        const char* title;
        Value first;
        Value last;
        int reset;
        int apply;
        Group group;
    };
    const CorrectGroupLayout groups[] = {{"Crop/Scale", W, Y, IDC_RESET_CROP, IDC_APPLY_CROP, Crop},
                                {"Rotation", Q, Q, IDC_RESET_ROTATION, IDC_APPLY_ROTATION, Rotation},
                                {"Color", I, B, IDC_RESET_COLOUR, IDC_APPLY_COLOUR, Colour}};
    for (const CorrectGroupLayout& g : groups) {
        auto* box = new QGroupBox(QString::fromLatin1(g.title), this);
        auto* grid = new QGridLayout(box);
        grid->setContentsMargins(4, 2, 4, 2);
        grid->setVerticalSpacing(1);
        int row = 0;
        for (int v = g.first; v <= g.last; ++v, ++row) {
            const CorrectValueRow& r = kCorrectRows[v];
            // The value's picture stands for its name, which the tip and the accessible name give.
            auto* sign = new QLabel(box);
            sign->setPixmap(CorrectionValuePicture(v, 16));
            sign->setToolTip(QString::fromLatin1(r.tip));
            sign->setAccessibleName(QString::fromLatin1(r.tip));
            m_signs[v] = sign;
            grid->addWidget(sign, row, 0);
            // W, X and Y come first in the enum, so this test gives the percent unit to the crop
            // values alone.
            wcSliderButton* edit = v <= Y ? new wcUnitSliderButton(QStringLiteral("%"), box) : new wcSliderButton(box);
            edit->setProperty("controlId", r.edit);
            edit->setToolTip(QString::fromLatin1(r.tip));
            edit->SetRange(r.minimum, r.maximum, wcSliderButton::EditRange::No);
            edit->installEventFilter(this);
            m_edits[v] = edit;
            grid->addWidget(edit, row, 1);
            // The connections outlive this loop, so they capture copies of the group and the value
            // instead of the loop variables.
            const Group group = g.group;
            const Value value = Value(v);
            connect(edit, &QLineEdit::textChanged, this, [this, group, value] {
                // ShowValues changes the edits from code with m_showing set. Without this return,
                // showing values read from the document would write them straight back.
                if (m_showing)
                    return;
                // The spin follows what is typed.
                m_spins[value]->SetPos(m_edits[value]->text().trimmed().isEmpty() ? 0 : m_edits[value]->GetParsedValue());
                // A change in one edit writes its whole group, since the document takes a crop or
                // a colour correction as one record.
                RunCommand([this, group] { WriteGroup(group); });
            });
            auto* spin = new CUpDownCtl(box);
            spin->setProperty("controlId", r.spin);
            // The spin is made and stored even when the option is off, because ShowValues and
            // EnableEdit go through m_spins without testing for null.
            m_spins[v] = spin;
            grid->addWidget(spin, row, 2);
            if (spins) {
                // The spin is attached to its edit and moves within the value's range.
                spin->SetBuddy(edit);
                spin->SetRange(r.minimum, r.maximum);
                // The spin does not write to the job itself. It changes the edit's text, and the
                // edit's textChanged handler does the writing, so both ways of input share one
                // path.
                connect(spin, &CUpDownCtl::PosChanged, this, [this, value](int pos) { m_edits[value]->SetValueText(pos); });
                // With a spin beside it the edit needs no slider button; without spins the slider
                // button stays and the spin is hidden.
                edit->ShowButton(false);
            } else {
                spin->hide();
            }
        }
        auto* buttons = new QHBoxLayout;
        QToolButton* reset = makeButton(g.reset, QStringLiteral("Reset"), box);
        connect(reset, &QToolButton::clicked, this, [this, g] { RunCommand([&] { OnReset(g.group); }); });
        QToolButton* apply = makeButton(g.apply, QStringLiteral("Apply \u25BE"), box);
        const Group group = g.group;
        // Rotation gets no entry for new images, because OnApply keeps defaults for new images for
        // crop and colour only.
        if (group == Rotation)
            dropMenu(apply, {{"Apply to &next", [this] { OnApply(Rotation, 3); }},
                             {"Apply to &rest", [this] { OnApply(Rotation, 1); }},
                             {"Apply to &all", [this] { OnApply(Rotation, 0); }}});
        else
            dropMenu(apply, {{"Apply to &next", [this, group] { OnApply(group, 3); }},
                             {"Apply to &rest", [this, group] { OnApply(group, 1); }},
                             {"Apply to &all", [this, group] { OnApply(group, 0); }},
                             {"Apply to ne&w", [this, group] { OnApply(group, 4); }}});
        buttons->addWidget(reset);
        buttons->addWidget(apply);
        buttons->addStretch(1);
        // After the loop, row is one past the last value, so the buttons get a line of their own
        // across all three columns.
        grid->addLayout(buttons, row, 0, 1, 3);
        rows->addWidget(box);
    }
    rows->addStretch(1);
    // The bar filters its own events as well as those of the edits, so the letter keys also work
    // while no edit has the focus.
    installEventFilter(this);
    if (m_document)
        m_document->Advise(this);
    m_viewList->clear();
    m_viewList->setEnabled(false);
    m_buttons[IDC_IMAGE_VIEWS]->setEnabled(false);
    // Sets m_mode to 0 before FillViewList runs below, because that calls OnViewListChange, which
    // reads images when m_mode is 1 or 2.
    EnterNoImage();
    // For a document that was open before the bar was made, no open event is awaited, so the list
    // and the selection are taken up here.
    if (m_document && m_document->IsOpen()) {
        m_documentOpen = true;
        m_buttons[IDC_IMAGE_VIEWS]->setEnabled(true);
        FillViewList(CObjectID());
        TakeSelection();
    }
}

// The document must not go on sending events to a bar that is gone.
CImageCorrectDlg::~CImageCorrectDlg()
{
    if (m_document)
        m_document->Unadvise(this);
}

// Looked up with find, not with the index operator, so that an unknown id gives null and leaves no
// empty entry in the map.
QToolButton* CImageCorrectDlg::Button(int id) const
{
    const auto found = m_buttons.find(id);
    return found == m_buttons.end() ? nullptr : found->second;
}

QMenu* CImageCorrectDlg::Menu(int buttonId) const
{
    const auto found = m_menus.find(buttonId);
    return found == m_menus.end() ? nullptr : found->second;
}

bool CImageCorrectDlg::Writable() const
{
    return m_document && m_document->IsOpen() && !m_document->IsReadOnly();
}

// Copies m_values into the edits and spins. m_showing is set meanwhile, so the edits' textChanged
// handlers return at once and nothing is written to the job.
void CImageCorrectDlg::ShowValues()
{
    m_showing = true;
    for (int v = 0; v < ValueCount; ++v) {
        m_edits[v]->SetPos(m_values[v]);
        m_edits[v]->SetValueText(m_values[v]);
        m_spins[v]->SetPos(m_values[v]);
    }
    m_showing = false;
}

// The reverse of ShowValues: all ten values are taken from the edits, and an edit that is empty or
// holds only blanks counts as 0.
void CImageCorrectDlg::ReadControls()
{
    for (int v = 0; v < ValueCount; ++v)
        m_values[v] = m_edits[v]->text().trimmed().isEmpty() ? 0 : m_edits[v]->GetParsedValue();
}

// Does not set m_showing, so a changed text is treated like typing: the spin follows and the group
// is written. QLineEdit sends no textChanged when the text stays the same.
void CImageCorrectDlg::TypeValue(Value value, int number)
{
    m_edits[value]->setText(QString::number(number));
}

void CImageCorrectDlg::EnableEdit(bool enable)
{
    // A job that cannot be changed is offered no edit.
    enable = enable && Writable();
    // Kept for the menu commands too: OnCommand and OnUpdateCommand test it, so the apply commands
    // are available exactly when the buttons are.
    m_editEnabled = enable;
    for (int v = 0; v < ValueCount; ++v) {
        m_edits[v]->setEnabled(enable);
        m_spins[v]->setEnabled(enable);
    }
    for (int id : {int(IDC_RESET_CROP), int(IDC_APPLY_CROP), int(IDC_RESET_ROTATION), int(IDC_APPLY_ROTATION),
                   int(IDC_RESET_COLOUR), int(IDC_APPLY_COLOUR)})
        m_buttons[id]->setEnabled(enable);
}

void CImageCorrectDlg::EnterNoImage()
{
    // The modes are 0 for no image, 1 for one image whose own values are shown, and 2 for several
    // images, where the bar holds offsets from their recorded values.
    m_mode = 0;
    m_imageId = CObjectID();
    m_selection.clear();
    // Size is a percentage and is neutral at 100; the other nine values are neutral at 0.
    const int neutral[ValueCount] = {100, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::copy(std::begin(neutral), std::end(neutral), m_values);
    ShowValues();
    EnableEdit(false);
}

// Needs m_mode 1 and a valid m_imageId. It replaces all ten values with those of the document, so
// typed values that were not written are lost.
void CImageCorrectDlg::ReadOne()
{
    ++m_refills;
    for (Group group : {Crop, Rotation, Colour})
        ReadGroupValues(group);
    ShowValues();
}

void CImageCorrectDlg::ReadGroup(Group group)
{
    // The other groups keep what the controls hold, typed values not written included.
    ++m_refills;
    // Has to come first, because ShowValues puts all of m_values back into the controls and would
    // otherwise overwrite typed text of the other groups with older numbers.
    ReadControls();
    ReadGroupValues(group);
    ShowValues();
}

// Fills only m_values; the callers show them afterwards. The crop belongs to the image and the
// chosen view set together, while rotation and colour are read for the image alone.
void CImageCorrectDlg::ReadGroupValues(Group group)
{
    switch (group) {
    case Crop: {
        const CropScale crop = m_document->GetImageView(m_imageId, m_viewSetId);
        m_values[W] = CorrectTruncated(crop.scale);
        m_values[X] = CorrectTruncated(crop.x);
        // The bar's Y runs opposite to the document's: a stored y of -0.10 shows as 10. BarCrop
        // turns the sign back.
        m_values[Y] = CorrectTruncated(-crop.y);
        break;
    }
    // The document counts five units to one step of the bar, with the opposite sign: -75 shows as
    // 15. A remainder is dropped, so -77 also shows as 15.
    case Rotation: m_values[Q] = m_document->GetImageRotate(m_imageId) / -5; break;
    case Colour: {
        const ColorCorrection c = m_document->GetImageColorCorrection(m_imageId);
        m_values[R] = c.red;
        m_values[G] = c.green;
        m_values[B] = c.blue;
        m_values[I] = c.intensity;
        m_values[C] = c.contrast;
        m_values[U] = c.saturation;
        break;
    }
    }
}

// Asks for the selection with an event that a listener on the document answers, then settles the
// mode, the values and whether the controls are enabled.
void CImageCorrectDlg::TakeSelection()
{
    if (!m_document || !m_document->IsOpen()) {
        EnterNoImage();
        return;
    }
    ImageSelectionRequestEvent request;
    m_document->FireEvent(&request);
    // An unanswered request counts as kind 0 and leads to the no-image state, as does a single
    // image that is excluded.
    const int kind = request.IsAnswered() ? request.GetKind() : 0;
    if (kind == 1 && !m_document->IsImageExcluded(request.GetImage())) {
        m_mode = 1;
        m_imageId = request.GetImage();
        m_selection.clear();
        ReadOne();
        EnableEdit(true);
    } else if (kind == 2 && !request.GetImages().isEmpty()) {
        m_mode = 2;
        m_imageId = CObjectID();
        m_selection = request.GetImages();
        // Several images have no common value to show, so the bar starts neutral and what is typed
        // is added to each image's own record.
        const int neutral[ValueCount] = {100, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        std::copy(std::begin(neutral), std::end(neutral), m_values);
        ShowValues();
        ++m_refills;
        // Excluded images are read too; they are skipped only when writing.
        for (const CObjectID& image : m_selection) {
            // The recorded values are the base for WriteCombined. They are taken anew together
            // with the reset to neutral above; doing only one of the two would count an offset
            // twice or lose it.
            ORIGINAL& record = m_records[image];
            record.crop = m_document->GetImageView(image, m_viewSetId);
            record.colour = m_document->GetImageColorCorrection(image);
            record.rotation = m_document->GetImageRotate(image);
        }
        EnableEdit(true);
    } else {
        EnterNoImage();
    }
}

// Works from m_values, not from the controls. 115, 10 and 10 for W, X and Y give scale 1.15, x
// 0.10 and y -0.10.
CropScale CImageCorrectDlg::BarCrop() const
{
    return BarWrittenCrop(CorrectHundredths(m_values[X], 1.0f), CorrectHundredths(m_values[Y], -1.0f),
                          CorrectHundredths(m_values[W], 1.0f));
}

ColorCorrection CImageCorrectDlg::BarColour() const
{
    ColorCorrection c;
    c.red = m_values[R];
    c.green = m_values[G];
    c.blue = m_values[B];
    c.intensity = m_values[I];
    c.contrast = m_values[C];
    c.saturation = m_values[U];
    return c;
}

// WriteAbsolute and the defaults for new images ask this first, so an out-of-range crop is left
// unwritten instead of being clamped.
bool CImageCorrectDlg::CropValid() const { return CropInRange(BarCrop()); }
bool CImageCorrectDlg::ColourValid() const { return ColourInRange(BarColour()); }

// Gives the image exactly what the bar shows, whatever it had before. Used for a single image, for
// Reset and for Apply.
void CImageCorrectDlg::WriteAbsolute(const CObjectID& image, Group group)
{
    switch (group) {
    case Crop:
        if (CropValid())
            m_document->SetImageView(image, m_viewSetId, BarCrop());
        break;
    // SetImageRotate takes a turn relative to the present one, so the current rotation is
    // subtracted. Bar 10 means -50; an image at -20 is sent -30.
    case Rotation: m_document->SetImageRotate(image, -5 * m_values[Q] - m_document->GetImageRotate(image)); break;
    case Colour:
        if (ColourValid())
            m_document->SetImageColorCorrection(image, BarColour());
        break;
    }
}

// Computes from the record taken at selection time and not from the image's present values. Each
// keystroke thus replaces the previous offset instead of adding to it.
void CImageCorrectDlg::WriteCombined(const CObjectID& image, const ORIGINAL& record, Group group)
{
    switch (group) {
    case Crop: {
        const CropScale bar = BarCrop();
        // Offsets add up but scales multiply: a recorded 1.20 with the bar at 110 gives 1.32.
        CropScale sum = BarWrittenCrop(record.crop.x + bar.x, record.crop.y + bar.y, record.crop.scale * bar.scale);
        if (CropInRange(sum)) {
            sum.x = RoundHundredths(sum.x);
            sum.y = RoundHundredths(sum.y);
            sum.scale = RoundHundredths(sum.scale);
        } else {
            // If any part leaves its range, each part is clamped on its own, so an image near a
            // limit stops there while the others in the selection still move.
            sum.x = qBound(CropScale::MinOffset, sum.x, CropScale::MaxOffset);
            sum.y = qBound(CropScale::MinOffset, sum.y, CropScale::MaxOffset);
            sum.scale = qBound(CropScale::MinScale, sum.scale, CropScale::MaxScale);
        }
        m_document->SetImageView(image, m_viewSetId, sum);
        break;
    }
    case Rotation:
        // A recorded -25 with the bar at 4 aims at -45. If the image stands at -40 from the bar's
        // earlier 3, only -5 is sent.
        m_document->SetImageRotate(image, record.rotation - 5 * m_values[Q] - m_document->GetImageRotate(image));
        break;
    case Colour: {
        const ColorCorrection bar = BarColour();
        ColorCorrection sum = record.colour;
        sum.red += bar.red;
        sum.green += bar.green;
        sum.blue += bar.blue;
        sum.intensity += bar.intensity;
        sum.contrast += bar.contrast;
        sum.saturation += bar.saturation;
        // A recorded red of 30 with the bar at 25 is written as 40. The record keeps its 30, so
        // turning the bar back to 5 gives 35.
        m_document->SetImageColorCorrection(image, ColourInRange(sum) ? sum : ClampColour(sum));
        break;
    }
    }
}

// The common path for typing, spins and colour steps: it takes the controls into m_values, then
// writes the one group to the single image or to each selected image that is not excluded.
void CImageCorrectDlg::WriteGroup(Group group)
{
    ReadControls();
    if (m_mode == 0 || !Writable())
        return;
    // Tells OnEvent that the change events now coming from the document are the bar's own.
    // Otherwise ReadGroup would refill the edit in the middle of typing.
    m_updating = true;
    // The destructor clears the flag on every way out, the early return for one image and
    // exceptions included. A flag left set would make the bar ignore later changes.
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{m_updating};
    if (m_mode == 1) {
        WriteAbsolute(m_imageId, group);
        return;
    }
    for (const CObjectID& image : m_selection) {
        if (m_document->IsImageExcluded(image))
            continue;
        WriteCombined(image, m_records[image], group);
    }
}

// Puts the group's values to neutral and shows them, asks first if several images are selected,
// then writes the neutral values as absolute ones.
void CImageCorrectDlg::OnReset(Group group)
{
    switch (group) {
    case Crop:
        m_values[W] = 100;
        m_values[X] = m_values[Y] = 0;
        break;
    case Rotation: m_values[Q] = 0; break;
    case Colour:
        for (Value v : {I, C, U, R, G, B})
            m_values[v] = 0;
        break;
    }
    // The message box handles events while it is open, and a selection change then would refill
    // m_values. The copy makes sure that what is written is what Reset set.
    const int kept[ValueCount] = {m_values[0], m_values[1], m_values[2], m_values[3], m_values[4],
                                  m_values[5], m_values[6], m_values[7], m_values[8], m_values[9]};
    ShowValues();
    if (m_mode == 0 || !Writable())
        return;
    if (m_mode == 2) {
        const UINT question = group == Crop ? 33017 : group == Rotation ? 33027 : 33018;
        if (AfxMessageBox(LoadString(question), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
    }
    std::copy(std::begin(kept), std::end(kept), m_values);
    m_updating = true;
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{m_updating};
    if (m_mode == 1) {
        WriteAbsolute(m_imageId, group);
        return;
    }
    for (const CObjectID& image : m_selection) {
        if (m_document->IsImageExcluded(image))
            continue;
        // Later offsets start from the neutral values.
        ORIGINAL& record = m_records[image];
        if (group == Crop)
            record.crop = BarWrittenCrop(0.0, 0.0, 1.0);
        else if (group == Rotation)
            record.rotation = 0;
        else
            record.colour = ColorCorrection();
        // The bar is neutral here, so this writes scale 1 without offsets, or zero colours, or
        // turns the image back by its whole present rotation.
        WriteAbsolute(image, group);
    }
}

// Kind 3 is the next image, 1 the rest, 0 all and 4 the images still to be added. For the first
// three a listener on the document names the images.
void CImageCorrectDlg::OnApply(Group group, int kind)
{
    ReadControls();
    if (kind == 4) {
        // Images added later start from these values; nothing is written to the job.
        NewImageDefaults& defaults = GetNewImageDefaults();
        // Values out of range leave the earlier defaults in place. Rotation falls through both
        // tests and changes nothing.
        if (group == Crop && CropValid())
            defaults.crop = BarCrop();
        else if (group == Colour && ColourValid())
            defaults.colour = GeneralCorrection(m_values[R], m_values[G], m_values[B], m_values[I], m_values[C], m_values[U]);
        return;
    }
    if (!Writable())
        return;
    ImageSetRequestEvent request(kind);
    m_document->FireEvent(&request);
    // With no listener answering there is no set of images, and nothing is written.
    if (!request.IsAnswered())
        return;
    m_updating = true;
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{m_updating};
    // The values go out as absolute ones even when several images are selected and the bar
    // otherwise works with offsets.
    for (const CObjectID& image : request.GetImages())
        if (!m_document->IsImageExcluded(image))
            WriteAbsolute(image, group);
}

// Rebuilds the list and picks the entry by the given id, else by the name last chosen, else the
// default entry.
void CImageCorrectDlg::FillViewList(const CObjectID& select)
{
    const QString before = m_viewList->currentData().toString();
    // Together with the old id this decides at the end whether the choice really changed. A list
    // that was empty counts as changed, so that the first filling announces its view.
    const bool hadItem = m_viewList->currentIndex() >= 0;
    m_showing = true;
    m_viewList->clear();
    int selected = -1;
    const ImageViewSets sets = m_document && m_document->IsOpen() ? m_document->GetImageViewSets() : ImageViewSets();
    // The default entry is always at index 0 and carries no id, which is how the rest of the class
    // tells it from a real view set.
    m_viewList->addItem(LoadString(1418), QString());
    for (const auto& [code, id] : sets) {
        m_viewList->addItem(code, id.Text());
        if (!select.IsEmpty() && id == select)
            selected = m_viewList->count() - 1;
    }
    // Starts at 1 to pass over the default entry. The name outlives the closing of a job, so a job
    // opened next that has a view set of that name starts in it.
    if (selected < 0)
        for (int i = 1; i < m_viewList->count() && selected < 0; ++i)
            if (!m_viewSetName.isEmpty() && m_viewList->itemText(i).compare(m_viewSetName, Qt::CaseInsensitive) == 0)
                selected = i;
    m_viewList->setCurrentIndex(selected < 0 ? 0 : selected);
    m_viewList->setEnabled(!sets.empty());
    m_showing = false;
    if (!hadItem || m_viewList->currentData().toString() != before)
        OnViewListChange();
}

// Takes the chosen entry into m_viewSetId and m_viewSetName, reads the images again and tells the
// document's listeners. The id must be set first, because the reading uses it.
void CImageCorrectDlg::OnViewListChange()
{
    m_viewSetId = CObjectID(m_viewList->currentData().toString());
    m_viewSetName = m_viewList->currentIndex() > 0 ? m_viewList->currentText() : QString();
    // The crop depends on the view set. One image is read again; for several, TakeSelection
    // records new bases and sets the bar back to neutral.
    if (m_mode == 1)
        ReadOne();
    else if (m_mode == 2)
        TakeSelection();
    if (m_document) {
        ImageViewSelectEvent select(m_viewSetId.Text());
        m_document->FireEvent(&select);
    }
}

void CImageCorrectDlg::OnAddViewSet()
{
    if (!m_documentOpen)
        return;
    // Remembered before the box opens, so that the keyboard goes back to where it was, whether a
    // name was given or not.
    QWidget* focus = QApplication::focusWidget();
    QString name;
    bool confirmed = false;
    {
        // The main window takes no input while the name is asked for.
        WidgetWindowLock lock(ProgressMainWindow());
        confirmed = AskText(QStringLiteral("Add new"), QStringLiteral("Image View"), name);
    }
    if (confirmed && !name.trimmed().isEmpty()) {
        const CObjectID added = m_document->AddImageViewSet(name.trimmed());
        // Selecting the new id differs from the choice before, so this also switches the bar and
        // the listeners to the new view set.
        FillViewList(added);
    }
    if (focus)
        focus->setFocus();
}

// Text is both the suggestion and the result. If the box is cancelled it stays as it was and false
// is returned.
bool CImageCorrectDlg::AskText(const QString& title, const QString& label, QString& text)
{
    if (Input())
        return Input()(this, title, label, text);
    QInputDialog box(this);
    box.setWindowTitle(title);
    box.setLabelText(label);
    box.setTextValue(text);
    // A box over a disabled main window would start disabled with it.
    box.setEnabled(true);
    if (box.exec() != QDialog::Accepted)
        return false;
    text = box.textValue();
    return true;
}

void CImageCorrectDlg::OnRemoveViewSet()
{
    // The default entry has no id, so it can be neither removed here nor renamed in
    // OnRenameViewSet.
    if (!m_documentOpen || m_viewSetId.IsEmpty())
        return;
    const QString text = QStringLiteral("Do you want to remove '%1'?").arg(m_viewList->currentText());
    if (AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION, QStringLiteral("ImageView")) != IDYES)
        return;
    m_document->DeleteImageViewSet(m_viewSetId);
    // Cleared so that FillViewList cannot match another set by the old name and falls back to the
    // default entry.
    m_viewSetName.clear();
    FillViewList(CObjectID());
}

void CImageCorrectDlg::OnRenameViewSet()
{
    if (!m_documentOpen || m_viewSetId.IsEmpty())
        return;
    QString text = m_viewList->currentText();
    const QString label = QStringLiteral("Rename '%1' to").arg(text);
    const bool confirmed = AskText(QStringLiteral("Image View"), label, text);
    if (!confirmed || text.trimmed().isEmpty())
        return;
    const CObjectID id = m_viewSetId;
    m_document->SetImageViewSetCode(id, text.trimmed());
    // The id stays the same after a renaming, so FillViewList does not call OnViewListChange and
    // the new name has to be stored here.
    m_viewSetName = text.trimmed();
    FillViewList(id);
}

// Channels 1 to 6 stand for R, G, B, I, C and U; any other number is ignored. Step 0 only moves
// the focus to the value's edit.
void CImageCorrectDlg::OnColourStep(int channel, int step)
{
    static const Value channels[] = {R, G, B, I, C, U};
    if (channel < 1 || channel > 6)
        return;
    const Value value = channels[channel - 1];
    if (step == 0) {
        m_edits[value]->setFocus();
        return;
    }
    ReadControls();
    // Contrast at 19 with a step of 3 stops at 20. A further step up changes nothing, so the next
    // line returns without a write.
    const int stepped = qBound(Minimum(value), m_values[value] + step, Maximum(value));
    if (stepped == m_values[value])
        return;
    m_values[value] = stepped;
    ShowValues();
    // Paints the new number at once instead of waiting for the event loop, so it is seen before
    // the images are written.
    m_edits[value]->repaint();
    // ShowValues suppresses the edits' own writing, so the write has to be called for here.
    WriteGroup(Colour);
}

namespace {

// Maps a command id to the arguments of OnApply. OnCommand carries the commands out and
// OnUpdateCommand enables them from the same table.
struct CorrectApplyCommand {
    unsigned id;
    CImageCorrectDlg::Group group;
    int kind;
};
const CorrectApplyCommand kCorrectApplyCommands[] = {
    {35442, CImageCorrectDlg::Crop, 3},     {35272, CImageCorrectDlg::Crop, 1},     {35273, CImageCorrectDlg::Crop, 0},
    {35274, CImageCorrectDlg::Crop, 4},     {35426, CImageCorrectDlg::Rotation, 3}, {35427, CImageCorrectDlg::Rotation, 1},
    {35428, CImageCorrectDlg::Rotation, 0}, {35443, CImageCorrectDlg::Colour, 3},   {35276, CImageCorrectDlg::Colour, 1},
    {35277, CImageCorrectDlg::Colour, 0},   {35278, CImageCorrectDlg::Colour, 4},
};

} // namespace

// True means that the id belongs to the bar, not that something was done: an apply command is
// taken as handled even while editing is disabled.
bool CImageCorrectDlg::OnCommand(unsigned id)
{
    bool found = false;
    const Value value = ValueOfCommand(id, &found);
    if (found) {
        m_edits[value]->setFocus();
        // With the old number selected, the next digit typed replaces it.
        m_edits[value]->selectAll();
        return true;
    }
    for (const CorrectApplyCommand& c : kCorrectApplyCommands)
        if (c.id == id) {
            if (m_editEnabled)
                OnApply(c.group, c.kind);
            return true;
        }
    switch (id) {
    case 33028: OnAddViewSet(); return true;
    case 33029: OnRemoveViewSet(); return true;
    case 33030: OnRenameViewSet(); return true;
    default: return false;
    }
}

// Sets the state of a menu entry and returns false for ids that are not the bar's, leaving those
// actions untouched.
bool CImageCorrectDlg::OnUpdateCommand(unsigned id, QAction* action)
{
    bool found = false;
    ValueOfCommand(id, &found);
    for (const CorrectApplyCommand& c : kCorrectApplyCommands)
        found = found || c.id == id;
    if (found) {
        action->setEnabled(m_editEnabled);
        return true;
    }
    if (id == 33028 || id == 33029 || id == 33030) {
        // Adding needs only an open job; removing and renaming also need a view set other than the
        // default.
        action->setEnabled(m_documentOpen && (id == 33028 || !m_viewSetId.IsEmpty()));
        return true;
    }
    return false;
}

bool CImageCorrectDlg::HandleKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (m_document) {
        // Listeners on the document get the key first, with its modifiers. If one marks it as
        // handled, the bar's own letters are not tried.
        MessageEvent offered(key, modifiers);
        m_document->FireEvent(&offered);
        if (offered.handled)
            return true;
    }
    // Ctrl and Alt combinations are left for others. Shift is not tested, so a shifted letter
    // works like the plain one.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    // S is a second key for Size, beside the W of the table.
    if (key == Qt::Key_S)
        key = Qt::Key_W;
    for (int v = 0; v < ValueCount; ++v)
        if (kCorrectRows[v].key == key) {
            m_edits[v]->setFocus();
            m_edits[v]->selectAll();
            return true;
        }
    return false;
}

bool CImageCorrectDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Every key reaching the bar is offered to the program first; then the value letters move
        // the focus and the rest reach the edit. A key an edit passed on to the bar was offered
        // already.
        const bool passedOn = watched == this && std::find(std::begin(m_edits), std::end(m_edits), focusWidget()) != std::end(m_edits);
        if (!passedOn && HandleKey(key->key(), key->modifiers()))
            return true;
    }
    // A key that was not used goes on to the widget, so digits, for example, reach the edit.
    return QWidget::eventFilter(watched, event);
}

void CImageCorrectDlg::OnEvent(EventSource*, Event* event)
{
    if (dynamic_cast<FileNewEvent*>(event) || dynamic_cast<FileOpenEvent*>(event)) {
        m_documentOpen = true;
        m_buttons[IDC_IMAGE_VIEWS]->setEnabled(true);
        // Has to precede FillViewList, which can lead to reading the current image; the image id
        // still held may belong to the earlier job.
        EnterNoImage();
        FillViewList(CObjectID());
    } else if (dynamic_cast<FileCloseEvent*>(event)) {
        m_documentOpen = false;
        // Only the id is dropped. The name stays, so that FillViewList can find a view set of the
        // same name in the next job.
        m_viewSetId = CObjectID();
        m_showing = true;
        m_viewList->clear();
        m_showing = false;
        m_viewList->setEnabled(false);
        m_buttons[IDC_IMAGE_VIEWS]->setEnabled(false);
        EnterNoImage();
    } else if (dynamic_cast<ImageSelectionChangeEvent*>(event)) {
        TakeSelection();
    } else if (auto* crop = dynamic_cast<ImageCropScaleChangeEvent*>(event)) {
        // Refills the crop when something other than the bar has changed the shown image. With
        // several images the bar shows offsets, so a changed document value has no place in it.
        if (!m_updating && m_mode == 1 && crop->GetImage() == m_imageId)
            ReadGroup(Crop);
    } else if (auto* turned = dynamic_cast<ImageRotationChangeEvent*>(event)) {
        if (!m_updating && m_mode == 1 && turned->GetImage() == m_imageId)
            ReadGroup(Rotation);
    } else if (auto* colour = dynamic_cast<ImageColorCorrectChangeEvent*>(event)) {
        if (!m_updating && m_mode == 1 && colour->GetImage() == m_imageId)
            ReadGroup(Colour);
    } else if (auto* step = dynamic_cast<ImageDoColorCorrectEvent*>(event)) {
        OnColourStep(step->channel, step->step);
    } else if (auto* request = dynamic_cast<ImageViewRequestEvent*>(event)) {
        // Answers from the list itself, so the one who asks gets the view set that is selected at
        // that moment.
        request->Answer(CObjectID(m_viewList->currentData().toString()));
    }
}
