// The job file's pack sets: not in the job file but in the workstation's profile, so every job
// file opened here shares them; loaded once into the job's design library.
#include "document/qwf/documentqwf.h"

#include "document/packlayoutkey.h"
#include "document/jobfileevents.h"
#include "platform/registry/profile.h"
#include "platform/ui/messagebox.h"

namespace {

const QString kSection = QStringLiteral("General");
const QString kValue = QStringLiteral("Packs");

} // namespace

CPacks* CTheDocumentQWF::LoadedPackSets()
{
    CPacks* packs = m_designLibrary.Packs();
    if (packs && !m_designLibrary.PackSetsLoaded()) {
        m_designLibrary.SetPackSetsLoaded(true);
        // A library made afresh reads the value again: only this reading says whether it is damaged.
        m_packSetsDamaged = false;
        QByteArray bytes;
        QString error;
        if (GetProfileBinary(kSection, kValue, &bytes) && !bytes.isEmpty() && !m_designLibrary.ReadPackSets(bytes, &error)) {
            // The sets read before the damage stay; the stored value is kept for the user to decide.
            m_packSetsDamaged = true;
            AfxMessageBox(QStringLiteral("The pack sets stored on this workstation (profile value \"%1\\%2\") could not "
                                         "be read in full: %3\nThe sets read before the damage are shown. They are not "
                                         "written back unless you confirm the pack sets dialog.")
                              .arg(kSection, kValue, error),
                          MB_OK | MB_ICONWARNING);
        }
    }
    return packs;
}

void CTheDocumentQWF::GetPackSets(CPacks& packs) const
{
    auto* self = const_cast<CTheDocumentQWF*>(this);
    if (self->LoadedPackSets())
        self->m_designLibrary.CopyPacksTo(packs);
}

bool CTheDocumentQWF::EditPackSets(QWidget* parent)
{
    if (!LoadedPackSets() || !m_designLibrary.EditPackSets(parent))
        return false;
    // A damaged stored value is replaced only when the user says so; "No" keeps the edit in this
    // run's library, which those who show the sets must still hear of.
    bool store = true;
    if (m_packSetsDamaged) {
        store = AfxMessageBox(QStringLiteral("The stored pack sets could not be read in full. Replace them with the "
                                             "sets of the dialog?"),
                              MB_YESNO | MB_ICONQUESTION)
                == IDYES;
        if (store)
            m_packSetsDamaged = false;
    }
    QByteArray bytes;
    if (store && (!m_designLibrary.WritePackSets(&bytes) || !WriteProfileBinary(kSection, kValue, bytes)))
        AfxMessageBox(QStringLiteral("The pack sets could not be stored in the profile value \"%1\\%2\".").arg(kSection, kValue),
                      MB_OK | MB_ICONERROR);
    PacksChangeEvent event;
    RaiseEvent(event);
    SetModifiedFlag();
    return true;
}

bool CTheDocumentQWF::HasPackSet(const QString& code) const
{
    QString key;
    return FindPackSet(code, key);
}

bool CTheDocumentQWF::FindPackSet(const QString& code, QString& key) const
{
    return FindPackLayoutKey(const_cast<CTheDocumentQWF*>(this)->LoadedPackSets(), code, &key);
}

bool CTheDocumentQWF::IsValidPlateKey(const QString& key) const
{
    const_cast<CTheDocumentQWF*>(this)->LoadedPackSets();
    return const_cast<JobDesignLibrary&>(m_designLibrary).IsValidPlateKey(key);
}
