// COrderCodeDlg: one order for one subject, family or folder typed at the keyboard alone, field by
// field (package code and copies, portrait packs, composites, groups), with the customer's details
// behind Ctrl+Plus. It never touches the job: the caller joins the package part and the items part
// into a pre-order code.
#pragma once

#include "model/customers.h"
#include "model/offer.h"

#include <QDialog>
#include <QStringList>

class CTheDocument;
class QLabel;
class QLineEdit;

class COrderCodeDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 737 };
    // The field being entered.
    enum State {
        SetPackageCode = 1,
        SetPackageCopies,
        SetOfferPackItem,
        SetPackLayout,
        SetPackItem,
        SetPose,
        SetView,
        SetCopies,
        SetCompositeSubtype,
        SetCompositeVersion,
        SetGroupSubtype,
        SetGroupVersion,
    };

    // Offer mode (database jobs): package codes come from the offer; starts with the package code.
    COrderCodeDlg(const COfferRecord& offer, QWidget* parent = nullptr);
    // Layout mode (job files): portrait packs by pack layout; the package code is optional.
    COrderCodeDlg(bool startWithPackageCode, QWidget* parent = nullptr);

    const QString& PackagePart() const { return m_packagePart; }
    const QString& ItemsPart() const { return m_itemsPart; }
    // The package part followed directly by the items part.
    QString OrderCode() const { return m_packagePart + m_itemsPart; }
    const CCustomer& Customer() const { return m_customer; }

    bool IsOfferMode() const { return m_offerMode; }
    int State() const { return m_state; }
    QLineEdit* Input() const { return m_input; }
    QString FieldLabel() const;
    QString KeyHints() const;
    QString Summary() const;
    QString PackageName() const;
    // The job's composites as "subtype: description" lines, shown while a composite subtype is
    // typed so the operator sees what a subtype can name.
    void SetCompositeChoices(const QStringList& choices) { m_compositeChoices = choices; }
    QString CompositeChoicesText() const;
    // Beeps given so far (tests watch them).
    int BeepCount() const { return m_beeps; }

    // Appends the current field to the package part or the items part; false when the package code
    // is refused (or the state is unknown).
    bool CommitField(bool force);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Build();
    void OnInitDialog();
    void OnOK();
    void UpdatePrompts();
    bool IsValid() const;
    bool IsOfferPackage(const QString& code) const;
    // Members to controls, prompts, the whole input selected; the key is consumed.
    void Refresh();
    void SetStateAndInput(int state, const QString& input);
    void Beep();
    void EditCustomer();
    bool OfferModeKey(int key, Qt::KeyboardModifiers modifiers, const QString& text);
    bool LayoutModeKey(int key, Qt::KeyboardModifiers modifiers, const QString& text);
    // Layout mode with the package check on: a refused code is kept and named instead of dropped.
    bool RefusedLayoutPackage();

    QLabel* m_fieldLabel = nullptr;
    QLineEdit* m_input = nullptr;
    QLabel* m_keyHints = nullptr;
    QLabel* m_summary = nullptr;
    QLabel* m_packageName = nullptr;
    bool m_offerMode = false;
    bool m_startWithPackageCode = false;
    COfferRecord m_offer;
    QString m_packagePart;
    QString m_itemsPart;
    CCustomer m_customer;
    int m_state = 0;
    int m_beeps = 0;
    bool m_initialised = false;
    QStringList m_compositeChoices;
    QLabel* m_compositeList = nullptr;
};

// Runs the dialog in the mode the job asks for: offer mode for a database job, layout mode for a
// job file, starting with the package code when the job has packages or its jobs go to a lab's
// database ("JobSentToSQL"). On OK, code is the order code and customer the customer typed in.
bool EnterOrderCode(CTheDocument& document, QWidget* parent, QString& code, CCustomer* customer = nullptr);
