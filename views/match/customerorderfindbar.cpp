// The customer and order finds that the Orders mode's tools window and the Queue mode's bar share.
#include "core/errorreport.h"
#include "views/match/customerorderfindbar.h"

#include "document/thedocument.h"
#include "views/controls/menulist.h"
#include "views/match/objectpicklist.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CCustomerOrderFindBar::CCustomerOrderFindBar(const DocumentPtr& document, QWidget* parent, const Fields& fields)
    : CObjectFindBar(document, parent), m_customerListId(fields.customerListId)
{
    m_customer = new QLineEdit(this);
    m_customer->setObjectName(QString::number(fields.customerId));
    m_order = new QLineEdit(this);
    m_order->setObjectName(QString::number(fields.orderId));
    if (fields.upperCaseOrders)
        connect(m_order, &QLineEdit::textEdited, this, [this](const QString& text) {
            const QString upper = text.toUpper();
            if (upper != text) {
                const int cursor = m_order->cursorPosition();
                m_order->setText(upper);
                m_order->setCursorPosition(cursor);
            }
        });
    m_customer->installEventFilter(this);
    m_order->installEventFilter(this);
    connect(m_customer, &QLineEdit::textEdited, this, [this](const QString& text) { RunCommand([&] { SearchCustomers(text); }); });
}

CCustomerOrderFindBar::~CCustomerOrderFindBar() { delete m_customerList; }

void CCustomerOrderFindBar::SearchCustomers(const QString& text)
{
    if (!m_customerList) {
        m_customerList = new CObjectPickList(this, m_customerListId);
        m_customerList->onChosen = [this](CObjectPickList*) {
            if (m_customer->hasFocus())
                RunCommand([this] { ChooseCustomer(); });
        };
    }
    if (text.isEmpty()) {
        ShowObjectPickList(this, m_customerList, false, nullptr);
        m_customerList->ResetContent();
        m_customerList->ids.clear();
        return;
    }
    ShowObjectPickList(this, m_customerList, true, m_customer);
    m_customerList->SetRedraw(false);
    m_customerList->ResetContent();
    m_customerList->ids.clear();
    if (m_document && m_document->IsOpen())
        for (const CObjectID& id : m_document->SearchCustomers(text.toUpper())) {
            const CCustomer customer = m_document->GetCustomer(id);
            m_customerList->AddItem(customer[CCustomer::FieldCustomerKey] + QStringLiteral(": ") +
                                    customer[CCustomer::FieldLastname] + QStringLiteral(", ") +
                                    customer[CCustomer::FieldFirstname]);
            m_customerList->ids.append(id);
        }
    if (m_customerList->GetCount() == 1)
        m_customerList->SetCurSel(0);
    m_customerList->SetRedraw(true);
}

void CCustomerOrderFindBar::ChooseCustomer()
{
    const int selection = m_customerList ? m_customerList->GetCurSel() : -1;
    const CObjectID id = selection >= 0 && selection < m_customerList->ids.size() ? m_customerList->ids.at(selection) : CObjectID();
    if (id.IsEmpty()) {
        Beep();
        return;
    }
    ShowObjectPickList(this, m_customerList, false, nullptr);
    OnCustomerChosen(id);
    SelectWholeText(m_customer);
    m_customerList->showTimer.stop();
}

void CCustomerOrderFindBar::FindOrder()
{
    const QString text = m_order->text();
    if (text.isEmpty()) {
        Beep();
        return;
    }
    SelectWholeText(m_order);
    if (!OnOrderTyped(text))
        Beep();
}

void CCustomerOrderFindBar::OnPickListChosen(KindState& state)
{
    if (state.findField->hasFocus())
        ChooseObject(state);
}

bool CCustomerOrderFindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_customer || watched == m_order) {
        if (event->type() == QEvent::FocusOut && watched == m_customer && m_customerList)
            ShowObjectPickList(this, m_customerList, false, nullptr);
        if (event->type() != QEvent::KeyPress)
            return QWidget::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == m_order) {
            if (enter)
                RunCommand([this] { FindOrder(); });
            return enter;
        }
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: RunCommand([this] { ChooseCustomer(); }); return true;
        case Qt::Key_Escape:
            if (m_customerList)
                ShowObjectPickList(this, m_customerList, false, nullptr);
            return true;
        case Qt::Key_Up:
            if (m_customerList)
                m_customerList->SelectPrevious();
            return true;
        case Qt::Key_Down:
            if (m_customerList)
                m_customerList->SelectNext();
            return true;
        default: return false;
        }
    }
    // Enter in a kind's field chooses its object rather than finding images.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        KindState* state = KindOfField(watched);
        if (state && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            RunCommand([&] { ChooseObject(*state); });
            return true;
        }
    }
    return CObjectFindBar::eventFilter(watched, event);
}

QVBoxLayout* CCustomerOrderFindBar::LayOutFinds(bool withFolders)
{
    m_byNumber->hide();
    m_byTag->hide();
    m_numberOrTag->hide();
    if (!withFolders) {
        m_kinds[Folder].viaList->hide();
        m_kinds[Folder].findField->hide();
    }
    auto* outer = new QVBoxLayout(this);
    const auto group = [this, outer](const char* title, CMenuList* via, const char* viaFor, QLineEdit* field) {
        auto* box = new QGroupBox(QString::fromLatin1(title), this);
        auto* inner = new QVBoxLayout(box);
        if (via) {
            auto* row = new QHBoxLayout;
            row->addWidget(new QLabel(QStringLiteral("via"), box));
            row->addWidget(via, 1);
            inner->addLayout(row);
            inner->addWidget(new QLabel(QString::fromLatin1(viaFor), box));
        }
        inner->addWidget(field);
        outer->addWidget(box);
    };
    group("Find subject", m_kinds[Subject].viaList, "subject", m_kinds[Subject].findField);
    group("Find family", m_kinds[Family].viaList, "family", m_kinds[Family].findField);
    if (withFolders)
        group("Find folder", m_kinds[Folder].viaList, "folder", m_kinds[Folder].findField);
    group("Find customer", nullptr, nullptr, m_customer);
    group("Find order", nullptr, nullptr, m_order);
    auto* steps = new QHBoxLayout;
    steps->addStretch(1);
    steps->addWidget(m_previous);
    steps->addWidget(m_next);
    outer->addLayout(steps);
    return outer;
}
