// Owner-drawn controls on Qt widgets: the owner paints each item from its draw-item record.
#include "bmptool/profilecontrols.h"

#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace diffel {

namespace {

// Translates Qt's paint call for a list row into a DrawItemRecord and hands it to the combo's own
// handler, so rows and closed face are drawn by the same code. The delegate is a child of the
// combo, so m_combo stays valid while the delegate is in use.
class ProfileItemDelegate : public QStyledItemDelegate {
public:
    explicit ProfileItemDelegate(CProfileCombo* combo) : QStyledItemDelegate(combo), m_combo(combo) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        DrawItemRecord record;
        record.controlId = m_combo->Id();
        // The row number doubles as the index into the owner's entries, so the two must stay in
        // the same order.
        record.itemId = index.row();
        record.rect = option.rect;
        record.painter = painter;
        record.control = m_combo;
        if (option.state & QStyle::State_Selected)
            record.itemState |= ODS_SELECTED;
        if (!(option.state & QStyle::State_Enabled))
            record.itemState |= ODS_DISABLED;
        if (option.state & QStyle::State_HasFocus)
            record.itemState |= ODS_FOCUS;
        m_combo->Draw(record);
    }

    // The items keep the height the system gives a line of the list.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return QSize(option.rect.width(), option.fontMetrics.height() + 4);
    }

private:
    CProfileCombo* m_combo;
};

} // namespace

CProfileCombo::CProfileCombo(int id, DrawItemHandler draw, QWidget* parent)
    : QComboBox(parent)
    , m_id(id)
    , m_draw(std::move(draw))
{
    setItemDelegate(new ProfileItemDelegate(this));
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The items have no strings to measure, so the width comes from this character count instead
    // of the contents.
    setMinimumContentsLength(40);
}

CProfileCombo::~CProfileCombo() = default;

void CProfileCombo::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    // Only the frame and arrow are left to the style; the handler below paints the edit field.
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    DrawItemRecord record;
    record.controlId = m_id;
    // This is -1 when nothing is selected, so the handler must accept an index without an item.
    record.itemId = currentIndex();
    record.rect = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    record.painter = &painter;
    record.control = this;
    // Tells the handler that this is the closed face and not a row of the open list.
    record.itemState = ODS_COMBOBOXEDIT;
    if (!isEnabled())
        record.itemState |= ODS_DISABLED;
    if (hasFocus())
        record.itemState |= ODS_SELECTED | ODS_FOCUS;
    // The handler is called without a test, so it must not be empty: an empty std::function throws
    // when called.
    m_draw(record);
}

COwnerDrawnStatic::COwnerDrawnStatic(int id, DrawItemHandler draw, QWidget* parent)
    : QWidget(parent)
    , m_id(id)
    , m_draw(std::move(draw))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

COwnerDrawnStatic::~COwnerDrawnStatic() = default;

QSize COwnerDrawnStatic::sizeHint() const
{
    return QSize(200, fontMetrics().height() + 2);
}

void COwnerDrawnStatic::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawItemRecord record;
    record.controlId = m_id;
    record.itemId = 0;
    record.rect = rect();
    record.painter = &painter;
    record.control = this;
    if (!isEnabled())
        record.itemState |= ODS_DISABLED;
    m_draw(record);
}

CEllipsisStatic::CEllipsisStatic(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

CEllipsisStatic::~CEllipsisStatic() = default;

void CEllipsisStatic::SetText(const QString& text)
{
    m_text = text;
    update();
}

QSize CEllipsisStatic::sizeHint() const
{
    return QSize(200, fontMetrics().height() + 2);
}

void CEllipsisStatic::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    // The text is shortened anew at each paint and m_text stays whole, so a wider control shows
    // more of it.
    const QString shown = fontMetrics().elidedText(m_text, Qt::ElideRight, width());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

// Keeps the last path component with its separator and shortens the folder from its right end. At
// 10 pixels a character and a width of 220, "/usr/share/color/icc/Printer.icc" leaves 220 - 120 -
// 30 = 70 for the folder and becomes "/usr/sh.../Printer.icc".
QString PathEllipsis(const QString& text, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const int cut = std::max(text.lastIndexOf('/'), text.lastIndexOf('\\'));
    // With no separator (-1), or only a leading one (0), there is no folder to shorten and the
    // text is cut at its end.
    if (cut > 0) {
        const QString name = text.mid(cut);
        const QString ellipsis = QStringLiteral("...");
        const int room = width - metrics.horizontalAdvance(name) - metrics.horizontalAdvance(ellipsis);
        // Zero room still works: the folder shrinks to nothing and the ellipsis and name fill the
        // width exactly. Negative room falls through to cutting the end.
        if (room >= 0) {
            QString folder = text.left(cut);
            while (!folder.isEmpty() && metrics.horizontalAdvance(folder) > room)
                folder.chop(1);
            return folder + ellipsis + name;
        }
    }
    return metrics.elidedText(text, Qt::ElideRight, width);
}

} // namespace diffel
