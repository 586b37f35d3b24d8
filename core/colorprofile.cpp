// ColorProfile: resolving names, owning temporary profile files, reading descriptions.
#include "core/colorprofile.h"

#include "core/colordirectory.h"
#include "core/iccread.h"
#include "core/myexception.h"
#include "platform/system/codepage.h"
#include "platform/system/lasterror.h"
#include "platform/system/paths.h"
#include "platform/system/tempfiles.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Takes the caller's line so that the exception names the failed check, not this helper. The last
// error must already be set, which is why failed POSIX calls store errno first.
[[noreturn]] void ThrowLastError(int line)
{
    throw CMyException(GetLastHRESULT(), "icmbase", __FILE__, line);
}

// Writes the streamed bytes into a new temporary file; removes it unless released.
class ProfileStreamer : public ColorProfile::ProfileStream {
public:
    ProfileStreamer()
    {
        m_path = CreateTempFile(QString(), QStringLiteral("ICM"));
        if (m_path.isEmpty())
            ThrowLastError(__LINE__);
        m_fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_CLOEXEC);
        if (m_fd < 0) {
            SetLastErrorFromErrno();
            // No destructor runs for an object whose constructor throws, so the file has to be
            // removed here.
            QFile::remove(m_path);
            ThrowLastError(__LINE__);
        }
    }
    ~ProfileStreamer() override
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_released)
            QFile::remove(m_path);
    }
    void write(const void* bytes, std::size_t length) override
    {
        const auto* p = static_cast<const char*>(bytes);
        // A single ::write may take fewer bytes than asked. Of 10000 bytes with 4096 taken, the
        // next round offers the remaining 5904 from p + 4096.
        while (length > 0) {
            const ssize_t n = ::write(m_fd, p, length);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                SetLastErrorFromErrno();
                ThrowLastError(__LINE__);
            }
            p += n;
            length -= std::size_t(n);
        }
    }
    // Closes the writing side and hands the file over as a read-only descriptor.
    int release()
    {
        if (::fsync(m_fd) != 0 || ::close(m_fd) != 0) {
            m_fd = -1;
            SetLastErrorFromErrno();
            ThrowLastError(__LINE__);
        }
        // Keeps the destructor from closing the same descriptor number a second time.
        m_fd = -1;
        const int held = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC);
        if (held < 0) {
            SetLastErrorFromErrno();
            ThrowLastError(__LINE__);
        }
        // Set only once the read-only descriptor exists, so a throw before this point still lets
        // the destructor remove the file.
        m_released = true;
        return held;
    }
    QString path() const { return m_path; }

private:
    QString m_path;
    int m_fd = -1;
    bool m_released = false;
};

} // namespace

ColorProfile::ColorProfile(const QString& name) : m_path(name), m_name(name)
{
    QString copy = name;
    const int kind = ClassifyProfilePath(copy);
    if (kind == 0)
        throw CMyException(HRESULT_FROM_WIN32(ERROR_INVALID_NAME), "icmbase", __FILE__, __LINE__);
    // A positive kind goes through MakeColorProfilePath, which rewrites m_path in place; a
    // negative one is taken as a path and only converted to its local form.
    if (kind > 0) {
        m_path = name;
        if (!MakeColorProfilePath(m_path))
            ThrowLastError(__LINE__);
    } else {
        m_path = ToLocalPath(name);
    }
    QString stored = name;
    if (!MakeColorProfileName(stored))
        throw CMyException(HRESULT_FROM_WIN32(ERROR_INVALID_NAME), "icmbase", __FILE__, __LINE__);
    m_name = stored;
}

// If the reader or release() throws, the streamer's destructor deletes the file. After release(),
// the descriptor in m_heldFile marks this profile as the owner.
ColorProfile::ColorProfile(ProfileReader& reader)
{
    ProfileStreamer streamer;
    reader.stream(streamer);
    m_heldFile = streamer.release();
    m_path = m_name = streamer.path();
}

ColorProfile::~ColorProfile()
{
    // A profile made from a name has no held descriptor, so its file is left in place.
    if (m_heldFile >= 0) {
        ::close(m_heldFile);
        QFile::remove(m_path);
    }
}

// The reference stays good as long as this object, because the texts are never replaced once read.
// They are stored only after all four are filled, so a call that throws leaves nothing cached and
// the next one reads the file again.
const DescriptionTexts& ColorProfile::GetDescription()
{
    if (m_description)
        return *m_description;
    iccFileReader reader;
    if (!reader.open(m_path))
        ThrowLastError(__LINE__);
    iccReadDesc desc;
    if (iccReadProfile(reader, desc) < 0)
        throw CMyException(HRESULT_FROM_WIN32(ERROR_INVALID_PROFILE), "icmbase", __FILE__, __LINE__);
    auto texts = std::make_unique<DescriptionTexts>();
    texts->description = AnsiToQString(desc.text(iccReadDesc::Description));
    texts->manufacturer = AnsiToQString(desc.text(iccReadDesc::Manufacturer));
    texts->model = AnsiToQString(desc.text(iccReadDesc::Model));
    texts->rights = AnsiToQString(desc.text(iccReadDesc::Rights));
    m_description = std::move(texts);
    return *m_description;
}

IccProfile ColorProfile::Profile()
{
    // The flag, not the validity of m_profile, records the read: a file that gives an invalid
    // profile is not read again.
    if (!m_profileRead) {
        m_profile = IccProfile::fromFile(m_path);
        m_profileRead = true;
    }
    return m_profile;
}
