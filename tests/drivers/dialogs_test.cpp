// The drivers' "Setup" dialogs driven through their widgets: OK keeps what was typed, Cancel
// keeps nothing, a resolution out of range is refused, and the layouts list edits the table.
#include "drivers/bristan/bristan.h"
#include "drivers/ferrow/ferrow.h"
#include "drivers/generic/generic.h"
#include "drivers/lambda/lambda.h"
#include "drivers/olvane/olvane.h"
#include "drivers/skeleton/settingsdialog.h"
#include "drivers/tamsel/tamsel.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

template <typename Driver> ComPtr<Driver> MakeDialogs()
{
    IRastrel* made = nullptr;
    EXPECT_EQ(CreateDriverObject<Driver>(IID_IRastrel, reinterpret_cast<void**>(&made)), S_OK);
    return ComPtr<Driver>::Attach(static_cast<Driver*>(made));
}

template <typename W> W* Find(QWidget* dialog, int id)
{
    W* w = dialog->findChild<W*>(QStringLiteral("id%1").arg(id));
    EXPECT_NE(w, nullptr) << id;
    return w;
}

// Runs the step on the next modal dialog once it shows.
void OnDialog(std::function<void(QWidget*)> step)
{
    QTimer::singleShot(0, [step] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        step(dialog);
    });
}

TEST(DriverDialogs, TheGenericDialogReadsItsControls)
{
    ComPtr<Generic> driver = MakeDialogs<Generic>();
    OnDialog([](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Setup"));
        Find<QLineEdit>(d, 201)->setText(QStringLiteral("/lab/out"));
        QComboBox* folder1 = Find<QComboBox>(d, 206);
        EXPECT_EQ(folder1->currentText(), QStringLiteral("random number"));
        folder1->setCurrentIndex(folder1->findData(4));
        Find<QLineEdit>(d, 211)->setText(QStringLiteral("@lastname/"));
        Find<QRadioButton>(d, 204)->setChecked(true);
        Find<QComboBox>(d, 205)->setEditText(QStringLiteral("400"));
        Find<QCheckBox>(d, 222)->setChecked(true);
        Find<QPushButton>(d, 1)->click();
    });
    ASSERT_EQ(driver->DoSettingsDialog(0), S_OK);
    const GenericSettings& s = driver->GetSettings();
    EXPECT_EQ(s.path, QStringLiteral("/lab/out"));
    EXPECT_EQ(s.folder1, 4);
    EXPECT_EQ(s.format, QStringLiteral("@lastname/"));
    EXPECT_EQ(s.imageFormat, 1);
    EXPECT_EQ(s.dpi, 400);
    EXPECT_TRUE(s.omitCopies);

    OnDialog([](QWidget* d) {
        Find<QLineEdit>(d, 201)->setText(QStringLiteral("/elsewhere"));
        Find<QPushButton>(d, 2)->click();
    });
    EXPECT_EQ(driver->DoSettingsDialog(0), S_FALSE);
    EXPECT_EQ(driver->GetSettings().path, QStringLiteral("/lab/out")) << "Cancel keeps nothing";

    // An empty resolution is refused with a message; the dialog stays until it is fixed.
    OnDialog([](QWidget* d) {
        Find<QComboBox>(d, 205)->setEditText(QString());
        QTimer::singleShot(0, [d] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_TRUE(qobject_cast<QMessageBox*>(box));
            static_cast<QMessageBox*>(box)->accept();
            QTimer::singleShot(0, [d] {
                EXPECT_TRUE(d->isVisible());
                Find<QComboBox>(d, 205)->setEditText(QStringLiteral("150"));
                Find<QPushButton>(d, 1)->click();
            });
        });
        Find<QPushButton>(d, 1)->click();
    });
    EXPECT_EQ(driver->DoSettingsDialog(0), S_OK);
    EXPECT_EQ(driver->GetSettings().dpi, 150);
}

TEST(DriverDialogs, TheLayoutsListEditsTheTable)
{
    ComPtr<Bristan> driver = MakeDialogs<Bristan>();
    BristanSettings s;
    s.layouts = {{QStringLiteral("4x6"), false, 4, 6}, {QStringLiteral("10x15"), true, 102, 152}};
    driver->SetSettings(s);
    SetNewPaperSizeUnitsMm(false);
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    OnDialog([](QWidget* d) {
        QListWidget* list = Find<QListWidget>(d, 207);
        EXPECT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(1)->text(), QStringLiteral("10x15: 102mm x 152mm"));
        EXPECT_FALSE(Find<QPushButton>(d, 210)->isEnabled()) << "Edit needs a selection";
        list->setCurrentRow(1);
        EXPECT_FALSE(Find<QPushButton>(d, 1103)->isEnabled()) << "the last line cannot move down";
        Find<QPushButton>(d, 1102)->click();
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("10x15: 102mm x 152mm"));
        QTimer::singleShot(0, [d, list] {
            QWidget* size = QApplication::activeModalWidget();
            EXPECT_EQ(size->windowTitle(), QStringLiteral("Layout"));
            QPushButton* ok = Find<QPushButton>(size, 1);
            EXPECT_FALSE(ok->isEnabled()) << "a new layout needs a name and sizes";
            Find<QLineEdit>(size, 211)->setText(QStringLiteral("8x10"));
            Find<QLineEdit>(size, 214)->setText(QStringLiteral("8"));
            Find<QLineEdit>(size, 215)->setText(QStringLiteral("10,5")); // the user's decimal comma
            Find<QRadioButton>(size, 213)->setChecked(true);
            EXPECT_TRUE(ok->isEnabled());
            ok->click();
            QTimer::singleShot(0, [d, list] {
                EXPECT_EQ(list->count(), 3);
                EXPECT_EQ(list->currentRow(), 2) << "the new line is selected";
                Find<QPushButton>(d, 1)->click();
            });
        });
        Find<QPushButton>(d, 208)->click();
    });
    const HRESULT answered = driver->DoSettingsDialog(0);
    QLocale::setDefault(before);
    ASSERT_EQ(answered, S_OK);
    const PaperSizeTable expected{{QStringLiteral("10x15"), true, 102, 152}, {QStringLiteral("4x6"), false, 4, 6},
                                  {QStringLiteral("8x10"), true, 8, 10.5f}};
    EXPECT_EQ(driver->GetSettings().layouts, expected);
    EXPECT_TRUE(NewPaperSizeUnitsMm()) << "the unit chosen becomes the one for new layouts";
    SetNewPaperSizeUnitsMm(false);
}

TEST(DriverDialogs, TheOlvaneListsTakeOnlyTheirNames)
{
    ComPtr<Olvane> driver = MakeDialogs<Olvane>();
    OlvaneSettings s;
    s.material = QStringLiteral("Velvet");
    s.profiling = 2;
    driver->SetSettings(s);
    OnDialog([](QWidget* d) {
        EXPECT_EQ(Find<QComboBox>(d, 208)->currentText(), QStringLiteral("Any"));
        EXPECT_EQ(Find<QComboBox>(d, 210)->currentText(), QStringLiteral("Apply profile"));
        Find<QComboBox>(d, 209)->setCurrentText(QStringLiteral("Kodak"));
        Find<QPushButton>(d, 1)->click();
    });
    ASSERT_EQ(driver->DoSettingsDialog(0), S_OK);
    EXPECT_EQ(driver->GetSettings().material, QStringLiteral("Any")) << "a stored name outside the list";
    EXPECT_EQ(driver->GetSettings().manufacturer, QStringLiteral("Kodak"));
}

TEST(DriverDialogs, TheLambdaDialogGreysTheCassettes)
{
    ComPtr<Lambda> lambda = MakeDialogs<Lambda>();
    OnDialog([](QWidget* d) {
        EXPECT_FALSE(Find<QGroupBox>(d, 212)->isEnabled());
        Find<QRadioButton>(d, 206)->setChecked(true);
        Find<QRadioButton>(d, 215)->setChecked(true);
        Find<QPushButton>(d, 1)->click();
    });
    ASSERT_EQ(lambda->DoSettingsDialog(0), S_OK);
    EXPECT_EQ(lambda->GetSettings().dpi, 400);
    EXPECT_EQ(lambda->GetSettings().lengthWidth, 2);
    auto* theta = new Lambda(true);
    OnDialog([](QWidget* d) {
        EXPECT_TRUE(Find<QGroupBox>(d, 212)->isEnabled());
        Find<QRadioButton>(d, 209)->setChecked(true);
        Find<QPushButton>(d, 1)->click();
    });
    EXPECT_EQ(theta->DoSettingsDialog(0), S_OK);
    EXPECT_EQ(theta->GetSettings().media, 1);
    theta->Release();
}

} // namespace

namespace {

TEST(DriverDialogs, TheOrderHostDialogChecksHostWidthAndSurface)
{
    ComPtr<Tamsel> driver = MakeDialogs<Tamsel>();
    TamselSettings s;
    s.paperWidth = 8;
    driver->SetSettings(s);
    OnDialog([](QWidget* d) {
        auto* dialog = static_cast<QDialog*>(d);
        EXPECT_EQ(Find<QLineEdit>(d, 207)->text(), QStringLiteral("8.0"));
        EXPECT_EQ(Find<QLineEdit>(d, 206)->text(), QStringLiteral("203.2"));
        EXPECT_FALSE(Find<QLineEdit>(d, 206)->isEnabled());
        Find<QPushButton>(d, 203)->click();
        EXPECT_EQ(Find<QLineEdit>(d, 202)->text(), QStringLiteral("5000"));
        Find<QLineEdit>(d, 201)->setText(QStringLiteral(" \t "));
        dialog->accept();
        EXPECT_TRUE(dialog->isVisible()) << "a blank host is refused";
        Find<QLineEdit>(d, 201)->setText(QStringLiteral("\tminilab1 "));
        Find<QRadioButton>(d, 205)->setChecked(true);
        EXPECT_TRUE(Find<QLineEdit>(d, 206)->isEnabled());
        Find<QComboBox>(d, 208)->setCurrentIndex(-1);
        dialog->accept();
        EXPECT_TRUE(dialog->isVisible()) << "the fixed paper needs a surface";
        Find<QComboBox>(d, 208)->setCurrentIndex(1);
        Find<QLineEdit>(d, 206)->setText(QStringLiteral("152.4"));
        EXPECT_EQ(Find<QLineEdit>(d, 207)->text(), QStringLiteral("6.00"));
        Find<QRadioButton>(d, 211)->setChecked(true);
        Find<QCheckBox>(d, 226)->setChecked(true);
        dialog->accept();
    });
    ASSERT_EQ(driver->DoSettingsDialog(0), S_OK);
    const TamselSettings& got = driver->GetSettings();
    EXPECT_EQ(got.host, QStringLiteral("minilab1"));
    EXPECT_EQ(got.port, 5000);
    EXPECT_FALSE(got.autoPaper);
    EXPECT_FLOAT_EQ(got.paperWidth, 6.0f);
    EXPECT_EQ(got.paperSurface, 2);
    EXPECT_EQ(got.imageFormat, 2);
    EXPECT_TRUE(got.cutFlag);
}

TEST(DriverDialogs, TheOrderHostDialogRefusesWhatItCannotStore)
{
    ComPtr<Tamsel> driver = MakeDialogs<Tamsel>();
    TamselSettings s;
    s.host = QStringLiteral("minilab1");
    s.imageFormat = 7; // no choice of the dialog
    s.autoPaper = false;
    s.paperSurface = 3;
    driver->SetSettings(s);
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
        SCOPED_TRACE(locale.name().toStdString());
        QLocale::setDefault(locale);
        const bool us = locale.measurementSystem() == QLocale::ImperialUSSystem;
        OnDialog([us](QWidget* d) {
            auto* dialog = static_cast<QDialog*>(d);
            Find<QLineEdit>(d, 202)->setText(QStringLiteral("0"));
            dialog->accept();
            EXPECT_TRUE(dialog->isVisible()) << "port 0 is refused";
            EXPECT_EQ(dialog->focusWidget(), Find<QLineEdit>(d, 202));
            Find<QLineEdit>(d, 202)->setText(QStringLiteral("5001"));
            dialog->accept();
            EXPECT_TRUE(dialog->isVisible()) << "no bitmap type is chosen";
            EXPECT_EQ(dialog->focusWidget(), Find<QRadioButton>(d, 210));
            Find<QRadioButton>(d, 209)->setChecked(true);
            EXPECT_EQ(Find<QLineEdit>(d, 207)->text(), QString());
            dialog->accept();
            EXPECT_TRUE(dialog->isVisible()) << "the fixed paper needs a width";
            EXPECT_EQ(dialog->focusWidget(), us ? Find<QLineEdit>(d, 207) : Find<QLineEdit>(d, 206));
            Find<QLineEdit>(d, 207)->setText(QStringLiteral("8"));
            EXPECT_EQ(Find<QLineEdit>(d, 206)->text(), QStringLiteral("203.2"));
            dialog->accept();
        });
        ASSERT_EQ(driver->DoSettingsDialog(0), S_OK);
        EXPECT_EQ(driver->GetSettings().port, 5001);
        EXPECT_EQ(driver->GetSettings().imageFormat, 0);
        EXPECT_FLOAT_EQ(driver->GetSettings().paperWidth, 8.0f);
        EXPECT_EQ(driver->GetSettings().paperSurface, 3);
        TamselSettings again = driver->GetSettings();
        again.imageFormat = 7;
        again.paperWidth = 0;
        driver->SetSettings(again);
    }
    QLocale::setDefault(QLocale::c());
}

TEST(DriverDialogs, TheRequestNumberDialogRefusesABadNumber)
{
    QStringList warnings;
    ScopedMessageBoxResponder responder([&](const QString& caption, const QString& text, UINT flags) {
        warnings << text;
        EXPECT_TRUE(caption.isEmpty()) << caption.toStdString();
        EXPECT_EQ(flags & MB_ICONMASK, MB_ICONWARNING);
        EXPECT_EQ(flags & MB_TASKMODAL, MB_TASKMODAL);
        return IDOK;
    });
    OnDialog([](QWidget* d) {
        auto* dialog = static_cast<QDialog*>(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Tamsel Request Number"));
        Find<QLineEdit>(d, 224)->setText(QStringLiteral("-12"));
        dialog->accept();
        EXPECT_TRUE(dialog->isVisible());
        Find<QLineEdit>(d, 224)->setText(QStringLiteral("0042"));
        dialog->accept();
    });
    std::int64_t number = 0;
    ASSERT_TRUE(AskTamselRequestNumber(&number));
    EXPECT_EQ(number, 42);
    EXPECT_EQ(warnings, QStringList{QStringLiteral("Invalid Request Number")});
}

TEST(DriverDialogs, TheDlabDialogChecksItsFields)
{
    ComPtr<Ferrow> driver = MakeDialogs<Ferrow>();
    OnDialog([](QWidget* d) {
        auto* dialog = static_cast<QDialog*>(d);
        EXPECT_EQ(Find<QComboBox>(d, 210)->count(), 12);
        Find<QLineEdit>(d, 201)->setText(QStringLiteral(" pdm1\t"));
        Find<QLineEdit>(d, 203)->setText(QStringLiteral("0"));
        Find<QPushButton>(d, 206)->click();
        EXPECT_EQ(Find<QLineEdit>(d, 204)->text(), QStringLiteral("200"));
        Find<QLineEdit>(d, 211)->setText(QStringLiteral("1234567890123"));
        dialog->accept();
        EXPECT_TRUE(dialog->isVisible()) << "port 0 is refused";
        Find<QPushButton>(d, 202)->click();
        EXPECT_EQ(Find<QLineEdit>(d, 203)->text(), QStringLiteral("5001"));
        dialog->accept();
        EXPECT_TRUE(dialog->isVisible()) << "13 characters of dealer number are refused";
        EXPECT_TRUE(Find<QLineEdit>(d, 211)->hasFocus() || !QApplication::focusWidget());
        Find<QLineEdit>(d, 211)->setText(QStringLiteral("   "));
        dialog->accept();
        EXPECT_TRUE(dialog->isVisible()) << "a blank dealer number is refused";
        Find<QLineEdit>(d, 211)->setText(QStringLiteral("D42"));
        Find<QLineEdit>(d, 215)->setText(QStringLiteral("5,8;10x12"));
        Find<QRadioButton>(d, 209)->setChecked(true);
        Find<QComboBox>(d, 210)->setCurrentIndex(4);
        Find<QCheckBox>(d, 217)->setChecked(true);
        dialog->accept();
    });
    ASSERT_EQ(driver->DoSettingsDialog(0), S_OK);
    const FerrowSettings& got = driver->GetSettings();
    EXPECT_EQ(got.host, QStringLiteral("pdm1"));
    EXPECT_EQ(got.port, 5001);
    EXPECT_EQ(got.dealer, QStringLiteral("D42"));
    EXPECT_EQ(got.paperWidths, (std::vector<float>{5, 8, 10, 12}));
    EXPECT_EQ(got.imageFormat, 1);
    EXPECT_EQ(got.paperSurface, 4);
    EXPECT_TRUE(got.reproMode);
}

} // namespace
