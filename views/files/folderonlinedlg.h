// CFolderOnlineDlg: edits a folder's two online values, what online features leave the folder
// out and whether it is presented online; it touches no job data.
#pragma once

#include "platform/com/types.h"

#include <QDialog>

class QCheckBox;

class CFolderOnlineDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 852 };
    CFolderOnlineDlg(DWORD excludeFlags, DWORD presentFlags, QWidget* parent = nullptr);

    // The values given, final after OK.
    DWORD ExcludeFlags() const { return m_excludeFlags; }
    DWORD PresentFlags() const { return m_presentFlags; }

    QCheckBox* Everything() const { return m_everything; }
    // 0 subject folder list, 1 family folder list, 2 folder list, 3 browsing for folder images.
    QCheckBox* Single(int index) const { return m_single[index]; }
    QCheckBox* Subfolders() const { return m_subfolders; }
    QCheckBox* PresentThisFolder() const { return m_presentThis; }
    QCheckBox* PresentSubfolders() const { return m_presentSub; }

    void accept() override;

private:
    void UpdateEnabled();

    DWORD m_excludeFlags;
    DWORD m_presentFlags;
    QCheckBox* m_everything = nullptr;
    QCheckBox* m_single[4] = {};
    QCheckBox* m_subfolders = nullptr;
    QCheckBox* m_presentThis = nullptr;
    QCheckBox* m_presentSub = nullptr;
};
