// The export type page: categories and types of the registry, and the image options they allow.
#include "exchange/export/exportwhatppg.h"

#include "document/thedocument.h"
#include "exchange/export/exportoptions.h"
#include "exchange/export/exportregistry.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"
#include "platform/ui/stringtable.h"
#include "views/controls/menulist.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <stdexcept>

namespace {

// Lets the user pick an export category and type from the registry and shows which image options
// that type allows. The remembered choices are copied from CExportOptions into the page's members
// and controls once, when the page is first shown. A change of category refills the type list, and
// a change of type sets the enabled state of the options and the Next button. The choices go back
// to CExportOptions, and the image view also to the run, when Next is pressed. Until then changes
// live in the controls and members alone.
const StringTableRegistration kExportWhatStrings{
    {1418, "[default]"},
};

QCheckBox* WhatBox(const QString& text, int id, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setProperty("controlId", id);
    return box;
}

// The colour is split into its three bytes for the style sheet, so RGB(255, 128, 0) becomes
// "rgb(255, 128, 0)".
void PaintColourSwatch(QPushButton* button, COLORREF c)
{
    button->setStyleSheet(QStringLiteral("background-color: rgb(%1, %2, %3)").arg(GetRValue(c)).arg(GetGValue(c)).arg(GetBValue(c)));
}

} // namespace

// Builds and connects the controls but leaves them without data: Sheet() finds the wizard through
// the parent widgets, and the page has no parent before it is added. The connected handlers may
// use Sheet() because they run later.
CExportWhatPpg::CExportWhatPpg() : PAGE(711, QStringLiteral("Export type"), QStringLiteral("Select the export type"))
{
    auto* grid = new QGridLayout(this);
    m_category = new QComboBox(this);
    m_category->setProperty("controlId", 3450);
    m_type = new QListWidget(this);
    m_type->setProperty("controlId", 1925);
    m_images = new CMenuList(this);
    m_images->setProperty("controlId", 3467);
    m_view = new CMenuList(this);
    m_view->setProperty("controlId", 3547);
    m_greyscaleBox = WhatBox(QStringLiteral("&Black and white"), 3464, this);
    m_largerBox = WhatBox(QStringLiteral("&Larger images"), 3465, this);
    m_transparencyBox = WhatBox(QStringLiteral("Color t&ransparency"), 3800, this);
    m_colourButton = new QPushButton(this);
    m_colourButton->setProperty("controlId", 3801);
    m_colourButton->setFixedWidth(40);
    m_internalBox = WhatBox(QStringLiteral("Use &internal (thumbnail) images"), 3816, this);
    m_dosBox = WhatBox(QStringLiteral("&DOS 8.3 filenames"), 3466, this);
    m_utf8Box = WhatBox(QStringLiteral("Unicode (UTF-8) text files"), 3468, this);
    auto* categoryLabel = new QLabel(QStringLiteral("&Category"), this);
    categoryLabel->setBuddy(m_category);
    auto* typeLabel = new QLabel(QStringLiteral("&Type"), this);
    typeLabel->setBuddy(m_type);
    grid->addWidget(categoryLabel, 0, 0);
    grid->addWidget(m_category, 0, 1, 1, 2);
    grid->addWidget(typeLabel, 1, 0);
    grid->addWidget(m_type, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Images"), this), 2, 0);
    grid->addWidget(m_images, 2, 1, 1, 2);
    grid->addWidget(m_greyscaleBox, 3, 1);
    grid->addWidget(m_largerBox, 4, 1);
    grid->addWidget(m_transparencyBox, 5, 1);
    grid->addWidget(m_colourButton, 5, 2);
    grid->addWidget(m_internalBox, 6, 1);
    grid->addWidget(m_dosBox, 7, 1);
    grid->addWidget(new QLabel(QStringLiteral("View"), this), 8, 0);
    grid->addWidget(m_view, 8, 1, 1, 2);
    grid->addWidget(m_utf8Box, 9, 1);
    // This signal also comes from changes made by code, which is why OnInitDialog blocks it while
    // it fills the box.
    connect(m_category, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { FillTypes(); });
    connect(m_type, &QListWidget::currentRowChanged, this, [this] {
        UpdateControls();
        SetButtons();
    });
    // PressNext checks the Next button's state itself, so a double click can't pass a page that
    // isn't ready.
    connect(m_type, &QListWidget::itemDoubleClicked, this, [this] { Sheet()->PressNext(); });
    // The clicked signal is sent for the user's clicks and not for setChecked, so UpdateControls
    // can't be called again through this box.
    connect(m_transparencyBox, &QCheckBox::clicked, this, [this] {
        UpdateControls();
        SetButtons();
    });
    connect(m_colourButton, &QPushButton::clicked, this, [this] {
        const QColor chosen = QColorDialog::getColor(QColor(GetRValue(m_colour), GetGValue(m_colour), GetBValue(m_colour)), this);
        // A cancelled colour dialog answers an invalid colour, and the colour in use then stays.
        if (chosen.isValid())
            SetTransparencyColour(RGB(chosen.red(), chosen.green(), chosen.blue()));
    });
}

// Keeps the member and the swatch in step; the option itself is written in OnWizardNext.
void CExportWhatPpg::SetTransparencyColour(COLORREF colour)
{
    m_colour = colour;
    PaintColourSwatch(m_colourButton, colour);
}

void CExportWhatPpg::OnInitDialog()
{
    static const char* const kWhatImages[] = {"primary only", "with pose(s)", "all", "selected", "filtered"};
    // The item's value is its position, and that number is what WhatImages stores. Changing the
    // order would change the meaning of remembered choices: 2 is "all".
    for (int i = 0; i < 5; ++i) {
        Variant value;
        value.vt = VT_INT;
        value.intVal = i;
        m_images->AddItem(value, QString::fromLatin1(kWhatImages[i]));
    }
    bool selected = false;
    // The option remembers a view by name, while the list item carries the id as its value and the
    // name as its text. A name this document doesn't have selects nothing here.
    for (const auto& set : Sheet()->Document()->GetImageViewSets()) {
        const bool chosen = !CExportOptions::ImageView.isEmpty() && set.first == CExportOptions::ImageView;
        m_view->AddItem(Variant(set.second.Text()), set.first, chosen);
        selected = selected || chosen;
    }
    // Sorting comes first so that the default entry, inserted afterwards at 0, stays at the top.
    // It is selected when no view is remembered or the remembered one wasn't found.
    m_view->SortItems();
    m_view->InsertItem(0, Variant(QString()), LoadString(1418), CExportOptions::ImageView.isEmpty() || !selected);

    // The members and boxes must be set before FillTypes below: it reaches StoreControls, which
    // reads the controls back into the members and would replace remembered values with those of
    // unset controls.
    m_greyscale = CExportOptions::Greyscale;
    m_larger = CExportOptions::Larger;
    m_dos = CExportOptions::DOSFilenames;
    m_whatImages = CExportOptions::WhatImages;
    m_transparency = CExportOptions::TransparencyUse;
    m_internal = CExportOptions::UseDrafts;
    m_utf8 = CExportOptions::Utf8TextFiles();
    m_greyscaleBox->setChecked(m_greyscale);
    m_largerBox->setChecked(m_larger);
    m_dosBox->setChecked(m_dos);
    m_images->SetIntValue(m_whatImages);
    m_transparencyBox->setChecked(m_transparency);
    m_internalBox->setChecked(m_internal);
    m_utf8Box->setChecked(m_utf8);
    SetTransparencyColour(CExportOptions::TransparencyColor);

    // The first item added to an empty combo box becomes current and would start FillTypes early.
    // With the signal blocked, the call at the end fills the list once.
    const QSignalBlocker block(m_category);
    // Stays -1 when the remembered category isn't in the registry; the page then opens with no
    // category and an empty type list.
    int current = -1;
    for (int i = 0; i < GetExportCategoryCount(); ++i) {
        m_category->addItem(GetExportCategory(i)->GetName(), i);
        if (i == CExportOptions::TypeCategory)
            current = m_category->count() - 1;
    }
    m_category->setCurrentIndex(current);
    FillTypes();
}

void CExportWhatPpg::OnSetActive()
{
    // The wizard's buttons are shared by its pages, so they are set again each time this one
    // returns.
    SetButtons();
}

// Rebuilds the type list for the current category, then brings the options and the Next button in
// line with the result.
void CExportWhatPpg::FillTypes()
{
    {
        // Clearing and selecting would otherwise send row changes and run UpdateControls on a
        // half-filled list.
        const QSignalBlocker block(m_type);
        m_type->clear();
        const int category = m_category->currentIndex() < 0 ? -1 : m_category->currentData().toInt();
        if (category >= 0) {
            CExportCategory* c = GetExportCategory(category);
            for (int i = 0; i < c->GetTypeCount(); ++i) {
                auto* item = new QListWidgetItem(c->GetType(i)->GetName(), m_type);
                item->setData(Qt::UserRole, i);
                // The remembered type is selected only within its own category. With category 2,
                // type 3 remembered, switching to category 1 leaves its type 3 unselected.
                if (category == CExportOptions::TypeCategory && i == CExportOptions::TypeIndex)
                    m_type->setCurrentItem(item);
            }
        }
    }
    UpdateControls();
    SetButtons();
}

// Null unless both a category and a type are chosen. The item data are registry indexes, stored
// when the lists were filled.
CExportType* CExportWhatPpg::SelectedType() const
{
    if (m_category->currentIndex() < 0 || !m_type->currentItem())
        return nullptr;
    return GetExportCategory(m_category->currentData().toInt())->GetType(m_type->currentItem()->data(Qt::UserRole).toInt());
}

// Copies the controls into the members without touching CExportOptions.
void CExportWhatPpg::StoreControls()
{
    // A greyscale box that is forced or unavailable keeps the remembered choice.
    if (m_greyscaleBox->isEnabled())
        m_greyscale = m_greyscaleBox->isChecked();
    m_larger = m_largerBox->isChecked();
    m_dos = m_dosBox->isChecked();
    m_whatImages = m_images->GetIntValue();
    m_transparency = m_transparencyBox->isChecked();
    m_internal = m_internalBox->isChecked();
    m_utf8 = m_utf8Box->isChecked();
}

// Stores first, because the lines below may overwrite the greyscale box. Example: the box is clear
// (0) and a type that forces greyscale is picked; the box shows checked and disabled, so later
// stores skip it, and a type with a free choice brings back the 0.
void CExportWhatPpg::UpdateControls()
{
    StoreControls();
    CExportType* t = SelectedType();
    if (t) {
        const bool greyscaleFree = !t->ForcesGreyscale() && t->OffersGreyscale();
        m_greyscaleBox->setEnabled(greyscaleFree);
        // A type that neither forces nor offers greyscale shows the box clear and disabled.
        m_greyscaleBox->setChecked(greyscaleFree ? bool(m_greyscale) : t->ForcesGreyscale());
        m_largerBox->setEnabled(t->HasLargeSize());
        m_dosBox->setEnabled(t->OffersDosNames());
        m_images->setEnabled(t->OffersImageChoice());
        m_transparencyBox->setEnabled(true);
        // The colour matters only with transparency on, so a click on that box comes back through
        // here.
        m_colourButton->setEnabled(m_transparencyBox->isChecked());
    } else {
        for (QWidget* w : {static_cast<QWidget*>(m_greyscaleBox), static_cast<QWidget*>(m_largerBox),
                           static_cast<QWidget*>(m_dosBox), static_cast<QWidget*>(m_images),
                           static_cast<QWidget*>(m_transparencyBox), static_cast<QWidget*>(m_colourButton)})
            w->setEnabled(false);
        // The box is already disabled, so this cleared state isn't stored as the user's choice.
        m_greyscaleBox->setChecked(false);
    }
    m_internalBox->setEnabled(true);
    m_utf8Box->setEnabled(true);
    m_view->setEnabled(true);
}

// Next needs a selected type; Back is never offered here.
void CExportWhatPpg::SetButtons()
{
    Sheet()->SetWizardButtons(SelectedType() ? PSWIZB_NEXT : 0);
}

int CExportWhatPpg::OnWizardNext()
{
    // Most of the boxes have no handler of their own, so their latest state is read here.
    StoreControls();
    const Variant value = m_view->GetValue();
    // The default entry has an empty value and so gives an empty id.
    const QString viewId = value.vt == VT_BSTR ? BstrToQString(value.bstrVal) : QString();
    Sheet()->Export()->SetImageViewId(viewId);
    // This is the remembered choice, not the box as shown, so a type that forces greyscale doesn't
    // change the option.
    CExportOptions::SetGreyscale(m_greyscale);
    CExportOptions::SetLarger(m_larger);
    CExportOptions::SetDosFilenames(m_dos);
    CExportOptions::SetWhatImages(m_whatImages);
    // The run gets the view's id, the option its name, which OnInitDialog looks for next time.
    CExportOptions::ImageView = viewId.isEmpty() ? QString() : m_view->SelectedText();
    CExportOptions::SetTransparencyUse(m_transparency);
    CExportOptions::SetUseDrafts(m_internal);
    CExportOptions::SetUtf8TextFiles(m_utf8);
    CExportOptions::SetTransparencyColor(m_colour);
    CExportOptions::SetType(m_category->currentIndex() < 0 ? -1 : m_category->currentData().toInt(),
                            m_type->currentItem() ? m_type->currentItem()->data(Qt::UserRole).toInt() : -1);
    // Asked last, so that an IsPageUsed override sees the choices just stored.
    return Sheet()->NextUsedPage();
}
