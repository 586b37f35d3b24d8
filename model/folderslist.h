// The job file's folders: folder records with their indexes, and the texts of the online flags.
#pragma once

#include "model/familieslist.h"

// The document's folder record, stored whole.
struct CFolderRecord {
    QString id;
    CreationInfo creation;
    QByteArray FolderGID;
    // A drawn key without a text of its own.
    CKeyText FolderKey;
    // Kept by the database back end only; never part of the record.
    QString FolderIdentifier;
    QString Name;
    // Tab-separated.
    QString tags;
    CDetailsValues details;
    CObjectDetails extras;
    // Not part of the record either: a folder read back has both 0.
    DWORD ExcludeOnline = 0;
    DWORD PresentOnline = 0;
};

class CFoldersList : public CIndexedRecordList<CFolderRecord> {
protected:
    const QByteArray& GidOf(const CFolderRecord& record) const override { return record.FolderGID; }
    CKeyText& KeyOf(CFolderRecord& record) const override { return record.FolderKey; }
    [[noreturn]] void ThrowNotFound() const override;
    [[noreturn]] void ThrowRemoveNotFound() const override;
    [[noreturn]] void ThrowBadPosition() const override;
};

// Bits of ExcludeOnline and PresentOnline.
enum : DWORD {
    ExcludeOnlineSubjectIdentify = 0x01,
    ExcludeOnlineFamilyIdentify = 0x02,
    ExcludeOnlineFolderIdentify = 0x04,
    ExcludeOnlineImages = 0x10,
    ExcludeOnlineEverything = 0xFF,
    ExcludeOnlineSubfolders = 0x100,
    PresentOnlineSelf = 0x01,
    PresentOnlineContents = 0x02,
};

// "-Everything" or the texts of the set bits, then " *" for the subfolders bit.
QString FormatFolderExcludeOnline(DWORD flags);
// "+Self", "+Contents" or both, blank-separated.
QString FormatFolderPresentOnline(DWORD flags);

Archive& ReadArchiveFolderRecord(Archive& ar, CFolderRecord& record);
Archive& WriteArchiveFolderRecord(Archive& ar, const CFolderRecord& record);
Archive& ReadArchiveFoldersList(Archive& ar, CFoldersList& list);
Archive& WriteArchiveFoldersList(Archive& ar, const CFoldersList& list);
