// The page-area dialog (templates 840 for package designs and 836 for the others).
#include "views/design/designeditpagedlg.h"

#include "core/errorreport.h"
#include "platform/com/bstr.h"
#include "platform/com/errorinfo.h"
#include "platform/com/variant.h"
#include "zorimage/enginecalls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace zorImage;

namespace {

// Loads a page area's type, subtype and tags into a dialog and, on OK, writes them back together
// with a label built from the same controls. SetElement supplies the element that OnInitDialog
// reads and accept writes, so it has to come before DoModal, which returns Rejected without one.
// Kind turns the chosen radio button into the stored number, SetKind goes the other way, and
// UpdateControls enables the fields that suit the kind. Controls are found by their numeric object
// names. The helpers translate between tags and control values: an empty value reads as empty text
// or false.
Variant PageTag(IImage* image, const char* name)
{
    Variant value;
    const BStr tag{QString::fromLatin1(name)};
    engine::Check<IImage>(image->get_Tag(tag.Get(), &value));
    return value;
}

QString PageText(const VARIANT& value)
{
    // No value gives an empty text and a string is taken as it stands. Other types go through
    // VariantChangeType, so a VT_I4 of 7 shows as "7"; a value that cannot be converted throws.
    if (value.vt == VT_EMPTY)
        return {};
    if (value.vt == VT_BSTR)
        return BstrToQString(value.bstrVal);
    Variant text;
    const HRESULT hr = VariantChangeType(&text, &value, 0, VT_BSTR);
    if (FAILED(hr))
        throw ComError(hr);
    return BstrToQString(text.bstrVal);
}

bool PageTruth(const VARIANT& value)
{
    // Empty counts as false before any conversion. Otherwise the Automation rules apply: a VT_I4
    // of 5 is true, 0 is false, and a string such as "abc" fails to convert and throws.
    if (value.vt == VT_EMPTY)
        return false;
    Variant truth;
    const HRESULT hr = VariantChangeType(&truth, &value, 0, VT_BOOL);
    if (FAILED(hr))
        throw ComError(hr);
    return truth.boolVal != VARIANT_FALSE;
}

// A tag that would be empty or false is removed rather than written.
void PutPageTag(IImage* image, const char* name, const VARIANT* value)
{
    const BStr tag{QString::fromLatin1(name)};
    if (value)
        engine::Check<IImage>(image->put_Tag(tag.Get(), *value));
    else
        engine::Check<IImage>(image->RemoveTag(tag.Get()));
}

void PutPageText(IImage* image, const char* name, const QString& text)
{
    if (text.isEmpty()) {
        PutPageTag(image, name, nullptr);
        return;
    }
    const Variant value(text);
    PutPageTag(image, name, &value);
}

void PutPageTruth(IImage* image, const char* name, bool on)
{
    if (!on) {
        PutPageTag(image, name, nullptr);
        return;
    }
    const Variant value(true);
    PutPageTag(image, name, &value);
}

} // namespace

CDesignEditPageDlg::CDesignEditPageDlg(bool package, QWidget* parent) : QDialog(parent), m_package(package)
{
    setObjectName(package ? QStringLiteral("CDesignEditPageDlg840") : QStringLiteral("CDesignEditPageDlg836"));
    setWindowTitle(QStringLiteral("Page"));
    // Position 0 stands for no choice; the rest follow the radio buttons in the order they are
    // added below, so button i belongs to m_kinds[i + 1]. The second button (i = 1) is Composite
    // in a package design and gives m_kinds[2] = 1, while in the other form it is Group and gives
    // 2. Change this list and the radio calls together.
    m_kinds = package ? std::vector<int>{0, 3, 1, 2} : std::vector<int>{0, 1, 2};
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Insert a"), this);
    auto* radios = new QVBoxLayout(group);
    auto* buttons = new QButtonGroup(this);
    auto radio = [&](int id, const char* text) {
        auto* r = new QRadioButton(QString::fromLatin1(text), group);
        r->setObjectName(QString::number(id));
        radios->addWidget(r);
        buttons->addButton(r);
        m_radios.push_back(r);
        connect(r, &QRadioButton::clicked, this, [this] { UpdateControls(); });
    };
    if (package)
        radio(4232, "&Product page");
    radio(4207, "&Composite page");
    radio(4208, "&Group page");
    layout->addWidget(group);
    auto* form = new QFormLayout;
    auto edit = [&](int id) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::number(id));
        return e;
    };
    if (package) {
        form->addRow(QStringLiteral("P&roduct"), edit(4213));
        auto* hint = new QLabel(QStringLiteral("(enter either product code or #nth product of the package)"), this);
        hint->setObjectName(QStringLiteral("4234"));
        form->addRow(QString(), hint);
    }
    form->addRow(QStringLiteral("&Subtype"), edit(4209));
    form->addRow(QStringLiteral("&Version"), edit(4210));
    layout->addLayout(form);
    auto* isStatic = new QCheckBox(QStringLiteral("S&tatic (non-rotated version)"), this);
    isStatic->setObjectName(QStringLiteral("4211"));
    layout->addWidget(isStatic);
    if (!package) {
        auto* ignore = new QCheckBox(QStringLiteral("&Ignore cut marks"), this);
        ignore->setObjectName(QStringLiteral("4212"));
        layout->addWidget(ignore);
    }
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accept is virtual, so OK reaches the override that writes the element; Cancel goes straight
    // to QDialog and writes nothing.
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
    UpdateControls();
}

// These lookups give null for an id this form of the dialog did not create. 4213 exists only for
// packages and 4212 only for the others, so callers test m_package first.
QRadioButton* CDesignEditPageDlg::Radio(int id) const { return findChild<QRadioButton*>(QString::number(id)); }
QLineEdit* CDesignEditPageDlg::Edit(int id) const { return findChild<QLineEdit*>(QString::number(id)); }
QCheckBox* CDesignEditPageDlg::Check(int id) const { return findChild<QCheckBox*>(QString::number(id)); }

void CDesignEditPageDlg::SetElement(IPageImage* element) { m_element = element; }

int CDesignEditPageDlg::Kind() const
{
    for (std::size_t i = 0; i < m_radios.size(); ++i)
        if (m_radios[i]->isChecked())
            return m_kinds[i + 1];
    return KindNone;
}

void CDesignEditPageDlg::SetKind(int kind)
{
    // A kind outside the template's list chooses no button.
    for (QRadioButton* r : m_radios) {
        r->setAutoExclusive(false);
        r->setChecked(false);
        r->setAutoExclusive(true);
    }
    // Starts at 1 because position 0 has no button: kind 0 checks nothing, and so does KindProduct
    // in the form without a product button.
    for (std::size_t i = 1; i < m_kinds.size(); ++i)
        if (m_kinds[i] == kind)
            m_radios[i - 1]->setChecked(true);
}

void CDesignEditPageDlg::UpdateControls()
{
    const int kind = Kind();
    const bool page = kind == KindComposite || kind == KindGroup;
    if (m_package) {
        Edit(4213)->setEnabled(kind == KindProduct);
        findChild<QLabel*>(QStringLiteral("4234"))->setEnabled(kind == KindProduct);
    }
    // Disabling a field keeps its contents, and accept reads the fields whether they are enabled
    // or not.
    Edit(4209)->setEnabled(page);
    Edit(4210)->setEnabled(page);
    Check(4211)->setEnabled(page);
    if (!m_package)
        Check(4212)->setEnabled(page);
}

bool CDesignEditPageDlg::OnInitDialog()
{
    if (!m_element)
        return false;
    RunCommand([this] {
        ComPtr<IImage> image = engine::Query<IImage>(m_element);
        if (!image)
            throw ComError(E_NOINTERFACE);
        Variant type;
        engine::Check<IPageImage>(m_element->get_Type(&type));
        int kind = 0;
        // The type comes as a variant: VT_I4 is taken directly, empty leaves the kind at 0, and
        // other types are converted or throw.
        if (type.vt == VT_I4) {
            kind = type.lVal;
        } else if (type.vt != VT_EMPTY) {
            Variant converted;
            const HRESULT hr = VariantChangeType(&converted, &type, 0, VT_I4);
            if (FAILED(hr))
                throw ComError(hr);
            kind = converted.lVal;
        }
        SetKind(kind);
        if (m_package)
            Edit(4213)->setText(PageText(PageTag(image.Get(), "product")));
        Variant subtype;
        engine::Check<IPageImage>(m_element->get_Subtype(&subtype));
        Edit(4209)->setText(PageText(subtype));
        Edit(4210)->setText(PageText(PageTag(image.Get(), "version")));
        Check(4211)->setChecked(PageTruth(PageTag(image.Get(), "static")));
        if (!m_package)
            Check(4212)->setChecked(PageTruth(PageTag(image.Get(), "ignore-cutmarks")));
    });
    // setChecked sends no clicked signal, so the fields have to be enabled here to match the kind
    // just loaded.
    UpdateControls();
    return true;
}

int CDesignEditPageDlg::DoModal()
{
    if (!OnInitDialog())
        return QDialog::Rejected;
    return exec();
}

// Builds the label from the parts that are filled in. A composite page with subtype A, version 2
// and static gives "Composite [A] / 2 (static)". A product page uses only its product, so "#2"
// gives "Product #2", and any kind outside the three gives an empty label.
QString CDesignEditPageDlg::PageLabel(int kind, const QString& product, const QString& subtype, const QString& version,
                                      bool isStatic)
{
    QString label;
    switch (kind) {
    case KindComposite: label = QStringLiteral("Composite"); break;
    case KindGroup: label = QStringLiteral("Group"); break;
    case KindProduct: label = QStringLiteral("Product"); break;
    default: return {};
    }
    if (kind == KindProduct) {
        if (!product.isEmpty())
            label += QLatin1Char(' ') + product;
        return label;
    }
    if (!subtype.isEmpty())
        label += QStringLiteral(" [") + subtype + QLatin1Char(']');
    if (!version.isEmpty())
        label += QStringLiteral(" / ") + version;
    if (isStatic)
        label += QStringLiteral(" (static)");
    return label;
}

void CDesignEditPageDlg::accept()
{
    if (m_element) {
        RunCommand([this] {
            ComPtr<IImage> image = engine::Query<IImage>(m_element);
            if (!image)
                throw ComError(E_NOINTERFACE);
            // With no button chosen this is 0, which is written as the type, reads back as no
            // choice, and gives an empty label.
            const int kind = Kind();
            const Variant type{LONG(kind)};
            engine::Check<IPageImage>(m_element->put_Type(type));
            // The subtype is a property of the element and not a tag, so it is written even when
            // empty instead of being removed.
            const Variant subtype(Edit(4209)->text());
            engine::Check<IPageImage>(m_element->put_Subtype(subtype));
            const QString product = m_package ? Edit(4213)->text() : QString();
            if (m_package)
                PutPageText(image.Get(), "product", product);
            PutPageText(image.Get(), "version", Edit(4210)->text());
            PutPageTruth(image.Get(), "static", Check(4211)->isChecked());
            // The m_package test comes first because a package dialog has no 4212 box to ask. The
            // result is then false, which removes the tag.
            PutPageTruth(image.Get(), "ignore-cutmarks", !m_package && Check(4212)->isChecked());
            const BStr label(PageLabel(kind, product, Edit(4209)->text(), Edit(4210)->text(), Check(4211)->isChecked()));
            engine::Check<IPageImage>(m_element->put_Label(label.Get()));
        });
    }
    QDialog::accept();
}
