// CActive: the active state of a page or view, with a hook that runs only when it changes.
#pragma once

// An object its owner activates and deactivates; the owner sets the flag and calls the hook only
// when the flag changes.
class CActive {
public:
    virtual ~CActive() = default;
    virtual void OnActiveChanged(bool active) = 0;
    bool IsActive() const { return m_active; }
    // Sets the flag and runs the hook; nothing when the flag already has that value.
    void SetActive(bool active)
    {
        if (m_active == active)
            return;
        m_active = active;
        OnActiveChanged(active);
    }

private:
    bool m_active = false;
};
