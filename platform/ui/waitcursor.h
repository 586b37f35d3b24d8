// The wait cursor for the length of a scope, like MFC's CWaitCursor.
#pragma once

class UserInterface;

class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

    // Shows the wait cursor again after something (a message box) may have changed it.
    void Restore();

private:
    // The form that showed it takes it away, even if another is installed meanwhile.
    UserInterface* m_ui;
};
