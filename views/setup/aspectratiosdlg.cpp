// The aspect ratio and head guides dialog: a grid of guides with swatch colour cells, the trim,
// the head guide and, unless hidden, the program-wide look of the head guide.
#include "views/setup/aspectratiosdlg.h"

#include "document/aspectratios.h"
#include "platform/widgets/dialogunits.h"
#include "platform/ui/messagebox.h"
#include "views/common/listgrid.h"
#include "views/setup/viewoptions.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace {

// Edits a caller's AspectRatios, plus the program's head guide style and guide line option,
// through widgets that hold working copies. The constructor fills the widgets, and UpdateDialog
// then works out which controls, OK among them, are enabled. While the dialog is open the grid is
// the working list: AppendRow makes a row from an entry, RowIsReadOnly reads its cell flags and
// accept turns the rows back into entries. The settings are written only in accept, after its
// number checks, so Cancel has nothing to undo. The Column order must match the header labels in
// BuildGrid.
enum Column { DescriptionColumn, WidthColumn, HeightColumn, ColorColumn, OnColumn, ColumnCount };

// The colour cell keeps its colour reference here.
constexpr int ColorRole = Qt::UserRole + 1;

// A colour reference holds red in its low byte, then green, then blue: 0x00FF8000 gives red 0,
// green 128, blue 255. Bits above the low 24 are ignored.
QColor ToQColor(std::uint32_t colorRef)
{
    return QColor(int(colorRef & 0xFF), int((colorRef >> 8) & 0xFF), int((colorRef >> 16) & 0xFF));
}

// The inverse of ToQColor; alpha is dropped and the top byte is 0.
std::uint32_t ToColorRef(const QColor& color)
{
    return std::uint32_t(color.red()) | (std::uint32_t(color.green()) << 8) | (std::uint32_t(color.blue()) << 16);
}

// Runs modally and changes colorRef only when the user accepts, so callers can pass their current
// value and act on true.
bool ChooseColor(QWidget* parent, std::uint32_t& colorRef)
{
    QColorDialog dialog(ToQColor(colorRef), parent);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    colorRef = ToColorRef(dialog.selectedColor());
    return true;
}

// The integer a text begins with, as the C library reads it; anything else is 0.
std::int32_t LeadingInt(const QString& text)
{
    // Leading spaces and a sign are accepted and trailing text is ignored: "12abc" gives 12, while
    // "abc", "-" and an empty text give 0.
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?[0-9]+)"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return 0;
    bool ok = false;
    // Too many digits for 64 bits fail the conversion and go to the limit of their sign. A number
    // that fits 64 bits but not 32 is clamped below, so 3000000000 gives 2147483647.
    const qlonglong value = match.captured(1).toLongLong(&ok);
    if (!ok)
        return match.captured(1).startsWith(QLatin1Char('-')) ? std::numeric_limits<std::int32_t>::min()
                                                               : std::numeric_limits<std::int32_t>::max();
    return std::int32_t(std::clamp<qlonglong>(value, std::numeric_limits<std::int32_t>::min(),
                                              std::numeric_limits<std::int32_t>::max()));
}

// 0 shows as an empty field.
QString IntOrEmpty(std::int32_t value)
{
    return value == 0 ? QString() : QString::number(value);
}

// Rounds to the nearest whole percent. The float 0.29 is stored slightly low, so times 100 it is
// about 28.999999; adding 0.5 and flooring gives 29, where a plain cast would give 28.
int Percent(float fraction)
{
    return int(std::floor(double(fraction) * 100.0 + 0.5));
}

// The validator limits typing, not setText, and an empty field passes it, so readers must still
// cope with empty text. It belongs to the edit and is deleted with it.
QLineEdit* NumberEdit(QWidget* parent, const char* name, const QString& pattern)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
    edit->setMaximumWidth(DialogUnitsToPixelsX(28, GetDialogBaseUnits()));
    return edit;
}

QLineEdit* SignedEdit(QWidget* parent, const char* name)
{
    // Nine digits keep typed values within 32 bits: 999999999 is below 2147483647.
    return NumberEdit(parent, name, QStringLiteral("[+-]?[0-9]{0,9}"));
}

QLineEdit* UnsignedEdit(QWidget* parent, const char* name)
{
    return NumberEdit(parent, name, QStringLiteral("[0-9]{0,9}"));
}

QRadioButton* Radio(QWidget* parent, const char* name, const QString& text, QButtonGroup* group, int id)
{
    auto* radio = new QRadioButton(text, parent);
    radio->setObjectName(QString::fromLatin1(name));
    group->addButton(radio, id);
    return radio;
}

// The colour column: a swatch inset by 1.1 dialog units with a white frame; editing a cell
// asks the dialog to open the colour dialog instead of an editor.
class ColorCellDelegate : public QStyledItemDelegate {
public:
    ColorCellDelegate(std::function<void(int)> edit, QObject* parent)
        : QStyledItemDelegate(parent), m_edit(std::move(edit))
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem background(option);
        initStyleOption(&background, index);
        background.text.clear();
        QStyle* style = background.widget ? background.widget->style() : nullptr;
        if (style)
            style->drawControl(QStyle::CE_ItemViewItem, &background, painter, background.widget);
        // A horizontal dialog unit is a quarter of the base width, a vertical one an eighth of the
        // base height. With a base of 8 by 16 both insets come to 2.2 and are cut to 2 pixels.
        const DialogBaseUnits base = GetDialogBaseUnits();
        const int dx = int(base.width * 1.1 / 4);
        const int dy = int(base.height * 1.1 / 8);
        const QRect r = option.rect.adjusted(dx, dy, -dx, -dy);
        if (r.isEmpty())
            return;
        painter->save();
        painter->fillRect(r, ToQColor(index.data(ColorRole).toUInt()));
        painter->setPen(Qt::white);
        painter->drawLine(r.topLeft(), r.topRight());
        painter->drawLine(r.topRight(), r.bottomRight());
        painter->drawLine(r.bottomRight(), r.bottomLeft());
        painter->drawLine(r.bottomLeft(), r.topLeft());
        painter->restore();
    }

    // A double click is taken here, before the view asks for an editor it would not get.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        // Returning true tells the view the event is used, so a double click queues one colour
        // dialog. A cell without the editable flag, as in an inherited row, goes on to the base
        // class.
        if (event->type() == QEvent::MouseButtonDblClick && (index.flags() & Qt::ItemIsEditable)) {
            QueueEdit(index.row());
            return true;
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

    // Reached when the view starts an edit in another way, such as from the keyboard. Null tells
    // it that there is no editor widget.
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        QueueEdit(index.row());
        return nullptr;
    }

private:
    // The colour dialog runs after the view has finished with the event that began the edit.
    void QueueEdit(int row) const
    {
        // The lambda holds its own copies of the callback and the row, so it does not need the
        // delegate when it runs. Qt drops the queued call if the parent is destroyed first.
        std::function<void(int)> edit = m_edit;
        QMetaObject::invokeMethod(parent(), [edit, row] { edit(row); }, Qt::QueuedConnection);
    }

    std::function<void(int)> m_edit;
};

} // namespace

// Members are initialised in the order the header declares them, and some depend on it: m_general
// must exist before the fade and colour widgets that take it as parent, and m_buttons before m_ok
// is fetched from it. m_lineColor is a working copy, written back in accept.
CAspectRatiosDlg::CAspectRatiosDlg(AspectRatios* ratios, bool showGeneral, QWidget* parent)
    : QDialog(parent)
    , m_ratios(ratios)
    , m_lineColor(GetHeadGuideStyle().LineColor)
    , m_trimOn(new QCheckBox(QStringLiteral("&Trim images to an aspect ratio of"), this))
    , m_trimX(SignedEdit(this, "trimX"))
    , m_trimY(SignedEdit(this, "trimY"))
    , m_guideStyle(new QButtonGroup(this))
    , m_grid(new QTableWidget(this))
    , m_new(new QPushButton(QStringLiteral("&New"), this))
    , m_remove(new QPushButton(QStringLiteral("&Remove"), this))
    , m_up(new QToolButton(this))
    , m_down(new QToolButton(this))
    , m_guideOn(new QCheckBox(QStringLiteral("Enable &head guide"), this))
    , m_ovalLabel(new QLabel(QStringLiteral("Indicate &oval with relative width/height of"), this))
    , m_ovalX(SignedEdit(this, "ovalX"))
    , m_ovalY(SignedEdit(this, "ovalY"))
    , m_positionLabel(new QLabel(QStringLiteral("&Position of top && bottom (% of image height from the top)"), this))
    , m_top(UnsignedEdit(this, "top"))
    , m_bottom(UnsignedEdit(this, "bottom"))
    , m_centerLabel(new QLabel(QStringLiteral("Position of horizontal &center (% of image width from the left)"), this))
    , m_center(UnsignedEdit(this, "center"))
    , m_general(new QGroupBox(QStringLiteral("General head guide parameters"), this))
    , m_lineType(new QButtonGroup(this))
    , m_fadeOn(new QCheckBox(QStringLiteral("&Fade background"), m_general))
    , m_fadeAmount(UnsignedEdit(m_general, "fadeAmount"))
    , m_lineColorButton(new QToolButton(m_general))
    , m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
    , m_ok(m_buttons->button(QDialogButtonBox::Ok))
{
    setWindowTitle(QStringLiteral("Aspect Ratio & Head Guides"));
    m_trimOn->setObjectName(QStringLiteral("trimOn"));
    m_grid->setObjectName(QStringLiteral("ratiosGrid"));
    m_new->setObjectName(QStringLiteral("newButton"));
    m_remove->setObjectName(QStringLiteral("removeButton"));
    m_up->setObjectName(QStringLiteral("upButton"));
    m_down->setObjectName(QStringLiteral("downButton"));
    m_up->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    m_down->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    m_guideOn->setObjectName(QStringLiteral("headGuideOn"));
    m_general->setObjectName(QStringLiteral("generalGroup"));
    m_fadeOn->setObjectName(QStringLiteral("fadeOn"));
    m_lineColorButton->setObjectName(QStringLiteral("lineColor"));
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
    m_ovalLabel->setBuddy(m_ovalX);
    m_positionLabel->setBuddy(m_top);
    m_centerLabel->setBuddy(m_center);

    auto* layout = new QVBoxLayout(this);
    auto* trim = new QHBoxLayout;
    trim->addWidget(m_trimOn);
    trim->addWidget(m_trimX);
    trim->addWidget(new QLabel(QStringLiteral(":"), this));
    trim->addWidget(m_trimY);
    trim->addStretch();
    layout->addLayout(trim);

    auto* guides = new QHBoxLayout;
    guides->addWidget(new QLabel(QStringLiteral("Indicate the following guides:"), this));
    // Ids 0 and 1 stand for SolidARLinesOption being false and true; accept tests for 1.
    guides->addWidget(Radio(this, "dottedGuides", QStringLiteral("&dotted"), m_guideStyle, 0));
    guides->addWidget(Radio(this, "solidGuides", QStringLiteral("&solid"), m_guideStyle, 1));
    guides->addStretch();
    layout->addLayout(guides);

    auto* list = new QHBoxLayout;
    list->addWidget(m_grid, 1);
    auto* listButtons = new QVBoxLayout;
    listButtons->addWidget(m_new);
    listButtons->addWidget(m_remove);
    listButtons->addWidget(m_up);
    listButtons->addWidget(m_down);
    listButtons->addStretch();
    list->addLayout(listButtons);
    layout->addLayout(list);

    layout->addWidget(m_guideOn);
    auto* guide = new QGridLayout;
    guide->addWidget(m_ovalLabel, 0, 0);
    guide->addWidget(m_ovalX, 0, 1);
    guide->addWidget(m_ovalY, 0, 2);
    guide->addWidget(m_positionLabel, 1, 0);
    guide->addWidget(m_top, 1, 1);
    guide->addWidget(m_bottom, 1, 2);
    guide->addWidget(m_centerLabel, 2, 0);
    guide->addWidget(m_center, 2, 1);
    layout->addLayout(guide);

    auto* general = new QGridLayout(m_general);
    auto* outline = new QHBoxLayout;
    outline->addWidget(new QLabel(QStringLiteral("Outline"), m_general));
    // These ids are the LineType values themselves: the constructor looks a button up by LineType
    // and accept stores checkedId.
    outline->addWidget(Radio(m_general, "outlineNone", QStringLiteral("non&e"), m_lineType, 0));
    outline->addWidget(Radio(m_general, "outlineDotted", QStringLiteral("&dotted"), m_lineType, 1));
    outline->addWidget(Radio(m_general, "outlineSolid", QStringLiteral("&solid"), m_lineType, 2));
    outline->addStretch();
    general->addLayout(outline, 0, 0, 1, 2);
    auto* fade = new QHBoxLayout;
    fade->addWidget(m_fadeOn);
    auto* by = new QLabel(QStringLiteral("- b&y"), m_general);
    by->setBuddy(m_fadeAmount);
    fade->addWidget(by);
    fade->addWidget(m_fadeAmount);
    fade->addWidget(new QLabel(QStringLiteral("%"), m_general));
    fade->addStretch();
    general->addLayout(fade, 1, 0);
    auto* color = new QHBoxLayout;
    auto* colorLabel = new QLabel(QStringLiteral("Co&lor"), m_general);
    colorLabel->setBuddy(m_lineColorButton);
    color->addWidget(colorLabel);
    color->addWidget(m_lineColorButton);
    general->addLayout(color, 1, 1);
    layout->addWidget(m_general);
    layout->addWidget(m_buttons);
    // A workspace's settings leave the program-wide block alone; the dialog closes up over it.
    if (!showGeneral)
        m_general->hide();

    // The widgets are filled before their signals are connected, so no slot runs on a half-filled
    // dialog; the two calls at the end set the first enabled states.
    const HeadGuideStyle& headStyle = GetHeadGuideStyle();
    const AspectRatios& value = *m_ratios;
    m_trimOn->setChecked(value.trim.IsOn);
    m_trimX->setText(IntOrEmpty(value.trim.X));
    m_trimY->setText(IntOrEmpty(value.trim.Y));
    m_guideOn->setChecked(value.headGuide.IsOn);
    m_ovalX->setText(IntOrEmpty(value.headGuide.X));
    m_ovalY->setText(IntOrEmpty(value.headGuide.Y));
    m_top->setText(QString::number(Percent(value.headGuide.Top)));
    m_bottom->setText(QString::number(Percent(value.headGuide.Bottom)));
    m_center->setText(QString::number(Percent(value.headGuide.Center)));
    if (QAbstractButton* type = m_lineType->button(headStyle.LineType))
        type->setChecked(true);
    m_fadeOn->setChecked(headStyle.FadeOn);
    m_fadeAmount->setText(QString::number(headStyle.FadeAmount));
    m_guideStyle->button(SolidARLinesOption() ? 1 : 0)->setChecked(true);
    ShowLineColor();
    BuildGrid();

    connect(m_buttons, &QDialogButtonBox::accepted, this, &CAspectRatiosDlg::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &CAspectRatiosDlg::reject);
    connect(m_new, &QPushButton::clicked, this, &CAspectRatiosDlg::NewRow);
    connect(m_remove, &QPushButton::clicked, this, &CAspectRatiosDlg::RemoveRow);
    connect(m_up, &QToolButton::clicked, this, &CAspectRatiosDlg::MoveUp);
    connect(m_down, &QToolButton::clicked, this, &CAspectRatiosDlg::MoveDown);
    connect(m_lineColorButton, &QToolButton::clicked, this, &CAspectRatiosDlg::ChooseLineColor);
    connect(m_trimOn, &QCheckBox::clicked, this, &CAspectRatiosDlg::EnableTrim);
    // m_top, m_bottom and m_center are left out because UpdateDialog does not read their text;
    // ReadUnsigned checks them in accept.
    for (QLineEdit* edit : {m_trimX, m_trimY, m_ovalX, m_ovalY, m_fadeAmount})
        connect(edit, &QLineEdit::textChanged, this, &CAspectRatiosDlg::UpdateDialog);
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{m_guideOn, m_fadeOn})
        connect(button, &QAbstractButton::clicked, this, &CAspectRatiosDlg::UpdateDialog);
    connect(m_lineType, &QButtonGroup::idClicked, this, &CAspectRatiosDlg::UpdateDialog);
    connect(m_grid, &QTableWidget::currentCellChanged, this, &CAspectRatiosDlg::UpdateDialog);

    UpdateDialog();
    EnableTrim();
}

CAspectRatiosDlg::~CAspectRatiosDlg() = default;

void CAspectRatiosDlg::BuildGrid()
{
    const DialogBaseUnits base = GetDialogBaseUnits();
    m_grid->setColumnCount(ColumnCount);
    m_grid->setHorizontalHeaderLabels(QStringLiteral("Description|Width|Height|Color|On").split(QLatin1Char('|')));
    m_grid->horizontalHeaderItem(DescriptionColumn)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int c = WidthColumn; c < ColumnCount; ++c)
        m_grid->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignCenter);
    // The row header is the grid's narrow fixed column.
    listgrid::SetFixedColumnAndRow(m_grid, DialogUnitsToPixelsX(6.5, base), DialogUnitsToPixelsY(9, base));
    m_grid->horizontalHeader()->setSectionResizeMode(DescriptionColumn, QHeaderView::Stretch);
    // Fixed widths, widened where the header's text needs more in this font.
    for (int c = WidthColumn; c < ColumnCount; ++c) {
        m_grid->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Fixed);
        m_grid->setColumnWidth(c, listgrid::FitHeader(m_grid, c, DialogUnitsToPixelsX(20, base)));
    }
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The view does not take ownership of a column delegate, so the dialog is given as its parent.
    // The dialog is thereby also the context of the queued call.
    m_grid->setItemDelegateForColumn(ColorColumn, new ColorCellDelegate([this](int row) { EditColorCell(row); }, this));

    m_grid->setUpdatesEnabled(false);
    for (const AspectRatio& entry : m_ratios->List())
        AppendRow(entry);
    m_grid->setUpdatesEnabled(true);
}

void CAspectRatiosDlg::AppendRow(const AspectRatio& entry)
{
    const int row = m_grid->rowCount();
    m_grid->insertRow(row);
    // Width and height hold ints, so the grid edits them with a spin box.
    auto* description = new QTableWidgetItem(entry.description);
    auto* width = new QTableWidgetItem;
    width->setData(Qt::EditRole, int(entry.width));
    auto* height = new QTableWidgetItem;
    height->setData(Qt::EditRole, int(entry.height));
    auto* color = new QTableWidgetItem;
    color->setData(ColorRole, uint(entry.color));
    auto* on = new QTableWidgetItem;
    // The flags leave out ItemIsEditable: the On cell is toggled by its check box and stays usable
    // in an inherited row.
    on->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    on->setCheckState(entry.on ? Qt::Checked : Qt::Unchecked);
    // An inherited entry can only be switched on and off.
    if (entry.readOnly) {
        // The cleared flag is also the grid's only record that the row is inherited. RowIsReadOnly
        // reads it from the description cell, so that cell must stay in this list.
        for (QTableWidgetItem* item : {description, width, height, color})
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    }
    m_grid->setItem(row, DescriptionColumn, description);
    m_grid->setItem(row, WidthColumn, width);
    m_grid->setItem(row, HeightColumn, height);
    m_grid->setItem(row, ColorColumn, color);
    m_grid->setItem(row, OnColumn, on);
}

// A row without a description item, or a row number out of range, counts as read-only.
bool CAspectRatiosDlg::RowIsReadOnly(int row) const
{
    const QTableWidgetItem* item = m_grid->item(row, DescriptionColumn);
    return !item || !(item->flags() & Qt::ItemIsEditable);
}

// Works from the current widget values and keeps no state of its own, so it can be called again
// after any change.
void CAspectRatiosDlg::UpdateDialog()
{
    const int focus = m_grid->currentRow();
    const bool focusEditable = focus >= 0 && !RowIsReadOnly(focus);
    m_remove->setEnabled(focusEditable);
    // An own row cannot go up past an inherited one. With rows 0 and 1 inherited and 2 and 3 own,
    // row 2 can only go down and row 3 only up.
    m_up->setEnabled(focusEditable && focus >= 1 && !RowIsReadOnly(focus - 1));
    m_down->setEnabled(focusEditable && focus < m_grid->rowCount() - 1);

    const bool guideOn = m_guideOn->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{m_ovalLabel, m_ovalX, m_ovalY, m_positionLabel, m_top, m_bottom,
                                                      m_centerLabel, m_center})
        w->setEnabled(guideOn);

    // An empty or zero side counts as bad, but only while its check box is on: 4 and an empty
    // field block OK with the trim on, not with it off.
    const bool badTrim = m_trimOn->isChecked() && (LeadingInt(m_trimX->text()) <= 0 || LeadingInt(m_trimY->text()) <= 0);
    const bool badOval = guideOn && (LeadingInt(m_ovalX->text()) <= 0 || LeadingInt(m_ovalY->text()) <= 0);
    bool fadeRead = false;
    // A number above 100 blocks OK: 100 passes, 101 does not. Empty text fails to read and leaves
    // OK alone, so that accept can show its message instead.
    const uint fade = m_fadeAmount->text().toUInt(&fadeRead);
    m_ok->setEnabled(!badTrim && !badOval && !(fadeRead && fade > 100));
}

void CAspectRatiosDlg::EnableTrim()
{
    m_trimX->setEnabled(m_trimOn->isChecked());
    m_trimY->setEnabled(m_trimOn->isChecked());
    // The trim sides count for OK only while the trim is on.
    UpdateDialog();
}

void CAspectRatiosDlg::NewRow()
{
    AppendRow(AspectRatio());
    listgrid::EditLastRow(m_grid, DescriptionColumn);
    // The row count has changed, so whether Down applies must be worked out again.
    UpdateDialog();
}

void CAspectRatiosDlg::RemoveRow()
{
    if (listgrid::RemoveCurrentRow(m_grid, [this](int row) { return RowIsReadOnly(row); }))
        UpdateDialog();
}

void CAspectRatiosDlg::MoveUp()
{
    // The offset is -1 for one row up and 1 for one row down. After a move the row has other
    // neighbours, so the buttons are refreshed.
    if (listgrid::MoveCurrentRow(m_grid, -1, [this](int row) { return RowIsReadOnly(row); }))
        UpdateDialog();
}

void CAspectRatiosDlg::MoveDown()
{
    if (listgrid::MoveCurrentRow(m_grid, 1, [this](int row) { return RowIsReadOnly(row); }))
        UpdateDialog();
}

void CAspectRatiosDlg::EditColorCell(int row)
{
    // The call may come late from the delegate's queue, or from outside the class, so the row is
    // checked here; item() gives null if it no longer exists.
    QTableWidgetItem* item = m_grid->item(row, ColorColumn);
    if (!item || !(item->flags() & Qt::ItemIsEditable))
        return;
    std::uint32_t color = item->data(ColorRole).toUInt();
    if (ChooseColor(this, color))
        item->setData(ColorRole, uint(color));
}

// Changes only the working copy and its swatch; the program's style waits for accept.
void CAspectRatiosDlg::ChooseLineColor()
{
    if (ChooseColor(this, m_lineColor))
        ShowLineColor();
}

// Must run after each change of m_lineColor, since the button shows a pixmap made from it. The
// icon size follows the pixmap, or the button would scale the swatch down to its default size.
void CAspectRatiosDlg::ShowLineColor()
{
    QPixmap swatch(DialogUnitsToPixelsX(16, GetDialogBaseUnits()), DialogUnitsToPixelsY(8, GetDialogBaseUnits()));
    swatch.fill(ToQColor(m_lineColor));
    m_lineColorButton->setIcon(QIcon(swatch));
    m_lineColorButton->setIconSize(swatch.size());
}

// Empty text is the case that matters, as the validators let it through. The focus and selection
// are set after the message closes, so the user can type over the field at once.
bool CAspectRatiosDlg::ReadUnsigned(QLineEdit* edit, unsigned& value)
{
    bool ok = false;
    value = edit->text().trimmed().toUInt(&ok);
    if (ok)
        return true;
    AfxMessageBox(QStringLiteral("Please enter an unsigned integer."), MB_ICONEXCLAMATION);
    edit->setFocus();
    edit->selectAll();
    return false;
}

void CAspectRatiosDlg::accept()
{
    // Enter may reach accept while the values forbid OK.
    if (!m_ok->isEnabled())
        return;
    unsigned top = 0, bottom = 0, center = 0, fade = 0;
    // The chain stops at the first bad field, so one message appears. All four are read before
    // anything is stored, so a failure leaves the settings untouched. They must hold numbers even
    // with the head guide or the fade off.
    if (!ReadUnsigned(m_top, top) || !ReadUnsigned(m_bottom, bottom) || !ReadUnsigned(m_center, center) ||
        !ReadUnsigned(m_fadeAmount, fade))
        return;

    // Keys are not kept: the entries are new to whoever stores them.
    AspectRatioList list;
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        // The read-only state is taken back from the cell flags, so an inherited row gives a
        // read-only entry again.
        AspectRatio entry(RowIsReadOnly(row));
        entry.description = m_grid->item(row, DescriptionColumn)->text();
        entry.width = m_grid->item(row, WidthColumn)->data(Qt::EditRole).toInt();
        entry.height = m_grid->item(row, HeightColumn)->data(Qt::EditRole).toInt();
        entry.color = m_grid->item(row, ColorColumn)->data(ColorRole).toUInt();
        entry.on = m_grid->item(row, OnColumn)->checkState() == Qt::Checked;
        list.append(entry);
    }
    AspectRatios& value = *m_ratios;
    value.SetList(list);
    value.trim.IsOn = m_trimOn->isChecked();
    // The sides are stored even with the trim off, so typed numbers are kept for when it is turned
    // on; in that case they may be 0.
    value.trim.X = LeadingInt(m_trimX->text());
    value.trim.Y = LeadingInt(m_trimY->text());
    HeadGuide& guide = value.headGuide;
    guide.IsOn = m_guideOn->isChecked();
    guide.X = LeadingInt(m_ovalX->text());
    guide.Y = LeadingInt(m_ovalY->text());
    // The two fields may be filled in either order: 80 and 10 give Top 0.1 and Bottom 0.8.
    // Dividing by 100.0 avoids integer division, which would make both 0.
    guide.Top = float(std::min(top, bottom) / 100.0);
    guide.Bottom = float(std::max(top, bottom) / 100.0);
    guide.Center = float(center / 100.0);

    // This is a reference to the program-wide style. The constructor fills the general block even
    // when it is hidden, so its widgets can be read here either way.
    HeadGuideStyle& headStyle = GetHeadGuideStyle();
    headStyle.LineType = m_lineType->checkedId();
    headStyle.LineColor = m_lineColor;
    headStyle.FadeOn = m_fadeOn->isChecked();
    headStyle.FadeAmount = int(fade);
    SolidARLinesOption() = m_guideStyle->checkedId() == 1;
    QDialog::accept();
}

void InstallAspectRatiosDialog()
{
    // The dialog lives only for the call, so ratios has to outlive just exec. True means that OK
    // stored the values; after Cancel ratios is as it was.
    SetAspectRatiosDialogRunner([](AspectRatios& ratios, QWidget* parent) {
        CAspectRatiosDlg dialog(&ratios, true, parent);
        return dialog.exec() == QDialog::Accepted;
    });
}
