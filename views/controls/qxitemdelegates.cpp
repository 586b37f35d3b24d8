// The combo-box and text delegates.
#include "views/controls/qxitemdelegates.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {
// Registered under its own name so that the choices can travel inside a QVariant.
const int kOptionsType = qRegisterMetaType<QxComboBoxItemDelegate::options_t>("QxComboBoxItemDelegate::options_t");
} // namespace

// Naming the constant here counts as a use of it; the registration itself runs when the constant
// is initialised.
QxComboBoxItemDelegate::QxComboBoxItemDelegate(QObject* parent) : QItemDelegate(parent) { (void)kOptionsType; }

QWidget* QxComboBoxItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                              const QModelIndex& index) const
{
    auto* box = new QComboBox(parent);
    // A cell without choices in this role gets an empty box.
    const QVariant choices = index.data(Qt::UserRole);
    const options_t options = choices.canConvert<options_t>() ? choices.value<options_t>() : options_t();
    for (const auto& option : options)
        box->addItem(option.first, option.second);
    return box;
}

void QxComboBoxItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* box = qobject_cast<QComboBox*>(editor);
    if (!box)
        return;
    const int value = index.data(Qt::EditRole).toInt();
    // findData gives -1 for a value that is not among the choices; the box then has no current
    // entry, and setModelData leaves the cell alone.
    box->setCurrentIndex(box->findData(value, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void QxComboBoxItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* box = qobject_cast<QComboBox*>(editor);
    if (!box)
        return;
    // No current entry leaves the cell as it was rather than writing an invalid value.
    if (box->currentIndex() < 0)
        return;
    // The cell receives the value of the chosen entry, not its text.
    model->setData(index, box->currentData(Qt::UserRole), Qt::EditRole);
}

QxTextItemDelegate::QxTextItemDelegate(const QString& pattern, QObject* parent)
    : QItemDelegate(parent), m_pattern(pattern)
{
}

QWidget* QxTextItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* edit = new QLineEdit(parent);
    // The validator is a child of the line edit and is deleted with it. It matches the pattern
    // against the whole text, so the pattern needs no anchors.
    if (!m_pattern.isEmpty())
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(m_pattern), edit));
    return edit;
}

void QxTextItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // An editor of another type is left untouched, here and in setModelData.
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        edit->setText(index.data(Qt::EditRole).toString());
}

void QxTextItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // The text goes to the model as a string; turning it into another type is left to the model.
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        model->setData(index, edit->text(), Qt::EditRole);
}
