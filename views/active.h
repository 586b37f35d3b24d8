// CActive: an object its owner activates and deactivates (a mode's views, bars, tool windows and
// pages); the owner sets the flag and calls the hook only when the flag changes.
#pragma once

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
