// CSheetDesignsDlg: the layouts and plates lists with their previews, the grid, size, flow,
// copies and duplex controls with their enabling rules, units conversion and the defaults.
#include "views/sheets/sheetdesignsdlg.h"

#include "design/designs.h"
#include "document/icmsourcespace.h"
#include "document/thedocument.h"
#include "output/pages/displaydevice.h"
#include "output/pages/engineops.h"
#include "output/pages/renderpagecontext.h"
#include "platform/com/variant.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/messagebox.h"
#include "views/controls/menulist.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace zorImage;

namespace {

// Returns the widget with its own type, so a control can be created, tagged and assigned in one
// expression.
template <typename W> W* DesignsTagged(W* widget, int id)
{
    widget->setObjectName(QString::number(id));
    widget->setProperty("controlId", id);
    return widget;
}

// Units 3 (inch) show two decimals, 4 (mm) one and others none: 8.5 becomes "8.50" in inches, and
// 215.9 stays "215.9" in mm.
QString FormatLength(double value, int units)
{
    const int decimals = units == 3 ? 2 : units == 4 ? 1 : 0;
    return QString::asprintf("%.*f", decimals, value);
}

double ParseLength(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : 0;
}

// The draw flag of the template designer's canvas.
constexpr LONG kDesignCanvasDraw = 2;

// The fields OnUnitsChanged converts. A new length field belongs here too, or its number would
// stay in the old units; the across, down and copies counts have no units and are left out.
const int kLengthIds[] = {CSheetDesignsDlg::IDC_WIDTH, CSheetDesignsDlg::IDC_HEIGHT, CSheetDesignsDlg::IDC_MARGIN_LEFT,
                          CSheetDesignsDlg::IDC_MARGIN_TOP, CSheetDesignsDlg::IDC_GAP_HORIZONTAL,
                          CSheetDesignsDlg::IDC_GAP_VERTICAL};

} // namespace

// The plates flag decides which design set SetDesign searches. The preview holds no image until
// SetDesign is called.
CSheetDesignsDlg::CPreviewCtl::CPreviewCtl(const DocumentPtr& document, bool plates, QWidget* parent)
    : COwnerCtl(nullptr, parent), m_document(document), m_plates(plates)
{
    setMinimumSize(120, 120);
}

// Drops the old image first, so an empty name, an absent document, a name not in the set or a
// failed load all end with no image, and OnPaint then shows only the background.
void CSheetDesignsDlg::CPreviewCtl::SetDesign(const QString& name)
{
    m_image.Release();
    CDesigns* designs = m_document ? m_document->GetDesigns() : nullptr;
    if (designs && !name.isEmpty()) {
        CDesignSet& set = m_plates ? designs->GetPlateKindSet(true) : designs->GetSheetLayoutSet();
        if (set.Contains(name)) {
            // A design that cannot be loaded is treated like one that is not there, so choosing it
            // in the list does not throw out of the selection handler.
            try {
                m_image = set.GetImage(name, false);
            } catch (...) {
                m_image.Release();
            }
        }
    }
    Redraw();
}

// Fits the design into the client area with its proportions kept, centres it on white and lets the
// engine draw it through a GDI device context laid over the painter.
void CSheetDesignsDlg::CPreviewCtl::OnPaint(QPainter& dc, const QRect& client, const QRect&)
{
    dc.fillRect(client, palette().color(QPalette::Button));
    if (!m_image)
        return;
    TZorFrameSize size;
    engine::Check<IImage>(m_image->get_Frame(&size));
    // The engine draws a design only when the value after its size is zero.
    if (size.width <= 0 || size.height <= 0 || size.reserved != 0)
        return;
    // The smaller ratio wins, so both sides fit. A design of 8 by 10 in a client area of 120 by
    // 120 has ratios 15 and 12; 12 gives 96 by 120 pixels, moved 12 pixels in from the left.
    const double scale = std::min(client.width() / size.width, client.height() / size.height);
    const int w = int(size.width * scale), h = int(size.height * scale);
    const QRect fitted(client.left() + (client.width() - w) / 2, client.top() + (client.height() - h) / 2, w, h);
    dc.fillRect(fitted, Qt::white);
    {
        // The HDC has to be deleted whether drawing succeeds or throws. The device made from it
        // lives inside the try block, so it is destroyed before DeleteDC runs on either path.
        HDC hdc = CreatePainterDC(&dc);
        try {
            DisplayDevice device(hdc);
            sRgbSourceSpace source;
            const TZorFrame frame{size.units, size.width / 2, size.height / 2, size.width, size.height, 0};
            // Right and bottom are computed from w and h because a RECT ends one past its last
            // pixel, while QRect::right() and bottom() name the last pixel itself.
            const RECT target{fitted.left(), fitted.top(), fitted.left() + w, fitted.top() + h};
            // Drawn as the template designer's canvas draws: a layout's grid shows its cells and an
            // item's holes their places, where a page's drawing leaves both to what fills them.
            RenderPageContext context = RenderPageContext::OfFrame(frame, target, kDesignCanvasDraw);
            engine::Check<IImage>(
                device.DrawImageRect(source, m_image.Get(), &context.transform, &context.frame, &context.clip, context.flags));
        } catch (...) {
            DeleteDC(hdc);
            throw;
        }
        DeleteDC(hdc);
    }
    dc.setPen(QColor(128, 128, 128));
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so moving only
    // the left and top edges out by one puts the outline just around the white area and not over
    // the design.
    dc.drawRect(fitted.adjusted(-1, -1, 0, 0));
}

// Builds the controls, lays them out, fills the lists, shows the design passed in and connects the
// signals last, so no handler runs on half-filled controls. The wizard flag shows Back, turns OK
// into "Next >" and makes leaving by OK, Back or a double click store the arrangement in the
// shared defaults.
CSheetDesignsDlg::CSheetDesignsDlg(const DocumentPtr& document, const CSheetDesign& design, bool wizard,
                                   QWidget* parent)
    : QDialog(parent), m_document(document), m_design(design), m_wizard(wizard)
{
    setObjectName(QStringLiteral("CSheetDesignsDlg"));
    setWindowTitle(QStringLiteral("Templates/arrangement"));

    m_layoutBackground = DesignsTagged(new QRadioButton(QStringLiteral("&Layout background"), this), IDC_LAYOUT_BACKGROUND);
    m_plain = DesignsTagged(new QRadioButton(QStringLiteral("&Plain background"), this), IDC_PLAIN);
    m_layouts = DesignsTagged(new CButtonListCtl(this, this), IDC_LAYOUTS);
    m_layoutPreview = DesignsTagged(new CPreviewCtl(document, false, this), IDC_LAYOUT_PREVIEW);
    m_plates = DesignsTagged(new CButtonListCtl(this, this), IDC_PLATES);
    m_platePreview = DesignsTagged(new CPreviewCtl(document, true, this), IDC_PLATE_PREVIEW);
    m_autoSize = DesignsTagged(new QRadioButton(QStringLiteral("A&uto size page"), this), IDC_AUTO_SIZE);
    m_setSize = DesignsTagged(new QRadioButton(QStringLiteral("S&et page size to"), this), IDC_SET_SIZE);
    // Radio buttons with the same parent exclude one another by default. A group for each pair
    // keeps the page size choice independent of the background, orientation, flow and duplicates
    // choices.
    auto* sizeGroup = new QButtonGroup(this);
    sizeGroup->addButton(m_autoSize);
    sizeGroup->addButton(m_setSize);
    auto* backGroup = new QButtonGroup(this);
    backGroup->addButton(m_layoutBackground);
    backGroup->addButton(m_plain);
    const struct {
        int id;
        const char* label;
    } edits[] = {{IDC_WIDTH, "&width"},          {IDC_HEIGHT, "&height"},      {IDC_MARGIN_LEFT, "Le&ft:"},
                 {IDC_MARGIN_TOP, "&Top:"},      {IDC_GAP_HORIZONTAL, "Hori&zontal:"}, {IDC_GAP_VERTICAL, "&Vertical:"},
                 {IDC_ACROSS, "&across"},        {IDC_DOWN, "&down"},          {IDC_COPIES, "&copies per subject"}};
    // Later code looks these edits and labels up by id, often with operator[], which would insert
    // a null pointer for an id not created here.
    for (const auto& e : edits) {
        QLineEdit* edit = DesignsTagged(new QLineEdit(this), e.id);
        QLabel* label = new QLabel(QString::fromLatin1(e.label), this);
        label->setBuddy(edit);
        m_edits[e.id] = edit;
        m_labels[e.id] = label;
    }
    m_portrait = DesignsTagged(new QRadioButton(QStringLiteral("Portra&it"), this), IDC_PORTRAIT);
    m_landscape = DesignsTagged(new QRadioButton(QStringLiteral("La&ndscape"), this), IDC_LANDSCAPE);
    auto* orientation = new QButtonGroup(this);
    orientation->addButton(m_portrait);
    orientation->addButton(m_landscape);
    m_flowAcross = DesignsTagged(new QRadioButton(QStringLiteral("ac&ross the page"), this), IDC_FLOW_ACROSS);
    m_flowDown = DesignsTagged(new QRadioButton(QStringLiteral("d&own the page"), this), IDC_FLOW_DOWN);
    auto* flow = new QButtonGroup(this);
    flow->addButton(m_flowAcross);
    flow->addButton(m_flowDown);
    m_stacked = DesignsTagged(new QCheckBox(QStringLiteral("stacked"), this), IDC_STACKED);
    m_adjacent = DesignsTagged(new QRadioButton(QStringLiteral("ad&jacent to each other"), this), IDC_ADJACENT);
    m_separate = DesignsTagged(new QRadioButton(QStringLiteral("on &separate pages"), this), IDC_SEPARATE);
    auto* place = new QButtonGroup(this);
    place->addButton(m_adjacent);
    place->addButton(m_separate);
    m_cutLeftRight = DesignsTagged(new QCheckBox(QStringLiteral("cut left/right"), this), IDC_CUT_LEFT_RIGHT);
    m_cutTopBottom = DesignsTagged(new QCheckBox(QStringLiteral("cut top/bottom"), this), IDC_CUT_TOP_BOTTOM);
    m_units = DesignsTagged(new CMenuList(this), IDC_UNITS);
    m_saveDefault = DesignsTagged(new QPushButton(QStringLiteral("Save as &Default"), this), IDC_SAVE_DEFAULT);
    m_back = DesignsTagged(new QPushButton(QStringLiteral("< &Back"), this), IDC_BACK);
    // Index 0 is the plain dialog's text and index 1 the wizard's.
    const QStringList okTexts = QStringLiteral("OK|Next >").split(QLatin1Char('|'));
    m_ok = DesignsTagged(new QPushButton(okTexts.value(m_wizard ? 1 : 0), this), 1);
    m_ok->setDefault(true);
    auto* cancel = DesignsTagged(new QPushButton(QStringLiteral("Cancel"), this), 2);
    m_back->setVisible(m_wizard);

    // Layout: the two lists with their previews on the left, the arrangement on the right.
    auto* grid = new QGridLayout(this);
    auto* background = new QHBoxLayout;
    background->addWidget(m_layoutBackground);
    background->addWidget(m_plain);
    grid->addLayout(background, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Layouts"), this), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Plates"), this), 1, 1);
    // A list with nothing to offer says why beneath it.
    m_layoutsNote = new QLabel(QStringLiteral("No sheet layout is in the template folders: choose Plain background, "
                                              "or make a sheet layout in the Template designer."),
                               this);
    m_platesNote = new QLabel(QStringLiteral("No item design (a pack plate with a size) is in the template folders: "
                                             "make one in the Template designer, or add a template folder that holds "
                                             "one in Options."),
                              this);
    for (QLabel* note : {m_layoutsNote, m_platesNote}) {
        note->setWordWrap(true);
        note->setMaximumWidth(240);
    }
    // The list takes the stretch, so the note uses only the height of its text, and none while
    // hidden.
    const auto listWithNote = [&](CButtonListCtl* list, QLabel* note) {
        auto* column = new QVBoxLayout;
        column->addWidget(list, 1);
        column->addWidget(note);
        return column;
    };
    grid->addLayout(listWithNote(m_layouts, m_layoutsNote), 2, 0);
    grid->addLayout(listWithNote(m_plates, m_platesNote), 2, 1);
    grid->addWidget(m_layoutPreview, 3, 0);
    grid->addWidget(m_platePreview, 3, 1);
    auto* right = new QVBoxLayout;
    auto* size = new QGridLayout;
    size->addWidget(m_autoSize, 0, 0, 1, 4);
    size->addWidget(m_setSize, 1, 0, 1, 4);
    size->addWidget(m_labels[IDC_WIDTH], 2, 0);
    size->addWidget(m_edits[IDC_WIDTH], 2, 1);
    size->addWidget(m_labels[IDC_HEIGHT], 2, 2);
    size->addWidget(m_edits[IDC_HEIGHT], 2, 3);
    right->addLayout(size);
    // Putting the edits and labels into the box's layout makes the box their parent. They are
    // still reached through m_edits and m_labels, so the enabling rules are not affected.
    const auto pairBox = [&](const char* title, int a, int b) {
        auto* box = new QGroupBox(QString::fromLatin1(title), this);
        auto* row = new QGridLayout(box);
        row->addWidget(m_labels[a], 0, 0);
        row->addWidget(m_edits[a], 0, 1);
        row->addWidget(m_labels[b], 0, 2);
        row->addWidget(m_edits[b], 0, 3);
        return box;
    };
    right->addWidget(pairBox("Margins", IDC_MARGIN_LEFT, IDC_MARGIN_TOP));
    right->addWidget(pairBox("Item/item gaps", IDC_GAP_HORIZONTAL, IDC_GAP_VERTICAL));
    QGroupBox* arrange = pairBox("Arrange", IDC_ACROSS, IDC_DOWN);
    // pairBox filled row 0 of this grid, so the orientation buttons go into row 1. The cast holds
    // because pairBox gives its box a QGridLayout.
    static_cast<QGridLayout*>(arrange->layout())->addWidget(m_portrait, 1, 0, 1, 2);
    static_cast<QGridLayout*>(arrange->layout())->addWidget(m_landscape, 1, 2, 1, 2);
    right->addWidget(arrange);
    auto* flowBox = new QGroupBox(QStringLiteral("Flow"), this);
    auto* flowRow = new QHBoxLayout(flowBox);
    flowRow->addWidget(m_flowAcross);
    flowRow->addWidget(m_flowDown);
    flowRow->addWidget(m_stacked);
    right->addWidget(flowBox);
    auto* duplicates = new QGroupBox(QStringLiteral("Duplicates"), this);
    auto* dupGrid = new QGridLayout(duplicates);
    dupGrid->addWidget(m_edits[IDC_COPIES], 0, 0);
    dupGrid->addWidget(m_labels[IDC_COPIES], 0, 1);
    dupGrid->addWidget(m_adjacent, 1, 0);
    dupGrid->addWidget(m_separate, 1, 1);
    right->addWidget(duplicates);
    auto* duplex = new QHBoxLayout;
    duplex->addWidget(new QLabel(QStringLiteral("Duplex:"), this));
    duplex->addWidget(m_cutLeftRight);
    duplex->addWidget(m_cutTopBottom);
    right->addLayout(duplex);
    auto* units = new QHBoxLayout;
    units->addWidget(new QLabel(QStringLiteral("Units:"), this));
    units->addWidget(m_units, 1);
    right->addLayout(units);
    right->addStretch(1);
    grid->addLayout(right, 0, 2, 4, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_saveDefault);
    buttons->addStretch(1);
    buttons->addWidget(m_back);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 4, 0, 1, 3);

    // Opening: units, both lists, the working map, the arrangement.
    m_units->AddItem(MenuIntValue(3), QStringLiteral("inch"));
    m_units->AddItem(MenuIntValue(4), QStringLiteral("mm"));
    // The counts decide whether the notes show. Without a document or its designs both stay 0 and
    // both notes appear.
    int layouts = 0, plates = 0;
    if (CDesigns* designs = document ? document->GetDesigns() : nullptr) {
        for (const CDesignSet::Entry& entry : designs->GetSheetLayoutSet().Entries()) {
            // The name is the key that SelectKey and SetDesign work with; the description is only
            // what the user reads, with the name in its place when it is empty.
            m_layouts->AddItem(entry.name, entry.description.isEmpty() ? entry.name : entry.description);
            ++layouts;
        }
        for (const CDesignSet::Entry& entry : designs->GetPlateKindSet(true).Entries()) {
            m_plates->AddItem(entry.name, entry.description.isEmpty() ? entry.name : entry.description);
            ++plates;
        }
    }
    m_layoutsNote->setVisible(layouts == 0);
    m_platesNote->setVisible(plates == 0);
    // Keeps SelectionChanged from acting while the plate is selected. Otherwise it would store the
    // still empty controls as the plate's arrangement and then show that in place of the one
    // passed in.
    m_quiet = true;
    if (!m_design.Item.isEmpty()) {
        m_plates->SelectKey(m_design.Item);
        m_platePreview->SetDesign(m_design.Item);
    }
    // A working copy with one arrangement per plate. Switching plates changes only this copy, so
    // Cancel leaves the shared defaults as they were.
    m_arrangements = GetSheetDefaults().Arrangements;
    // The arrangement passed in with the design is shown, even when the map also holds one for the
    // same plate.
    ShowArrangement(m_design.Arrangement);
    m_quiet = false;

    // clicked comes only from the user and not from setChecked, which is why ShowArrangement calls
    // UpdateEnabling itself.
    connect(m_layoutBackground, &QRadioButton::clicked, this, &CSheetDesignsDlg::UpdateEnabling);
    connect(m_plain, &QRadioButton::clicked, this, &CSheetDesignsDlg::UpdateEnabling);
    connect(m_autoSize, &QRadioButton::clicked, this, &CSheetDesignsDlg::UpdateEnabling);
    connect(m_setSize, &QRadioButton::clicked, this, &CSheetDesignsDlg::UpdateEnabling);
    // textChanged also comes from setText, so UpdateOk runs several times while ShowArrangement
    // fills the fields. The UpdateEnabling call at its end settles the final state of OK.
    for (int id : {int(IDC_WIDTH), int(IDC_HEIGHT), int(IDC_ACROSS), int(IDC_DOWN)})
        connect(m_edits[id], &QLineEdit::textChanged, this, &CSheetDesignsDlg::UpdateOk);
    connect(m_cutLeftRight, &QCheckBox::clicked, this, [this] { OnCutClicked(m_cutLeftRight); });
    connect(m_cutTopBottom, &QCheckBox::clicked, this, [this] { OnCutClicked(m_cutTopBottom); });
    connect(m_units, &CMenuList::ItemChosen, this, &CSheetDesignsDlg::OnUnitsChanged);
    connect(m_ok, &QPushButton::clicked, this, &CSheetDesignsDlg::OnOK);
    connect(m_back, &QPushButton::clicked, this, &CSheetDesignsDlg::OnBack);
    connect(cancel, &QPushButton::clicked, this, [this] { EndWith(IDCANCEL); });
    connect(m_saveDefault, &QPushButton::clicked, this, &CSheetDesignsDlg::OnSaveDefault);
}

CSheetDesignsDlg::~CSheetDesignsDlg() = default;

// Returns null for an id that has no edit, where operator[] would add an entry.
QLineEdit* CSheetDesignsDlg::Edit(int id) const
{
    const auto found = m_edits.find(id);
    return found == m_edits.end() ? nullptr : found->second;
}

// Accepted or rejected is not enough to tell Back from OK, so the code travels in m_result. It
// starts as IDCANCEL, so closing the window or pressing Escape, which do not go through EndWith,
// count as Cancel.
int CSheetDesignsDlg::DoModal()
{
    m_result = IDCANCEL;
    exec();
    return m_result;
}

// Back closes the dialog as accepted, like OK; only IDCANCEL rejects. The code is set first, for
// DoModal to return once exec ends.
void CSheetDesignsDlg::EndWith(int code)
{
    m_result = code;
    if (code == IDCANCEL)
        reject();
    else
        accept();
}

// Puts an arrangement into the controls; ReadControls is the way back, so a new setting has to be
// added to both. The quiet flag is saved and restored rather than cleared, because the constructor
// calls this while it is already quiet.
void CSheetDesignsDlg::ShowArrangement(const CSheetArrangement& a)
{
    const bool quiet = m_quiet;
    m_quiet = true;
    // Clearing first means that an arrangement without a layout leaves none selected, instead of
    // the previous plate's.
    m_layouts->ClearSelection();
    if (!a.Layout.isEmpty())
        m_layouts->SelectKey(a.Layout);
    m_layoutPreview->SetDesign(a.Layout);
    const bool layout = (a.Flags & CSheetArrangement::LayoutBackground) != 0;
    m_layoutBackground->setChecked(layout);
    m_plain->setChecked(!layout);
    m_edits[IDC_ACROSS]->setText(QString::number(a.FormNoAcross));
    m_edits[IDC_DOWN]->setText(QString::number(a.FormNoDown));
    m_landscape->setChecked(a.FormLandscape);
    m_portrait->setChecked(!a.FormLandscape);
    // Set before the menu, so that OnUnitsChanged, if the menu reports the change, finds equal
    // units and returns. It would otherwise convert the lengths of the arrangement shown before.
    m_units_ = a.FormUnits;
    m_units->SetIntValue(a.FormUnits);
    m_setSize->setChecked(a.FormExplicitSize);
    m_autoSize->setChecked(!a.FormExplicitSize);
    // The lengths are written with the arrangement's own units and rounded for display. From here
    // on the text is what counts: 8.268 inches shows as "8.27", and ReadControls returns 8.27.
    m_edits[IDC_WIDTH]->setText(FormatLength(a.FormWidth, a.FormUnits));
    m_edits[IDC_HEIGHT]->setText(FormatLength(a.FormHeight, a.FormUnits));
    m_edits[IDC_MARGIN_LEFT]->setText(FormatLength(a.FormMarginLeft, a.FormUnits));
    m_edits[IDC_MARGIN_TOP]->setText(FormatLength(a.FormMarginTop, a.FormUnits));
    m_edits[IDC_GAP_HORIZONTAL]->setText(FormatLength(a.FormGapHorizontal, a.FormUnits));
    m_edits[IDC_GAP_VERTICAL]->setText(FormatLength(a.FormGapVertical, a.FormUnits));
    // Only 1 means down; any other value shows as across, and ReadControls then returns it as 0.
    // DuplicatePlace below follows the same pattern.
    m_flowDown->setChecked(a.Flow == 1);
    m_flowAcross->setChecked(a.Flow != 1);
    m_edits[IDC_COPIES]->setText(QString::number(a.DuplicateCount));
    m_separate->setChecked(a.DuplicatePlace == 1);
    m_adjacent->setChecked(a.DuplicatePlace != 1);
    m_cutLeftRight->setChecked((a.Flags & CSheetArrangement::CutLeftRight) != 0);
    m_cutTopBottom->setChecked((a.Flags & CSheetArrangement::CutTopBottom) != 0);
    m_stacked->setChecked((a.Flags & CSheetArrangement::Stacked) != 0);
    m_quiet = quiet;
    UpdateEnabling();
}

// Reads every control whether enabled or not, so values typed for a plain background survive a
// switch to a layout background and back. Nothing is checked here; UpdateOk judges the result.
CSheetArrangement CSheetDesignsDlg::ReadControls() const
{
    CSheetArrangement a;
    // Starting from zero makes the flags depend on the buttons and boxes alone, whatever a new
    // CSheetArrangement holds.
    a.Flags = 0;
    if (m_layoutBackground->isChecked())
        a.Flags |= CSheetArrangement::LayoutBackground;
    a.Layout = m_layouts->HasSelection() ? m_layouts->GetSelectedKey() : QString();
    // With no entry selected in the menu, the units last shown still apply, since the length texts
    // were written in them.
    a.FormUnits = m_units->HasSelection() ? m_units->GetIntValue() : m_units_;
    // Text that is not a whole number reads as 0, which UpdateOk refuses for across and down.
    a.FormNoAcross = std::int16_t(m_edits.at(IDC_ACROSS)->text().trimmed().toInt());
    a.FormNoDown = std::int16_t(m_edits.at(IDC_DOWN)->text().trimmed().toInt());
    a.FormLandscape = m_landscape->isChecked();
    a.FormExplicitSize = m_setSize->isChecked();
    a.FormWidth = ParseLength(m_edits.at(IDC_WIDTH)->text());
    a.FormHeight = ParseLength(m_edits.at(IDC_HEIGHT)->text());
    a.FormMarginLeft = ParseLength(m_edits.at(IDC_MARGIN_LEFT)->text());
    a.FormMarginTop = ParseLength(m_edits.at(IDC_MARGIN_TOP)->text());
    a.FormGapHorizontal = ParseLength(m_edits.at(IDC_GAP_HORIZONTAL)->text());
    a.FormGapVertical = ParseLength(m_edits.at(IDC_GAP_VERTICAL)->text());
    a.Flow = m_flowDown->isChecked() ? 1 : 0;
    a.DuplicateCount = std::int16_t(m_edits.at(IDC_COPIES)->text().trimmed().toInt());
    a.DuplicatePlace = m_separate->isChecked() ? 1 : 0;
    if (m_cutLeftRight->isChecked())
        a.Flags |= CSheetArrangement::CutLeftRight;
    if (m_cutTopBottom->isChecked())
        a.Flags |= CSheetArrangement::CutTopBottom;
    if (m_stacked->isChecked())
        a.Flags |= CSheetArrangement::Stacked;
    return a;
}

// Choosing a layout only changes its preview; the layout is read from the list later. Choosing a
// plate swaps the whole arrangement: with 3 across on one plate, going to a second plate and back
// shows 3 again.
void CSheetDesignsDlg::SelectionChanged(CButtonListCtl* list, const QString& key)
{
    if (m_quiet)
        return;
    if (list == m_layouts) {
        m_layoutPreview->SetDesign(key);
    } else if (list == m_plates) {
        // The same plate chosen again shows what the controls hold and re-runs the rules.
        m_arrangements[CObjectID(m_design.Item)] = ReadControls();
        m_platePreview->SetDesign(key);
        // The key may change only after the controls have been stored above, because that step
        // files them under the plate being left.
        m_design.Item = key;
        // A plate with no stored arrangement starts from a default one and does not inherit the
        // values of the plate before it.
        const auto found = m_arrangements.find(CObjectID(key));
        ShowArrangement(found != m_arrangements.end() ? found->second : CSheetArrangement());
    }
    UpdateEnabling();
}

void CSheetDesignsDlg::DoubleClicked(CButtonListCtl*)
{
    // A double click ends the dialog even while OK is disabled.
    m_design.Arrangement = ReadControls();
    if (m_wizard)
        GetSheetDefaults().Arrangements[CObjectID(m_design.Item)] = m_design.Arrangement;
    EndWith(IDOK);
}

// A layout background enables the layouts and their preview, a plain one the size, margin, gap,
// orientation and count controls. Flow, duplicates, duplex and units stay as they are with either.
void CSheetDesignsDlg::UpdateEnabling()
{
    const bool layout = m_layoutBackground->isChecked();
    m_layouts->setEnabled(layout);
    m_layoutPreview->setEnabled(layout);
    const bool plain = !layout;
    for (QWidget* w : std::initializer_list<QWidget*>{m_autoSize, m_setSize, m_portrait, m_landscape})
        w->setEnabled(plain);
    for (int id : {int(IDC_MARGIN_LEFT), int(IDC_MARGIN_TOP), int(IDC_GAP_HORIZONTAL), int(IDC_GAP_VERTICAL),
                   int(IDC_ACROSS), int(IDC_DOWN)}) {
        m_edits[id]->setEnabled(plain);
        m_labels[id]->setEnabled(plain);
    }
    // Width and height need both a plain background and an explicit page size; with automatic size
    // they are disabled but keep their text.
    const bool size = plain && m_setSize->isChecked();
    for (int id : {int(IDC_WIDTH), int(IDC_HEIGHT)}) {
        m_edits[id]->setEnabled(size);
        m_labels[id]->setEnabled(size);
    }
    // OK depends on the same radio buttons, so it is worked out again after each change of them.
    UpdateOk();
}

// OK needs a chosen plate and positive across and down counts with either background. The other
// two tests apply only to the mode they belong to.
void CSheetDesignsDlg::UpdateOk()
{
    const CSheetArrangement a = ReadControls();
    bool ok = !m_design.Item.isEmpty();
    if (m_layoutBackground->isChecked() && a.Layout.isEmpty())
        ok = false;
    // Automatic size ignores these fields, so a width of 0 does not block OK there. With an
    // explicit size, an empty or unreadable width reads as 0 and does.
    if (!m_layoutBackground->isChecked() && m_setSize->isChecked() && (a.FormWidth <= 0 || a.FormHeight <= 0))
        ok = false;
    if (a.FormNoAcross <= 0 || a.FormNoDown <= 0)
        ok = false;
    m_ok->setEnabled(ok);
}

// At most one cut box is ticked: ticking one clears the other, and unticking leaves both clear.
// setChecked does not send clicked, so clearing the other box does not call this again.
void CSheetDesignsDlg::OnCutClicked(QCheckBox* clicked)
{
    QCheckBox* other = clicked == m_cutLeftRight ? m_cutTopBottom : m_cutLeftRight;
    if (clicked->isChecked())
        other->setChecked(false);
}

// Rewrites the length texts so that they keep their physical size in the new units, at 25.4 mm to
// the inch: "8.50" in inches becomes "215.9" in mm, and going back gives "8.50".
void CSheetDesignsDlg::OnUnitsChanged()
{
    const int units = m_units->GetIntValue();
    if (units == m_units_)
        return;
    const int from = m_units_;
    // The old units are kept in a local because m_units_ has to follow the menu even when the next
    // test leaves the numbers alone.
    m_units_ = units;
    // Only inch to mm and mm to inch have a factor. From any other units the texts stay as they
    // are and simply count in the new ones.
    if (!((from == 4 && units == 3) || (from == 3 && units == 4)))
        return;
    for (int id : kLengthIds) {
        const float value = float(ParseLength(m_edits[id]->text()));
        m_edits[id]->setText(units == 3 ? FormatLength(value / 25.4, 3) : FormatLength(value * 25.4, 4));
    }
}

// m_design.Item already follows the plate list, so only the arrangement has to be read before
// closing. In the wizard it is also filed in the shared defaults under that plate, where the next
// dialog's constructor picks it up; arrangements of other plates visited stay in m_arrangements
// and go with the dialog.
void CSheetDesignsDlg::OnOK()
{
    m_design.Arrangement = ReadControls();
    if (m_wizard)
        GetSheetDefaults().Arrangements[CObjectID(m_design.Item)] = m_design.Arrangement;
    EndWith(IDOK);
}

// Going back keeps what was entered, exactly as OK does; only the code DoModal returns is
// different.
void CSheetDesignsDlg::OnBack()
{
    m_design.Arrangement = ReadControls();
    if (m_wizard)
        GetSheetDefaults().Arrangements[CObjectID(m_design.Item)] = m_design.Arrangement;
    EndWith(IDC_BACK);
}

// Works on a copy, so m_design is unchanged and the dialog stays open. The default is stored at
// once and remains even if the dialog is then cancelled. It holds the plate together with its
// arrangement, and the map of arrangements per plate is not touched.
void CSheetDesignsDlg::OnSaveDefault()
{
    CSheetDesign design = m_design;
    design.Arrangement = ReadControls();
    GetSheetDefaults().Design = design;
}
