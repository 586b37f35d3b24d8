// A database fixture with the program itself running in the test: the program's own user interface
// (its job selection dialog among the rest), database jobs connected without asking, and every
// message box's text kept and answered with m_answer. The program is ended after the test.
#pragma once

#include "app/corvelapp.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/userinterface.h"
#include "views/common/programinterface.h"

#include <QStringList>

#include <memory>

template <class DatabaseFixture>
class ProgramJobTest : public DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        m_ui = std::make_unique<ScopedUserInterface>(&m_program);
        theApp.SetDatabaseConnector([](QWidget*) { return true; });
        m_responder = std::make_unique<ScopedMessageBoxResponder>([this](const QString&, const QString& text, UINT) {
            m_boxes << text;
            return m_answer;
        });
    }
    void TearDown() override
    {
        theApp.ExitInstance();
        theApp.SetDatabaseConnector(nullptr);
        m_responder.reset();
        m_ui.reset();
        DatabaseFixture::TearDown();
    }
    static CTheDocument* Document() { return theApp.GetDocument().get(); }

    QStringList m_boxes;
    int m_answer = IDOK;
    std::unique_ptr<ScopedMessageBoxResponder> m_responder;
    ProgramUserInterface m_program;
    std::unique_ptr<ScopedUserInterface> m_ui;
};
