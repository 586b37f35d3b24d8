// The order-host driver's "Setup" dialog and its request number dialog.
#include "drivers/skeleton/driverhelpers.h"
#include "drivers/skeleton/settingsdialog.h"
#include "drivers/tamsel/tamsel.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A label whose mnemonic moves the focus to its field.
QLabel* Buddy(const QString& text, QWidget* field)
{
    // The label has no parent until a layout takes it, and the field must already exist, because
    // the mnemonic (Alt+H for "&Host:") works only through the buddy set here.
    auto* label = new QLabel(text);
    label->setBuddy(field);
    return label;
}

// True only for the US system; a UK locale reports ImperialUKSystem and so counts as metric here.
bool UsMeasurement() { return QLocale().measurementSystem() == QLocale::ImperialUSSystem; }

// Edits the settings passed by reference. The constructor fills the controls from them, and
// ReadControls writes them back once every check has passed. Inches are the stored width; the
// millimetre field is only a second view of it, kept in step by Follow.
class TamselSettingsDlg : public CSettingsDlg {
public:
    TamselSettingsDlg(unsigned long parent, TamselSettings& s) : CSettingsDlg(parent), m_s(s)
    {
        auto* content = new QWidget;
        auto* outer = new QVBoxLayout(content);
        auto* hostBox = new QGroupBox(QStringLiteral("Tamsel"));
        auto* grid = new QGridLayout(hostBox);
        m_host = Edit(201, s.host);
        // The port is stored signed but shown unsigned, so the field never starts with a minus
        // sign, which toUInt in ReadControls would reject.
        m_port = Edit(202, QString::number(std::uint32_t(s.port)));
        auto* portDefault = new QPushButton(QStringLiteral("&Default"));
        SetId(portDefault, 203);
        QObject::connect(portDefault, &QPushButton::clicked, [this] { m_port->setText(QStringLiteral("5000")); });
        grid->addWidget(Buddy(QStringLiteral("&Host:"), m_host), 0, 0);
        grid->addWidget(m_host, 0, 1, 1, 2);
        grid->addWidget(Buddy(QStringLiteral("&Port:"), m_port), 1, 0);
        grid->addWidget(m_port, 1, 1);
        grid->addWidget(portDefault, 1, 2);
        outer->addWidget(hostBox);

        auto* requestBox = new QGroupBox(QStringLiteral("Request number"));
        auto* requestRow = new QHBoxLayout(requestBox);
        // Qt makes radio buttons with the same parent exclude each other, so each group box forms
        // its own choice. Putting two sets into one box would let a click in one set clear the
        // other.
        m_random = Radio(QStringLiteral("Generate randomly"), 222, s.autoRequest);
        m_prompt = Radio(QStringLiteral("Prompt for each job"), 223, !s.autoRequest);
        requestRow->addWidget(m_random);
        requestRow->addWidget(m_prompt);
        outer->addWidget(requestBox);

        auto* paperBox = new QGroupBox(QStringLiteral("Paper"));
        auto* paper = new QGridLayout(paperBox);
        m_autoPaper = Radio(QStringLiteral("Automatically select magazine"), 204, s.autoPaper);
        m_fixedPaper = Radio(QStringLiteral("Always print on the following paper:"), 205, !s.autoPaper);
        new QButtonGroup(paperBox);
        paper->addWidget(m_autoPaper, 0, 0, 1, 5);
        paper->addWidget(m_fixedPaper, 1, 0, 1, 5);
        m_mm = Edit(206, QString());
        m_inch = Edit(207, QString());
        m_surface = new QComboBox;
        SetId(m_surface, 208);
        for (int i = 1; i <= 4; ++i)
            m_surface->addItem(QString::number(i));
        // The list holds 1 to 4 at indexes 0 to 3, so surface 3 selects index 2. A stored value
        // outside that range selects nothing, and ReadControls then insists on a choice if fixed
        // paper is used.
        m_surface->setCurrentIndex(s.paperSurface >= 1 && s.paperSurface <= 4 ? s.paperSurface - 1 : -1);
        paper->addWidget(new QLabel(QStringLiteral("Width:")), 2, 0);
        paper->addWidget(m_mm, 2, 1);
        paper->addWidget(new QLabel(QStringLiteral("mm")), 2, 2);
        paper->addWidget(m_inch, 2, 3);
        paper->addWidget(new QLabel(QStringLiteral("in")), 2, 4);
        paper->addWidget(new QLabel(QStringLiteral("Surface:")), 3, 0);
        paper->addWidget(m_surface, 3, 1);
        outer->addWidget(paperBox);
        // The two width fields fill each other; the counter stops a change from echoing back.
        QObject::connect(m_mm, &QLineEdit::textEdited, [this](const QString& t) { Follow(t, m_inch, 1 / 25.4, 2); });
        QObject::connect(m_inch, &QLineEdit::textEdited, [this](const QString& t) { Follow(t, m_mm, 25.4, 1); });
        QObject::connect(m_mm, &QLineEdit::textChanged, [this](const QString& t) { Follow(t, m_inch, 1 / 25.4, 2); });
        QObject::connect(m_inch, &QLineEdit::textChanged, [this](const QString& t) { Follow(t, m_mm, 25.4, 1); });
        // Must come after the connections above: setting the inch text fires textChanged, which
        // fills the millimetre field, so 3.5 also shows 88.9. A stored width below 1 leaves both
        // fields empty.
        if (s.paperWidth >= 1)
            m_inch->setText(QString::number(double(s.paperWidth), 'f', 1));
        // One button is enough to watch, since toggled fires both when it is checked and when it
        // is cleared. It does not fire for the state set at creation, hence the direct call that
        // follows.
        QObject::connect(m_autoPaper, &QRadioButton::toggled, [this] { EnablePaper(); });
        EnablePaper();

        auto* formatBox = new QGroupBox(QStringLiteral("Bitmap type"));
        auto* formatRow = new QHBoxLayout(formatBox);
        // A stored format other than 0, 1 or 2 leaves all three buttons clear, a case ReadControls
        // checks for.
        m_bmp = Radio(QStringLiteral("&BMP / TGA"), 209, s.imageFormat == 0);
        m_png = Radio(QStringLiteral("PNG / PCX"), 210, s.imageFormat == 1);
        m_jpeg = Radio(QStringLiteral("&JPEG"), 211, s.imageFormat == 2);
        formatRow->addWidget(m_bmp);
        formatRow->addWidget(m_png);
        formatRow->addWidget(m_jpeg);
        outer->addWidget(formatBox);

        m_cms = new QCheckBox(QStringLiteral("Apply color profile on Tamsel (not recommended)"));
        SetId(m_cms, 225);
        m_cms->setChecked(s.cmsFlag);
        m_cut = new QCheckBox(QStringLiteral("Cut"));
        SetId(m_cut, 226);
        m_cut->setChecked(s.cutFlag);
        outer->addWidget(m_cms);
        outer->addWidget(m_cut);
        AddButtons(content);
    }

protected:
    // Checks everything first and assigns to m_s only at the end, so a refused entry leaves the
    // settings untouched. New checks belong before the first assignment.
    bool ReadControls() override
    {
        const QString host = TrimSpacesAndTabs(m_host->text());
        if (host.isEmpty())
            return Refuse(m_host);
        bool ok = false;
        // toUInt fails on empty text, signs, letters and overflow; zero parses, so it needs its
        // own test.
        const uint port = m_port->text().trimmed().toUInt(&ok);
        if (!ok || port == 0)
            return Refuse(m_port);
        if (!m_bmp->isChecked() && !m_png->isChecked() && !m_jpeg->isChecked())
            return Refuse(m_png);
        // Starting from the stored values keeps the last fixed width and surface when the magazine
        // is selected automatically, even if the disabled fields hold something unusable.
        float width = m_s.paperWidth;
        int surface = m_s.paperSurface;
        if (m_fixedPaper->isChecked()) {
            width = m_inch->text().trimmed().toFloat(&ok);
            // The value is always read from the inch field, but the refusal points to the field in
            // the user's own unit. An entry of 20 mm becomes 0.79 in and is refused.
            if (!ok || width < 1)
                return Refuse(UsMeasurement() ? m_inch : m_mm);
            if (m_surface->currentIndex() < 0)
                return Refuse(m_surface);
            surface = m_surface->currentIndex() + 1;
        }
        m_s.host = host;
        m_s.port = std::int32_t(port);
        m_s.autoRequest = m_random->isChecked();
        m_s.autoPaper = m_autoPaper->isChecked();
        m_s.paperWidth = width;
        m_s.paperSurface = surface;
        // PNG is the fallback here, which is correct only because the check above guarantees that
        // one of the three is selected.
        m_s.imageFormat = m_bmp->isChecked() ? 0 : m_jpeg->isChecked() ? 2 : 1;
        m_s.cmsFlag = m_cms->isChecked();
        m_s.cutFlag = m_cut->isChecked();
        return true;
    }

private:
    void Follow(const QString& text, QLineEdit* other, double factor, int decimals)
    {
        if (m_echo)
            return;
        bool ok = false;
        const double value = text.trimmed().toDouble(&ok);
        // Empty, half-typed or too small input leaves the other field as it was.
        if (!ok || value < 1)
            return;
        // setText emits textChanged before it returns, which calls Follow for the opposite
        // direction. Without the counter, 3.50 in would come back as 88.9 and overwrite the 89
        // being typed.
        ++m_echo;
        other->setText(QString::number(value * factor, 'f', decimals));
        --m_echo;
    }
    void EnablePaper()
    {
        const bool fixed = m_fixedPaper->isChecked();
        for (QWidget* w : {static_cast<QWidget*>(m_mm), static_cast<QWidget*>(m_inch), static_cast<QWidget*>(m_surface)})
            w->setEnabled(fixed);
    }

    // A reference, so the settings object must outlive the dialog.
    TamselSettings& m_s;
    int m_echo = 0;
    QLineEdit *m_host, *m_port, *m_mm, *m_inch;
    QRadioButton *m_random, *m_prompt, *m_autoPaper, *m_fixedPaper, *m_bmp, *m_png, *m_jpeg;
    QComboBox* m_surface;
    QCheckBox *m_cms, *m_cut;
};

class TamselRequestDlg : public CSettingsDlg {
public:
    // The window flags are handed back to setParent because reparenting without them would turn
    // the dialog into a plain child widget inside its owner.
    TamselRequestDlg() : CSettingsDlg(0, QStringLiteral("Tamsel Request Number"))
    {
        // The dialog belongs to the window the user works in.
        if (QWidget* owner = QApplication::activeWindow())
            setParent(owner, windowFlags());
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->addWidget(new QLabel(QStringLiteral("Enter the Tamsel request number for this job:")));
        m_edit = new QLineEdit;
        // Far more than a valid number needs, so an overlong paste reaches ParseRequestNumber and
        // is rejected instead of being cut down to a different, valid-looking number.
        m_edit->setMaxLength(127);
        SetId(m_edit, 224);
        column->addWidget(m_edit);
        AddButtons(content);
        m_edit->setFocus();
    }
    // Meaningful only after Run has returned true; ReadControls fills it in.
    std::int64_t number = 0;

protected:
    bool ReadControls() override
    {
        if (ParseRequestNumber(m_edit->text(), &number))
            return true;
        SystemMessageBox(QString(), QStringLiteral("Invalid Request Number"), MB_ICONWARNING | MB_TASKMODAL);
        m_edit->setFocus();
        return false;
    }

private:
    QLineEdit* m_edit;
};

} // namespace

DialogAnswer Tamsel::RunSettingsDialog(TamselSettings& copy, unsigned long parent)
{
    return RunSetupDialog<TamselSettingsDlg>(parent, copy);
}

// The request number of a job from the user, for the driver built without a prompt of its own.
bool AskTamselRequestNumber(std::int64_t* number)
{
    // Widgets need a QApplication; a core or GUI-only application object is not enough. inherits
    // also accepts classes derived from it. Without one the result is the same as Cancel, and the
    // caller's number stays unchanged.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || !app->inherits("QApplication"))
        return false;
    TamselRequestDlg dialog;
    if (!dialog.Run())
        return false;
    *number = dialog.number;
    return true;
}
