// The choice of the preview size of an image type.
#include "views/imagedialogs/imagepreviewdlg.h"

#include "document/imagepreviewsizes.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariant>

// Lets the user pick one preview size for an image type from a list of the thumbnail and the sizes
// the document reports. The constructor builds the controls and fills the list, selecting the size
// now in the options. Selection changes pass through UpdateOk, while OK and a double click both
// end in accept, which copies the row's size into the result. The dialog only reads the options;
// storing the new size is left to the caller.
CImagePreviewDlg::CImagePreviewDlg(const ImageSizesSource& document, int imageType, QWidget* parent)
    : QDialog(parent), m_document(document), m_imageType(imageType), m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("CImagePreviewDlg"));
    setProperty("dialogResource", int(IDD));
    setWindowTitle(QStringLiteral("Image Preview"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Size to use for previews"), this);
    label->setBuddy(m_list);
    m_list->setProperty("controlId", int(IDC_SIZES));
    layout->addWidget(label);
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CImagePreviewDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CImagePreviewDlg::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &CImagePreviewDlg::accept);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &CImagePreviewDlg::UpdateOk);
    // Runs last because selecting a row while filling fires UpdateOk, which dereferences m_ok.
    OnInitDialog();
}

void CImagePreviewDlg::OnInitDialog()
{
    // An image type without an entry counts as 0, so the thumbnail row starts selected.
    const auto option = ImagePreviewSizes().find(m_imageType);
    const int current = option == ImagePreviewSizes().end() ? 0 : option->second;
    auto add = [this, current](const QString& text, int size) {
        auto* item = new QListWidgetItem(text, m_list);
        item->setData(Qt::UserRole, size);
        if (size == current)
            m_list->setCurrentItem(item);
    };
    add(QStringLiteral("[thumbnail]"), 0);
    for (const QPair<int, int>& size : m_document.GetTypeImageSizes(m_imageType))
        add(QString::asprintf("%dKb", size.first), size.first);
    UpdateOk();
}

void CImagePreviewDlg::UpdateOk()
{
    // Qt can make a row current without selecting it, for example on keyboard focus, so both are
    // tested.
    m_ok->setEnabled(m_list->currentItem() != nullptr && m_list->currentItem()->isSelected());
}

int CImagePreviewDlg::DoModal()
{
    return exec() == QDialog::Accepted ? 1 : 2;
}

void CImagePreviewDlg::accept()
{
    const QListWidgetItem* item = m_list->currentItem();
    if (!item || !item->isSelected())
        return;
    // Reached only with a selected row; after Cancel the result is still 0, which also means
    // thumbnail, so check DoModal first.
    m_result = item->data(Qt::UserRole).toInt();
    QDialog::accept();
}
