// The choice of the preview size of an image type.
#include "views/imagepreviewdlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// Shows a list of preview sizes passed in by the caller and returns the one picked. The
// constructor fills the list, selects the current size and then wires up OK; accept stores the
// selected row's size, which the caller reads after DoModal. Until then the result holds the size
// passed in, so Cancel keeps it.
CImagePreviewDlg::CImagePreviewDlg(const QList<int>& sizes, int current, QWidget* parent)
    : QDialog(parent), m_list(new QListWidget(this)), m_size(current)
{
    setObjectName(QStringLiteral("CImagePreviewDlg"));
    setWindowTitle(QStringLiteral("Image Preview"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Size to use for previews"), this);
    label->setBuddy(m_list);
    layout->addWidget(label);
    layout->addWidget(m_list);
    auto add = [this, current](const QString& text, int size) {
        auto* item = new QListWidgetItem(text, m_list);
        // The number travels with the row, so accept never parses the label: 64 shows as "64Kb"
        // and is stored as 64.
        item->setData(Qt::UserRole, size);
        if (size == current)
            m_list->setCurrentItem(item);
    };
    add(QStringLiteral("[thumbnail]"), 0);
    for (int size : sizes)
        add(QString::asprintf("%dKb", size), size);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CImagePreviewDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CImagePreviewDlg::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &CImagePreviewDlg::accept);
    auto update = [this] { m_ok->setEnabled(m_list->currentItem() != nullptr && m_list->currentItem()->isSelected()); };
    connect(m_list, &QListWidget::itemSelectionChanged, this, update);
    // The rows were added before the signal was connected, so the first state is set by hand; OK
    // starts disabled when current matches no row.
    update();
}

int CImagePreviewDlg::DoModal()
{
    return exec() == QDialog::Accepted ? 1 : 2;
}

void CImagePreviewDlg::accept()
{
    const QListWidgetItem* item = m_list->currentItem();
    // A double click comes here too, without passing the OK button's enabled state.
    if (!item || !item->isSelected())
        return;
    m_size = item->data(Qt::UserRole).toInt();
    QDialog::accept();
}
