// The modified flag of an edited document: set by every change of stored data, cleared by a save.
// A few changes of stored data leave it unmodified (nobody is asked to save for them) but still
// have to reach the file with the next save: they set the needs-writing state instead.
#pragma once

class CDirty {
public:
    bool IsDirty() const { return m_dirty; }
    void SetDirty(bool dirty = true) { m_dirty = dirty; }
    // Whether the next save has anything to write: the document is modified or needs writing.
    bool NeedsWriting() const { return m_dirty || m_unwritten; }
    void SetNeedsWriting() { m_unwritten = true; }
    // The file holds the document as it is (saved, opened, created or closed).
    void SetWritten()
    {
        m_dirty = false;
        m_unwritten = false;
    }

private:
    bool m_dirty = false;
    bool m_unwritten = false;
};
