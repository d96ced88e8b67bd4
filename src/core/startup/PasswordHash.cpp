/*
 * Turns a password into one text that carries all that is needed to check it later. verifyPassword
 * derives the key again with the iteration count and salt found in the stored text, so a new
 * default count leaves older hashes valid. A stored value without the prefix and three "$" is
 * compared as clear text.
 */
#include "core/startup/PasswordHash.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace vf::startup {

namespace {
const QString kPrefix = QStringLiteral("pbkdf2-sha256");

bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    // A length mismatch returns at once; otherwise differences are gathered over all bytes, so the
    // time taken does not tell where they begin.
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

QByteArray derive(const QString& clear, const QByteArray& salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, clear.toUtf8(), salt, iterations, 32);
}
} // namespace

QString hashPassword(const QString& clear, int iterations)
{
    QByteArray salt(16, Qt::Uninitialized);
    // The 16 bytes are filled as four 32-bit words, so the salt's size must stay a multiple of 4.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    const QByteArray key = derive(clear, salt, iterations);
    return QStringList { kPrefix, QString::number(iterations), QString::fromLatin1(salt.toBase64()),
        QString::fromLatin1(key.toBase64()) }
        .join(QLatin1Char('$'));
}

bool isPasswordHash(const QString& stored)
{
    return stored.startsWith(kPrefix + QLatin1Char('$')) && stored.count(QLatin1Char('$')) == 3;
}

bool verifyPassword(const QString& typed, const QString& stored)
{
    if (!isPasswordHash(stored))
        return sameBytes(typed.toUtf8(), stored.toUtf8());
    const QStringList parts = stored.split(QLatin1Char('$'));
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    // The count comes from stored text; the upper bound keeps a damaged value from stalling the
    // login.
    if (!ok || iterations <= 0 || iterations > 10000000)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts.at(2).toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts.at(3).toLatin1());
    return sameBytes(derive(typed, salt, iterations), expected);
}

} // namespace vf::startup
