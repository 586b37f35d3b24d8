// CQueueMakeView's form: its 22 controls laid out from the form's dialog-unit rectangles over
// three panes, the Layouts and Items lists, the clicks, the copies field and its stepper, the
// selection and queue states, and the command that toggles the copies reset.
#include "views/queues/queuemakeview.h"

#include "core/errorreport.h"
#include "core/programevents.h"
#include "design/designs.h"
#include "design/designset.h"
#include "design/packs.h"
#include "document/hasordered.h"
#include "document/thedocument.h"
#include "platform/widgets/dialogunits.h"
#include "views/controls/gridctrl.h"
#include "views/controls/menulist.h"
#include "views/controls/updownctl.h"
#include "views/packs/packobjectevents.h"
#include "views/queues/newcompositedlg.h"
#include "views/queues/queuefiltervalues.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <set>

namespace {

// The form's rectangles in dialog units (left, top, width, height), in form order. The version
// lists and their captions lie in the first pane: they show only while it does.
struct FormRect {
    // Captions carry small negative ids that Control() maps to their labels; the positive ids are
    // also set on the widgets as their "controlId" property.
    int id;
    int left, top, width, height;
};
// In dialog units, like the table below. In pixels this size is the zero point from which
// Arrange() measures how far the view has grown or shrunk.
constexpr int kFormWidth = 330, kFormHeight = 172;
constexpr int kControlCount = 22;
// The row order is fixed. Arrange() and Create() address rows by index (row 2 is the Layouts list,
// row 15 "Current Packs"), and Create() raises the controls in this order. A row inserted in the
// middle shifts the later indices in both.
constexpr FormRect kForm[kControlCount] = {
    {CQueueMakeView::IDC_TABS, 2, 2, 198, 168},
    {-2, 8, 20, 40, 8}, // "layouts"
    {CQueueMakeView::IDC_LAYOUTS, 8, 30, 90, 136},
    {CQueueMakeView::IDC_GRIP1, 100, 30, 4, 136},
    {-5, 106, 20, 40, 8}, // "items"
    {CQueueMakeView::IDC_CLEAR_ITEM, 184, 19, 10, 10},
    {CQueueMakeView::IDC_ITEMS, 106, 30, 90, 136},
    {CQueueMakeView::IDC_COMPOSITE_VERSION_CAPTION, 8, 20, 40, 8},
    {CQueueMakeView::IDC_COMPOSITE_VERSIONS, 50, 18, 46, 12},
    {CQueueMakeView::IDC_COMPOSITES, 8, 32, 188, 116},
    {CQueueMakeView::IDC_GROUP_VERSION_CAPTION, 8, 20, 40, 8},
    {CQueueMakeView::IDC_GROUP_VERSIONS, 50, 18, 46, 12},
    {CQueueMakeView::IDC_GROUPS, 8, 32, 188, 116},
    {CQueueMakeView::IDC_ADD_EXTRAS, 144, 152, 52, 14},
    {CQueueMakeView::IDC_GRIP2, 201, 2, 4, 168},
    {CQueueMakeView::IDC_CURRENT_PACKS, 206, 2, 118, 168},
    {CQueueMakeView::IDC_PAGE_COUNTER, 212, 13, 80, 8},
    {CQueueMakeView::IDC_PAGE_SPIN, 304, 11, 9, 12},
    {CQueueMakeView::CPreviewCtl::IDC_PREVIEW, 212, 27, 102, 118},
    {-20, 212, 152, 30, 8}, // "&Copies:"
    {CQueueMakeView::IDC_COPIES, 244, 150, 32, 12},
    {CQueueMakeView::IDC_COPIES_SPIN, 276, 150, 9, 12},
};

// A rectangle with an exclusive right and bottom edge, as the layout rules count them.
struct Box {
    // The edges may cross while Arrange() moves them separately. Rect() then yields a width or
    // height of 0: left 100 and right 80 give width 0, not -20.
    int left = 0, top = 0, right = 0, bottom = 0;
    QRect Rect() const { return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top)); }
};

// Converts the edges rather than the width and height, so that neighbours still touch after
// rounding. The copies field ends at 244 + 32 = 276 and its stepper starts at 276, so both come
// from the same number and meet at the same pixel.
Box PixelBox(const FormRect& r)
{
    const DialogBaseUnits base = GetDialogBaseUnits();
    return Box{DialogUnitsToPixelsX(r.left, base), DialogUnitsToPixelsY(r.top, base),
               DialogUnitsToPixelsX(r.left + r.width, base), DialogUnitsToPixelsY(r.top + r.height, base)};
}

Box Moved(Box b, int dx, int dy)
{
    b.left += dx;
    b.right += dx;
    b.top += dy;
    b.bottom += dy;
    return b;
}

// The grip of a bar: a column of dots in the button colours.
QPixmap GripPixmap(const QPalette& palette, int width, int height)
{
    // At least 1 by 1, because a pixmap with a zero side is null and cannot be painted on.
    QPixmap pixmap(std::max(1, width), std::max(1, height));
    pixmap.fill(palette.color(QPalette::Button));
    QPainter p(&pixmap);
    const int x = std::max(0, width / 2 - 1);
    // The condition leaves room for the whole 2-pixel dot: a height of 10 draws dots at 2 and 6
    // and stops at 10. The single darker pixel covers the lower right of each dot as its shadow.
    for (int y = 2; y + 2 < height; y += 4) {
        p.fillRect(x, y, 2, 2, palette.color(QPalette::Light));
        p.fillRect(x + 1, y + 1, 1, 1, palette.color(QPalette::Disabled, QPalette::Text));
    }
    return pixmap;
}

// The clear-item picture: a small cross.
QPixmap ClearPixmap(const QPalette& palette, int size)
{
    QPixmap pixmap(std::max(1, size), std::max(1, size));
    // A new pixmap has undefined contents, so it is cleared before the cross is drawn.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(palette.color(QPalette::Text), 1.5));
    // The cross leaves three tenths of the size free on each side: a size of 10 draws from 3 to 7.
    const double a = size * 0.3, b = size * 0.7;
    p.drawLine(QPointF(a, a), QPointF(b, b));
    p.drawLine(QPointF(b, a), QPointF(a, b));
    return pixmap;
}

// A label that tells its owner of a click.
class CClickLabel : public QLabel {
public:
    CClickLabel(QWidget* parent, std::function<void()> clicked) : QLabel(parent), m_clicked(std::move(clicked)) {}

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QLabel::mouseReleaseEvent(event);
        // The release counts as a click only inside the label, so a press dragged off it and let
        // go elsewhere does nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->pos()) && m_clicked)
            m_clicked();
    }

private:
    std::function<void()> m_clicked;
};

// The list's row of the key selected, or none when the list lacks the key; a view not yet laid
// out has no list.
void SelectKeyIn(CButtonListCtl* list, const QString& key, bool scroll)
{
    if (!list)
        return;
    if (key.isEmpty() || !list->HasKey(key))
        list->ClearSelection();
    else
        list->SelectKey(key, scroll ? CButtonListCtl::Scroll::Yes : CButtonListCtl::Scroll::No);
}

} // namespace

QSize CQueueMakeView::GetFormSize()
{
    const DialogBaseUnits base = GetDialogBaseUnits();
    return QSize(DialogUnitsToPixelsX(kFormWidth, base), DialogUnitsToPixelsY(kFormHeight, base));
}

QSize CQueueMakeView::GetFormSizeThreeQuarters()
{
    // The height is cut to whole pixels: 301 gives 225, from 225.75.
    const QSize size = GetFormSize();
    return QSize(size.width(), int(size.height() * 0.75));
}

// Builds the controls once, then the pane layout, then the contents and states. m_tabs is made
// first and marks the view as built: Arrange(), event() and resizeEvent() test it before they
// touch the splitter or the other controls.
bool CQueueMakeView::Create()
{
    if (m_tabs)
        return true;
    setObjectName(QStringLiteral("CQueueMakeView"));
    const DialogBaseUnits base = GetDialogBaseUnits();
    // The label font: 7/8 of the vertical base unit high, in the dialog face.
    QFont label(QStringLiteral("MS Shell Dlg 2"));
    // Multiplying before dividing keeps the integer result right: a base height of 16 gives 14
    // pixels, while 7 / 8 on its own would be 0. The floor of 1 is there because a pixel size must
    // be above 0.
    label.setPixelSize(std::max(1, base.height * 7 / 8));
    m_tabs = new QTabWidget(this);
    m_tabs->setProperty("controlId", int(IDC_TABS));
    m_tabs->setObjectName(QStringLiteral("tabs"));
    // The tab pages stay empty. The lists are children of the view and lie over the tab control,
    // and Arrange() shows the ones that belong to the current tab.
    for (const char* text : {"Packs", "Composites", "Groups"})
        m_tabs->addTab(new QWidget(m_tabs), QString::fromLatin1(text));
    m_layoutsCaption = new QLabel(QStringLiteral("layouts"), this);
    m_layoutsCaption->setFont(label);
    m_layouts = new COptionsCtl(this, this);
    m_layouts->setProperty("controlId", int(IDC_LAYOUTS));
    m_layouts->setObjectName(QStringLiteral("layouts"));
    m_grip1 = new QLabel(this);
    m_grip1->setProperty("controlId", int(IDC_GRIP1));
    m_itemsCaption = new QLabel(QStringLiteral("items"), this);
    m_itemsCaption->setFont(label);
    m_clearItem = new CClickLabel(this, [this] {
        if (m_clearItem->isEnabled())
            OnClearItem();
    });
    m_clearItem->setProperty("controlId", int(IDC_CLEAR_ITEM));
    m_clearItem->setToolTip(QStringLiteral("Clear the item"));
    m_items = new COptionsCtl(this, this);
    m_items->setProperty("controlId", int(IDC_ITEMS));
    m_items->setObjectName(QStringLiteral("items"));
    SetupCompositesGrid();
    SetupGroupsGrid();
    m_grip2 = new QLabel(this);
    m_grip2->setProperty("controlId", int(IDC_GRIP2));
    // The grips lie on the bars, so mouse events must pass through them to the view, where event()
    // hands them to the splitter. Without this a bar could not be dragged by its grip.
    for (QLabel* grip : {m_grip1, m_grip2})
        grip->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_currentPacks = new QGroupBox(QStringLiteral("Current Packs"), this);
    m_currentPacks->setProperty("controlId", int(IDC_CURRENT_PACKS));
    m_counter = new QLabel(this);
    m_counter->setProperty("controlId", int(IDC_PAGE_COUNTER));
    m_pageStepper = new CUpDownCtl(this);
    m_pageStepper->setProperty("controlId", int(IDC_PAGE_SPIN));
    Preview()->raise();
    m_copiesCaption = new QLabel(QStringLiteral("&Copies:"), this);
    m_copiesEdit = new QLineEdit(this);
    m_copiesEdit->setProperty("controlId", int(IDC_COPIES));
    // The validator lets 0 and an empty field stand while the user types. ReadControls() turns 0
    // into 1 and keeps the last count when the field is empty.
    m_copiesEdit->setValidator(new QIntValidator(0, kMaxCopies, m_copiesEdit));
    m_copiesCaption->setBuddy(m_copiesEdit);
    m_copiesStepper = new CUpDownCtl(this);
    m_copiesStepper->setProperty("controlId", int(IDC_COPIES_SPIN));
    // The form's order is the stacking order: later controls lie over the tab control.
    for (int i = 1; i < kControlCount; ++i)
        if (QWidget* w = Control(kForm[i].id))
            w->raise();

    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        m_tab = ExtrasTab(index);
        Arrange();
    });
    // textEdited reports typing only, so the setText() calls in WriteControls() and
    // OnCopiesDelta() do not come back here as edits.
    connect(m_copiesEdit, &QLineEdit::textEdited, this, [this] { OnCopiesEdited(); });
    connect(m_copiesStepper, &CUpDownCtl::DeltaPos, this, [this](int delta) { OnCopiesDelta(delta); });
    connect(m_pageStepper, &CUpDownCtl::DeltaPos, this, [this](int delta) { StepPage(delta); });

    // The form as laid out, its settings and the bars.
    const Box tabs = PixelBox(kForm[0]), layouts = PixelBox(kForm[2]), items = PixelBox(kForm[6]),
              current = PixelBox(kForm[15]);
    const QSize form = GetFormSize();
    // Each bar starts midway in the gap between its neighbours: the Layouts list ends at unit 98
    // and the Items list starts at 106, so bar 1 lies at about 102; the tabs end at 200 and
    // "Current Packs" starts at 206, so bar 2 lies at about 203.
    m_panes.Start(form.width(), form.height(), (layouts.right + items.left) / 2, (tabs.right + current.left) / 2);
    m_panes.Load();
    m_settingsRead = true;
    m_grip1->setPixmap(GripPixmap(palette(), PixelBox(kForm[3]).Rect().width(), PixelBox(kForm[3]).Rect().height()));
    m_grip2->setPixmap(GripPixmap(palette(), PixelBox(kForm[14]).Rect().width(), PixelBox(kForm[14]).Rect().height()));
    m_clearItem->setPixmap(ClearPixmap(palette(), PixelBox(kForm[5]).Rect().height()));
    // Lets the view become smaller than its form; Arrange() then hides the controls that no longer
    // fit.
    setMinimumSize(1, 1);
    resize(form);

    m_layouts->setEnabled(false);
    m_items->setEnabled(false);
    UpdatePageCounter();
    if (EventSource* program = GetProgramEventSource())
        program->Advise(this);
    FillLists();
    EnterNoQueueState();
    // A form made while a job is open works on its selected queue at once.
    if (m_document && m_document->IsOpen()) {
        // Enables just the copies field and its stepper. The Layouts and Items lists stay disabled
        // from EnterNoQueueState() until a selection arrives and EnableLists() turns them on.
        m_queue = m_document->GetSelectedPackQueue();
        m_copiesEdit->setEnabled(true);
        m_copiesStepper->setEnabled(true);
    }
    // Done here directly because Qt holds back the resize event of a hidden widget until it is
    // shown, so resize() above may not have reached resizeEvent() yet.
    const auto bars = m_panes.BarsFromSettings(width());
    m_splitter.SetColumnLines({bars.first, bars.second});
    Arrange();
    return true;
}

// Ties the ids in kForm to the widgets. The result is null for an unknown id and for a control not
// made yet, so callers test it.
QWidget* CQueueMakeView::Control(int id) const
{
    switch (id) {
    case IDC_TABS: return m_tabs;
    case -2: return m_layoutsCaption;
    case IDC_LAYOUTS: return m_layouts;
    case IDC_GRIP1: return m_grip1;
    case -5: return m_itemsCaption;
    case IDC_CLEAR_ITEM: return m_clearItem;
    case IDC_ITEMS: return m_items;
    case IDC_COMPOSITE_VERSION_CAPTION: return m_compositeCaption;
    case IDC_COMPOSITE_VERSIONS: return m_compositeVersions;
    case IDC_COMPOSITES: return m_compositesGrid;
    case IDC_GROUP_VERSION_CAPTION: return m_groupCaption;
    case IDC_GROUP_VERSIONS: return m_groupVersions;
    case IDC_GROUPS: return m_groupsGrid;
    case IDC_ADD_EXTRAS: return m_addExtras;
    case IDC_GRIP2: return m_grip2;
    case IDC_CURRENT_PACKS: return m_currentPacks;
    case IDC_PAGE_COUNTER: return m_counter;
    case IDC_PAGE_SPIN: return m_pageStepper;
    case CPreviewCtl::IDC_PREVIEW: return m_preview;
    case -20: return m_copiesCaption;
    case IDC_COPIES: return m_copiesEdit;
    case IDC_COPIES_SPIN: return m_copiesStepper;
    default: return nullptr;
    }
}

// Places the controls afresh from their form rectangles, shifted by how far the bars and the
// bottom edge lie from where the form had them. Nothing is added to the previous geometry, so
// repeated calls do not drift.
void CQueueMakeView::Arrange()
{
    if (!m_tabs)
        return;
    std::vector<int> lines;
    m_splitter.GetColumnLines(lines);
    if (lines.size() < 2)
        return;
    const int bar1 = lines[0], bar2 = lines[1];
    const int clientWidth = width(), clientHeight = height();
    // dx1 and dx2 are the distances the bars have moved. With bar 1 moved by 30 and bar 2 by 50,
    // the Items list shifts its left edge by 30 and its right edge by 50, and so becomes 20 wider.
    const int dx1 = bar1 - m_panes.InitialBar1();
    const int dx2 = bar2 - m_panes.InitialBar2();
    const int dy = clientHeight - m_panes.InitialHeight();
    // What the third pane gains: a view 100 pixels wider with bar 2 moved 40 to the right leaves
    // it 60.
    const int dw3 = (clientWidth - m_panes.InitialWidth()) - dx2;
    // With the first pane closed, dx1 - bar1 + 13 comes to 13 - InitialBar1(), so the Items pane
    // keeps one fixed left edge however far below 0 the bar lies.
    const int e1 = bar1 <= 0 ? dx1 - bar1 + 13 : dx1;
    // When bar 2 has closed the second pane, the Layouts list grows 8 pixels less than bar 1 moved
    // and never shrinks below its form width: a move of 100 gives 92, a move of 5 gives 0.
    const int d1 = bar1 > 0 && bar2 <= bar1 ? std::max(dx1 - 8, 0) : dx1;
    const int tab = m_tabs->currentIndex();
    const bool packs = tab == PacksTab, composites = tab == CompositesTab, groups = tab == GroupsTab;
    // False when both left panes are closed; the tab control and the grids are then hidden.
    const bool panesLeft = bar1 > 0 || bar2 > bar1;

    Box place[kControlCount];
    bool shown[kControlCount] = {};
    for (int i = 0; i < kControlCount; ++i)
        place[i] = PixelBox(kForm[i]);
    // In form order; the right pane's limit comes from "Current Packs" as placed.
    place[0].right += dx2, place[0].bottom += dy, shown[0] = panesLeft;
    shown[1] = packs && place[1].right < bar1;
    // A list or caption must end before the bar on its right. Once the bar crosses its right edge
    // it is hidden rather than cut off.
    place[2].right += d1, place[2].bottom += dy, shown[2] = packs && place[2].right < bar1;
    place[3] = Moved(place[3], dx1, 0), shown[3] = packs;
    place[4] = Moved(place[4], e1, 0), shown[4] = packs && place[4].right < bar2;
    // With the first pane open e1 equals dx1, so the sum is dx2 and the cross keeps its distance
    // to bar 2, over the right end of the Items list. It hides when bar 1 reaches it.
    place[5] = Moved(place[5], e1 + (dx2 - dx1), 0), shown[5] = packs && bar1 < place[5].left;
    place[6].left += e1, place[6].right += dx2, place[6].bottom += dy, shown[6] = packs && place[6].right < bar2;
    shown[7] = composites && place[7].right < bar1;
    shown[8] = composites && place[8].right < bar1;
    // The grids span both left panes, so they follow bar 2 and take no notice of bar 1.
    place[9].right += dx2, place[9].bottom += dy, shown[9] = composites && panesLeft;
    shown[10] = groups && place[10].right < bar1;
    shown[11] = groups && place[11].right < bar1;
    place[12].right += dx2, place[12].bottom += dy, shown[12] = groups && panesLeft;
    place[13] = Moved(place[13], dx2, dy);
    // Hidden once bar 2 has been moved so far left that the button would start at or beyond the
    // view's left edge.
    shown[13] = (composites || groups) && place[13].left > 0;
    place[14] = Moved(place[14], dx2, 0), shown[14] = true;
    // The left edge follows bar 2. The right edge moves by dx2 + dw3, which is the change in the
    // view's width, so it keeps its distance to the view's right edge wherever bar 2 lies.
    place[15].left += dx2, place[15].right += dx2 + dw3, place[15].bottom += dy;
    shown[15] = place[15].right < clientWidth - 6;
    const int limit = place[15].right - 6;
    // The counter and its stepper keep their size and move with bar 2, so a pane that becomes too
    // narrow hides them. The preview below stretches with the pane instead, and the copies row
    // also follows the bottom edge.
    for (int i : {16, 17}) {
        place[i] = Moved(place[i], dx2, 0);
        shown[i] = place[i].right < limit;
    }
    place[18].left += dx2, place[18].right += dx2 + dw3, place[18].bottom += dy, shown[18] = place[18].right < limit;
    for (int i : {19, 20, 21}) {
        place[i] = Moved(place[i], dx2, dy);
        shown[i] = place[i].right < limit;
    }
    // Painting is held back so that the moves appear as one change instead of control by control.
    setUpdatesEnabled(false);
    for (int i = 0; i < kControlCount; ++i) {
        QWidget* w = Control(kForm[i].id);
        if (!w)
            continue;
        w->setGeometry(place[i].Rect());
        w->setVisible(shown[i]);
    }
    setUpdatesEnabled(true);
    update();
}

// Receives two kinds of events: notifications from the splitter that a bar was moved or
// double-clicked, and the mouse events from which the splitter works.
bool CQueueMakeView::event(QEvent* e)
{
    if (e->type() == SplitterNotifyEvent::EventType()) {
        auto* notify = static_cast<SplitterNotifyEvent*>(e);
        if (notify->message == WM_PANE_SPLITTER && m_tabs) {
            CQueueMakePaneLayout::Bars bars;
            // A wParam of 0 means the bars were dragged. The lines are turned into settings, and
            // the bars returned are written back to the splitter, since they may differ from where
            // the mouse left them.
            if (notify->wParam == 0) {
                std::vector<int> lines;
                m_splitter.GetColumnLines(lines);
                if (lines.size() < 2)
                    return true;
                bars = m_panes.SettingsFromBars(lines[0], lines[1], width());
            } else if (notify->wParam == 1) {
                // The low 16 bits of lParam carry the x position of the double click.
                bars = m_panes.ToggleFromDoubleClick(int(notify->lParam & 0xFFFF), width());
            } else {
                return true;
            }
            m_splitter.SetColumnLines({bars.first, bars.second});
            Arrange();
        }
        return true;
    }
    if (m_tabs) {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::UngrabMouse:
            // An event the splitter takes ends here; the others go on to QWidget as usual.
            if (m_splitter.FilterMessage(this, e))
                return true;
            break;
        default:
            break;
        }
    }
    return QWidget::event(e);
}

void CQueueMakeView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (!m_tabs || width() <= 0)
        return;
    m_splitter.FilterMessage(this, e);
    // The bars are worked out from the settings for the new width, not scaled from their present
    // lines, so a series of small resizes does not add up rounding errors.
    const auto bars = m_panes.BarsFromSettings(width());
    m_splitter.SetColumnLines({bars.first, bars.second});
    Arrange();
}

void CQueueMakeView::paintEvent(QPaintEvent* e)
{
    QWidget::paintEvent(e);
    m_splitter.OnPaint(this);
}

// ---- the Layouts and Items lists ----

void CQueueMakeView::FillLists()
{
    // Create() calls this whether or not there is a document; without one the lists stay empty.
    if (!m_layouts || !m_items || !m_document)
        return;
    // A failure while filling ends it; what was listed stays.
    const auto styledFor = [this](const QString& layout) -> DWORD {
        CDesignSet* set = PackLayouts();
        if (!set || !set->Contains(layout))
            return 0;
        // The multi-layout test comes first, so a layout that passes both tests is underlined, not
        // italic.
        if (set->IsMultiLayout(layout))
            return CButtonListCtl::Underline;
        if (set->IsLayoutCombo(layout))
            return CButtonListCtl::Italic;
        return 0;
    };
    // Lists the designs found in the folders from the top down to the template folder and notes
    // their key codes. A name met in several folders is listed once, at its first and highest
    // place.
    const auto fillFromFolders = [this](COptionsCtl* list, CDesignSet& set, CodeMap& codes,
                                        const std::function<DWORD(const QString&)>& style) {
        QStringList folders{QString()};
        QString prefix;
        const QString templateFolder = m_document->GetTemplateFolder();
        // Builds one path per level, so a template folder A\B/C is searched as the top level, A,
        // A/B and A/B/C. Both slashes separate parts, and doubled ones are skipped.
        for (const QString& part : templateFolder.split(QRegularExpression(QStringLiteral("[/\\\\]")), Qt::SkipEmptyParts)) {
            prefix = prefix.isEmpty() ? part : prefix + QLatin1Char('/') + part;
            folders << prefix;
        }
        std::set<QString> listed;
        for (const QString& folder : folders) {
            for (CDesignSet::Iterator it = set.FindFolder(folder); it; it = set.Next(it)) {
                const QString name = set.GetName(it);
                if (name.isEmpty() || !listed.insert(name).second)
                    continue;
                // The Items list passes no style function, so its rows get no style bits.
                const DWORD bits = style ? style(name) : 0;
                list->AddItemStyled(name, set.GetDescription(name), CButtonListCtl::Italic | CButtonListCtl::Underline, bits);
                const QString code = set.GetKey(name);
                if (!code.isEmpty())
                    codes.emplace(code, name);
            }
        }
    };
    const auto finish = [](COptionsCtl* list, const QString& remembered) {
        // Sorted first, so that the row selected again is the row shown.
        list->SortByText();
        if (!remembered.isEmpty() && list->HasKey(remembered))
            list->SelectKey(remembered, CButtonListCtl::Scroll::Yes);
        list->SetRedraw(true);
        list->update();
    };
    try {
        CDesigns* designs = m_document->GetDesigns();
        // Layouts.
        m_layouts->SetRedraw(false);
        // Read before the rows are deleted, so that finish() can select the same key again if it
        // is still listed.
        const QString rememberedLayout = m_layouts->GetSelectedKey();
        m_layouts->DeleteAllItems();
        m_layoutCodes.clear();
        const QString packSet = m_document->GetSelectedPackSet();
        CPacks packs(designs);
        if (!packSet.isEmpty())
            m_document->GetPackSets(packs);
        const int setIndex = packSet.isEmpty() ? -1 : packs.FindSet(CPacks::Key(packSet));
        // The folders are used when no pack set is selected and also when the selected one is not
        // found.
        if (setIndex >= 0) {
            const CPacks::CSet& set = packs.GetSet(CPacks::Key(setIndex));
            std::set<QString> listed;
            for (int i = 0; i < set.GetEntryCount(); ++i) {
                const CPacks::CSet::Entry& entry = set.GetEntry(i);
                // A set may use one layout in several entries; the first gives the description and
                // the key code, and later ones are skipped.
                if (!listed.insert(entry.layout).second)
                    continue;
                m_layouts->AddItemStyled(entry.layout, entry.description, CButtonListCtl::Italic | CButtonListCtl::Underline,
                                         styledFor(entry.layout));
                if (!entry.keyCode.isEmpty())
                    m_layoutCodes.emplace(entry.keyCode, entry.layout);
            }
        } else if (designs) {
            fillFromFolders(m_layouts, designs->GetPackLayoutSet(), m_layoutCodes, styledFor);
        }
        finish(m_layouts, rememberedLayout);
        // Items: pack sets do not apply to them.
        m_items->SetRedraw(false);
        const QString rememberedItem = m_items->GetSelectedKey();
        m_items->DeleteAllItems();
        m_itemCodes.clear();
        if (designs)
            fillFromFolders(m_items, designs->GetPlateSet(), m_itemCodes, nullptr);
        finish(m_items, rememberedItem);
    } catch (...) {
        // finish() may not have run for either list, and a list left with redraw off would stay
        // frozen on the screen.
        m_layouts->SetRedraw(true);
        m_items->SetRedraw(true);
    }
}

void CQueueMakeView::SetSelectedLayout(const QString& layout, bool scroll)
{
    m_selectedLayout = layout;
    SelectKeyIn(m_layouts, layout, scroll);
}

void CQueueMakeView::SetSelectedItem(const QString& item, bool scroll)
{
    m_selectedItem = item;
    SelectKeyIn(m_items, item, scroll);
}

// The way back from the list to the view: a row picked by the user ends up in the member that
// OnLayoutClick() or OnItemClick() reads.
void CQueueMakeView::SelectionChanged(CButtonListCtl* list, const QString& key)
{
    if (list == m_layouts)
        m_selectedLayout = key;
    else if (list == m_items)
        m_selectedItem = key;
}

void CQueueMakeView::Clicked(CButtonListCtl* list)
{
    // The queue changes after the click has finished.
    const bool shift = QApplication::keyboardModifiers() & Qt::ShiftModifier;
    // The Shift state is read now and carried along, because the key may be up again when the
    // timer runs. Naming the view as the timer's context drops the call if the view is destroyed
    // first.
    if (list == m_layouts)
        QTimer::singleShot(0, this, [this, shift] { OnLayoutClick(shift); });
    else if (list == m_items)
        QTimer::singleShot(0, this, [this, shift] { OnItemClick(shift); });
}

void CQueueMakeView::DoubleClicked(CButtonListCtl*) {}

// ---- clicks and copies ----

void CQueueMakeView::ReadControls()
{
    if (!m_copiesEdit)
        return;
    bool ok = false;
    const int value = m_copiesEdit->text().trimmed().toInt(&ok);
    // Text that is no number, such as an empty field, leaves the last count in m_copies.
    if (!ok)
        return;
    m_copies = std::clamp(value, 1, kMaxCopies);
}

// Shows the members in the controls. The page functions call UpdatePageCounter() before this, so
// that the counter text and the stepper state are current.
void CQueueMakeView::WriteControls()
{
    if (m_copiesEdit)
        m_copiesEdit->setText(QString::number(m_copies));
    if (m_counter)
        m_counter->setText(m_counterText);
    if (m_pageStepper)
        m_pageStepper->setEnabled(m_stepperEnabled);
}

void CQueueMakeView::OnLayoutClick(bool shift)
{
    RunCommand([&] {
        // The click runs late, so the selection may have been cleared in the meantime.
        if (m_selectedLayout.isEmpty())
            return;
        const int copies = CopiesOfClick(shift);
        // A copy, because changing the queue can select another page and with it another layout in
        // m_selectedLayout. The clicked layout is selected again afterwards, without scrolling the
        // list under the mouse.
        const QString layout = m_selectedLayout;
        ApplyLayout(layout, !shift, copies);
        SetSelectedLayout(layout, false);
    });
}

void CQueueMakeView::OnItemClick(bool shift)
{
    RunCommand([&] {
        if (m_selectedItem.isEmpty())
            return;
        ApplyItem(m_selectedItem, !shift, CopiesOfClick(shift));
    });
}

int CQueueMakeView::CopiesOfClick(bool shift)
{
    ReadControls();
    // A Shift-click adds to what is queued; with "reset copies" on it adds a single copy.
    const QueueViewOptions& options = QueueViewOptions::Get();
    // resetCopies is a pointer to the setting and may be null, which counts as off. With 5 in the
    // field and the setting on, a Shift-click uses 1 and the field then shows 1, while a plain
    // click uses 5.
    if (shift && options.resetCopies && *options.resetCopies) {
        m_copies = 1;
        WriteControls();
    }
    return std::max(1, m_copies);
}

// Clearing applies an empty item with one copy, whatever the copies field says, and then removes
// the selection from the Items list.
void CQueueMakeView::OnClearItem()
{
    RunCommand([&] {
        ApplyItem(QString(), true, 1);
        SetSelectedItem(QString());
    });
}

void CQueueMakeView::OnCopiesEdited()
{
    // The count passed on is the clamped one, so a typed 0 arrives as 1.
    ReadControls();
    ChangeCopies(m_copies);
}

void CQueueMakeView::OnCopiesDelta(int delta)
{
    ReadControls();
    // The stepper's inverted range: the up arrow's step of -1 adds a copy.
    const int copies = m_copies - delta;
    // The field and ChangeCopies() get the new count even when it is out of range, while m_copies
    // keeps the last valid one: a step down from 1 shows and passes 0, and m_copies stays 1.
    if (m_copiesEdit)
        m_copiesEdit->setText(QString::number(copies));
    if (copies >= 1 && copies <= kMaxCopies)
        m_copies = copies;
    ChangeCopies(copies);
}

bool CQueueMakeView::OnCommand(UINT id)
{
    if (id == QueueCmd::NewComposite) {
        NewClassComposites();
        return true;
    }
    // False tells the caller that the command is not handled here. The reset command returns true
    // even when there is no setting to toggle.
    if (id != ID_QUEUE_RESET_COPIES)
        return false;
    QueueViewOptions& options = QueueViewOptions::Get();
    if (options.resetCopies)
        *options.resetCopies = !*options.resetCopies;
    return true;
}

bool CQueueMakeView::OnUpdateCommand(UINT id, QAction* action)
{
    if (id == QueueCmd::NewComposite) {
        action->setEnabled(m_document && m_document->IsOpen());
        return true;
    }
    if (id != ID_QUEUE_RESET_COPIES)
        return false;
    const QueueViewOptions& options = QueueViewOptions::Get();
    // Without a setting the action is greyed and unchecked. It is made checkable first, since an
    // action shows a check mark only then.
    action->setEnabled(options.resetCopies != nullptr);
    action->setCheckable(true);
    action->setChecked(options.resetCopies && *options.resetCopies);
    return true;
}

void CQueueMakeView::NewClassComposites()
{
    PackFolderSelectionRequestEvent request;
    m_document->FireEvent(request);
    // The list is empty both when nobody answered the request and when all folders are chosen.
    const CObjectIDList folders = request.answered && !request.allFolders ? request.folders : CObjectIDList();
    // An empty result means that no composite was made, so the lists and the tab stay as they are.
    if (MakeClassComposites(m_document, folders, this).isEmpty())
        return;
    // The new composites are listed at once, ready to queue, on their tab.
    FillCompositeVersions();
    FillComposites();
    UpdateCompositeIndicators();
    if (m_tabs)
        m_tabs->setCurrentIndex(CompositesTab);
}

// ---- selection and queue states ----

void CQueueMakeView::TakeObjectSelection()
{
    // The request is filled in by whoever handles the event while FireEvent() runs, so the answer
    // can be read right after it.
    PackObjectSelectionRequestEvent request;
    m_document->FireEvent(request);
    if (request.answered && request.count == PackObjectSelectionRequestEvent::One) {
        SelectObject(request.object);
        m_objectPages.clear();
        m_currentPage = -1;
        m_objectPages = GetObjectPages(m_current);
        // An object without queued pages starts with no layout and no item selected; otherwise its
        // first page sets what is shown.
        if (m_objectPages.isEmpty()) {
            SetSelectedLayout(QString());
            SetSelectedItem(QString());
        } else {
            SelectPage(0);
        }
        EnableLists(true);
    } else if (request.answered && request.count == PackObjectSelectionRequestEvent::Several) {
        SetSeveralObjects(request.listType, request.ids);
    } else {
        // No answer is treated like an empty selection, which also disables the lists.
        ClearSelection();
    }
    ShowTakenSelection();
}

void CQueueMakeView::ShowTakenSelection()
{
    // OnPageAdded() collects new pages in m_touched; a new selection starts that list afresh.
    m_touched.clear();
    Preview()->Redraw();
    UpdatePageCounter();
    WriteControls();
}

void CQueueMakeView::TakeFolderSelection()
{
    PackFolderSelectionRequestEvent request;
    m_document->FireEvent(request);
    // Unlike in TakeObjectSelection(), no answer leaves the present selection alone.
    if (!request.answered)
        return;
    std::set<CObjectID> seen;
    const auto consider = [&](const CObjectID& subject) {
        // A subject can lie in several folders but is taken once. Testing this first also saves
        // repeating the image and order lookups for a subject already accepted.
        if (seen.count(subject))
            return;
        if (!request.includeUnmatched && m_document->GetSubjectImages(subject).isEmpty())
            return;
        // With the filter on, hasOrdered chooses the side: true keeps the subjects that have
        // ordered, false those that have not.
        if (request.orderFilterOn) {
            const bool ordered = IsObjectOrdered(*m_document, subject);
            if (request.hasOrdered != ordered)
                return;
        }
        seen.insert(subject);
    };
    if (request.allFolders) {
        for (const CObjectID& subject : m_document->GetSubjects())
            consider(subject);
    } else {
        for (const CObjectID& folder : request.folders)
            for (const CObjectID& subject : m_document->GetFolderSubjects(folder))
                consider(subject);
    }
    SetSeveralObjects(OT_SUBJECT, CObjectIDList(seen.begin(), seen.end()));
    ShowTakenSelection();
}

void CQueueMakeView::SetSeveralObjects(std::int32_t type, const CObjectIDList& keys)
{
    SelectObjects(type, keys);
    // Pages are stepped through for one object only, so with several there is no page list and the
    // current page is -1.
    m_objectPages.clear();
    m_currentPage = -1;
    SetSelectedLayout(QString());
    SetSelectedItem(QString());
    EnableLists(true);
    Preview()->Redraw();
}

void CQueueMakeView::ClearSelection()
{
    SelectNone();
    m_objectPages.clear();
    m_currentPage = -1;
    EnableLists(false);
    Preview()->Redraw();
}

void CQueueMakeView::EnableLists(bool enable)
{
    if (m_layouts)
        m_layouts->setEnabled(enable);
    if (m_items)
        m_items->setEnabled(enable);
}

// Drops the queue and the selection, sets the copies back to 1 and disables the queue controls.
// WriteControls() comes last so that the fields show these values.
void CQueueMakeView::EnterNoQueueState()
{
    m_queue = CObjectID();
    ClearSelection();
    m_copies = 1;
    // The element type is spelled out because the pointers are of different widget classes, from
    // which the compiler cannot deduce a common type. Controls not made yet are skipped.
    for (QWidget* w : std::initializer_list<QWidget*>{m_copiesEdit, m_copiesStepper, m_compositeVersions, m_groupVersions,
                                                      m_compositesGrid, m_groupsGrid})
        if (w)
            w->setEnabled(false);
    UpdatePageCounter();
    WriteControls();
}

void CQueueMakeView::OnPageAdded(const CObjectID& page)
{
    CPackPageRecord record;
    m_document->GetPackPage(page, record);
    // Only unprinted pages with a PrinterState of 1 are taken up; others change nothing in the
    // view.
    if (record.PrinterState != 1 || record.IsPrinted())
        return;
    // Noted before the test below, so pages added for other objects are collected too.
    m_touched.append(page);
    if (!IsPageOfCurrentObject(page))
        return;
    // The list is read again instead of appended to, so its order stays that of GetObjectPages().
    // The new page is then looked up in it and becomes the current one.
    m_objectPages = GetObjectPages(m_current);
    const int index = m_objectPages.indexOf(page);
    if (index >= 0)
        SelectPage(index);
    Preview()->Redraw();
    UpdatePageCounter();
    WriteControls();
}

void CQueueMakeView::OnPageRemoved(const CObjectID& page)
{
    // Cleared on each removal, even when the page belongs to another object or several objects are
    // selected.
    m_touched.clear();
    if (m_mode != OneObject)
        return;
    // The position must be found in the old list, since the list read again below may no longer
    // hold the page.
    const int index = m_objectPages.indexOf(page);
    if (index < 0)
        return;
    m_objectPages = GetObjectPages(m_current);
    // The page that moved up into the gap is selected, or the new last one: of four pages,
    // removing index 1 selects index 1, and removing index 3 leaves three pages and selects index
    // 2.
    if (m_objectPages.isEmpty())
        m_currentPage = -1;
    else
        SelectPage(std::min(index, int(m_objectPages.size()) - 1));
    Preview()->Redraw();
    UpdatePageCounter();
    WriteControls();
}
