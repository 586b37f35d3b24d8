// Secrets at rest: protected values open only under this user's key, and the key file is private.
#include "platform/system/secretstore.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

TEST(SecretStore, ProtectedValuesOpenOnlyUnchangedUnderTheirKey)
{
    const QByteArray secret("p\xc3\xa4ssw0rd with spaces");
    const QByteArray a = ProtectSecret(secret);
    const QByteArray b = ProtectSecret(secret);
    ASSERT_FALSE(a.isEmpty());
    EXPECT_NE(a, b) << "each protection draws its own nonce";
    EXPECT_EQ(a.indexOf(secret), -1);
    EXPECT_TRUE(IsProtectedSecret(a));
    QByteArray out;
    ASSERT_TRUE(UnprotectSecret(a, &out));
    EXPECT_EQ(out, secret);

    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(SecretKeyFilePath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);

    for (int i : {0, 5, a.size() / 2, a.size() - 1}) {
        SCOPED_TRACE(i);
        QByteArray tampered = a;
        tampered[i] = char(tampered[i] ^ 0x01);
        EXPECT_FALSE(UnprotectSecret(tampered, &out));
    }
    EXPECT_FALSE(UnprotectSecret(secret, &out));
    EXPECT_FALSE(UnprotectSecret(a.left(a.size() - 1), &out));

    // Under another user's key (here: a new key file) the value does not open.
    const QString key = SecretKeyFilePath();
    ASSERT_TRUE(QFile::rename(key, key + QStringLiteral(".saved")));
    EXPECT_FALSE(UnprotectSecret(a, &out));
    ASSERT_TRUE(QFile::remove(key));
    ASSERT_TRUE(QFile::rename(key + QStringLiteral(".saved"), key));
    EXPECT_TRUE(UnprotectSecret(a, &out));
}

} // namespace
