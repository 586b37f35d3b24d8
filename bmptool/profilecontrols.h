// The owner-drawn controls of the Color Management dialog: the profile drop-down list, the path
// line and the notice line, with the draw-item record their owner paints from.
#pragma once

#include <QComboBox>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>

namespace diffel {

// States of an item being drawn.
enum DrawItemState : unsigned {
    ODS_SELECTED = 0x1,
    ODS_DISABLED = 0x4,
    ODS_FOCUS = 0x10,
    ODS_COMBOBOXEDIT = 0x1000,
};

struct DrawItemRecord {
    int controlId = 0;
    int itemId = -1;
    unsigned itemState = 0;
    QRect rect;
    QPainter* painter = nullptr;
    const QWidget* control = nullptr;
};

using DrawItemHandler = std::function<void(const DrawItemRecord& record)>;

// A drop-down list whose items carry no strings: its owner draws the list items and the face.
class CProfileCombo : public QComboBox {
    Q_OBJECT
public:
    CProfileCombo(int id, DrawItemHandler draw, QWidget* parent = nullptr);
    ~CProfileCombo() override;
    int Id() const { return m_id; }
    void Draw(const DrawItemRecord& record) const { m_draw(record); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_id;
    DrawItemHandler m_draw;
};

// A static line its owner draws (the profile's full path).
class COwnerDrawnStatic : public QWidget {
    Q_OBJECT
public:
    COwnerDrawnStatic(int id, DrawItemHandler draw, QWidget* parent = nullptr);
    ~COwnerDrawnStatic() override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_id;
    DrawItemHandler m_draw;
};

// A static line of text that ends in an ellipsis when it is too long.
class CEllipsisStatic : public QWidget {
    Q_OBJECT
public:
    explicit CEllipsisStatic(QWidget* parent = nullptr);
    ~CEllipsisStatic() override;
    void SetText(const QString& text);
    QString Text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

// Text fitted into a width by dropping characters before the last path component, else at its end.
QString PathEllipsis(const QString& text, const QFontMetrics& metrics, int width);

} // namespace diffel
