// The dialog that makes class composites from the library's composite designs.
#include "views/queues/newcompositedlg.h"

#include "design/designs.h"
#include "design/designset.h"
#include "document/thedocument.h"
#include "model/compositerecord.h"
#include "model/compositeversions.h"
#include "model/itemsset.h"
#include "platform/ui/messagebox.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The library's sets of composite page designs and of block designs.
constexpr int kPageSet = 7;
constexpr int kBlockSet = 8;

void FillDesigns(QComboBox* list, CDesigns* designs, int set)
{
    if (!designs)
        return;
    for (const CDesignSet::Entry& entry : designs->GetSet(set).Entries()) {
        const QString text = entry.description.isEmpty() ? entry.name : entry.description;
        list->addItem(text, entry.name);
    }
}

} // namespace

CNewCompositeDlg::CNewCompositeDlg(const DocumentPtr& document, const CObjectIDList& folders, QWidget* parent)
    : QDialog(parent), m_document(document), m_folders(folders)
{
    setWindowTitle(QStringLiteral("New class composite"));
    setObjectName(QStringLiteral("NewCompositeDlg"));
    m_pages = new QComboBox(this);
    m_pages->setObjectName(QStringLiteral("pageLayout"));
    m_blocks = new QComboBox(this);
    m_blocks->setObjectName(QStringLiteral("blockLayout"));
    m_description = new QLineEdit(this);
    m_description->setObjectName(QStringLiteral("description"));
    m_subType = new QLineEdit(this);
    m_subType->setObjectName(QStringLiteral("subType"));
    m_subType->setToolTip(QStringLiteral("The code an order names the composite by (Ctrl+C in the order entry)"));
    CDesigns* designs = document ? document->GetDesigns() : nullptr;
    FillDesigns(m_pages, designs, kPageSet);
    FillDesigns(m_blocks, designs, kBlockSet);

    QStringList names;
    for (const CObjectID& folder : folders)
        names << document->GetFolderName(folder);
    m_for = new QLabel(folders.isEmpty() ? QStringLiteral("One composite of every subject of the job.")
                                         : QStringLiteral("One composite for each folder: %1").arg(names.join(QStringLiteral(", "))),
                       this);
    m_for->setObjectName(QStringLiteral("forFolders"));
    m_for->setWordWrap(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Page template:"), m_pages);
    form->addRow(QStringLiteral("&Block template:"), m_blocks);
    form->addRow(QStringLiteral("&Description:"), m_description);
    form->addRow(QStringLiteral("&Subtype:"), m_subType);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CNewCompositeDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CNewCompositeDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_for);
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(m_pages, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { OnPageChosen(); });
    OnPageChosen();
    buttons->button(QDialogButtonBox::Ok)->setEnabled(CanMake());
}

bool CNewCompositeDlg::CanMake() const { return m_pages->count() > 0 && m_blocks->count() > 0; }

void CNewCompositeDlg::OnPageChosen()
{
    const QString name = m_pages->currentData().toString();
    CDesigns* designs = m_document ? m_document->GetDesigns() : nullptr;
    if (name.isEmpty() || !designs)
        return;
    CDesignSet& set = designs->GetSet(kPageSet);
    m_description->setText(m_pages->currentText());
    m_subType->setText(set.GetKey(name));
}

void CNewCompositeDlg::accept()
{
    if (!CanMake())
        return;
    CCompositeVersions versions;
    versions.Default().Designs.PageLayout = CObjectID(m_pages->currentData().toString());
    versions.Default().Designs.BlockLayout = CObjectID(m_blocks->currentData().toString());
    const QString description = m_description->text().trimmed();
    m_made.clear();
    if (m_folders.isEmpty()) {
        const CCompositeHeader header{description, m_subType->text().trimmed(), 0};
        m_made.append(m_document->AddComposite(header, CItemsSet(CItemsSet::AllSubjects), versions));
    }
    for (const CObjectID& folder : m_folders) {
        // Each folder's own composite, named after the folder so the list tells them apart.
        const CCompositeHeader header{description + QLatin1Char(' ') + m_document->GetFolderName(folder),
                                      m_subType->text().trimmed(), 0};
        CItemsSet objects;
        objects.includedFolders.append(folder);
        m_made.append(m_document->AddComposite(header, objects, versions));
    }
    QDialog::accept();
}

CObjectIDList MakeClassComposites(const DocumentPtr& document, const CObjectIDList& folders, QWidget* parent)
{
    if (!document || !document->IsOpen())
        return {};
    CNewCompositeDlg dialog(document, folders, parent);
    if (!dialog.CanMake()) {
        AfxMessageBox(QStringLiteral("The template folders hold no composite page template and block template to make a "
                                     "class composite from: make them in the Template designer, or add a template folder "
                                     "that holds them in Options."),
                      MB_OK | MB_ICONEXCLAMATION);
        return {};
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.Made();
}
