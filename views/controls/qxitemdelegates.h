// Item delegates of the item views: a combo box whose choices the model gives, and a line edit
// with an optional regular-expression check.
#pragma once

#include <QItemDelegate>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QVariant>

class QxComboBoxItemDelegate : public QItemDelegate {
    Q_OBJECT
public:
    // The choices: text and value, read from the cell's Qt::UserRole data.
    using options_t = QList<QPair<QString, QVariant>>;

    explicit QxComboBoxItemDelegate(QObject* parent = nullptr);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

Q_DECLARE_METATYPE(QxComboBoxItemDelegate::options_t)

class QxTextItemDelegate : public QItemDelegate {
    Q_OBJECT
public:
    // pattern: what edited text must match; empty for free text.
    explicit QxTextItemDelegate(const QString& pattern, QObject* parent = nullptr);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    const QString& pattern() const { return m_pattern; }

private:
    QString m_pattern;
};
