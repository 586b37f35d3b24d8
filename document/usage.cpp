// Filling the usage record from the running program and its stored form.
#include "document/usage.h"

#include "core/archive.h"
#include "core/shellhelpers.h"
#include "core/textconv.h"
#include "model/recordio.h"
#include "platform/ui/stringtable.h"

#include <QCoreApplication>
#include <QDateTime>
#include <cstring>

namespace {

// The application's title in the string table.
constexpr UINT kAppTitleString = 57344;
// Computer names are reported as Windows does, at most 15 characters.
constexpr int kMaxComputerName = 15;

} // namespace

void UsageRecord::Clear()
{
    application.clear();
    version.clear();
    valueA.fill(0);
    user.clear();
    computer.clear();
    when = 0;
    valueB.fill(0);
    empty = true;
}

void UsageRecord::Fill()
{
    application = LoadString(kAppTitleString);
    // There are no version resources here: the application object carries the version text.
    const QString appVersion = QCoreApplication::applicationVersion();
    // An empty application version leaves the member as it stands, so refilling a record keeps the
    // version text it had.
    if (!appVersion.isEmpty())
        version = appVersion;
    valueA.fill(0);
    valueB.fill(0);
    // A computer name of 20 characters loses its last five here.
    computer = GetComputerNameText().left(kMaxComputerName);
    user = GetUserNameText();
    QDateTime now = QDateTime::currentDateTime();
    // The time is rebuilt without its milliseconds, so 14:03:27.914 is stored as 14:03:27.
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    when = now.isValid() ? DateTimeToVariantTime(now) : 0;
    empty = false;
}

void UsageRecord::Read(Archive& ar)
{
    if (recordio::Major(ar.ReadSchema()) != 1)
        ARCHIVE_THROW_BADSCHEMA();
    // Everything is read into a local record and assigned at the end, so a throw part way leaves
    // this record as it was.
    UsageRecord r;
    ar.ReadString(r.application);
    ar.ReadString(r.version);
    // The array size is also the stored length: resizing the array would shift every field after
    // it in the stored form.
    ar.ReadFixed(r.valueA.data(), std::uint32_t(r.valueA.size()));
    ar.ReadString(r.user);
    ar.ReadString(r.computer);
    ar.ReadFixed(&r.when, sizeof r.when);
    ar.ReadFixed(r.valueB.data(), std::uint32_t(r.valueB.size()));
    r.empty = false;
    *this = r;
}

// The order of the fields must stay the one Read uses. The empty flag is not stored, so an empty
// record that is written comes back with the flag cleared.
void UsageRecord::Write(Archive& ar) const
{
    ar.WriteSchema(0x0100);
    ar.WriteString(application);
    ar.WriteString(version);
    ar.Write(valueA.data(), std::uint32_t(valueA.size()));
    ar.WriteString(user);
    ar.WriteString(computer);
    ar.Write(&when, sizeof when);
    ar.Write(valueB.data(), std::uint32_t(valueB.size()));
}

bool UsageRecord::operator==(const UsageRecord& o) const
{
    // The date is compared by its bytes: 0.0 and -0.0 count as different, while a NaN equals
    // another with the same bits.
    return application == o.application && version == o.version && valueA == o.valueA && user == o.user &&
           computer == o.computer && std::memcmp(&when, &o.when, sizeof when) == 0 && valueB == o.valueB && empty == o.empty;
}
